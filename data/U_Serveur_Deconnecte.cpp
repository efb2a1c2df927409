#include "data/U_Serveur_Deconnecte.h"
#include "platform/ui/FinishForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace korvel::data {

TF_Serveur_Deconnecte* F_Serveur_Deconnecte = nullptr;

namespace {

// The window that a probe's result belongs to; a result for another one is dropped.
QPointer<TF_Serveur_Deconnecte> g_current;

const QColor kDark(0x4A, 0x55, 0x68);
const QColor kLight(0xED, 0xF2, 0xF7);
const QColor kBorder(0xCB, 0xD5, 0xE0);

class PaintBox : public QWidget {
public:
    PaintBox(TF_Serveur_Deconnecte* owner, bool anim) : QWidget(owner), m_owner(owner), m_anim(anim) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // Drawn off-screen first, then copied, so that nothing flickers.
        QImage frame(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(devicePixelRatioF());
        frame.fill(Qt::white);
        {
            QPainter p(&frame);
            p.setRenderHint(QPainter::Antialiasing);
            if (m_anim)
                m_owner->paintAnim(p, rect());
            else
                m_owner->paintProgress(p, rect());
        }
        QPainter(this).drawImage(0, 0, frame);
    }

private:
    TF_Serveur_Deconnecte* m_owner;
    bool m_anim;
};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int top, int height, int px,
                  const QColor& colour, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(0, top, 440, height);
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

bool ProbeServerConnection(const db::ConnectionParams& params) {
    db::ConnectionParams p = params;
    p.connectTimeoutSec = 3;
    try {
        db::Connection c;
        c.open(p);
        return c.isOpen();
    } catch (const std::exception&) {
        return false;
    }
}

TF_Serveur_Deconnecte::TF_Serveur_Deconnecte(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName(QStringLiteral("F_Serveur_Deconnecte"));
    setWindowTitle(QStringLiteral("Serveur déconnecté"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(440, 312);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("Arial"));
    setFont(f);

    L_Title = makeLabel(this, "L_Title", QStringLiteral("Serveur déconnecté"), 24, 30, 21,
                        QColor(0x22, 0x22, 0x22), true);
    L_Message = makeLabel(this, "L_Message", QStringLiteral("La connexion au serveur a été perdue."), 58, 20,
                          14, QColor(0x6B, 0x6B, 0x6B));
    PB_Anim = new PaintBox(this, true);
    PB_Anim->setObjectName(QStringLiteral("PB_Anim"));
    PB_Anim->setGeometry(20, 90, 400, 120);
    L_Countdown = makeLabel(this, "L_Countdown", QStringLiteral("Reconnexion en cours..."), 220, 22, 15,
                            QColor(0x33, 0x33, 0x33));
    PB_Progress = new PaintBox(this, false);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setGeometry(70, 252, 300, 6);
    L_Hint = makeLabel(this, "L_Hint", QStringLiteral("Échap : fermer le programme"), 276, 18, 12,
                       QColor(0x99, 0x99, 0x99));

    FAnimStart = now();
    FTimer = new QTimer(this);
    FTimer->setInterval(33);
    connect(FTimer, &QTimer::timeout, this, [this] { tick(); });
}

TF_Serveur_Deconnecte::~TF_Serveur_Deconnecte() {
    if (g_current == this) g_current = nullptr;
}

qint64 TF_Serveur_Deconnecte::now() {
    return QDateTime::currentMSecsSinceEpoch();
}

bool TF_Serveur_Deconnecte::WaitForServer(QWidget* AOwner, const db::ConnectionParams& AParams,
                                          int ATimeoutSeconds) {
    auto* w = new TF_Serveur_Deconnecte(AOwner);
    ui::FinishForm(w);
    F_Serveur_Deconnecte = w;
    w->setParams(AParams, ATimeoutSeconds);
    const int result = w->exec();
    F_Serveur_Deconnecte = nullptr;
    delete w;
    return result == QDialog::Accepted;
}

void TF_Serveur_Deconnecte::setParams(const db::ConnectionParams& AParams, int ATimeoutSeconds) {
    FParams = AParams;
    FTimeoutSecs = ATimeoutSeconds;
    writeCountdown();
}

bool TF_Serveur_Deconnecte::event(QEvent* e) {
    // The wait starts at the first activation; offscreen and under some window
    // managers a shown modal window is never activated, so showing counts too.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !FStarted) {
        FStarted = true;
        QTimer::singleShot(0, this, [this] {
            FDeadline = now() + qint64(FTimeoutSecs) * 1000;
            FTimer->start();
            startProbe();
        });
    }
    return QDialog::event(e);
}

void TF_Serveur_Deconnecte::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    writeCountdown();
}

