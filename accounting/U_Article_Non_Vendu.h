#pragma once
// "Article Non Vendu" (TF_Article_Non_Vendu), a tab of the main window: the articles
// in stock whose last sale is on or before a date, in a grid with their purchase
// value, printed for clients with the arrivals listing's templates and options.
#include "accounting/U_Listing_Arivage_Requete.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"

#include <QWidget>

namespace korvel::report {
class DbReportDataset;
}
namespace korvel::printing {
class TRadioGroup;
}

namespace korvel::accounting {

class TDateBox;
class TLecture_Stat;

class TF_Article_Non_Vendu : public QWidget, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Article_Non_Vendu(QWidget* parent = nullptr);
    ~TF_Article_Non_Vendu() override;

    db::Dataset *Arivage, *Marque, *Marque_Photo, *Famille, *Classe, *Fournisseur, *Client;
    report::DbReportDataset* B_Arivage;
    report::DbReportDataset* B_Marque_Photo;

    TDateBox* D1;
    QPushButton* Valider;
    QPushButton* Imprimer;
    ui::Grid* G;
    QGroupBox* G_Affichage;
    QComboBox* LOK_Order;
    QSpinBox* Qte_AF;
    QCheckBox *CK_Marque, *CK_Photo, *CK_Bloque, *CK_Prix_Vente, *CK_Ref_OR, *CK_Ref, *CK_Qte_Stock;
    QComboBox* L_Prix_Vente; // data: "Prix_01".."Prix_10"
    QGroupBox* G_Filtrer;
    QCheckBox* C_Designation;
    QLineEdit* Designation1;
    QCheckBox* C_Fournisseur;
    QComboBox* Fournisseur1; // data: Code
    QCheckBox* C_Client;
    QComboBox* Client1; // data: Code
    QLineEdit* Categorie_Prix;
    QCheckBox* C_Recherche;
    QLineEdit* E_Recherche;
    QCheckBox* C_Marque;
    QComboBox* Marque1;
    QCheckBox* C_Famille;
    QComboBox* Famille1;
    QCheckBox* C_Classe;
    QComboBox* Classe1;
    printing::TRadioGroup* G_Favori;
    QCheckBox* Tous_Stock; // on a hidden panel, never ticked
    QCheckBox* C_Prix_Qte;

    TOptions_Arivage Options() const;
    TListing_Arivage::Colonnes ColonnesChoisies() const;
    // The grid holds the rows of the last OK or print and the lists are there.
    bool calcule() const;

public slots:
    void FormShow();
    void ValiderClick();
    void ImprimerClick();
    void OptionClick();
    void Client1Change();

signals:
    void Calcule();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildEntete();
    void buildAffichage(QWidget* p);
    void buildFiltres(QWidget* p);
    void buildGrille();
    void connecterOptions();
    void remplirListes();
    void ouvrirArticles();
    void imprimer();
    TLecture_Stat* m_lecture;
    bool m_montre = false;
    bool m_imprimer = false;
};

} // namespace korvel::accounting
