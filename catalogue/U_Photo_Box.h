#pragma once
// A picture box of an article photo: it shows the picture scaled to its size
// (proportionally) and keeps the picture's own encoded bytes, which is what the
// database stores. Its menu loads a file, pastes, copies and clears.
#include <QByteArray>
#include <QImage>
#include <QLabel>

class QAction;

namespace korvel::catalogue {

class TPhoto_Box : public QLabel {
    Q_OBJECT
public:
    TPhoto_Box(const QString& name, QWidget* parent, bool editable = true);

    // The stored bytes (PNG or JPEG), empty when there is no picture.
    const QByteArray& bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes);
    QImage image() const { return m_image; }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clearPhoto() { setBytes({}); }
    // A picture from the screen or the clipboard: kept as JPEG or PNG.
    void setImage(const QImage& image, const char* format = "PNG");

    // PNG and JPEG bytes are kept as they are; any other picture is stored as PNG.
    static QByteArray Encoder(const QByteArray& fileBytes);
    static QByteArray Encoder(const QImage& image, const char* format);

    QAction* Charger;
    QAction* Coller;
    QAction* Copier;
    QAction* Effacer;

public slots:
    void ChargerClick();
    void CollerClick();
    void CopierClick();

signals:
    void changed();
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void redessiner();
    QByteArray m_bytes;
    QImage m_image;
};

} // namespace korvel::catalogue
