#include "shell/Module.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Maintenance.h"
#include "platform/core/Abort.h"
#include "platform/report/Render.h"
#include "platform/ui/FormFactory.h"
#include "shell/U_A_propos.h"
#include "shell/U_Ajouter_Modifier_UTILISATEUR.h"
#include "shell/U_CREE_DATABASE.h"
#include "shell/U_Confirmer.h"
#include "shell/U_Connecter.h"
#include "shell/U_Demarrage.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_PRINCIPAL_Lien.h"
#include "shell/U_Parametres.h"
#include "shell/U_Parametres_Imprimantes.h"
#include "shell/U_Passage.h"
#include "shell/U_Raccourcis.h"
#include "shell/U_Societe.h"
#include "shell/U_Telecharger_Mise_a_Jour.h"
#include "shell/U_Transfert_BASE_TO_BASE.h"
#include "shell/U_User.h"
#include "shell/U_Utilisateur.h"
#include "shell/U_ch_pass.h"
#include <QApplication>
#include <QPrinterInfo>

namespace korvel::shell {

void registerModule() {
    // Every print reads its queue first: a missing, paused or refusing printer is named.
    const auto queuePrete = [](const QString& name) {
        const QString n = name.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : name;
        if (n.trimmed().isEmpty()) return data::Verifier_Imprimante(name);
        return CheckPrinterBeforePrint(n, QApplication::activeWindow());
    };
    data::printerCheck() = queuePrete;
    report::queueCheck() = queuePrete;
    // "Archiver et Quitter ": a verified backup into the company's archive folder (the data
    // root's backups when none is set); without one the program stays open.
    TF_Confirmer::ArchiveHandler = [] {
        if (!data::Data1) Abort();
        QString folder = data::Data1->ArchiveDefaultDir();
        if (folder.isEmpty()) folder = data::TData1::DefaultBackupPath();
        if (data::Data1->Sauvgarger_Base_MSSQL(folder + QLatin1Char('/')).isEmpty()) Abort();
    };
    ui::registerFormClass(QStringLiteral("TF_Confirmer"), [](QWidget* p) { return new TF_Confirmer(p); });
    ui::registerFormClass(QStringLiteral("TF_Raccourcis"), [](QWidget* p) { return new TF_Raccourcis(p); });
    ui::registerFormClass(QStringLiteral("TF_A_propos"), [](QWidget* p) { return new TF_A_propos(p); });
    ui::registerFormClass(QStringLiteral("TF_PRINCIPAL"), [](QWidget* p) { return new TF_PRINCIPAL(p); });
    ui::registerFormClass(QStringLiteral("TF_Connecter"), [](QWidget* p) { return new TF_Connecter(p); });
    ui::registerFormClass(QStringLiteral("TF_Passage"), [](QWidget* p) { return new TF_Passage(p); });
    ui::registerFormClass(QStringLiteral("TF_CREE_DATABASE"),
                          [](QWidget* p) { return new TF_CREE_DATABASE(p); });
    ui::registerFormClass(QStringLiteral("TF_Transfert_BASE_TO_BASE"),
                          [](QWidget* p) { return new TF_Transfert_BASE_TO_BASE(p); });
    ui::registerFormClass(QStringLiteral("TF_Utilisateur"), [](QWidget* p) { return new TF_Utilisateur(p); });
    ui::registerFormClass(QStringLiteral("TF_Ajouter_Modifier_UTILISATEUR"),
                          [](QWidget* p) { return new TF_Ajouter_Modifier_UTILISATEUR(p); });
    ui::registerFormClass(QStringLiteral("TF_Ajouter_Modifier_Famille"),
                          [](QWidget* p) { return new TF_Ajouter_Modifier_Famille(p); });
    ui::registerFormClass(QStringLiteral("TF_User"), [](QWidget* p) { return new TF_User(p); });
    ui::registerFormClass(QStringLiteral("TF_ch_pass"), [](QWidget* p) { return new TF_ch_pass(p); });
    ui::registerFormClass(QStringLiteral("TF_Parametres"), [](QWidget* p) { return new TF_Parametres(p); });
    ui::registerFormClass(QStringLiteral("TF_Societe"), [](QWidget* p) { return new TF_Societe(p); });
    // A window made by its name (translation, screenshots) does not watch for updates.
    ui::registerFormClass(QStringLiteral("TF_Telecharger_Mise_a_Jour"),
                          [](QWidget* p) { return new TF_Telecharger_Mise_a_Jour(p, false); });
    if (!Crochets().fenetreMiseAJour) Crochets().fenetreMiseAJour = &Creer_Fenetre_Mise_a_Jour;
    data::registerMainWindowLink(&lienPrincipal());
    Crochets().maintenance = []() -> std::optional<int> {
        int code = 0;
        if (data::Executer_Maintenance(code)) return code;
        return std::nullopt;
    };
}

} // namespace korvel::shell
