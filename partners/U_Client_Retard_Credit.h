#pragma once
// The overdue credit list (TF_Client_Retard_Credit), a tab of the main window: on the
// first tab the partners of one side whose netted balance is not settled and who have
// had no validated document for longer than the company's number of days, with an SMS
// reminder, a printed list and a credit note per partner; on the second, the large
// clients who stopped coming.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::partners {

class TF_Client_Retard_Credit : public QDialog {
    Q_OBJECT
public:
    explicit TF_Client_Retard_Credit(QWidget* parent = nullptr);

    db::Dataset* M_O;
    db::Dataset* Fournisseur_Client;
    db::Dataset* Client_Retard;
    QTabWidget* PC;
    QLabel* L_Titre_Avec;
    QLabel* L_Titre_Sans;
    QCheckBox* CH_Client;
    QCheckBox* CH_Fournisseur;
    QPushButton* B_SMS;
    QPushButton* B_Imprimer;
    ui::Grid* G_Client_Avec_Credit;
    ui::Grid* G_G_Client_Sans_Credit;
    QAction* Modifier;
    QAction* Historique;

    // The side shown on the first tab ("C" or "F").
    QString Cote() const;

public slots:
    void FormShow();
    void CH_ClientClick();
    void CH_FournisseurClick();
    void B_SMSClick();
    void B_ImprimerClick();
    void ModifierClick();
    void HistoriqueClick();
    void G_Client_Avec_CreditDblClick();
    void G_G_Client_Sans_CreditDblClick();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    void buildHaut();
    void buildAvecCredit(QWidget* page);
    void buildSansCredit(QWidget* page);
    void choisirCote(const QString& code);
    void ouvrirListes();
    // The list of the tab shown and its current partner.
    db::Dataset* listeCourante() const;
    bool m_shown = false;
};

} // namespace korvel::partners
