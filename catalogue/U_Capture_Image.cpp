#include "catalogue/U_Capture_Image.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::catalogue {

TF_Capture_Image::TF_Capture_Image(QWidget* parent, const QImage& ecran)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Capture_Image"));
    setWindowTitle(QStringLiteral("Capture"));
    m_ecran = ecran.isNull() ? Copier_Ecran() : ecran;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(m_ecran));
    Image1->setCursor(Qt::CrossCursor);
    Image1->installEventFilter(this);
    lay->addWidget(Image1);
    if (ecran.isNull())
        setWindowState(Qt::WindowFullScreen);
    else
        resize(m_ecran.size());
}

QImage TF_Capture_Image::Copier_Ecran() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    QImage img = s->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) {
        img = QImage(s->size(), QImage::Format_RGB32);
        img.fill(Qt::white);
    }
    // The cursor: an arrow whose tip is its hot spot.
    const QPoint p = QCursor::pos(s) - s->geometry().topLeft();
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath fleche;
    fleche.moveTo(p);
    fleche.lineTo(p + QPoint(0, 17));
    fleche.lineTo(p + QPoint(4, 13));
    fleche.lineTo(p + QPoint(8, 20));
    fleche.lineTo(p + QPoint(10, 19));
    fleche.lineTo(p + QPoint(7, 12));
    fleche.lineTo(p + QPoint(12, 12));
    fleche.closeSubpath();
    g.setPen(QPen(Qt::white, 1));
    g.setBrush(Qt::black);
    g.drawPath(fleche);
    return img;
}

QImage TF_Capture_Image::Capturer(const QList<QWidget*>& aCacher) {
    QList<QWidget*> caches;
    for (QWidget* w : aCacher)
        if (w && w->isVisible()) {
            w->hide();
            caches << w;
        }
    QEventLoop attente;
    QTimer::singleShot(200, &attente, &QEventLoop::quit);
    attente.exec();
    QImage b;
    {
        TF_Capture_Image cap;
        cap.exec();
        b = cap.B;
    }
    for (QWidget* w : caches)
        w->show();
    return b;
}

QPoint TF_Capture_Image::versImage(const QPoint& p) const {
    const qreal r = m_ecran.devicePixelRatio();
    return QPoint(qRound(p.x() * r), qRound(p.y() * r));
}

void TF_Capture_Image::dessinerBande() {
    QImage vue = m_ecran.copy();
    if (m_drag) {
        // An inverting pen, visible on any background.
        QPainter g(&vue);
        g.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        g.setPen(QPen(Qt::white, 1, Qt::DotLine));
        g.drawRect(QRect(versImage(m_debut), versImage(m_courant)).normalized());
    }
    Image1->setPixmap(QPixmap::fromImage(vue));
}

bool TF_Capture_Image::eventFilter(QObject* o, QEvent* e) {
    if (o != Image1) return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) break;
        m_drag = true;
        m_debut = m_courant = me->position().toPoint();
        dessinerBande();
        return true;
    }
    case QEvent::MouseMove:
        if (m_drag) {
            m_courant = static_cast<QMouseEvent*>(e)->position().toPoint();
            dessinerBande();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        if (!m_drag) break;
        m_drag = false;
        m_courant = static_cast<QMouseEvent*>(e)->position().toPoint();
        const QPoint a = versImage(m_debut), b = versImage(m_courant);
        const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
        B = r.isEmpty() ? QImage() : m_ecran.copy(r);
        accept();
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

void TF_Capture_Image::keyPressEvent(QKeyEvent* e) {
    // Escape does not close: only a drag ends the capture.
    e->accept();
}

} // namespace korvel::catalogue
