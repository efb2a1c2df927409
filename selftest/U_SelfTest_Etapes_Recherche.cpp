// The document search steps: a hidden search tab re-read once on its return, the side
// boxes as exclusive choices, and the article search speed of the counter sale.
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "documents/U_Recherche_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QThread>
#include <memory>

namespace korvel::selftest {

using documents::TF_Recherche_Operation;

namespace {

bool locate(db::Dataset* d, int num) {
    if (!d || !d->Active()) return false;
    const int i = d->FieldByName(QStringLiteral("Num"))->index();
    const int f = d->FieldByName(QStringLiteral("F_C"))->index();
    const int o = d->FieldByName(QStringLiteral("Op"))->index();
    for (int r = 0; r < d->RecordCount(); ++r)
        if (d->valueAt(r, i).toInt() == num && d->valueAt(r, f).toString() == QLatin1String("C") &&
            d->valueAt(r, o).toString() == QLatin1String("F"))
            return true;
    return false;
}

bool centre(const QDateEdit* d) {
    return d && (d->alignment() & Qt::AlignHCenter);
}

// Waits until the list asked for is read.
void attendreListe(db::Dataset* d) {
    WaitPumping(50); // the events the request was posted with
    WaitUntil([d] { return d->Active() && !d->isExecuting(); });
}

} // namespace

void Etape_Recherche_relue_au_retour() {
    TF_Recherche_Operation::Ouvrir(false);
    TF_Recherche_Operation* f = nullptr;
    QWidget* page = nullptr;
    WaitUntil([&] {
        f = qobject_cast<TF_Recherche_Operation*>(FindOpenForm(QStringLiteral("TF_Recherche_Operation")));
        page = TabPageOf(f);
        return f && page;
    });
    SelfTestResult(QStringLiteral("Recherche : ouverte en onglet"), f && page);
    if (!f || !page) return;
    f->D1->setDate(QDate(2000, 1, 1));
    f->D2->setDate(QDate::currentDate().addDays(1));
    f->ValiderClick();
    attendreListe(f->Operation);
    QTabWidget* p = MainTabs();
    if (auto* tabs = qobject_cast<ui::TabArea*>(p))
        data::Data1->Afficher(QStringLiteral("TF_Article"), data::TAffichMode::amPage, tabs,
                              QStringLiteral("Les Articles"));
    QWidget* articles = nullptr;
    WaitUntil([&] {
        articles = p ? p->currentWidget() : nullptr;
        return articles && articles != page;
    });
    SelfTestResult(QStringLiteral("Recherche : autre onglet actif"), articles && articles != page);

    const int avant = TF_Recherche_Operation::Nb_Actualisations;
    ShowTabPage(page);
    WaitPumping(300); // no reading may start meanwhile
    SelfTestResult(QStringLiteral("Recherche : rien de change, pas de relecture"),
                   TF_Recherche_Operation::Nb_Actualisations == avant);
    ShowTabPage(articles);
    WaitUntil([&] { return (!p || p->currentWidget() == articles) && !page->isVisible(); });

    db::Connection& c = data::Data1->C1;
    const TVenteTemporaire vente;
    const int n = vente.n;
    c.exec(QStringLiteral("INSERT INTO Operation (F_C, Op, Code, Num, Valide, Date_Op, Remise, Total_Achat, "
                          "Total_Vente, Mode_Reglement) SELECT 'C', 'F', coalesce(min(Code), 0), :n, 0, "
                          "localtimestamp(3), 0, 0, 0, 'Cheque' FROM Fournisseur_Client WHERE F_C = 'C'"),
           {{QStringLiteral("n"), n}});
    WaitPumping(2500); // the notice comes; the hidden screen may not read meanwhile
    SelfTestResult(QStringLiteral("Recherche : cachee, aucune requete"), !locate(f->Operation, n));
    const int cache = TF_Recherche_Operation::Nb_Actualisations;
    ShowTabPage(page);
    WaitUntil([&] {
        return TF_Recherche_Operation::Nb_Actualisations > cache && f->Operation->Active() &&
               !f->Operation->isExecuting();
    });
    SelfTestResult(QStringLiteral("Recherche : relue une fois au retour"),
                   TF_Recherche_Operation::Nb_Actualisations == cache + 1);
    SelfTestResult(QStringLiteral("Recherche : la nouvelle operation apparait"), locate(f->Operation, n));
    SelfTestResult(QStringLiteral("Recherche : dates au centre"), centre(f->D1) && centre(f->D2));
    CaptureControlToFile(f, QStringLiteral("recherche_dates"));
}

void Etape_Vitesse_de_recherche() {
    QTabWidget* p = MainTabs();
    auto* tabs = qobject_cast<ui::TabArea*>(p);
    if (tabs)
        data::Data1->Afficher(QStringLiteral("TF_Client_Comptoire"), data::TAffichMode::amPage, tabs,
                              QStringLiteral("VENTE COMPTOIRE"));
    QWidget* f = nullptr;
    QLineEdit* box = nullptr;
    db::Dataset* article = nullptr;
    WaitUntil([&] {
        f = FindOpenForm(QStringLiteral("TF_Client_Comptoire"));
        box = f ? f->findChild<QLineEdit*>(QStringLiteral("Recherche1")) : nullptr;
        article = f ? f->findChild<db::Dataset*>(QStringLiteral("Article")) : nullptr;
        return f && box && article && article->Active() && !article->isExecuting();
    });
    if (!f || !box || !article) {
        SelfTestLog(QStringLiteral("VITESSE : la vente comptoir n'est pas ouverte"));
        return;
    }
    for (const QString& texte :
         {QStringLiteral("COURROIE"), QStringLiteral("COURROIE PICANTO"), QStringLiteral("FILTRE"),
          QStringLiteral("A"), QStringLiteral(" 1234"), QStringLiteral("KIT")}) {
        box->setFocus();
        box->clear();
        WaitPumping(400); // a measure: the cleared box's own search ends first
        QElapsedTimer t;
        t.start();
        box->setText(texte);
        const QString mot = texte.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).toUpper();
        auto pret = [&] {
            if (!article->Active() || article->isExecuting() || article->isFetching()) return false;
            for (const db::Param& prm : article->Params())
                if (prm.Value.toString().toUpper().contains(mot)) return true;
            return false;
        };
        while (t.elapsed() < 5000 && !pret()) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
        SelfTestLog(QString::asprintf("VITESSE \"%s\" : a l'ecran %d ms, %d lignes", qPrintable(texte),
                                      int(t.elapsed()), article->Active() ? article->RecordCount() : 0));
    }
    SelfTestResult(QStringLiteral("Vitesse de recherche mesuree"), true);
}

