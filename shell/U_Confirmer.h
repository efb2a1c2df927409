#pragma once
// The confirmation window: the quit question and other Yes/No questions. Callers
// create it, finish it (ui::FinishForm), set Message1's text, may show SAVE1, run
// it modally (Yes proceeds) and free it.
#include "platform/ui/FinishForm.h"
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace korvel::shell {

class TF_Confirmer : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    enum Result { Yes = 6, Cancel = 2 }; // the modal results of its buttons

    explicit TF_Confirmer(QWidget* parent = nullptr);

    QLabel* Message1;
    QPushButton* Valider;
    QPushButton* Fermer;
    QPushButton* SAVE1;

    // The backup made by "Archiver et Quitter " (the data module installs it).
    // It throws on failure.
    static std::function<void()> ArchiveHandler;

public slots:
    void ValiderClick();
    void FermerClick();
    void SAVE1Click();

protected:
    void reject() override;
};

} // namespace korvel::shell
