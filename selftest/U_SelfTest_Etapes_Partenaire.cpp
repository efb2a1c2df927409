// The partner editor's part of the ten-price-level step: its category box offers the
// ten levels in use, the last one "Prix_10".
#include "partners/U_Ajouter_Fournisseur_Client.h"
#include "platform/ui/FinishForm.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QComboBox>
#include <memory>

namespace korvel::selftest {

void Etape_Dix_prix_ecrans_partenaire() {
    // Created as its opener does, shown without its modal loop.
    auto f = std::make_unique<partners::TF_Ajouter_Fournisseur_Client>(MainWindow());
    f->Insert1 = true;
    f->F_C = QStringLiteral("C");
    ui::FinishForm(f.get());
    f->show();
    WaitUntil([&] { return f->Categorie1 && f->Categorie1->count() == 10; });
    const QComboBox* cat = f->Categorie1;
    SelfTestResult(QStringLiteral("10 prix ecrans : fiche client, 10 categories jusqu'a Prix_10"),
                   cat && cat->count() == 10 && cat->itemData(9).toString() == QLatin1String("Prix_10"));
    f->close();
}

} // namespace korvel::selftest
