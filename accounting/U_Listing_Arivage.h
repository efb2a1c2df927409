#pragma once
// "Listing Arrivages" (TF_Listing_Arivage): prints for clients the articles that came
// in on the validated supplier invoices of a period, or the whole stock, with the
// columns and filters ticked, and prepares the arrival notice of its preview.
#include "accounting/U_Listing_Arivage_Requete.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"

#include <QDialog>
#include <memory>

namespace korvel::report {
class DbReportDataset;
}
namespace korvel::printing {
class TRadioGroup;
}

namespace korvel::accounting {

class TDateBox;

class TF_Listing_Arivage : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Listing_Arivage(QWidget* parent = nullptr);
    ~TF_Listing_Arivage() override;

    // The listing query, the brand lists and the choosers' lists (on C1).
    db::Dataset* Arivage;
    db::Dataset* Marque;
    db::Dataset* Marque_Sel; // in memory: Marque, Sel
    db::Dataset* Marque_Photo;
    db::Dataset* Famille;
    db::Dataset* Classe;
    db::Dataset* Fournisseur;
    db::Dataset* Client;
    db::Dataset* Marque_Arivage;
    report::DbReportDataset* B_Arivage;
    report::DbReportDataset* B_Marque_Photo;

    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    // Display options
    QCheckBox *CK_Ref, *CK_Ref_OR, *CK_Marque, *CK_Qte_Stock, *CK_Photo, *CK_Bloque, *CK_Prix_Vente;
    QComboBox* L_Prix_Vente; // data: "Prix_01".."Prix_10"
    QSpinBox* Qte_AF;
    QCheckBox* Tous_Stock;
    QCheckBox* C_Prix_Qte;
    QComboBox* LOK_Order;
    // Filters
    QGroupBox* G_Filtrer;
    QCheckBox* C_Marque;
    ui::Grid* GV_Marque;
    QCheckBox* C_Famille;
    QComboBox* Famille1;
    QCheckBox* C_Classe;
    QComboBox* Classe1;
    QCheckBox* C_Designation;
    QLineEdit* Designation1;
    QCheckBox* C_Fournisseur;
    QComboBox* Fournisseur1; // data: Code
    QCheckBox* C_Client;
    QComboBox* Client1; // data: Code
    QLabel* L_Categorie_Prix;
    QLineEdit* Categorie_Prix;
    QCheckBox* C_Recherche;
    QLineEdit* E_Recherche;
    QPushButton* B_Recherche;
    QLineEdit* Recherche_affiche;
    printing::TRadioGroup* G_Favori;
    QCheckBox* C_Marque_Arivage;
    ui::Grid* G_Marque_Arivage;

    // What the controls ask for.
    TOptions_Arivage Options() const;
    TListing_Arivage::Colonnes ColonnesChoisies() const;
    // The selected brands of Marque_Sel, in list order.
    QStringList MarquesChoisies() const;
    // The choosers' lists are there.
    bool ListesOuvertes() const;

public slots:
    void FormShow();
    void ValiderClick();
    void B_RechercheClick();
    void C_Marque_ArivageClick();
    void OptionClick();
    void Client1Change();

signals:
    void listesOuvertes();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildDates(QWidget* p);
    void buildAffichage(QWidget* p);
    void buildFiltres(QWidget* p);
    void connecterFiltres();
    void remplirMarques();
    void ouvrirMarquesArivage();
    bool m_shown = false;
    int m_attendues = 0;
    std::unique_ptr<db::Connection> m_lecture;
};

} // namespace korvel::accounting