void Etape_Recherche_un_seul_cote() {
    TF_Recherche_Operation::PrepareMode(false);
    auto f = std::make_unique<TF_Recherche_Operation>(nullptr);
    struct Liberer {
        std::unique_ptr<TF_Recherche_Operation>& f;
        ~Liberer() {
            f.reset();
            WaitPumping(100); // the freed screen's deferred deletions run
        }
    } liberer{f};
    ui::FinishForm(f.get());
    f->show();
    WaitPumping(50); // the events the showing posted
    WaitUntil([&] { return ListsRead(f.get()); });
    f->D1->setDate(QDate(2000, 1, 1));
    f->D2->setDate(QDate::currentDate());
    attendreListe(f->Operation);
    auto aucun = [&f](const QString& cote) {
        if (!f->Operation->Active() || f->Operation->IsEmpty()) return false;
        const int i = f->Operation->FieldByName(QStringLiteral("F_C"))->index();
        for (int r = 0; r < f->Operation->RecordCount(); ++r)
            if (f->Operation->valueAt(r, i).toString().compare(cote, Qt::CaseInsensitive) == 0) return false;
        return true;
    };
    auto colonne = [&f](const char* n) {
        const ui::GridColumn* c = f->G1->column(QString::fromLatin1(n));
        return c && c->isVisible();
    };
    SelfTestResult(QStringLiteral("Recherche : Client coche, ses cases seules"),
                   f->Label1->isChecked() && f->CH_CF->isVisible() && !f->CH_FF->isVisible());
    f->L_Fournisseur->click();
    attendreListe(f->Operation);
    SelfTestResult(QStringLiteral("Recherche F : Client decoche"), !f->Label1->isChecked());
    SelfTestResult(QStringLiteral("Recherche F : cases fournisseur seules"),
                   f->CH_FF->isVisible() && f->CH_FV->isVisible() && !f->CH_CF->isVisible() &&
                       !f->CH_CV->isVisible());
    SelfTestResult(QStringLiteral("Recherche F : Facture cochee"),
                   f->CH_FF->isChecked() && !f->CH_CF->isChecked());
    SelfTestResult(QStringLiteral("Recherche F : achats seulement"), aucun(QStringLiteral("C")));
    SelfTestResult(QStringLiteral("Recherche F : Total Achat, pas Total Vente"),
                   colonne("G_OperationTotal_Achat") && !colonne("G_OperationTotal_Vente"));
    f->CH_FA->click();
    attendreListe(f->Operation);
    SelfTestResult(QStringLiteral("Recherche F : deux types du meme cote gardes"),
                   f->CH_FF->isChecked() && f->CH_FA->isChecked());
    f->L_Fournisseur->click();
    attendreListe(f->Operation);
    SelfTestResult(QStringLiteral("Recherche F : decocher le cote affiche ne change rien"),
                   f->L_Fournisseur->isChecked() && f->CH_FF->isVisible());
    f->Label1->click();
    attendreListe(f->Operation);
    SelfTestResult(QStringLiteral("Recherche C : cases client seules"),
                   f->CH_CF->isVisible() && !f->CH_FF->isVisible() && !f->CH_FA->isVisible());
    SelfTestResult(QStringLiteral("Recherche C : cases fournisseur decochees"),
                   !f->CH_FF->isChecked() && !f->CH_FA->isChecked());
    SelfTestResult(QStringLiteral("Recherche C : ventes seulement"), aucun(QStringLiteral("F")));
    SelfTestResult(QStringLiteral("Recherche C : Total Vente, pas Total Achat"),
                   colonne("G_OperationTotal_Vente") && !colonne("G_OperationTotal_Achat"));
    CaptureControlToFile(f.get(), QStringLiteral("recherche_client"));
}

} // namespace korvel::selftest
