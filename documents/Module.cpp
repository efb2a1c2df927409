#include "documents/Module.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "documents/U_Calcul_TTC.h"
#include "documents/U_Facture_non_Cree.h"
#include "documents/U_Notification_Non_Valide_CF.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Observation.h"
#include "documents/U_Qte_Code_a_Barre.h"
#include "documents/U_Versement.h"
#include "documents/U_Versement_Sur_Operation.h"
#include "platform/ui/FormFactory.h"

namespace korvel::documents {

namespace {
// The dialogs that read the company database use the data module's connection.
db::Connection& c1() {
    static db::Connection aucune;
    return data::Data1 ? data::Data1->C1 : aucune;
}
} // namespace

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Operation"), [](QWidget* p) { return new TF_Operation(p); });
    ui::registerFormClass(QStringLiteral("TF_Calcul_TTC"), [](QWidget* p) { return new TF_Calcul_TTC(p); });
    ui::registerFormClass(QStringLiteral("TF_Qte_Code_a_Barre"),
                          [](QWidget* p) { return new TF_Qte_Code_a_Barre(p); });
    ui::registerFormClass(QStringLiteral("TF_Operation_Observation"),
                          [](QWidget* p) { return new TF_Operation_Observation(p); });
    ui::registerFormClass(QStringLiteral("TF_Notification_Non_Valide_CF"),
                          [](QWidget* p) { return new TF_Notification_Non_Valide_CF(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_Facture_non_Cree"),
                          [](QWidget* p) { return new TF_Facture_non_Cree(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_Versement"), [](QWidget* p) { return new TF_Versement(p); });
    ui::registerFormClass(QStringLiteral("TF_Versement_Sur_Operation"),
                          [](QWidget* p) { return new TF_Versement_Sur_Operation(p); });
    data::navigation().appelVersement = [](const QString& F_C, const QString& Op, int Num) {
        TF_Versement::Ouvrir(F_C, Op, Num);
    };
    data::navigation().ouvrirOperation = [](const QString& F_C, const QString& Op, int Num) {
        TF_Operation::Ouvrir(F_C, Op, Num);
    };
}

} // namespace korvel::documents