void TF_Serveur_Deconnecte::startProbe() {
    if (FProbing) return;
    FProbing = true;
    g_current = this;
    ++FAttempt;
    const db::ConnectionParams params = FParams;
    QPointer<TF_Serveur_Deconnecte> self(this);
    QThread* t = QThread::create([params, self] {
        const bool ok = ProbeServerConnection(params);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ok] {
                // A result that comes after its window closed is dropped.
                if (!self || g_current != self.data()) return;
                self->probeDone(ok);
            },
            Qt::QueuedConnection);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void TF_Serveur_Deconnecte::probeDone(bool ok) {
    FProbing = false;
    if (m_closed || FFinishAt != 0 || FState != TReconnectState::rsTrying) return;
    if (ok)
        finish(TReconnectState::rsBack, QDialog::Accepted, 450);
    else
        FNextProbeAt = now() + RetryDelayMs;
}

void TF_Serveur_Deconnecte::finish(TReconnectState s, int result, int delayMs) {
    FState = s;
    FFinishResult = result;
    FFinishAt = now() + delayMs;
    writeCountdown();
    update();
    PB_Anim->update();
    PB_Progress->update();
}

void TF_Serveur_Deconnecte::tick() {
    if (FFinishAt == 0) {
        if (now() >= FDeadline) {
            finish(TReconnectState::rsGivingUp, QDialog::Rejected, 900);
        } else if (!FProbing && FNextProbeAt != 0 && now() >= FNextProbeAt) {
            FNextProbeAt = 0;
            startProbe();
        }
    } else if (now() >= FFinishAt) {
        FTimer->stop();
        m_closed = true;
        done(FFinishResult);
        return;
    }
    writeCountdown();
    update();
    PB_Anim->update();
    PB_Progress->update();
}

void TF_Serveur_Deconnecte::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        FTimer->stop();
        m_closed = true;
        done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

QString TF_Serveur_Deconnecte::countdownText() const {
    switch (FState) {
    case TReconnectState::rsBack:
        return QStringLiteral("Serveur reconnecté");
    case TReconnectState::rsGivingUp:
        return QStringLiteral("Fermeture du programme...");
    case TReconnectState::rsTrying:
        break;
    }
    int secs = FTimeoutSecs;
    if (FDeadline != 0) {
        const qint64 left = FDeadline - now();
        secs = left <= 0 ? 0 : int((left + 999) / 1000);
    }
    if (FAttempt <= 1) return QStringLiteral("Reconnexion en cours...  %1 s").arg(secs);
    return QStringLiteral("Tentative %1  ·  %2 s").arg(FAttempt).arg(secs);
}

void TF_Serveur_Deconnecte::writeCountdown() {
    const QString t = countdownText();
    if (L_Countdown->text() != t) L_Countdown->setText(t);
}

QColor TF_Serveur_Deconnecte::stateColour() const {
    switch (FState) {
    case TReconnectState::rsBack:
        return QColor(0x10, 0xB9, 0x81);
    case TReconnectState::rsGivingUp:
        return QColor(0xEF, 0x44, 0x44);
    case TReconnectState::rsTrying:
        break;
    }
    return QColor(0xF5, 0x9E, 0x0B);
}

void TF_Serveur_Deconnecte::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 5), stateColour());
    p.setPen(kBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TF_Serveur_Deconnecte::paintProgress(QPainter& p, const QRect& box) const {
    const qreal r = box.height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    p.drawRoundedRect(box, r, r);
    qreal w = box.width();
    if (FState != TReconnectState::rsBack && FDeadline != 0) {
        const qint64 left = FDeadline - now();
        if (left <= 0) return;
        w = std::max<qreal>(box.height(), box.width() * qreal(left) / (qreal(FTimeoutSecs) * 1000));
    }
    p.setBrush(stateColour());
    p.drawRoundedRect(QRectF(box.left(), box.top(), w, box.height()), r, r);
}

namespace {

// The centre circle: a turning arc while trying, then a tick or a cross.
void paintCentre(QPainter& p, const QColor& c, bool trying, bool back, qreal t) {
    const QPointF centre(200, 60);
    if (trying) {
        p.setPen(QPen(kLight, 4));
        p.setBrush(Qt::white);
        p.drawEllipse(centre, 19, 19);
        const qreal wave = std::fmod(t, 1.4) / 1.4;
        QColor ring = c;
        ring.setAlphaF(1.0 - wave);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 19 + 14 * wave, 19 + 14 * wave);
        p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(centre.x() - 13, centre.y() - 13, 26, 26), int(-t * 360 * 16) % (360 * 16),
                  100 * 16);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(centre, 19, 19);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (back) {
            QPainterPath tick;
            tick.moveTo(191, 60);
            tick.lineTo(197.5, 66.5);
            tick.lineTo(209, 54);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.drawLine(QPointF(193, 53), QPointF(207, 67));
            p.drawLine(QPointF(207, 53), QPointF(193, 67));
        }
    }
}

} // namespace

