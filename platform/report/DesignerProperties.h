#pragma once
// The designer's property panel: what the selected object is and how it prints. Each
// edit the user finishes is one undoable step of the document.
#include "platform/report/ReportModel.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvel::report {

class DesignerDocument;

class DesignerProperties : public QWidget {
    Q_OBJECT
public:
    explicit DesignerProperties(DesignerDocument* doc, QWidget* parent = nullptr);

    // The fields a memo can print, as "[Dataset."Field"]", offered by the field list.
    void setFields(const QStringList& fields);
    void setDatasets(const QStringList& names);
    QPlainTextEdit* textEdit() const { return m_text; }

signals:
    void message(const QString& text, bool error);

public slots:
    void refresh();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showView(const View& v);
    void showBand(const Band& b);
    void addPlaceRows();
    void addTextRows();
    void addFontRows();
    void addAlignRows();
    void addFrameRows();
    void addFillRows();
    QLabel* label(const char* name, const QString& text);
    QDoubleSpinBox* mmBox(const char* name);
    QCheckBox* check(const char* name, const QString& text);
    // One undoable change of the selected view / band.
    bool applyView(const QString& what, const std::function<void(View&)>& change);
    bool applyBand(const QString& what, const std::function<void(Band&)>& change);
    void commitGeometry();
    void commitText();
    void commitName();
    void chooseColor(bool fill);
    void rows(const QList<QWidget*>& fields, bool visible);

    DesignerDocument* m_doc;
    QFormLayout* m_form;
    QLabel* m_kind;
    QLineEdit* m_name;
    QDoubleSpinBox *m_left, *m_top, *m_width, *m_height;
    QPlainTextEdit* m_text;
    QComboBox* m_field;
    QLineEdit* m_format;
    QComboBox* m_dataset;
    QFontComboBox* m_fontName;
    QDoubleSpinBox* m_fontSize;
    QCheckBox *m_bold, *m_italic, *m_underline;
    QPushButton* m_fontColor;
    QComboBox *m_hAlign, *m_vAlign, *m_shape;
    QWidget* m_frameBox;
    QCheckBox *m_frameLeft, *m_frameTop, *m_frameRight, *m_frameBottom;
    QDoubleSpinBox* m_frameWidth;
    QCheckBox* m_fill;
    QPushButton* m_fillColor;
    QCheckBox* m_visible;
    QPushButton* m_picture;
    bool m_refreshing = false;
};

} // namespace korvel::report
