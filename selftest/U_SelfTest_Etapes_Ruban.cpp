// The ribbon of the administrator, the three interface languages, every translatable
// window in French and bilingual, the shortcut help, and the users window with its
// rights and passwords.
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Translate.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_Ajouter_Modifier_UTILISATEUR.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Parametres.h"
#include "shell/U_Raccourcis.h"
#include "shell/U_Utilisateur.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <memory>

namespace korvel::selftest {

namespace {

shell::TF_PRINCIPAL* principal() {
    return shell::F_PRINCIPAL;
}

void devant() {
    if (auto* p = principal()) {
        p->raise();
        p->activateWindow();
        p->dxRibbon1->setFixedMenu(true);
    }
}

void ongletRuban(const char* name) {
    if (auto* p = principal())
        if (QWidget* t = p->dxRibbon1->tab(QString::fromLatin1(name)))
            p->dxRibbon1->setCurrentIndex(p->dxRibbon1->indexOf(t));
}

} // namespace

void Etape_Ruban() {
    shell::TF_PRINCIPAL* p = principal();
    SelfTestResult(QStringLiteral("Onglet Production"),
                   p && p->dxRibbon1->tab(QStringLiteral("Tab_Production")));
    if (!p) return;
    bool actifs = true;
    for (const char* n :
         {"B_N_Production", "B_Consulter_Production", "B_Formule_Production", "B_Stocks", "B_Peremp"})
        actifs =
            actifs && p->bouton(QString::fromLatin1(n)) && p->bouton(QString::fromLatin1(n))->isEnabled();
    SelfTestResult(QStringLiteral("Droits Admin : boutons actifs"), actifs);
    ongletRuban("Tab_Production");
    WaitPumping(500); // the picture only: the ribbon unfolds
    devant();
    WaitPumping(1200); // the picture only: the window comes in front and paints
    CaptureMainWindowBand(QStringLiteral("01b_ruban_ecran"), 220);
    CaptureControlToFile(p, QStringLiteral("01_ruban_production"));
}

void Etape_Langue() {
    devant();
    for (const char* code : {"FR", "AR", "FA"}) {
        const QString c = QString::fromLatin1(code);
        ui::ChangeLanguage(c);
        if (auto* p = principal()) p->RafraichirRuban();
        ongletRuban("Tab_Production");
        WaitPumping(900); // the picture only: the ribbon shows its tab
        CaptureMainWindowBand(QStringLiteral("80_langue_") + c + QStringLiteral("_production"), 200);
        ongletRuban("Tab_Recherche");
        WaitPumping(900); // the picture only: the ribbon shows its tab
        CaptureMainWindowBand(QStringLiteral("80_langue_") + c + QStringLiteral("_recherche"), 200);
        {
            auto w = std::make_unique<shell::TF_Parametres>();
            ui::TranslateForm(w.get(), ui::CurrentLanguage() + QStringLiteral(".ini"));
            w->show();
            WaitUntil([&] { return w->isVisible() && ListsRead(w.get()); });
            CaptureControlToFile(w.get(), QStringLiteral("81_param_") + c);
        }
        SelfTestResult(QStringLiteral("Langue ") + c, ui::CurrentLanguage() == c);
    }
    ui::ChangeLanguage(QStringLiteral("FR"));
}

void Etape_Langue_toutes_les_fenetres() {
    SetHiddenControlsFlag(true);
    const QString fixe = QStringLiteral(
        ";TF_Connecter;TF_Serveur_Deconnecte;TF_CREE_DATABASE;TF_CONFIG_SQL_SERVER;TF_Telecharger_Mise_a_"
        "Jour;"
        "TF_Capture_Image;TF_T_EXEL;TF_PRINCIPAL;TF_Send_Mail;TF_Imprimer;TF_Transfert_BASE_TO_BASE;");
    QString ignores;
    for (const QString& v : os::allValues(QStringLiteral("/ignorer=")))
        ignores += QLatin1Char(';') + v + QLatin1Char(';');
    int n = 0;
    for (const QString& cls : ui::TranslatableFormClasses()) {
        const QString k = QLatin1Char(';') + cls + QLatin1Char(';');
        if (fixe.contains(k) || ignores.contains(k) || !ui::isFormClassRegistered(cls)) continue;
        for (const char* code : {"FR", "FA"}) {
            const QString c = QString::fromLatin1(code);
            SelfTestLog(QStringLiteral("> ") + c + QLatin1Char(' ') + cls);
            try {
                std::unique_ptr<QWidget> w(ui::createForm(cls, nullptr));
                if (!w) continue;
                ui::TranslateForm(w.get(), c + QStringLiteral(".ini"));
                w->winId();
                w->adjustSize();
                CheckFormLayout(w.get(), c + QLatin1Char('_') + cls);
                ++n;
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("FENETRE ") + c + QLatin1Char(' ') + cls + QStringLiteral(" : ") +
                            QString::fromUtf8(e.what()));
            }
        }
    }
    SetHiddenControlsFlag(false);
    SelfTestResult(QStringLiteral("Fenetres controlees : ") + QString::number(n), n > 20);
}

