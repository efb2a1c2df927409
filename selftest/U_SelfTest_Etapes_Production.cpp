// The lot-purchase and production steps: the production data set (run again on the
// same database it passes and adds nothing), a purchase with a lot in lot mode, a
// production order that consumes that lot through the lot chooser, validated and
// taken back; the production of the average-price scenario without the chooser; and
// the production part of "Autres ecrans" (order search, formulas and their dialogs).
#include "catalogue/U_Production.h"
#include "catalogue/U_Select_Lot_Production.h"
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace korvel::selftest {

namespace {

using catalogue::TF_Production;

ui::TabArea* pages() {
    return shell::F_PRINCIPAL ? shell::F_PRINCIPAL->PAGE_PR : nullptr;
}

Money m(const char* t) {
    return Money::parse(QString::fromLatin1(t));
}

// The production window with the largest order number.
TF_Production* derniereProduction() {
    TF_Production* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<TF_Production*>(w))
            if (!found || f->Num_Pro > found->Num_Pro) found = f;
    return found;
}

// Shown by the ribbon, whichever of its tabs is in front.
bool boutonVisible(const char* name) {
    QToolButton* b = shell::F_PRINCIPAL ? shell::F_PRINCIPAL->bouton(QString::fromLatin1(name)) : nullptr;
    return b && !b->isHidden();
}

QString texteEtat() {
    return shell::F_PRINCIPAL && shell::F_PRINCIPAL->SERVER ? shell::F_PRINCIPAL->SERVER->text() : QString();
}

void montrerOnglet(QWidget* form) {
    if (ui::TabArea* p = pages())
        if (const int i = p->indexOfForm(form); i >= 0) p->setCurrentIndex(i);
}

// Header of the order: the formula and the quantity, posted, then "Charger".
void chargerFormule(TF_Production* pro) {
    pro->Production->Edit();
    pro->Production->FieldByName(QStringLiteral("Designation_Pro"))->setValue(QStringLiteral("ST_F"));
    pro->Production->FieldByName(QStringLiteral("Qte_Pro"))
        ->setValue(QVariant::fromValue(Money::fromInt(10)));
    pro->Production->Post();
    pro->B_ChargerClick();
    WaitUntil([pro] { return ListsRead(pro); });
    pro->Production_Pro->Refresh();
    pro->Production_Des->Refresh();
}

Money qteDest(TF_Production* pro) {
    return pro->Production_Des->FieldByName(QStringLiteral("Qte_Dest"))->AsMoney();
}

int count1(TF_Production* pro) {
    pro->Count1->Refresh();
    return pro->Count1->FieldByName(QStringLiteral("count1"))->AsInteger();
}

int valide(TF_Production* pro) {
    return pro->Production->FieldByName(QStringLiteral("Valide"))->AsInteger();
}

// A new production window, opened after the one numbered `apres`.
TF_Production* nouvelleProduction(qint64 apres) {
    TF_Production* pro = nullptr;
    WaitUntil([&] {
        pro = derniereProduction();
        return pro && pro->Num_Pro > apres && ListsRead(pro);
    });
    return pro && pro->Num_Pro > apres ? pro : nullptr;
}

qint64 dernierNumero() {
    const TF_Production* p = derniereProduction();
    return p ? p->Num_Pro : -1;
}

} // namespace

void Etape_Jeu_de_donnees() {
    db::Connection& c = c1();
    // Each row is written only when missing: a second run on the same database passes.
    c.exec(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'F', 1, 'Fournisseur test' "
                       "WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'F' AND Code = 1)"));
    c.exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES "
                          "('ST_M', 'Matiere test', 0, 10), ('ST_P', 'Produit test', 0, 0), "
                          "('ST_D', 'Dechet test', 0, 0) ON CONFLICT DO NOTHING"));
    c.exec(QStringLiteral("INSERT INTO Article_Production (Designation_Pro, Ref_Pro, Ref_Dec, Taux_Dec, "
                          "Qte_Production, Valide, Frais) VALUES ('ST_F', 'ST_P', 'ST_D', 10, 10, 1, 50) "
                          "ON CONFLICT DO NOTHING"));
    c.exec(QStringLiteral("INSERT INTO Article_Production_Lig (Designation_Pro, Ref, Qte_Prem, Qte_Acce) "
                          "VALUES ('ST_F', 'ST_M', 20, 0) ON CONFLICT DO NOTHING"));
    const bool present =
        SelfTestScalar(QStringLiteral("SELECT count(*) FROM Article WHERE Ref IN ('ST_M', 'ST_P', 'ST_D')"))
                .toInt() == 3 &&
        SelfTestScalar(
            QStringLiteral("SELECT count(*) FROM Article_Production_Lig WHERE Designation_Pro = 'ST_F' "
                           "AND Ref = 'ST_M'"))
                .toInt() == 1;
    SelfTestResult(QStringLiteral("Jeu de donnees"), present);
}

