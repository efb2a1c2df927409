#pragma once
// The template source editor: the XML text, validated, previewed over the working
// report's data, and saved to the template store.
#include "platform/report/Report.h"
#include "platform/report/TemplateStore.h"
#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvel::report {

class ReportPreview;

// The error of a template text (with its line when known), empty when it is valid.
QString validateTemplate(const QString& xml, int* line = nullptr);

class TemplateEditor : public QDialog {
    Q_OBJECT
public:
    // `report` gives the datasets and values of the preview and receives the template
    // when it is previewed or saved.
    TemplateEditor(Report* report, TemplateStore* store, const QString& templateName,
                   QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& xml);
    QString message() const;
    // Called with the preview before it is shown (tests close it; callers extend it).
    std::function<void(ReportPreview&)> onPreview;

public slots:
    bool ValiderClick();
    bool ApercuClick();
    bool EnregistrerClick();

private:
    void say(const QString& m, bool error);
    QPointer<Report> m_report;
    TemplateStore* m_store;
    QString m_name;
    QPlainTextEdit* m_source;
    QLabel* m_message;
};

} // namespace korvel::report
