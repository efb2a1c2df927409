#pragma once
// What the editor's and the counter's validation dialogues say the same way: the
// question, the message and the error, in boxes over the screen.
#include "documents/ValidationDocument.h"
#include "platform/ui/MessageBox.h"
#include <QWidget>

namespace korvel::documents {

class TValidationDialogueEcran : public IValidationDialogue {
public:
    explicit TValidationDialogueEcran(QWidget* ecran) : m_ecran(ecran) {}
    bool Question(const QString& texte) override {
        return ui::Ask(texte, QStringLiteral("Confirmation"), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Yes, m_ecran) == QMessageBox::Yes;
    }
    void Message(const QString& texte) override { ui::ShowMessage(texte, m_ecran); }
    void Erreur(const QString& texte) override { ui::ShowError(texte, m_ecran); }

private:
    QWidget* m_ecran;
};

} // namespace korvel::documents
