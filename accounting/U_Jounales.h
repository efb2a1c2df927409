#pragma once
// The journals chooser: the validated invoices, payments and returns of the clients
// or of the suppliers for a period (returns negated), from which the user picks a
// document; the window closes with OK on a chosen row, and the main window opens it.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::accounting {

class TDateBox;

class TF_Jounales : public QDialog, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Jounales(QWidget* parent = nullptr);

    // Shows the chooser and opens the chosen document through the main window's path.
    static void Ouvrir();
    // The query with every "Operation as B1" replaced by the documents with tax when
    // the company counts balances with tax.
    static QString Requete(bool soldeTTC, const QString& operationTTC);

    db::Dataset* M_O;
    db::Dataset* Operation;
    ui::Grid* G1;
    TDateBox* D1;
    TDateBox* D2;
    QCheckBox* Historique_Client;
    QCheckBox* Historique_Fournisseur;
    QPushButton* Valider;
    QPushButton* Consulter;
    QPushButton* Menu;
    QPushButton* Fermer;

    void RefreshFor(const QString& ATable) override;
    QString Cote() const;

public slots:
    void FormShow();
    void ValiderClick();
    void ConsulterClick();
    void MenuClick();
    void Historique_ClientClick();
    void Historique_FournisseurClick();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    void choisirCote(const QString& code);
    bool m_shown = false;
};

} // namespace korvel::accounting
