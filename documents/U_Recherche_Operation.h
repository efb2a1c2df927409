#pragma once
// The document search (TF_Recherche_Operation), a tab of the main window by date
// or by name: the documents of one side by kinds, period and partner, the lines of
// the current one, and the commands on them (open, print, delete orders, payment,
// delivered and checked marks, SMS, Excel, merge, grouped road invoice, order
// transfer). The list reads on a connection of its own without blocking the
// screen; the latest search wins. A change notification while the tab is hidden
// only marks the list stale; it is read again once when the tab comes back.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QWidget>
#include <memory>

namespace korvel::data {
class IData_Imprission;
}

namespace korvel::documents {

class TRecherche_Operation_Actions;

class TF_Recherche_Operation : public QWidget, public data::IRefreshable {
    Q_OBJECT
    Q_PROPERTY(QString TranslationSection READ TranslationSection)
public:
    explicit TF_Recherche_Operation(QWidget* parent = nullptr);
    ~TF_Recherche_Operation() override;

    // Opens the screen as a tab of the main window, by name or by date.
    static void Ouvrir(bool ANom);
    // The mode of the next creation.
    static void PrepareMode(bool ANom);
    // Times a hidden tab was read again on its return (the self-test reads it).
    static int Nb_Actualisations;

    QString TranslationSection() const { return QStringLiteral("T") + OldFormName(); }
    QString OldFormName() const;

    bool FModeNom = false;
    QString FCote = QStringLiteral("C");
    QString FTypes;
    QString F_C, Op;
    QString FListe_F_C;
    int FLoadedCode = -1;
    bool FInShow = false;
    bool FPerime = false;

    db::Dataset* Operation;
    db::Dataset* Operation_Lig;
    db::Dataset* Liste_Client;
    db::Dataset* Fournisseur_Client;

    QTabWidget* secPC;
    QWidget* T1;
    QWidget* T2;
    ui::Grid* G1;
    ui::Grid* G_Lig;
    QCheckBox* Label1;        // "Client"
    QCheckBox* L_Fournisseur; // "Fournisseur"
    QCheckBox* CH_CF;
    QCheckBox* CH_CA;
    QCheckBox* CH_CC;
    QCheckBox* CH_CP;
    QCheckBox* CH_CV;
    QCheckBox* CH_FF;
    QCheckBox* CH_FA;
    QCheckBox* CH_FC;
    QCheckBox* CH_FV;
    QDateEdit* D1;
    QDateEdit* D2;
    QCheckBox* CH_Periode;
    QComboBox* Nom1;
    QPushButton* Valider; // "OK"
    QPushButton* B_Consulter;
    QPushButton* B_Transfert_Commande;
    QPushButton* B_Grouper_Route;
    QPushButton* B_Imprimer;
    QPushButton* B_Supprimer;
    QPushButton* B_Envoi_SMS;
    QPushButton* B_Imprimer_Rapide;
    QPushButton* B_Modifier_Versement;
    QPushButton* B_Excel;
    QPushButton* B_Regroupement;

    // The kind boxes in the order CF, CA, CC, CP, CV, FF, FA, FC, FV.
    QList<QCheckBox*> casesTypes() const;
    // The kinds of the selected rows (F_C + Op), in selection order, and their numbers.
    QStringList typesSelectionnes() const;
    QList<int> numerosSelectionnes() const;
    TRecherche_Operation_Actions& actions();

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void Actualiser();
    void ValiderClick();
    void Choisir_Cote(const QString& ACote);
    void Appliquer_Types();
    void Rechercher(bool AFocus);
    void ConsulterClick();
    void ImprimerClick();
    void Imprimer_RapideClick();
    void Modifier_VersementClick();
    void SupprimerClick();
    void Envoi_SMSClick();
    void ExcelClick();
    void RegroupementClick();
    void Grouper_RouteClick();
    void Transfert_CommandeClick();
    void LivreClick();
    void VerifierClick();
    void Sauvegarder_GridClick();
    void Restaurer_GridClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One build function per panel (U_Recherche_Operation_Ui.cpp).
    void buildFiltre();
    void buildBoutons();
    void buildPages();
    void connecter();

    void coteClique(QCheckBox* box, const QString& cote);
    void typeChange();
    void ligneCourante();
    void ouvrirLignes();
    void relireListe();
    void remplirNoms();
    bool courant(QString& fc, QString& op, int& num) const;
    // The print module, or nullptr once the user was told it is missing.
    data::IData_Imprission* ModuleImpression();
    data::IData_Imprission* PreparerCourante(QString& fc, QString& op, int& num);
    QString utilisateur() const;

    std::unique_ptr<db::Connection> m_lecture;
    std::unique_ptr<TRecherche_Operation_Actions> m_actions;
    bool m_shown = false;
    bool m_focusApres = false;
    QVariantList m_garde; // the key to stand on again after a re-read
};

// The user chooser of the checked mark. The chosen user's password is asked and
// checked before the mark is written.
class TF_Verifier : public QDialog {
    Q_OBJECT
public:
    explicit TF_Verifier(db::Connection& c, QWidget* parent = nullptr);
    QComboBox* utilisateur;
    QLineEdit* Mdp;
    QPushButton* Oui;
    QPushButton* Non;
    QLabel* Label1;
    QString choisi() const;

public slots:
    void OuiClick();

private:
    db::Connection& m_c;
};

} // namespace korvel::documents
