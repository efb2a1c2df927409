#include "platform/report/TemplateEditor.h"
#include "platform/report/ReportPreview.h"
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QVBoxLayout>

namespace korvel::report {

QString validateTemplate(const QString& xml, int* line) {
    Report tmp;
    QString err;
    if (tmp.loadFromXml(xml, &err)) return {};
    static const QRegularExpression re(QStringLiteral("^Ligne (\\d+)"));
    const auto m = re.match(err);
    if (line) *line = m.hasMatch() ? m.captured(1).toInt() : 0;
    return err;
}

TemplateEditor::TemplateEditor(Report* report, TemplateStore* store, const QString& templateName,
                               QWidget* parent)
    : QDialog(parent), m_report(report), m_store(store), m_name(templateName) {
    setObjectName("TemplateEditor");
    setWindowTitle(QStringLiteral("Modèle d'impression : %1").arg(templateName));
    resize(900, 700);
    auto* lay = new QVBoxLayout(this);
    m_source = new QPlainTextEdit(this);
    m_source->setObjectName("Source");
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    lay->addWidget(m_source, 1);
    m_message = new QLabel(this);
    m_message->setObjectName("Message");
    m_message->setWordWrap(true);
    lay->addWidget(m_message);
    auto* row = new QHBoxLayout;
    const auto add = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    connect(add("B_Valider", QStringLiteral("Valider")), &QPushButton::clicked, this,
            &TemplateEditor::ValiderClick);
    connect(add("B_Apercu", QStringLiteral("Aperçu")), &QPushButton::clicked, this,
            &TemplateEditor::ApercuClick);
    connect(add("B_Enregistrer", QStringLiteral("Enregistrer")), &QPushButton::clicked, this,
            &TemplateEditor::EnregistrerClick);
    row->addStretch(1);
    connect(add("B_Fermer", QStringLiteral("Fermer")), &QPushButton::clicked, this, &QDialog::reject);
    lay->addLayout(row);
    if (report) setText(report->toXml());
}

QString TemplateEditor::text() const {
    return m_source->toPlainText();
}
void TemplateEditor::setText(const QString& xml) {
    m_source->setPlainText(xml);
}
QString TemplateEditor::message() const {
    return m_message->text();
}

void TemplateEditor::say(const QString& m, bool error) {
    m_message->setText(m);
    m_message->setStyleSheet(error ? QStringLiteral("color: #B00020") : QString());
}

bool TemplateEditor::ValiderClick() {
    int line = 0;
    const QString err = validateTemplate(text(), &line);
    if (err.isEmpty()) {
        say(QStringLiteral("Modèle valide."), false);
        return true;
    }
    say(err, true);
    if (line > 0) {
        const QTextBlock b = m_source->document()->findBlockByLineNumber(line - 1);
        if (b.isValid()) {
            QTextCursor c(b);
            m_source->setTextCursor(c);
        }
    }
    return false;
}

bool TemplateEditor::ApercuClick() {
    if (!ValiderClick() || !m_report) return false;
    m_report->loadFromXml(text());
    m_report->silentMode = true;
    if (!m_report->prepare()) {
        say(m_report->errors.isEmpty() ? QStringLiteral("L'impression n'a pas pu être préparée.")
                                       : m_report->errors.first().text,
            true);
        return false;
    }
    ReportPreview preview(m_report, this);
    if (onPreview) onPreview(preview);
    preview.exec();
    return true;
}

bool TemplateEditor::EnregistrerClick() {
    if (!ValiderClick()) return false;
    if (m_report) m_report->loadFromXml(text());
    if (m_store) m_store->save(m_name, text());
    say(QStringLiteral("Modèle enregistré."), false);
    return true;
}

} // namespace korvel::report
