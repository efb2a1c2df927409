#include "partners/Module.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Navigation.h"
#include "partners/U_Actionner.h"
#include "partners/U_Client_Actinner.h"
#include "partners/U_Client_Retard_Credit.h"
#include "partners/U_Credit.h"
#include "partners/U_Fidelite.h"
#include "partners/U_Fidelite_Cartes.h"
#include "partners/U_Historique.h"
#include "platform/ui/FormFactory.h"

namespace korvel::partners {

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Fidelite"), [](QWidget* p) { return new TF_Fidelite(p); });
    data::printModuleLink().soldeFideliteTicket = [](report::Report& r) { LoyaltyTicketBalance(r); };
    ui::registerFormClass(QStringLiteral("TF_Historique"), [](QWidget* p) { return new TF_Historique(p); });
    ui::registerFormClass(QStringLiteral("TF_Credit"), [](QWidget* p) { return new TF_Credit(p); });
    ui::registerFormClass(QStringLiteral("TF_Client_Retard_Credit"),
                          [](QWidget* p) { return new TF_Client_Retard_Credit(p); });
    ui::registerFormClass(QStringLiteral("TF_Client_Actinner"),
                          [](QWidget* p) { return new TF_Client_Actinner(p); });
    ui::registerFormClass(QStringLiteral("TF_Actionner"), [](QWidget* p) { return new TF_Actionner(p); });
    data::navigation().historiquePartenaire = [](const QString& F_C, int Code) {
        TF_Historique::Ouvrir_Pour(F_C, Code);
    };
}

} // namespace korvel::partners
