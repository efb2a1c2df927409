#pragma once
// "Ajouter / Modifier Article": creates an article or changes every column of an
// existing one, its ten sale prices, its barcode and its five photos. Beside the
// quantity it explains the stock (L_Justif_Stock); beside the purchase price it
// shows the last price and the average cost. A change made at another
// workstation reloads an untouched form; a form the user is typing in keeps what
// was typed and offers to reload.
#include "data/U_DATA_EV.h"
#include "platform/core/Money.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QList>
#include <array>

namespace korvel::db {
class DbError;
}

namespace korvel::catalogue {

class TPhoto_Box;
struct TArticle_Valeurs;

class TF_Ajouter_Article : public QDialog, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Ajouter_Article(QWidget* parent = nullptr);
    ~TF_Ajouter_Article() override;

    // Set by the opener before the dialog shows.
    bool Insert1 = true;
    QString Ref_Charger;
    QString Ref_add, Designation_add, Marque_add, Ref_OR_add;

    // The property of a number edit that holds its caption for a refusal.
    static constexpr const char* LibelleNombre = "korvelLibelle";

    // The initial quantity follows Ref1 and Qte1 once the typing pauses this long.
    static constexpr int DelaiQteIniMs = 150;

    // The height a row of extra price levels adds.
    static int Hauteur_Ligne_Prix();
    // Rows of levels 5 to 10 for a number of levels in use.
    static int Lignes_Prix_Plus(int prixUtilises);

    QLineEdit* Ref1;
    QComboBox* Designation1;
    QComboBox* Unite11;
    QComboBox* Marque1;
    QComboBox* Famille1;
    QComboBox* Classe1;
    QLineEdit* Ref_OR1;
    QLineEdit* Ref_OX1;
    QLineEdit* Ref_OB1;
    QLineEdit* Code_Barre1;
    QPushButton* cxButton1;
    QLineEdit* cxDBTextEdit1; // "Qte Initial"
    QLineEdit* Qte1;
    QLineEdit* Qte_Min1;
    QLineEdit* Qte_Vente_Max1;
    QLineEdit* Prix_Achat1;
    QLabel* L_Prix_Achat;
    QLineEdit* Taxe_Tva1;
    QLabel* L_TVA;
    QCheckBox* Prix_Fixe1;
    QCheckBox* Bloque1;
    QLineEdit* Prix_11;
    QLineEdit* Prix_22;
    QLineEdit* Prix_33;
    QLineEdit* Prix_44;
    std::array<QLabel*, 4> L_Prix{};
    QCheckBox* Bloque_11;
    QCheckBox* Bloque_22;
    QCheckBox* Bloque_33;
    QCheckBox* Bloque_44;
    QList<QLineEdit*> FPrixPlus; // levels 5 to 10, "Prix_Plus_5" ..
    QList<QLabel*> FLibPlus;
    QLineEdit* Rayon1;
    QLineEdit* Poid1;
    QPlainTextEdit* Observation1;
    TPhoto_Box* Photo1;
    std::array<TPhoto_Box*, 4> Photos{}; // Photo_1 .. Photo_4, hidden
    QPushButton* Valider;
    QPushButton* Fermer;
    QPushButton* Ajoutter;
    QPushButton* B_Capture;
    QPushButton* B_Autre_Photos;
    std::array<QLabel*, 2> FPrixInfo{}; // "Dernier prix : ", "Prix moyen : "
    QLabel* L_Justif_Stock = nullptr;   // made by the first justification
    // Shown when another workstation changed the article while the user types.
    QWidget* P_Change_Ailleurs;
    QLabel* L_Change_Ailleurs;
    QPushButton* B_Recharger;

    // The price edit of level i (1..10).
    QLineEdit* Prix_Edit(int i) const;

    void RefreshFor(const QString& ATable) override;
    bool EnterPassesThrough() const override;

    QString FJustif;
    QString FOldStamp;
    QString Ref_Up, Ref_0;
    Money Quantite_Chargee;

public slots:
    void FormShow();
    void ValiderClick();
    void AjoutterClick();
    void FermerClick();
    void cxButton1Click();
    void B_CaptureClick();
    void B_Autre_PhotosClick();
    // Every change of Ref1 or Qte1.
    void Ref1PropertiesChange();
    // Leaving Ref1 in insert mode: an existing reference is copied.
    void Ref1PropertiesValidate();
    void Afficher_Changement_Qte();
    void B_RechargerClick();
    // Reads Qte_Ini of the reference typed in Ref1 into cxDBTextEdit1.
    void ouvrirQteIni();

public:
    void vider(const QString& Ref_add1, const QString& Designation_add1, const QString& Marque_add1,
               const QString& Ref_OR_add1);
    void Charger_Edits();
    void Justifier_Stock(const QString& ARef);
    void Afficher_Prix_Info(const QString& ARef);
    QString Fetch_Stamp(const QString& ARef);
    void Save_Stamp();
    // The values the edits hold.
    TArticle_Valeurs Valeurs() const;
    // Whether the user changed anything since the row was loaded.
    bool Modifie() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One build function per panel (U_Ajouter_Article_Ui.cpp).
    void buildTitre(QVBoxLayout* lay);
    void buildCorps(QVBoxLayout* lay);
    void creerChamps(QWidget* p);
    QWidget* buildPrixInfo(QWidget* p);
    void buildPrix(QGridLayout* g, int row);
    void buildPhoto(QGridLayout* g);
    void buildBas(QVBoxLayout* lay);
    void Creer_Prix_Plus();
    void ouvrirListes();
    void chargerDesignations();
    void DesignationKeyUp(QKeyEvent* e);
    void appliquerValeurs(const TArticle_Valeurs& v);
    void droits();

    bool enregistrer(bool verifierDoublon);
    // The number edits the save reads, in the tab order.
    QList<QLineEdit*> nombres() const;
    // A refused number: its box named in French, the focus on it; what was typed stays.
    void refuserNombre(QLineEdit* e, const db::DbError& refus);
    QImage capturer();

    QWidget* m_corps = nullptr;
    QTimer* FDesigTimer;
    QTimer* m_qteIni;
    QString FDesigLastSearch;
    int m_shows = 0;
    int m_lignesPlus = 0;
    QString m_charge; // the values as loaded, to tell a change of the user
};

} // namespace korvel::catalogue
