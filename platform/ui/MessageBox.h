#pragma once
// Message boxes with the program's own captions and texts. Each box is a
// QMessageBox named "MessageBox" whose text label is named "Message", so that the
// self-test can find a shown box, read its text and answer it.
#include <QMessageBox>
#include <QString>

namespace korvel::ui {

inline const QString ErrorCaption = QStringLiteral(" E R R E U R !! ");

// An information box headed by the program's name.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
// A failed action: " E R R E U R !! " and the error's text.
void ShowError(const QString& text, QWidget* parent = nullptr);
// A warning with its own caption.
void ShowWarning(const QString& text, const QString& caption, QWidget* parent = nullptr);
// The platform's confirmation dialog: Yes / No; true for Yes.
bool Confirm(const QString& text, const QString& caption = QStringLiteral("Confirmation"),
             QWidget* parent = nullptr);
// A question with the given buttons; returns the button pressed (or Escape's).
QMessageBox::StandardButton Ask(const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton, QWidget* parent = nullptr);

// The message box shown on top (modal), or nullptr.
QMessageBox* shownMessageBox();
QString messageText(QMessageBox* box); // the text of its "Message" label
// Presses the box's button for `answer`; false when it has none.
bool answerMessageBox(QMessageBox* box, QMessageBox::StandardButton answer);

} // namespace korvel::ui
