#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace korvel::ui {

namespace {

QMessageBox::StandardButton run(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def,
                                QWidget* parent) {
    QMessageBox box(icon, caption, text, buttons, parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setObjectName(QStringLiteral("Message"));
    if (def != QMessageBox::NoButton) box.setDefaultButton(def);
    // The French captions of the program's dialogs.
    if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("Oui"));
    if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("Non"));
    if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Annuler"));
    return QMessageBox::StandardButton(box.exec());
}

QString programName() {
    const QString n = QApplication::applicationDisplayName();
    return n.isEmpty() ? QStringLiteral("ZOLI KORVEL") : n;
}

} // namespace

void ShowMessage(const QString& text, QWidget* parent) {
    run(QMessageBox::Information, programName(), text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void ShowError(const QString& text, QWidget* parent) {
    run(QMessageBox::Critical, ErrorCaption, text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

void ShowWarning(const QString& text, const QString& caption, QWidget* parent) {
    run(QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok, parent);
}

bool Confirm(const QString& text, const QString& caption, QWidget* parent) {
    return run(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
               parent) == QMessageBox::Yes;
}

QMessageBox::StandardButton Ask(const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton, QWidget* parent) {
    return run(QMessageBox::Question, caption, text, buttons, defaultButton, parent);
}

QMessageBox* shownMessageBox() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return box;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

QString messageText(QMessageBox* box) {
    if (!box) return {};
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("Message"))) return label->text();
    return box->text();
}

bool answerMessageBox(QMessageBox* box, QMessageBox::StandardButton answer) {
    if (!box) return false;
    QAbstractButton* b = box->button(answer);
    if (!b) return false;
    b->click();
    return true;
}

} // namespace korvel::ui
