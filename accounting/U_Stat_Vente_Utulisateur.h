#pragma once
// "Stat Ventes Utilisateur" (TF_Stat_Vente_Utulisateur): the sales of a period per
// user who entered them and per user who verified them, with a commission at the
// rate typed; a rate that is not a number empties both tables, without a message.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::accounting {

class TDateBox;

class TF_Stat_Vente_Utulisateur : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Stat_Vente_Utulisateur(QWidget* parent = nullptr);

    TDateBox* D1;
    TDateBox* D2;
    QLineEdit* Taux;
    QPushButton* Filter;
    QPushButton* Fermer;
    QTabWidget* PAGE;
    ui::Grid* G_Vente;
    ui::Grid* G_Verifier;
    db::Dataset* Q_Vente;
    db::Dataset* Q_Verifier;

public slots:
    void FormShow() override;
    void FilterClick();

private:
    void buildEntete();
    void buildGrilles();
};

} // namespace korvel::accounting
