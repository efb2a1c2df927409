#pragma once
// The yearly invoice numbers of a year that no client invoice holds.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::documents {

class TF_Facture_non_Cree : public QDialog {
    Q_OBJECT
public:
    TF_Facture_non_Cree(db::Connection& c, QWidget* parent = nullptr);

    db::Dataset* Q; // parameter ANNEE1; Annee, Num_Facture_Manquant, Num_Fact
    ui::Grid* G;
    QPushButton* Ok;
    QPushButton* Fermer;

    // Lists the missing numbers of year ANNEE1.
    void Ouvrir(int ANNEE1);
    int QNum_Facture_Manquant() const;
    QString QNum_Fact() const;
};

} // namespace korvel::documents
