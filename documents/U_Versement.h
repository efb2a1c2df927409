#pragma once
// A payment received from a client or made to a supplier (TF_Versement), modal: a
// document of its own (Op "V") without lines, or the payment side of an invoice,
// return or order. The opener sets F_C, Op and Num, shows it and frees it.
#include "data/U_DATA_EV.h"
#include "platform/core/Money.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::documents {

class TChoixCaisse;

class TF_Versement : public QDialog, public ui::IEnterAsTab, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Versement(QWidget* parent = nullptr);
    ~TF_Versement() override;

    // Opens the payment of a document modally (the data module's Appel_Versement).
    static void Ouvrir(const QString& F_C, const QString& Op, int Num);

    QString F_C, Op;
    int Num = 0;
    Money Versemeny55;

    db::Dataset* Operation;
    db::Dataset* Fournisseur_Client;
    db::Dataset* mode_reglement;
    db::Dataset* Operation_Modification;

    QFrame* Panel1;
    QLabel* L_Caption;
    QLabel* L_Num;
    QPushButton* Supprimer;
    QFrame* P1;
    QComboBox* Nom1;
    QLabel* L_Dernier_Visite;
    QFrame* P2;
    QDateTimeEdit* D1;
    QComboBox* Mode_Reglement;
    QLineEdit* N_Cheque;
    QLabel* L_Remise;
    QLineEdit* Remise;
    QLineEdit* Versement1;
    QLineEdit* Observation;
    QLineEdit* Ancien_Solde;
    QLineEdit* Nouveau_Solde2;
    QPushButton* B_Sauvgarder;
    QPushButton* Imprimer;
    QPushButton* Fermer;

    void RefreshFor(const QString& ATable) override;
    // Read-only past the day limit (set at opening).
    bool horsLimite() const { return m_horsLimite; }

public slots:
    void FormShow();
    void B_SauvgarderClick();
    void B_SupprimerClick();
    void FermerClick();
    void ImprimerClick();
    void Nom1Exit();
    void Versement1Change();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPanel1();
    void buildP1();
    void buildP2();
    void buildBoutons();
    void connecterListes();
    void connecterSaisie();
    void afficher();
    void commencer();
    void saisir(const QString& champ, const QVariant& v);
    bool soldeTtc() const;
    bool calculerHorsLimite();
    void ouvrirHistorique();

    bool m_shown = false;
    bool m_affiche = false;
    bool m_horsLimite = false;
    bool m_ferme = false;
    bool m_apresOuverture = false;
    TChoixCaisse* m_choix = nullptr;
};

} // namespace korvel::documents