void Etape_Achat_avec_lot(TExecuter& x) {
    SetPurchasePriceMethod(QStringLiteral("Dernier Prix"));
    SelfTestResult(QStringLiteral("Dernier Prix : Stock par lot et Peremption caches"),
                   !boutonVisible("B_Stocks") && !boutonVisible("B_Peremp"));
    SelfTestResult(QStringLiteral("Barre d'etat : Dernier Prix"),
                   texteEtat().contains(QStringLiteral("Dernier prix"), Qt::CaseInsensitive));
    SetPurchasePriceMethod(QStringLiteral("Lot"));
    SelfTestResult(QStringLiteral("Barre d'etat : LOT"), texteEtat().contains(QStringLiteral(": Lot")));
    SelfTestResult(QStringLiteral("LOT : Stock par lot et Peremption visibles"),
                   boutonVisible("B_Stocks") && boutonVisible("B_Peremp"));

    int num = 0;
    data::Data1->Cree_Operation(true, QStringLiteral("F"), QStringLiteral("F"), num);
    x.NumFF = num;
    documents::TF_Operation* op = nullptr;
    WaitUntil([&] {
        op = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<documents::TF_Operation*>(w))
                if (f->Operation->Active() && !f->Operation->IsEmpty() &&
                    f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == QLatin1String("F") &&
                    f->Operation->FieldByName(QStringLiteral("Op"))->AsString() == QLatin1String("F") &&
                    f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                    op = f;
        return op && ListsRead(op);
    });
    x.OpF = op;
    SelfTestResult(QStringLiteral("Facture d'achat ouverte"), op != nullptr);
    if (!op) return;
    ui::GridColumn* lot = op->G1->column(QStringLiteral("Operation_Lig1N_Lot"));
    ui::GridColumn* peremp = op->G1->column(QStringLiteral("Operation_Lig1Peremp"));
    SelfTestResult(QStringLiteral("Colonne N Lot visible"), lot && lot->isVisible());
    SelfTestResult(QStringLiteral("Colonne Peremption visible"), peremp && peremp->isVisible());

    c1().exec(
        QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                       "Prix_Vente, Stocker) VALUES ('F', 'F', :n, 0, 'ST_M', 100, 12, 0, 0)"),
        {{QStringLiteral("n"), num}});
    op->Operation_Lig->Refresh();
    if (op->Operation_Lig->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_M")})) {
        op->Operation_Lig->Edit();
        op->Operation_Lig->FieldByName(QStringLiteral("N_Lot"))->setValue(QStringLiteral("LOT1"));
        op->Operation_Lig->FieldByName(QStringLiteral("Peremp"))->setValue(QDate(2027, 6, 30));
        op->Operation_Lig->Post();
    }
    WaitUntil([op] { return ListsRead(op); });
    WaitPumping(200); // the picture only: the line paints
    CaptureControlToFile(MainWindow(), QStringLiteral("02_achat_lot"));
    SelfTestResult(
        QStringLiteral("Lot enregistre sur la ligne"),
        SelfTestScalar(QStringLiteral("SELECT N_Lot FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' "
                                      "AND Num = :n AND Ref = 'ST_M'"),
                       {{QStringLiteral("n"), num}})
                .toString() == QLatin1String("LOT1"));

    data::Data1->Validation(QStringLiteral("F"), QStringLiteral("F"), num);
    SelfTestResult(QStringLiteral("Achat valide : stock 100"),
                   ArticleStock(QStringLiteral("ST_M")) == m("100"));
    SelfTestResult(QStringLiteral("Achat valide : lot LOT1 = 100"),
                   LotStock(QStringLiteral("ST_M"), QStringLiteral("LOT1")) == m("100"));

    data::Data1->Afficher(QStringLiteral("TF_Stocks"), data::TAffichMode::amPage, pages(),
                          QStringLiteral("Stock par lot"));
    WaitUntil([] {
        QWidget* s = FindOpenForm(QStringLiteral("TF_Stocks"));
        return s && s->isVisible() && ListsRead(s);
    });
    CaptureControlToFile(MainWindow(), QStringLiteral("03_stock_par_lot"));
    SelfTestResult(QStringLiteral("Ecran Stock par lot"),
                   FindOpenForm(QStringLiteral("TF_Stocks")) != nullptr);
}

