#pragma once
// The account list (TF_Comptes), modal from the ribbon's "Les Comptes": every cash
// account with its movements and balance, the partner credit totals and the capital;
// accounts are added, modified and deleted here. The account dialog
// (TF_ADD_MODIFIER_COMPTES) edits one account.
#include "accounting/U_Comptes_Liste.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::accounting {

class TF_ADD_MODIFIER_COMPTES : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_ADD_MODIFIER_COMPTES(QWidget* parent = nullptr);

    QLineEdit* Compte1;
    QComboBox* Type1;
    QDateEdit* Date_creation;
    QLineEdit* Solde_Initial;
    QPushButton* B_OK;
    QPushButton* B_Annuler;
};

class TF_Comptes : public QDialog {
    Q_OBJECT
public:
    explicit TF_Comptes(QWidget* parent = nullptr);
    ~TF_Comptes() override;

    db::Dataset* Liste;
    db::Dataset* Credits;
    ui::Grid* G_Comptes;
    QPushButton* Ajoutter;
    QPushButton* Modifier;
    QPushButton* Supprimer;
    QLineEdit* Credit_Fournisseur;
    QLineEdit* Credit_Client;
    QLineEdit* Credit_Difference;
    QLineEdit* CAPITAL;

public slots:
    void FormShow();
    void AjoutterClick();
    void ModifierClick();
    void SupprimerClick();
    void Actualiser();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildBoutons();
    void buildGrille();
    void buildCredits();
    void calculerCapital();
    // Writes the dialog's account: a new one, or the one named `ancien`.
    void enregistrer(TF_ADD_MODIFIER_COMPTES& d, const QString& ancien);

    TComptes_Liste::Credits m_credits;
    bool m_shown = false;
};

} // namespace korvel::accounting
