#pragma once
// "Ajouter Fournisseur Client": adds or changes one client or supplier. Its code is
// given by the server at the save; a failed save keeps what was typed. A change made
// at another workstation reloads an untouched dialog; a dialog the user is typing in
// keeps what was typed and offers to reload. The partner's print style is kept with it.
#include "data/U_DATA_EV.h"
#include "partners/U_Partenaire_Fiche.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::catalogue {
class TPhoto_Box;
}

namespace korvel::partners {

class TF_Ajouter_Fournisseur_Client : public QDialog, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Ajouter_Fournisseur_Client(QWidget* parent = nullptr);
    ~TF_Ajouter_Fournisseur_Client() override;

    // Set by the opener before the dialog shows.
    bool Insert1 = true;
    QString F_C = QStringLiteral("C");
    int Code = 0;

    int Code_Up = 0;
    QString FOldStamp;

    QLabel* Banniere;
    QLineEdit* Code1;
    QLineEdit* Nom_1;
    QLineEdit* Nom_Registre1;
    QLineEdit* Activite1;
    QLineEdit* Adresse1;
    QComboBox* Ville1;
    QLineEdit* Tel1;
    QLineEdit* Mobile1;
    QLineEdit* NIF1;
    QLineEdit* Fax1;
    QLineEdit* Code_Fiscal1;
    QLineEdit* N_RC1;
    QLineEdit* N_Article1;
    QLineEdit* NIN1;
    QLineEdit* Inspection1;
    QLineEdit* N_Compte1;
    QLineEdit* NIS1;
    QLineEdit* E_mail1;
    QPlainTextEdit* Observation1;
    QComboBox* Famille1;
    QComboBox* Categorie1; // text: the level's label; data: its key "Prix_nn"
    QLabel* L_Categorie;
    QLineEdit* Solde_Max1;
    QLabel* L_Solde_Max;
    QLineEdit* Solde_Initial1;
    QLabel* L_Solde_Initial;
    QComboBox* Jour_Consultation1;
    QCheckBox* Bloque1;
    QCheckBox* Bloque_Email1;
    QCheckBox* Favori1;
    catalogue::TPhoto_Box* Photo1;
    QPushButton* B_Capture;
    QComboBox* Style_Impression1;
    QPushButton* Valider;
    QPushButton* Ajouter;
    QPushButton* Fermer;
    // Shown when another workstation changed the partner while the user types.
    QWidget* P_Change_Ailleurs;
    QLabel* L_Change_Ailleurs;
    QPushButton* B_Recharger;

    void RefreshFor(const QString& ATable) override;
    bool EnterPassesThrough() const override;

    void vider();
    void Charger_Edits();
    QString Fetch_Stamp(const QString& side, int code);
    void Save_Stamp();
    // What the boxes hold, trimmed as the save writes it.
    TPartenaire_Valeurs Valeurs() const;
    bool Modifie() const;

public slots:
    void FormShow();
    void ValiderClick();
    void AjouterClick();
    void FermerClick();
    void B_CaptureClick();
    void B_RechargerClick();
    // Leaving the name box in add mode: the register name follows, a same-side
    // namesake is reported.
    void Nom_1Exit();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One build function per panel (U_Ajouter_Fournisseur_Client_Ui.cpp).
    void buildTitre(QVBoxLayout* lay);
    void buildCorps(QVBoxLayout* lay);
    void creerChamps(QWidget* corps);
    void placerColonnes(QWidget* corps, QGridLayout* g);
    void buildBas(QVBoxLayout* lay);
    void appliquer(const TPartenaire_Valeurs& v);
    void ouvrirVilles();
    void ouvrirFamilles();
    bool enregistrer();

    int m_shows = 0;
    QString m_charge;    // the values as loaded, to tell a change of the user
    QString m_nomValide; // the name last checked
};

} // namespace korvel::partners
