#pragma once
// A photo taken from the screen: a borderless window over the whole screen shows
// a copy of the desktop (with the mouse cursor drawn on it); the user drags a
// rectangle, drawn as an inverting rubber band, and letting go keeps that
// rectangle in B and closes the window. It closes no other way.
#include <QDialog>
#include <QImage>
#include <QPoint>

class QLabel;

namespace korvel::catalogue {

class TF_Capture_Image : public QDialog {
    Q_OBJECT
public:
    // `ecran` stands for the copy of the desktop; empty: the screen is copied now.
    explicit TF_Capture_Image(QWidget* parent = nullptr, const QImage& ecran = {});

    QImage B;       // the captured rectangle
    QLabel* Image1; // the copy of the desktop
    QImage ecran() const { return m_ecran; }

    // Hides the given windows, waits for the screen to repaint, lets the user
    // capture, shows them again; the rectangle, or a null image.
    static QImage Capturer(const QList<QWidget*>& aCacher);
    // A copy of the whole desktop with the cursor drawn at its place.
    static QImage Copier_Ecran();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override {}

private:
    void dessinerBande();
    QPoint versImage(const QPoint& p) const;
    QImage m_ecran;
    bool m_drag = false;
    QPoint m_debut, m_courant;
};

} // namespace korvel::catalogue
