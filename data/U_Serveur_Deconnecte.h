#pragma once
// The window that waits for the server after the working connection broke: it
// tests the server on worker threads until it answers or the time runs out, and
// says so with a countdown, an animation and a progress bar.
#include "platform/db/Connection.h"
#include <QDialog>

class QLabel;
class QTimer;

namespace korvel::data {

enum class TReconnectState { rsTrying, rsBack, rsGivingUp };

// One connection test on a new connection made from a copy of the settings, with a
// 3-second login time-out; true when it opens.
bool ProbeServerConnection(const db::ConnectionParams& params);

class TF_Serveur_Deconnecte : public QDialog {
    Q_OBJECT
public:
    explicit TF_Serveur_Deconnecte(QWidget* AOwner = nullptr);
    ~TF_Serveur_Deconnecte() override;

    // Shows the window modally; true when the server answered before the time-out.
    static bool WaitForServer(QWidget* AOwner, const db::ConnectionParams& AParams, int ATimeoutSeconds);

    QLabel* L_Title;
    QLabel* L_Message;
    QWidget* PB_Anim;
    QLabel* L_Countdown;
    QWidget* PB_Progress;
    QLabel* L_Hint;

    // What WaitForServer gives the window before it shows it.
    void setParams(const db::ConnectionParams& AParams, int ATimeoutSeconds);

    TReconnectState state() const { return FState; }
    int attempts() const { return FAttempt; }
    // The text the countdown shows for the current state and time.
    QString countdownText() const;

    // Paints the animation and the bar (their paint boxes call them).
    void paintAnim(QPainter& p, const QRect& box) const;
    void paintProgress(QPainter& p, const QRect& box) const;

    // Pause after a failed probe (ms); tests shorten nothing else.
    static constexpr int RetryDelayMs = 500;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    void startProbe();
    void probeDone(bool ok);
    void finish(TReconnectState s, int result, int delayMs);
    void tick();
    void writeCountdown();
    static qint64 now();
    QColor stateColour() const;

    QTimer* FTimer;
    db::ConnectionParams FParams;
    int FTimeoutSecs = 30;
    qint64 FAnimStart = 0, FDeadline = 0, FNextProbeAt = 0, FFinishAt = 0;
    int FFinishResult = QDialog::Rejected;
    int FAttempt = 0;
    TReconnectState FState = TReconnectState::rsTrying;
    bool FProbing = false;
    bool FStarted = false;
    bool m_closed = false;
};

// The window while WaitForServer runs, else null.
extern TF_Serveur_Deconnecte* F_Serveur_Deconnecte;

} // namespace korvel::data