void TF_Serveur_Deconnecte::paintAnim(QPainter& p, const QRect& box) const {
    p.save();
    p.scale(box.width() / 400.0, box.height() / 120.0);
    const QColor c = stateColour();
    const bool trying = FState == TReconnectState::rsTrying;
    const qreal t = (now() - FAnimStart) / 1000.0;

    // The workstation.
    p.setPen(QPen(kDark, 3));
    p.setBrush(kLight);
    p.drawRoundedRect(QRectF(32, 30, 60, 42), 6, 6);
    p.drawLine(QPointF(62, 72), QPointF(62, 82));
    p.drawLine(QPointF(48, 84), QPointF(76, 84));

    // The server: three units, each with its indicator.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 30 + 21 * i;
        p.setPen(QPen(kDark, 2.5));
        p.setBrush(kLight);
        p.drawRoundedRect(QRectF(310, y, 56, 17), 4, 4);
        QColor dot = c;
        if (trying) dot.setAlphaF(0.45 + 0.55 * std::abs(std::sin(t * 3.0 + i)));
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(QPointF(354, y + 8.5), 3.5, 3.5);
    }

    // The line between them.
    if (FState == TReconnectState::rsBack) {
        p.setPen(QPen(c, 3));
    } else {
        QPen dashed(kBorder, 3);
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
    }
    p.drawLine(QPointF(100, 60), QPointF(300, 60));
    if (trying) {
        const qreal phase = std::fmod(t, 1.6) / 1.6;
        for (int i = 0; i < 3; ++i) {
            const qreal f = std::fmod(phase + i / 3.0, 1.0);
            QColor dot = c;
            dot.setAlphaF(0.3 + 0.7 * std::sin(f * M_PI));
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            p.drawEllipse(QPointF(100 + 200 * f, 60), 4, 4);
        }
    }

    paintCentre(p, c, trying, FState == TReconnectState::rsBack, t);
    p.restore();
}

} // namespace korvel::data
