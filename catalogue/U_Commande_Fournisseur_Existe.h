#pragma once
// The supplier orders that already hold an article: before a reorder the user may
// add the quantity to one of them (double click) instead of starting a new order.
#include "data/U_Data1_Dialogues.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::catalogue {

class TF_Commande_Fournisseur_Existe : public QDialog, public data::ICommande_Fournisseur_Existe {
    Q_OBJECT
public:
    explicit TF_Commande_Fournisseur_Existe(QWidget* parent = nullptr);

    // Parameter :Ref1; one row per order line, with Num and Code of its order.
    static QString SqlTable_Commande();
    db::Dataset* Table_Commande() const override { return m_table; }

    QLabel* Ref;
    QLabel* Designation;
    ui::Grid* G_Table_Commande;

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Dataset* m_table;
};

} // namespace korvel::catalogue
