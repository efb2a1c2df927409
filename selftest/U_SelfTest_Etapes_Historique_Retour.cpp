// The partner history as a tab: a change notification while its tab is hidden runs
// no query; the history reads again once when its tab comes back.
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "partners/U_Historique.h"
#include "platform/db/Dataset.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTabWidget>
#include <functional>

namespace korvel::selftest {

using partners::TF_Historique;

namespace {

bool lu(const db::Dataset* d) {
    return d->Active() && !d->isExecuting();
}

// The unvalidated client invoice N is in the list as it stands.
bool trouve(const db::Dataset* d, int num) {
    if (!d->Active()) return false;
    const int i = d->FieldByName(QStringLiteral("Num"))->index();
    const int f = d->FieldByName(QStringLiteral("F_C"))->index();
    const int o = d->FieldByName(QStringLiteral("Op"))->index();
    for (int r = 0; r < d->RecordCount(); ++r)
        if (d->valueAt(r, i).toInt() == num && d->valueAt(r, f).toString() == QLatin1String("C") &&
            d->valueAt(r, o).toString() == QLatin1String("F"))
            return true;
    return false;
}

} // namespace

void Etape_Historique_relu_au_retour() {
    auto* tabs = qobject_cast<ui::TabArea*>(MainTabs());
    if (tabs)
        data::Data1->Afficher(QStringLiteral("TF_Historique"), data::TAffichMode::amPage, tabs,
                              QStringLiteral("Historique"));
    TF_Historique* f = nullptr;
    QWidget* page = nullptr;
    WaitUntil([&] {
        f = qobject_cast<TF_Historique*>(FindOpenForm(QStringLiteral("TF_Historique")));
        page = TabPageOf(f);
        return f && page;
    });
    SelfTestResult(QStringLiteral("Historique : ouvert en onglet"), f && page);
    if (!f || !page) return;

    const int code =
        SelfTestScalar(QStringLiteral("SELECT MIN(Code) FROM Fournisseur_Client WHERE F_C = 'C'")).toInt();
    // The partner box fills once the partners are read.
    WaitUntil([&] { return f->Nom1->findData(code) >= 0; });
    f->setCodePartenaire(code);
    WaitUntil([&] { return ListsRead(f); });
    f->OKClick();
    SelfTestResult(QStringLiteral("Historique : charge"),
                   WaitUntil([&] { return lu(f->Operation_Non_Valide) && lu(f->Historique); }));

    data::Data1->Afficher(QStringLiteral("TF_Article"), data::TAffichMode::amPage, tabs,
                          QStringLiteral("Les Articles"));
    QTabWidget* p = MainTabs();
    QWidget* articles = nullptr;
    WaitUntil([&] {
        articles = p ? p->currentWidget() : nullptr;
        return articles && articles != page;
    });
    SelfTestResult(QStringLiteral("Historique : autre onglet actif"), articles && articles != page);
    f->FPerime = false;
    const int avant = TF_Historique::Nb_Actualisations;
    ShowTabPage(page);
    WaitPumping(300); // no reading may start meanwhile
    SelfTestResult(QStringLiteral("Historique : rien de change, pas de relecture"),
                   TF_Historique::Nb_Actualisations == avant);
    ShowTabPage(articles);
    WaitUntil([&] { return (!p || p->currentWidget() == articles) && !page->isVisible(); });

    db::Connection& c = data::Data1->C1;
    const TVenteTemporaire vente;
    const int n = vente.n;
    c.exec(
        QStringLiteral("INSERT INTO Operation (F_C, Op, Code, Num, Valide, Date_Op, Remise, Total_Achat, "
                       "Total_Vente, Mode_Reglement) VALUES ('C', 'F', :c, :n, 0, localtimestamp(3), 0, 0, "
                       "0, 'Cheque')"),
        {{QStringLiteral("c"), code}, {QStringLiteral("n"), n}});
    WaitPumping(2500); // the notice comes; the hidden screen may not read meanwhile
    SelfTestResult(QStringLiteral("Historique : cache, aucune requete"), !trouve(f->Operation_Non_Valide, n));
    const int cache = TF_Historique::Nb_Actualisations;
    ShowTabPage(page);
    WaitUntil([&] { return lu(f->Operation_Non_Valide) && trouve(f->Operation_Non_Valide, n); });
    SelfTestResult(QStringLiteral("Historique : relu une fois au retour"),
                   TF_Historique::Nb_Actualisations == cache + 1);
    SelfTestResult(QStringLiteral("Historique : la nouvelle operation apparait"),
                   trouve(f->Operation_Non_Valide, n));
    SelfTestResult(QStringLiteral("Historique : dates au centre"),
                   (f->D1->alignment() & Qt::AlignHCenter) && (f->D2->alignment() & Qt::AlignHCenter));
    CaptureControlToFile(f, QStringLiteral("historique_dates"));
}

} // namespace korvel::selftest
