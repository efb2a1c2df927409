#pragma once
// "Choix du lot" (TF_Select_Lot_Production): distributes the quantity of one material
// of a production order over its lots. The lots are listed read only; the quantity to
// take from each ("Qte dest", kept in memory) is typed; "OK" is enabled only when the
// typed quantities add up exactly to the material's Qte_Dest.
#include "catalogue/U_Production_Regles.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QPointer>

namespace korvel::catalogue {

class TF_Select_Lot_Production : public QDialog {
    Q_OBJECT
public:
    explicit TF_Select_Lot_Production(QWidget* parent = nullptr);

    // The order screen's materials, on the material being served.
    db::Dataset* D = nullptr;
    QString Ref1;

    db::Dataset* Article_Lot;
    ui::Grid* G_Article_Lot;
    ui::GridColumn* G_Article_LotN_Lot;
    ui::GridColumn* G_Article_LotPeremp;
    ui::GridColumn* G_Article_LotQte_Des;
    QLabel* L_Ref;
    QLabel* L_Qte_Dest;
    QPushButton* B_Save;
    QPushButton* B_Cancel;

    Money Qte_Dest() const;
    // The lots with a quantity to take.
    QList<TLot_Choisi> Lots_Choisis() const;
    // The lots have arrived.
    bool Charge() const { return m_charge; }

public slots:
    void FormShow();
    void B_SaveClick();
    void B_CancelClick();
    void MettreAJourOK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void remplir();
    db::Dataset* m_lots; // the article's lots as read
    bool m_charge = false;
    bool m_shown = false;
};

// The lot chooser while it is shown.
extern QPointer<TF_Select_Lot_Production> F_Select_Lot_Production;

} // namespace korvel::catalogue
