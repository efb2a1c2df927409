#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Executer.h"
#include <mutex>

namespace korvel::selftest {

void RegisterBuiltSteps() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto add = [](const char* name, void (*proc)()) {
            const QString n = QString::fromUtf8(name);
            RegisterSelfTestStepIfAbsent(n, [proc](TExecuter&) { proc(); });
        };
        add("Connexion et base", &Etape_Connexion_et_base);
        add("Galerie des styles", &Etape_Galerie_des_styles);
        add("Transfert depuis Zoli tolvane", &Etape_Transfert_depuis_Zoli_tolvane);
        add("Mots de passe et partage", &Etape_Mots_de_passe_et_partage);
        add("Archive zip mot de passe", &Etape_Archive_zip_mot_de_passe);
        add("Choix archive fenetre", &Etape_Choix_archive_fenetre);
        add("Justification du stock", &Etape_Justification_du_stock);
        add("Prix de lot : un seul prix change, 0 = prix de l'article", &Etape_Prix_de_lot_un_seul_prix);
        add("TVA_ARTICLE : la fiche, comme ZOLI TOLVANE", &Etape_TVA_article);
        add("Prix d'achat pour information : dernier, CMUP, moyenne", &Etape_Prix_achat_information);
        add("Dix prix de vente", &Etape_Dix_prix_fiche_article);
        add("Dix prix : tous les ecrans", &Etape_Dix_prix_ecrans_fiche_article);
        add("Requetes des prix : toutes ouvertes", &Etape_Requetes_des_prix);
    });
}

} // namespace korvel::selftest
