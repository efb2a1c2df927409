#pragma once
// Receipts and payments (TF_Encaissement_decaissement), modal from the ribbon: the
// movements of a period, the entry of one movement with its validation, transfers
// between accounts, the history, the statement by category and the account balances.
// TF_Categorie adds a category; TF_Filter_Encaissement_decaissement filters the list.
#include "accounting/U_Encaissement_Decaissement_Mouvements.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::accounting {

class TF_Categorie : public QDialog {
    Q_OBJECT
public:
    explicit TF_Categorie(QWidget* parent = nullptr);
    QLineEdit* Categorie;
    QCheckBox* Encaissement;
    QPushButton* B_Ok;
    QPushButton* B_Annuler;
};

class TF_Filter_Encaissement_decaissement : public QDialog {
    Q_OBJECT
public:
    explicit TF_Filter_Encaissement_decaissement(QWidget* parent = nullptr);
    QCheckBox* CB_Categorie;
    QComboBox* Sens;
    QCheckBox* CB_Date;
    QDateEdit* Du;
    QDateEdit* Au;
    QPushButton* B_OK;
    QPushButton* B_Annuler;

protected:
    void showEvent(QShowEvent* e) override;
};

class TF_Encaissement_decaissement : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Encaissement_decaissement(QWidget* parent = nullptr);
    ~TF_Encaissement_decaissement() override;

    db::Dataset* Encaissement_Decaissement;
    db::Dataset* Etat;
    db::Dataset* Histo;
    db::Dataset* Comptes_Liste;

    QPushButton* B_Nouveau;
    QTabWidget* PageControl1;
    // Liste
    ui::Grid* G_Liste;
    QLineEdit* Date_Du;
    QLineEdit* Date_Au;
    QPushButton* B_OK;
    QPushButton* B_Filter;
    QPushButton* B_Excel;
    QCheckBox* CH_Afficher_Total;
    // The movements the list takes at a time while "Afficher Total" is off.
    static constexpr int kPageListe = 100;
    // Encais. / Décais.
    QWidget* Panel_Saisie;
    QLineEdit* Date_Op;
    QComboBox* Categorie;
    QPushButton* B_Ajouter_Categorie;
    QComboBox* Motif;
    QComboBox* Compte1;
    QLineEdit* N_cheque_recu;
    QLineEdit* date_cheque_recu;
    QLineEdit* Montant;
    QComboBox* Observation;
    QLineEdit* Date_heur;
    QPushButton* B_Valider;
    QPushButton* B_Supprimer;
    // Transferts
    QComboBox* De_Compte;
    QComboBox* Vers_Compte;
    QLabel* Solde_De;
    QLabel* Solde_Vers;
    QLineEdit* T_Montant;
    QLineEdit* T_Observation;
    QPushButton* B_Transfert;
    // Historiques, État, balances
    ui::Grid* G_Histo;
    ui::Grid* G_Etat;
    ui::Grid* G_Comptes;

    static QString FormatDate() { return QStringLiteral("dd/MM/yyyy hh:mm:ss"); }

public slots:
    void FormShow();
    void B_OKClick();
    void B_NouveauClick();
    void B_ValiderClick();
    void B_SupprimerClick();
    void B_TransfertClick();
    void B_Ajouter_CategorieClick();
    void B_FilterClick();
    void B_ExcelClick();
    void CH_Afficher_TotalClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildListe();
    void buildSaisie();
    void buildTransferts();
    void buildHisto();
    void buildEtat();
    void buildComptes();
    // Async: the period read without waiting (on show, OK); otherwise read at once, for
    // a handler that goes on with the new rows.
    void ouvrirPeriode(bool async);
    void ouvrirListes();
    void remplirListes();
    void relire(db::Dataset* d);
    void afficherLigne();
    TEncaissement_Decaissement_Mouvements::Saisie saisie() const;
    int numCourant() const;
    QString utilisateur() const;

    db::Dataset* m_listes;
    bool m_shown = false;
    int m_num = 0;
    bool m_valide = false;
};

} // namespace korvel::accounting