namespace {

// Answers the lot chooser once it shows with its lots: LOT1, 20 taken.
void repondreAuChoixDuLot() {
    auto* sonde = new QTimer(qApp);
    sonde->setInterval(20);
    QObject::connect(sonde, &QTimer::timeout, qApp, [sonde, debut = QDateTime::currentMSecsSinceEpoch()] {
        catalogue::TF_Select_Lot_Production* d = catalogue::F_Select_Lot_Production;
        const bool finie = QDateTime::currentMSecsSinceEpoch() - debut > 10000;
        if (!finie && (!d || !d->isVisible() || !d->Charge())) return;
        sonde->deleteLater();
        sonde->stop();
        if (!d) return SelfTestResult(QStringLiteral("Choix du lot : LOT1 propose"), false);
        const bool propose = d->Article_Lot->Locate(QStringLiteral("N_Lot"), {QStringLiteral("LOT1")});
        SelfTestResult(QStringLiteral("Choix du lot : LOT1 propose"), propose);
        CaptureControlToFile(d, QStringLiteral("04_choix_lot"));
        if (propose) {
            d->Article_Lot->Edit();
            d->Article_Lot->FieldByName(QStringLiteral("Qte_Des"))
                ->setValue(QVariant::fromValue(Money::fromInt(20)));
            d->Article_Lot->Post();
        }
        d->MettreAJourOK();
        d->B_SaveClick();
        if (d->isVisible()) d->reject();
    });
    sonde->start();
}

} // namespace

void Etape_Production(TExecuter& x) {
    const int avant = dernierNumero();
    data::Data1->Cree_Production();
    TF_Production* pro = nouvelleProduction(avant);
    x.Pro = pro;
    SelfTestResult(QStringLiteral("Production ouverte"), pro != nullptr);
    if (!pro) return;

    chargerFormule(pro);
    SelfTestResult(QStringLiteral("Formule chargee : 2 produits"), pro->Production_Pro->RecordCount() == 2);
    SelfTestResult(QStringLiteral("Formule chargee : 1 matiere, 20"),
                   pro->Production_Des->RecordCount() == 1 && qteDest(pro) == m("20"));

    // The lot chooser answers once it shows with its lots.
    QPointer<TF_Production> garde(pro);
    repondreAuChoixDuLot();
    pro->B_Ajoutter_Article_ProductionClick();
    WaitUntil([&] { return !garde || (ListsRead(pro) && count1(pro) == 1); });
    if (!garde) return;
    SelfTestResult(QStringLiteral("Choix du lot : aucun mouvement avant validation"),
                   ArticleStock(QStringLiteral("ST_M")) == m("100") &&
                       LotStock(QStringLiteral("ST_M"), QStringLiteral("LOT1")) == m("100"));
    SelfTestResult(QStringLiteral("Choix du lot enregistre"), count1(pro) == 1);
    CaptureControlToFile(MainWindow(), QStringLiteral("05_production"));

    pro->ValiderClick();
    WaitUntil([pro] { return valide(pro) == 1 && ListsRead(pro); });
    SelfTestResult(QStringLiteral("Production validee"), valide(pro) == 1);
    SelfTestResult(QStringLiteral("Matiere sortie : 80"), ArticleStock(QStringLiteral("ST_M")) == m("80"));
    SelfTestResult(QStringLiteral("Produit entre : 9"), ArticleStock(QStringLiteral("ST_P")) == m("9"));
    SelfTestResult(QStringLiteral("Dechet entre : 1"), ArticleStock(QStringLiteral("ST_D")) == m("1"));
    SelfTestResult(QStringLiteral("Cout = 20 x 12 + 50 = 290"),
                   pro->Production->FieldByName(QStringLiteral("Total_Cout"))->AsMoney() == m("290"));
    SelfTestResult(QStringLiteral("Lots = stock"), CountStockMismatches() == 0);
    CaptureControlToFile(MainWindow(), QStringLiteral("06_production_validee"));

    if (QWidget* w = MainWindow()) {
        w->raise();
        w->activateWindow();
    }
    WaitUntil([] { return MainWindow() && MainWindow()->isActiveWindow(); });
    WaitPumping(200); // the picture only: the window paints
    CaptureMainWindowBand(QStringLiteral("20_production_ecran"), 1000);
    if (!x.OpF)
        throw db::DbError(
            QStringLiteral("Production : la facture d'achat de \"Achat avec lot\" n'est pas ouverte"));
    montrerOnglet(x.OpF);
    WaitUntil([&] { return x.OpF->isVisible() && ListsRead(x.OpF); });
    WaitPumping(200); // the picture only: the tab paints
    CaptureMainWindowBand(QStringLiteral("21_achat_ecran"), 1000);
    montrerOnglet(pro);
    WaitUntil([pro] { return pro->isVisible(); });

    pro->ValiderClick();
    WaitUntil([pro] { return valide(pro) == 0 && ListsRead(pro); });
    SelfTestResult(QStringLiteral("Production devalidee"), valide(pro) == 0);
    SelfTestResult(QStringLiteral("Retour a l'identique"),
                   ArticleStock(QStringLiteral("ST_M")) == m("100") &&
                       ArticleStock(QStringLiteral("ST_P")).isZero() &&
                       ArticleStock(QStringLiteral("ST_D")).isZero() &&
                       LotStock(QStringLiteral("ST_M"), QStringLiteral("LOT1")) == m("100"));
    SelfTestResult(QStringLiteral("Lots = stock apres devalidation"), CountStockMismatches() == 0);

    pro->B_Suppriner_Article_ProductionClick();
    WaitUntil([pro] { return count1(pro) == 0; });
    SelfTestResult(QStringLiteral("Choix des lots retire"), count1(pro) == 0);
    SelfTestResult(QStringLiteral("Retrait : stock inchange"),
                   ArticleStock(QStringLiteral("ST_M")) == m("100"));
}

