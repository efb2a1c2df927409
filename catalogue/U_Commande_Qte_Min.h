#pragma once
// The reorder dialog (TF_Commande_Qte_Min), "Commande Fournisseur": the article,
// the supplier (the one given, else the one of the last purchase), the quantity
// (the last purchase's); "OK" puts the article on that supplier's latest
// unvalidated order, or on a new one, and closes. Escape closes without adding.
// Also the client demand of an article (TF_Commande_Demander).
#include "data/U_Data1_Dialogues.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::catalogue {

class TF_Commande_Qte_Min : public QDialog, public data::ICommande_Qte_Min, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Commande_Qte_Min(QWidget* parent = nullptr);

    db::Dataset* Q_;                 // the last purchase
    db::Dataset* Article_;           // the article
    db::Dataset* Fournisseur_Client; // the suppliers
    QLabel* L_Ref_;
    QLabel* L_Designation;
    QLabel* L_Marque;
    QComboBox* Fournisseur_ClientCode; // the supplier box
    QLineEdit* Qte;
    QLabel* L_Date_Dernier_Achat;
    QLabel* L_Qte_Dernier_Achat;
    QPushButton* OK;
    QString Code_Four;
    // The order the last "OK" wrote to; -1 when it added nothing.
    int Num_Commande = -1;

    // data::ICommande_Qte_Min
    db::Dataset* Q() const override { return Q_; }
    db::Dataset* Article() const override { return Article_; }
    QLabel* L_Ref() const override { return L_Ref_; }
    void Preparer(const QString& Code_Four, std::optional<int> Fournisseur_ClientCode) override;
    // Its lists have arrived and the boxes are filled.
    bool Charge() const;

public slots:
    void FormShow();
    void OKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void remplir();
    int m_attendus = 0; // lists still awaited
    bool m_shown = false;
};

// The client documents waiting for an article (unvalidated client invoices or
// delivery notes, accepted client orders): "Consulter" or a double click returns
// OK on the chosen row (fields Op and Num of Q), "Fermer" and Escape without.
class TF_Commande_Demander : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Commande_Demander(QWidget* parent = nullptr);
    static QString SqlQ();
    db::Dataset* Q; // parameter REF1
    ui::Grid* G_Q;
    QPushButton* Consulter;
    QPushButton* Fermer;
};

} // namespace korvel::catalogue
