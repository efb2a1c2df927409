// The inventory count of one lot (lot-method scenario) and the expiry lists of the
// secondary screens: the real screens, driven by their names.
#include "catalogue/U_Liste_Inventaire.h"
#include "catalogue/U_Saisie_Inventaire.h"
#include "catalogue/U_peremp.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/SearchBinding.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <memory>

namespace korvel::selftest {

namespace {

// ST_L with the two lots the scenario leaves before the count: LL1 8 and LL2. Alone,
// the step buys them as the scenario does and sells 2 of LL1 away.
void LotsDeDepart() {
    db::Connection& c = c1();
    if (SelfTestScalar(QStringLiteral("SELECT count(*) FROM Article WHERE Ref='ST_L'")).toInt() == 0) {
        c.exec(QStringLiteral(
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Bloque, Bloque_1, Bloque_2, "
            "Bloque_3, Bloque_4) VALUES ('ST_L', 'ST lot', 0, 0, 500, 0, 0, 0, 0, 0)"));
        int n = 0;
        data::Data1->Cree_Operation_Seque(QStringLiteral("F"), QStringLiteral("F"), n);
        c.exec(QStringLiteral(
                   "INSERT INTO Operation_Lig (F_C,Op,Num,Num_Achat_Vente,Ref,Qte,Prix_Achat,Prix_Vente,"
                   "Stocker,N_Lot,Peremp,Taxe_tva) VALUES "
                   "('F','F',:n,-1,'ST_L',10,100,0,0,'LL1','20300101',0), "
                   "('F','F',:n,-1,'ST_L',10,200,0,0,'LL2','20310101',19)"),
               {{QStringLiteral("n"), n}});
        data::Data1->Validation(QStringLiteral("F"), QStringLiteral("F"), n);
    }
    if (LotStock(QStringLiteral("ST_L"), QStringLiteral("LL1")) == Money::fromInt(8) &&
        LotStock(QStringLiteral("ST_L"), QStringLiteral("LL2")) > Money())
        return;
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM Article_Lot WHERE Ref = 'ST_L' AND N_Lot IN ('LL1', 'LL2')"));
    c.exec(QStringLiteral("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES "
                          "('ST_L', 'LL1', DATE '2030-01-01', 100, 0, 8), "
                          "('ST_L', 'LL2', DATE '2031-01-01', 200, 19, 10)"));
    c.exec(QStringLiteral("UPDATE Article SET Qte = (SELECT sum(Qte) FROM Article_Lot WHERE Ref = 'ST_L') "
                          "WHERE Ref = 'ST_L'"));
    t.commit();
}

void FermerInventaires() {
    c1().exec(QStringLiteral("UPDATE Liste_Inventaire SET Cloture = 1 WHERE Cloture = 0"));
}

} // namespace

void Etape_Inventaire_lot() {
    SetPurchasePriceMethod(QStringLiteral("Lot"));
    LotsDeDepart();
    FermerInventaires();
    c1().exec(QStringLiteral("INSERT INTO Liste_Inventaire (Datep, Cloture) "
                             "VALUES (date_trunc('second', localtimestamp), 0)"));
    auto* principal = shell::F_PRINCIPAL;
    QPointer<QWidget> w =
        principal ? data::Data1->Afficher(QStringLiteral("TF_Liste_Inventaire"), data::TAffichMode::amPage,
                                          principal->PAGE_PR, QStringLiteral("Liste Inventaire"))
                  : nullptr;
    auto* liste = qobject_cast<catalogue::TF_Liste_Inventaire*>(w.data());
    // A search typed while the lists are read would be dropped.
    WaitUntil([&] {
        return !w || !liste ||
               (liste->Liste_Inventaire->Active() && !liste->Liste_Inventaire->isExecuting() &&
                !liste->FBusy);
    });
    SelfTestResult(QStringLiteral("Lot : inventaire ouvert"), liste != nullptr);
    if (!liste) {
        FermerInventaires();
        return;
    }
    liste->Recherche1->setFocus();
    // A leading blank looks for the word in every searched column, the reference too.
    liste->Recherche1->setText(QStringLiteral(" ST_L"));
    db::Dataset* a = liste->Article;
    WaitUntil([&] {
        return !liste->saisieRecherche->waiting() && !liste->FSearching && a->Active() && !a->isExecuting() &&
               a->Locate(QStringLiteral("Ref;N_Lot"), {QStringLiteral("ST_L"), QStringLiteral("LL2")}, true);
    });
    SelfTestResult(
        QStringLiteral("Lot : inventaire, une ligne par lot"),
        a->Active() && a->FindField(QStringLiteral("N_Lot")) &&
            a->Locate(QStringLiteral("Ref;N_Lot"), {QStringLiteral("ST_L"), QStringLiteral("LL2")}, true));
    liste->secPC->setCurrentWidget(liste->Inventaire);
    WaitPumping(500); // the picture only: the page shows
    CaptureControlToFile(MainWindow(), QStringLiteral("15_inventaire_lots"));
    // A list read again meanwhile (a change notice) moves its current row: the count is
    // typed on the lot LL2.
    WaitUntil([&] { return ListsRead(liste) && !liste->FSearching; });
    a->Locate(QStringLiteral("Ref;N_Lot"), {QStringLiteral("ST_L"), QStringLiteral("LL2")}, true);
    {
        auto s = std::make_unique<catalogue::TF_Saisie_Inventaire>(liste);
        s->Owner_Liste = liste;
        s->Preparer();
        s->Edite->setChecked(false);
        s->Qte->setText(QStringLiteral("5"));
        s->ValiderClick();
    }
    SelfTestResult(QStringLiteral("Lot : saisie d'inventaire, ce lot seulement"),
                   LotStock(QStringLiteral("ST_L"), QStringLiteral("LL2")) == Money::fromInt(5) &&
                       LotStock(QStringLiteral("ST_L"), QStringLiteral("LL1")) == Money::fromInt(8) &&
                       ArticleStock(QStringLiteral("ST_L")) == Money::fromInt(13));
    FermerInventaires();
}

void Etape_Peremption() {
    db::Connection& c = c1();
    for (const char* ref : {"ST_D", "ST_P"})
        c.exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT :r, :r, 0, 10 "
                              "WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = :r)"),
               {{QStringLiteral("r"), QString::fromLatin1(ref)}});
    c.exec(QStringLiteral("UPDATE Article SET Qte = Qte + 3 WHERE Ref = 'ST_D'"));
    c.exec(QStringLiteral(
        "UPDATE Article_Lot SET N_Lot = 'PERIME', Peremp = CAST(localtimestamp - interval '1 month' "
        "AS date) WHERE Ref = 'ST_D'"));
    c.exec(QStringLiteral("UPDATE Article SET Qte = Qte + 2 WHERE Ref = 'ST_P'"));
    c.exec(QStringLiteral(
        "UPDATE Article_Lot SET N_Lot = 'PROCHE', Peremp = CAST(localtimestamp + interval '1 month' "
        "AS date) WHERE Ref = 'ST_P'"));
    auto f = std::make_unique<catalogue::TF_peremp>(MainWindow());
    ui::FinishForm(f.get());
    f->show();
    WaitUntil([&] { return f->LOT_peremp->Active() && f->LOT_peremp_3->Active() && ListsRead(f.get()); });
    CaptureControlToFile(f.get(), QStringLiteral("09_peremption"));
    SelfTestResult(QStringLiteral("Peremption : lot perime liste"),
                   f->LOT_peremp->Active() &&
                       f->LOT_peremp->Locate(QStringLiteral("N_Lot"), {QStringLiteral("PERIME")}));
    SelfTestResult(QStringLiteral("Peremption : lot proche liste"),
                   f->LOT_peremp_3->Active() &&
                       f->LOT_peremp_3->Locate(QStringLiteral("N_Lot"), {QStringLiteral("PROCHE")}));
    const QVariant sans = QDate(3000, 1, 1);
    SelfTestResult(QStringLiteral("Peremption : lot sans date absent"),
                   f->LOT_peremp->Active() && f->LOT_peremp_3->Active() &&
                       !f->LOT_peremp->Locate(QStringLiteral("Peremp"), {sans}) &&
                       !f->LOT_peremp_3->Locate(QStringLiteral("Peremp"), {sans}));
    f.reset();
    SelfTestResult(QStringLiteral("Lots = stock en fin de test"), CountStockMismatches() == 0);
}

} // namespace korvel::selftest
