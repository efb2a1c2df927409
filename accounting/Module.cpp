#include "accounting/Module.h"
#include "accounting/U_Comptes.h"
#include "accounting/U_Encaissement_decaissement.h"
#include "platform/ui/FormFactory.h"

namespace korvel::accounting {

void registerModule() {
    // Cash accounts, receipts and payments.
    ui::registerFormClass(QStringLiteral("TF_Comptes"), [](QWidget* p) { return new TF_Comptes(p); });
    ui::registerFormClass(QStringLiteral("TF_ADD_MODIFIER_COMPTES"),
                          [](QWidget* p) { return new TF_ADD_MODIFIER_COMPTES(p); });
    ui::registerFormClass(QStringLiteral("TF_Encaissement_decaissement"),
                          [](QWidget* p) { return new TF_Encaissement_decaissement(p); });
    ui::registerFormClass(QStringLiteral("TF_Categorie"), [](QWidget* p) { return new TF_Categorie(p); });
    ui::registerFormClass(QStringLiteral("TF_Filter_Encaissement_decaissement"),
                          [](QWidget* p) { return new TF_Filter_Encaissement_decaissement(p); });
}

} // namespace korvel::accounting
