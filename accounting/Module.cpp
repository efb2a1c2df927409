#include "accounting/Module.h"
#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Comptabilite.h"
#include "accounting/U_Etats_Periode.h"
#include "accounting/U_JOURNAL.h"
#include "platform/ui/FormFactory.h"

namespace korvel::accounting {

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Comptabilite"),
                          [](QWidget* p) { return new TF_Comptabilite(p); });
    ui::registerFormClass(QStringLiteral("TF_Compta_Generale"),
                          [](QWidget* p) { return new TF_Compta_Generale(p); });
    ui::registerFormClass(QStringLiteral("TF_JOURNAL"), [](QWidget* p) { return new TF_JOURNAL(p); });
    ui::registerFormClass(QStringLiteral("TF_COMPTABILITE_104"),
                          [](QWidget* p) { return new TF_COMPTABILITE_104(p); });
    ui::registerFormClass(QStringLiteral("TF_Etat_vente"), [](QWidget* p) { return new TF_Etat_vente(p); });
    ui::registerFormClass(QStringLiteral("TF_COMPTABILITE_Articles"),
                          [](QWidget* p) { return new TF_COMPTABILITE_Articles(p); });
    ui::registerFormClass(QStringLiteral("TF_BALANCE_DES_STOCKS"),
                          [](QWidget* p) { return new TF_BALANCE_DES_STOCKS(p); });
}

} // namespace korvel::accounting
