#include "catalogue/U_Photo_Box.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>

namespace korvel::catalogue {

TPhoto_Box::TPhoto_Box(const QString& name, QWidget* parent, bool editable) : QLabel(parent) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(60, 60);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto action = [this](const QString& n, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(n);
        addAction(a);
        return a;
    };
    Charger = action(name + QStringLiteral("_Charger"), QStringLiteral("Charger..."));
    Coller = action(name + QStringLiteral("_Coller"), QStringLiteral("Coller"));
    Copier = action(name + QStringLiteral("_Copier"), QStringLiteral("Copier"));
    Effacer = action(name + QStringLiteral("_Effacer"), QStringLiteral("Effacer"));
    connect(Charger, &QAction::triggered, this, &TPhoto_Box::ChargerClick);
    connect(Coller, &QAction::triggered, this, &TPhoto_Box::CollerClick);
    connect(Copier, &QAction::triggered, this, &TPhoto_Box::CopierClick);
    connect(Effacer, &QAction::triggered, this, &TPhoto_Box::clearPhoto);
    // A box that only shows offers only Copy.
    Charger->setVisible(editable);
    Coller->setVisible(editable);
    Effacer->setVisible(editable);
}

QByteArray TPhoto_Box::Encoder(const QImage& image, const char* format) {
    if (image.isNull()) return {};
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1);
    return out;
}

QByteArray TPhoto_Box::Encoder(const QByteArray& fileBytes) {
    QBuffer b;
    b.setData(fileBytes);
    b.open(QIODevice::ReadOnly);
    QImageReader reader(&b);
    const QByteArray fmt = reader.format().toLower();
    const QImage image = reader.read();
    if (image.isNull()) return {};
    if (fmt == "png" || fmt == "jpeg" || fmt == "jpg") return fileBytes;
    return Encoder(image, "PNG");
}

void TPhoto_Box::setBytes(const QByteArray& bytes) {
    m_bytes = bytes;
    m_image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    redessiner();
    emit changed();
}

void TPhoto_Box::setImage(const QImage& image, const char* format) {
    setBytes(Encoder(image, format));
}

void TPhoto_Box::ChargerClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, Charger->text(), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    if (file.isEmpty()) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = Encoder(f.readAll());
    if (!bytes.isEmpty()) setBytes(bytes);
}

void TPhoto_Box::CollerClick() {
    const QImage image = QGuiApplication::clipboard()->image();
    if (!image.isNull()) setImage(image, "PNG");
}

void TPhoto_Box::CopierClick() {
    if (!m_image.isNull()) QGuiApplication::clipboard()->setImage(m_image);
}

void TPhoto_Box::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    redessiner();
}

void TPhoto_Box::mouseDoubleClickEvent(QMouseEvent* e) {
    QLabel::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

void TPhoto_Box::redessiner() {
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    const QSize room = contentsRect().size();
    QImage shown = m_image;
    // Proportional stretch: a small picture is not blown up.
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
}

} // namespace korvel::catalogue