void Etape_Aide_raccourcis() {
    shell::TF_PRINCIPAL* p = principal();
    QToolButton* b = p ? p->bouton(QStringLiteral("B_Raccourcis")) : nullptr;
    SelfTestResult(QStringLiteral("Aide : bouton Raccourcis clavier"), b && !b->isHidden());
    auto r = std::make_unique<shell::TF_Raccourcis>();
    ui::TranslateForm(r.get(), ui::CurrentLanguage() + QStringLiteral(".ini"));
    r->show();
    WaitUntil([&] { return r->lignesAffichees() >= 40; });
    SelfTestResult(QStringLiteral("Aide : touches listees"), r->lignesAffichees() >= 40);
    SelfTestResult(QStringLiteral("Aide : chaque touche expliquee en arabe"), r->Lignes_Sans_Arabe() == 0);
    CaptureControlToFile(r.get(), QStringLiteral("raccourcis"));
}

void Etape_Utilisateurs_droits_arabe() {
    auto w = std::make_unique<shell::TF_Utilisateur>();
    ui::TranslateForm(w.get(), ui::CurrentLanguage() + QStringLiteral(".ini"));
    w->show();
    WaitPumpingUntil([&w] { return w->utilisateur->Active() && !w->utilisateur->isExecuting(); }, 10000);
    w->utilisateur->Locate(QStringLiteral("utilisateur"), {QStringLiteral("Admin")});
    c1().exec(
        QStringLiteral("DELETE FROM utilisateur_tache WHERE utilisateur='Admin' AND tache='B_N_Production'"));
    w->utilisateur_tache->Refresh();
    w->B_ADD_TacheClick();
    WaitUntil([&] {
        return ListsRead(w.get()) &&
               w->utilisateur_tache->Locate(QStringLiteral("tache"), {QStringLiteral("B_N_Production")});
    });
    const bool trouve =
        w->utilisateur_tache->Locate(QStringLiteral("tache"), {QStringLiteral("B_N_Production")});
    SelfTestResult(
        QStringLiteral("Droits : ADD, explication visible aussitot"),
        trouve &&
            !w->utilisateur_tache->FieldByName(QStringLiteral("button_AR"))->AsString().trimmed().isEmpty());
    c1().exec(QStringLiteral(
        "UPDATE utilisateur_tache SET valide=1 WHERE utilisateur='Admin' AND tache='B_N_Production'"));
    const int sans =
        SelfTestScalar(
            QStringLiteral("SELECT COUNT(*) FROM utilisateur_tache WHERE coalesce(button_AR,'')=''"))
            .toInt();
    if (sans > 0)
        SelfTestLog(
            QStringLiteral("  sans explication : ") +
            SelfTestScalar(QStringLiteral("SELECT string_agg(tache, ',') FROM (SELECT DISTINCT tache FROM "
                                          "utilisateur_tache WHERE coalesce(button_AR,'')='') AS T"))
                .toString());
    SelfTestResult(QStringLiteral("Droits : chacun a son explication"), sans == 0);
    {
        shell::TF_Ajouter_Modifier_UTILISATEUR ed(w.get());
        SelfTestResult(QStringLiteral("Utilisateur : mot de passe masque a la saisie"),
                       ed.PASS->echoMode() == QLineEdit::Password);
    }
    w->utilisateur->Locate(QStringLiteral("utilisateur"), {QStringLiteral("Admin")});
    SelfTestResult(QStringLiteral("Utilisateur : aucun mot de passe affiche"),
                   w->texteMdp(w->utilisateur->RecNo() - 1) == QLatin1String("A ressaisir"));
    c1().exec(QStringLiteral("DELETE FROM utilisateur_tache WHERE utilisateur='ST_MDP'"));
    c1().exec(QStringLiteral("DELETE FROM utilisateur WHERE utilisateur='ST_MDP'"));
    c1().exec(QStringLiteral("INSERT INTO utilisateur (utilisateur, pass, admin) VALUES ('ST_MDP', "
                             "F_Mdp_Hache('\\x5A4B31'::bytea, 'Dustim6'), 1)"));
    w->utilisateur->Refresh();
    w->utilisateur->Locate(QStringLiteral("utilisateur"), {QStringLiteral("ST_MDP")});
    auto valide = [](const char* mdp) {
        return SelfTestScalar(
                   QStringLiteral(
                       "SELECT F_Mdp_Valide(pass, :m) FROM utilisateur WHERE utilisateur='ST_MDP'"),
                   {{QStringLiteral("m"), QString::fromLatin1(mdp)}})
                   .toInt() == 1;
    };
    SelfTestResult(QStringLiteral("Utilisateur : ancien chiffre annonce A ressaisir"),
                   w->texteMdp(w->utilisateur->RecNo() - 1) == QLatin1String("A ressaisir"));
    w->utilisateur->Edit();
    w->utilisateur->FieldByName(QStringLiteral("pass"))->setValue(QStringLiteral("A ressaisir"));
    w->utilisateur->Post();
    SelfTestResult(QStringLiteral("Utilisateur : le libelle n'ecrase pas le mot de passe"),
                   valide("Dustim6"));
    w->utilisateur->Edit();
    w->utilisateur->FieldByName(QStringLiteral("pass"))->setValue(QStringLiteral("Neuf-7x"));
    w->utilisateur->Post();
    SelfTestResult(QStringLiteral("Utilisateur : nouveau mot de passe stocke chiffre"),
                   w->texteMdp(w->utilisateur->RecNo() - 1) == QLatin1String("A ressaisir") &&
                       valide("Neuf-7x") && !valide("Dustim6"));
    c1().exec(QStringLiteral("DELETE FROM utilisateur_tache WHERE utilisateur='ST_MDP'"));
    c1().exec(QStringLiteral("DELETE FROM utilisateur WHERE utilisateur='ST_MDP'"));
    w->utilisateur->Refresh();
    w->utilisateur->Locate(QStringLiteral("utilisateur"), {QStringLiteral("Admin")});
    SelfTestResult(QStringLiteral("Droits : colonne affichee, a droite"),
                   w->G_TACHEbutton_AR->isVisible() &&
                       w->G_TACHE->view()->isColumnHidden(
                           w->G_TACHE->sourceColumn(QStringLiteral("button_ar"))) == false);
    w->G_TACHE->view()->scrollToTop();
    WaitPumping(200); // the picture only: the grid scrolls
    CaptureControlToFile(w.get(), QStringLiteral("utilisateur_droits"));
}

} // namespace korvel::selftest
