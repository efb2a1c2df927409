#pragma once
// The payment and discount of one existing document (TF_Versement_Sur_Operation),
// modal: the partner's balance before and after it, the cash account that received
// the payment and a history row. The opener points D at its list of documents; the
// current row is the document changed, and the list itself is never written.
#include "platform/core/Money.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QPointer>

class QFormLayout;

namespace korvel::documents {

class TF_Versement_Sur_Operation : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Versement_Sur_Operation(QWidget* parent = nullptr);
    ~TF_Versement_Sur_Operation() override;

    // Opens the dialog modally on the current row of `documents`.
    static void Ouvrir(db::Dataset* documents, QWidget* parent = nullptr);

    QPointer<db::Dataset> D; // the opener's documents
    db::Dataset* Operation;  // edited through DD
    db::Dataset* Operation_Modification;
    Money ancienVersement() const { return m_ancien; }

    QLabel* L_Nom;
    QWidget* P_Champs;
    QLabel* L_Versement;
    QLineEdit* Net_a_payer;
    QLineEdit* Versement1;
    QLineEdit* Remise1;
    QLineEdit* Ancien_Solde;
    QLineEdit* Nouveau_Solde2;
    QLabel* Dernier_Visite;
    QPushButton* B_Sauvgarder;
    QPushButton* Fermer;

public slots:
    void FormShow();
    void B_SauvgarderClick();
    void FermerClick();
    void DDDataChange();
    void Nouveau_Solde2Calcul();

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildChamps();
    void afficher();
    void relire();
    void saisir(const QString& champ, QLineEdit* e);
    bool soldeTtc() const;

    Money m_ancien;
    bool m_shown = false;
    bool m_affiche = false;
};

} // namespace korvel::documents
