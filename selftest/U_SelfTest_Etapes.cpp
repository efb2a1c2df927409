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
        add("Validation partielle", &Etape_Validation_partielle);
        add("Transfert depuis Zoli tolvane", &Etape_Transfert_depuis_Zoli_tolvane);
        add("Mots de passe et partage", &Etape_Mots_de_passe_et_partage);
        add("Archive zip mot de passe", &Etape_Archive_zip_mot_de_passe);
        add("Choix archive fenetre", &Etape_Choix_archive_fenetre);
    });
}

} // namespace korvel::selftest