void Etape_Prix_Moyen_Production() {
    // The scenario's method, set by its first part.
    SetPurchasePriceMethod(QStringLiteral("Prix Moyen"));
    const int avant = dernierNumero();
    data::Data1->Cree_Production();
    TF_Production* pro = nouvelleProduction(avant);
    SelfTestResult(QStringLiteral("Production ouverte"), pro != nullptr);
    if (!pro) return;
    SelfTestResult(QStringLiteral("Production : colonnes de lot cachees"),
                   !pro->G_D_Production_ProN_Lot->isVisible());
    chargerFormule(pro);
    pro->B_Ajoutter_Article_ProductionClick();
    WaitUntil([pro] { return count1(pro) > 0; });
    SelfTestResult(QStringLiteral("Production : matieres prises sans fenetre"), count1(pro) > 0);
    CaptureControlToFile(MainWindow(), QStringLiteral("13_production_prix_moyen"));
    pro->ValiderClick();
    WaitUntil([pro] { return valide(pro) == 1 && ListsRead(pro); });
    SelfTestResult(QStringLiteral("Production validee sans choisir de lot"),
                   valide(pro) == 1 && ArticleStock(QStringLiteral("ST_M")) == m("80") &&
                       ArticleStock(QStringLiteral("ST_P")) > Money());
    SelfTestResult(QStringLiteral("Lots = stock"), CountStockMismatches() == 0);
    pro->ValiderClick();
    WaitUntil([pro] { return valide(pro) == 0 && ListsRead(pro); });
    SelfTestResult(QStringLiteral("Production devalidee"),
                   valide(pro) == 0 && ArticleStock(QStringLiteral("ST_M")) == m("100"));
    pro->B_Suppriner_Article_ProductionClick();
    WaitUntil([pro] { return count1(pro) == 0; });
}

void Etape_Autres_ecrans_Production() {
    data::Data1->Afficher(QStringLiteral("TF_Recherche_Production"), data::TAffichMode::amPage, pages(),
                          QStringLiteral("Recherche production"));
    WaitUntil([] {
        QWidget* s = FindOpenForm(QStringLiteral("TF_Recherche_Production"));
        return s && s->isVisible() && ListsRead(s);
    });
    CaptureControlToFile(MainWindow(), QStringLiteral("07_recherche_production"));
    SelfTestResult(QStringLiteral("Ecran Recherche Production"),
                   FindOpenForm(QStringLiteral("TF_Recherche_Production")) != nullptr);
    OpenScreen(QStringLiteral("TF_Article_Production"), QStringLiteral("08_formules"), true);
    OpenScreen(QStringLiteral("TF_Parametres"), QStringLiteral("12_parametres"), true);
    OpenScreen(QStringLiteral("TF_Ajouter_Modifier_Article_Production"), QStringLiteral("ajout_formule"),
               false);
    OpenScreen(QStringLiteral("TF_Ajouter_Modifier_Article_Production_Lig"),
               QStringLiteral("ajout_ligne_formule"), false);
    Etape_Peremption();
}

} // namespace korvel::selftest
