#include "documents/Module.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Navigation.h"
#include "documents/U_Caisse_Rapport.h"
#include "documents/U_Calcul_TTC.h"
#include "documents/U_Client_Comptoire.h"
#include "documents/U_Facture_Route_Info.h"
#include "documents/U_Facture_de_Routes.h"
#include "documents/U_Facture_non_Cree.h"
#include "documents/U_Listes_Controle.h"
#include "documents/U_Notification_Non_Valide_CF.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Observation.h"
#include "documents/U_QR_Marchandises_Impression.h"
#include "documents/U_PERLION.h"
#include "documents/U_Qte_Code_a_Barre.h"
#include "documents/U_Recherche_Historique.h"
#include "documents/U_Recherche_Operation.h"
#include "documents/U_Recherche_Operation_Num.h"
#include "documents/U_SAISIE_AUTO.h"
#include "documents/U_Versement.h"
#include "documents/U_Versement_Sur_Operation.h"
#include "platform/ui/FormFactory.h"
#include "shell/U_PRINCIPAL_Commandes.h"

namespace korvel::documents {

namespace {
// The dialogs that read the company database use the data module's connection.
db::Connection& c1() {
    static db::Connection aucune;
    return data::Data1 ? data::Data1->C1 : aucune;
}
} // namespace

void registerModule() {
    data::printModuleLink().ajouterCaisse = [](report::Report& r) { Ajouter_Caisse_Au_Rapport(&r); };
    data::printModuleLink().ajouterQrMarchandises = [](report::Report& r) { AjouterQrMarchandises(r, c1()); };
    ui::registerFormClass(QStringLiteral("TF_Operation"), [](QWidget* p) { return new TF_Operation(p); });
    ui::registerFormClass(QStringLiteral("TF_Client_Comptoire"),
                          [](QWidget* p) { return new TF_Client_Comptoire(p); });
    ui::registerFormClass(QStringLiteral("TF_PERLION"), [](QWidget* p) { return new TF_PERLION(p); });
    ui::registerFormClass(QStringLiteral("TF_SAISIE_AUTO"), [](QWidget* p) { return new TF_SAISIE_AUTO(p); });
    ui::registerFormClass(QStringLiteral("TF_Calcul_TTC"), [](QWidget* p) { return new TF_Calcul_TTC(p); });
    ui::registerFormClass(QStringLiteral("TF_Qte_Code_a_Barre"),
                          [](QWidget* p) { return new TF_Qte_Code_a_Barre(p); });
    ui::registerFormClass(QStringLiteral("TF_Operation_Observation"),
                          [](QWidget* p) { return new TF_Operation_Observation(p); });
    ui::registerFormClass(QStringLiteral("TF_Notification_Non_Valide_CF"),
                          [](QWidget* p) { return new TF_Notification_Non_Valide_CF(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_Facture_non_Cree"),
                          [](QWidget* p) { return new TF_Facture_non_Cree(c1(), p); });
    // The document search, road invoices and the check lists.
    ui::registerFormClass(QStringLiteral("TF_Recherche_Operation"),
                          [](QWidget* p) { return new TF_Recherche_Operation(p); });
    ui::registerFormClass(QStringLiteral("TF_Verifier"), [](QWidget* p) { return new TF_Verifier(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_Recherche_Operation_Num"),
                          [](QWidget* p) { return new TF_Recherche_Operation_Num(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_Facture_Route_Info"),
                          [](QWidget* p) { return new TF_Facture_Route_Info(p); });
    ui::registerFormClass(QStringLiteral("TF_Facture_de_Routes"),
                          [](QWidget* p) { return new TF_Facture_de_Routes(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_Vente_Non_Livre"),
                          [](QWidget* p) { return new TF_Vente_Non_Livre(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_Bon_Non_Valide"), [](QWidget* p) {
        return new TF_Bon_Non_Valide(data::Data1 ? data::Data1->Bon_Non_Valide : nullptr, p);
    });
    ui::registerFormClass(QStringLiteral("TF_Recherche_Historique"),
                          [](QWidget* p) { return new TF_Recherche_Historique(p); });
    ui::registerFormClass(QStringLiteral("TF_Dephasage"),
                          [](QWidget* p) { return new TF_Dephasage(c1(), p); });
    ui::registerFormClass(QStringLiteral("TF_COMPAROSON_TALVERIN"),
                          [](QWidget* p) { return new TF_COMPAROSON_TALVERIN(c1(), p); });
    shell::registerOuvreurMode(QStringLiteral("TF_Recherche_Operation"), [](int mode, QWidget*) -> QWidget* {
        TF_Recherche_Operation::Ouvrir(mode == shell::rmParNom);
        return nullptr;
    });
    shell::registerOuvreurMode(QStringLiteral("TF_Facture_de_Routes"),
                               [](int mode, QWidget* owner) -> QWidget* {
                                   TF_Facture_de_Routes::PrepareMode(mode);
                                   return new TF_Facture_de_Routes(c1(), owner);
                               });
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
