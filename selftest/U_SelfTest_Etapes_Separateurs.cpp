// Step "Separateurs entre les grilles, dans tout le programme": each screen of the two
// lists, opened as a tab or as a window of its own, has the splitters between its side
// by side grids in place, with nothing left to insert.
#include "data/U_Data1.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Splitters.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <memory>

namespace korvel::selftest {

namespace {

QString libelleSeparateurs(const QString& classe, QWidget* ecran) {
    return QStringLiteral("Separateurs : %1 (%2)").arg(classe).arg(ecran ? ui::SplitterCount(ecran) : -1);
}

void fermerPagesSeparateurs(ui::TabArea* pages, const QString& legende) {
    for (int n = 0; pages && n < 5 && pages->indexOfCaption(legende) >= 0; ++n)
        pages->closeTabDirect(pages->indexOfCaption(legende));
}

void separateursOnglet(ui::TabArea* pages, const QString& classe) {
    const QString legende = QStringLiteral("Separateurs ") + classe;
    try {
        data::Data1->Afficher(classe, data::TAffichMode::amPage, pages, legende);
        QWidget* ecran = nullptr;
        WaitUntil([&] {
            ecran = FindOpenForm(classe);
            return ecran && ecran->isVisible() && ListsRead(ecran);
        });
        SelfTestResult(libelleSeparateurs(classe, ecran), ecran && ui::SplitterCount(ecran) == 0);
        if (ecran) CheckFormLayout(ecran, classe);
        if (classe == QLatin1String("TF_Fournisseur_Article"))
            CaptureControlToFile(MainWindow(), QStringLiteral("separateurs_") + classe);
    } catch (const std::exception& e) {
        SelfTestResult(QStringLiteral("Separateurs : ") + classe + QStringLiteral(" : ") +
                           QString::fromUtf8(e.what()),
                       false);
    }
    fermerPagesSeparateurs(pages, legende);
}

void separateursFenetre(const QString& classe) {
    try {
        std::unique_ptr<QWidget> ecran(ui::createForm(classe, MainWindow()));
        if (!ecran) throw std::runtime_error("classe inconnue");
        ui::FinishForm(ecran.get());
        ecran->show();
        ecran->activateWindow();
        // The splitters are put in when the window becomes the active one.
        WaitUntil(
            [&] {
                return ecran->isVisible() && ListsRead(ecran.get()) && ui::SplitterCount(ecran.get()) == 0;
            },
            5000);
        SelfTestResult(libelleSeparateurs(classe, ecran.get()), ui::SplitterCount(ecran.get()) == 0);
        CheckFormLayout(ecran.get(), classe);
        if (classe == QLatin1String("TF_Satat_Mouvement_Article"))
            CaptureControlToFile(ecran.get(), QStringLiteral("separateurs_") + classe);
    } catch (const std::exception& e) {
        SelfTestResult(QStringLiteral("Separateurs : ") + classe + QStringLiteral(" : ") +
                           QString::fromUtf8(e.what()),
                       false);
    }
}

} // namespace

void Etape_Separateurs_entre_les_grilles() {
    FermerMessage(1, 30);
    ui::TabArea* pages = shell::F_PRINCIPAL ? shell::F_PRINCIPAL->PAGE_PR : nullptr;
    static const char* const enOnglet[] = {"TF_Article",
                                           "TF_Client_Retard_Credit",
                                           "TF_Commandes_Web",
                                           "TF_Fournisseur_Article",
                                           "TF_Frequance_Vente",
                                           "TF_Historique",
                                           "TF_Liste_Inventaire",
                                           "TF_Qte_Dem_Supp_Qte_Stock",
                                           "TF_Recherche_Operation",
                                           "TF_Rupture"};
    static const char* const seules[] = {"TF_Satat_Mouvement_Article",
                                         "TF_Stat_Benifice",
                                         "TF_TOP_TAUX_CLIENT",
                                         "TF_Encaissement_decaissement",
                                         "TF_Utilisateur",
                                         "TF_Stat_Vente_Jour",
                                         "TF_Stat_Vente_Utulisateur",
                                         "TF_Actionner",
                                         "TF_Client_Actinner",
                                         "TF_Listing_Arivage",
                                         "TF_Changer_Article_Global"};
    for (const char* c : enOnglet)
        separateursOnglet(pages, QString::fromLatin1(c));
    for (const char* c : seules)
        separateursFenetre(QString::fromLatin1(c));
}

} // namespace korvel::selftest
