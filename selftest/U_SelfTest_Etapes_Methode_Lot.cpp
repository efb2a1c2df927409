// Step "Methode Lot : une ligne par lot, comme ZOLI TOLVANE", its document parts: a
// sale invoice typed by keyboard through the article list and the lot grid, each line
// on its lot with that lot's price and VAT, validated on the chosen lots; then that
// invoice printed as a road invoice, in every print style, through the preview's style
// chooser, with its template stored again, with an older database's template when
// there is one, and as the special invoice.
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Layouts.h"
#include "documents/Commandes.h"
#include "documents/DocumentSession.h"
#include "documents/U_Client_Comptoire.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/SearchBinding.h"
#include "platform/ui/TabArea.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Facture_Route.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Modele_Ancien.h"
#include "printing/U_Style_Impression.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Editeur_Lot.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <cmath>
#include <memory>

namespace korvel::selftest {

namespace {

using documents::TF_Operation;
using printing::TData_Imprission;

const QString kRef = QStringLiteral("ST_L");

bool lotsLus(const db::Dataset* lots) {
    return lots->Active() && !lots->isExecuting();
}

int lignes(int num, const QString& extra = {}, const QVariantHash& params = {}) {
    QVariantHash p = params;
    p.insert(QStringLiteral("n"), num);
    return SelfTestScalar(QStringLiteral("SELECT COUNT(*) FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' "
                                         "AND Num = :n AND Ref = 'ST_L'") +
                              extra,
                          p)
        .toInt();
}

QVariant champLot(int num, const QString& lot, const QString& expr) {
    return SelfTestScalar(
        QStringLiteral("SELECT ") + expr +
            QStringLiteral(" FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n AND "
                           "Ref = 'ST_L' AND N_Lot = :l LIMIT 1"),
        {{QStringLiteral("n"), num}, {QStringLiteral("l"), lot}});
}

QString lotCourant(TF_Operation* f) {
    if (!f->Article_Lot->Active() || f->Article_Lot->IsEmpty()) return {};
    return f->Article_Lot->FieldByName(QStringLiteral("N_Lot"))->AsString().trimmed();
}

bool colonneVisible(ui::Grid* g, const char* name) {
    ui::GridColumn* c = g->column(QString::fromLatin1(name));
    return c && c->isVisible();
}

// The open cell editor of the lines grid, or none.
QLineEdit* celluleOuverte(TF_Operation* f) {
    for (QLineEdit* e : f->G1->view()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

QString colonneCourante(TF_Operation* f) {
    const QModelIndex i = f->G1->view()->currentIndex();
    if (!i.isValid()) return {};
    ui::GridColumn* c = f->G1->columnOfField(f->G1->sourceFieldName(i.column()));
    return c ? c->objectName() : QString();
}

// Writes a line's quantity through the editor's own dataset (its checks run on post).
void quantite(TF_Operation* f, const QString& lot, int qte) {
    if (!f->Operation_Lig->Locate(QStringLiteral("Ref;N_Lot"), {kRef, lot})) return;
    f->Operation_Lig->Edit();
    f->Operation_Lig->FieldByName(QStringLiteral("Qte"))->setValue(qte);
    f->Operation_Lig->Post();
}

// ---- Section A: the sale with lots ----

// 1. Lot mode, the article and two lots bought.
void deuxLotsAchetes() {
    SetPurchasePriceMethod(QStringLiteral("Lot"));
    c1().exec(QStringLiteral(
        "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Bloque, Bloque_1, Bloque_2, "
        "Bloque_3, "
        "Bloque_4) SELECT 'ST_L', 'ST lot', 0, 0, 500, 0, 0, 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM Article "
        "WHERE Ref = 'ST_L')"));
    const int achat = c1().scalar(QStringLiteral("SELECT Insert_Operation('F', 'F', 'Admin')")).toInt();
    c1().exec(
        QStringLiteral(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('F', 'F', :n, -1, 'ST_L', 10, 100, 0, 0, 'LL1', "
            "'20300101', 0), ('F', 'F', :n, -1, 'ST_L', 10, 200, 0, 0, 'LL2', '20310101', 19)"),
        {{QStringLiteral("n"), achat}});
    data::ValiderDocument(c1(), QStringLiteral("F"), QStringLiteral("F"), achat);
    SelfTestResult(QStringLiteral("Lot : deux lots en stock"),
                   LotStock(kRef, QStringLiteral("LL1")) == Money::fromInt(10) &&
                       LotStock(kRef, QStringLiteral("LL2")) == Money::fromInt(10));
}

// 5. The article typed in the search box (the keys go to the active window).
void articleTape(TF_Operation* f) {
    f->secPC->setCurrentWidget(f->P_ART);
    MainWindow()->activateWindow();
    f->Recherche1->setFocus();
    WaitUntil([f] { return f->Recherche1->hasFocus(); });
    // The search takes a typed "_" as itself: the article is typed by its designation.
    for (QChar ch : QStringLiteral("ST lot"))
        TypeChar(ch);
    WaitUntil([f] { return RechercheEditeurFinie(f); });
    SelfTestLog(
        QStringLiteral("  vente : recherche=") + f->Recherche1->text() + QStringLiteral(" articles=") +
        QString::number(f->Article->Active() ? f->Article->RecordCount() : -1) +
        QStringLiteral(" en cours=") +
        (f->Article->isExecuting() ? QStringLiteral("1") : QStringLiteral("0")) +
        QStringLiteral(" courant=") +
        (f->Article->Active() && !f->Article->IsEmpty()
             ? f->Article->FieldByName(QStringLiteral("Ref"))->AsString()
             : QString()) +
        QStringLiteral(" focus=") +
        (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-")));
    SelfTestResult(QStringLiteral("Lot : article trouve"),
                   f->Article->Active() && f->Article->Locate(QStringLiteral("Ref"), {kRef}, true));
    WaitUntil([f] { return lotsLus(f->Article_Lot) && f->Article_Lot->RecordCount() == 2; });
    SelfTestResult(QStringLiteral("Lot : deux lots proposes"),
                   f->Article_Lot->Active() && f->Article_Lot->RecordCount() == 2);
    SelfTestResult(QStringLiteral("Lot : le plus proche en premier"), lotCourant(f) == QLatin1String("LL1"));
}

// 6. The keyboard: down to the articles, Enter to the lots, a lot up and its quantity typed.
void clavierDesLots(TF_Operation* f, int n) {
    PressKey(Qt::Key_Down);
    SelfTestResult(QStringLiteral("Lot : fleche, curseur sur les articles"), HasFocusIn(f->GG));
    PressKey(Qt::Key_Return);
    SelfTestLog(
        QStringLiteral("  vente : apres Entree, focus=") +
        (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-")) +
        QStringLiteral(" lot de=") +
        (f->Article_Lot->Active() && !f->Article_Lot->IsEmpty()
             ? f->Article_Lot->FieldByName(QStringLiteral("Ref"))->AsString()
             : QString()));
    SelfTestResult(QStringLiteral("Lot : Entree sur l'article, curseur sur les lots"), HasFocusIn(f->G_Lot));
    SelfTestResult(QStringLiteral("Lot : Entree sur l'article, premier lot selectionne"),
                   lotCourant(f) == QLatin1String("LL1"));
    SelfTestResult(QStringLiteral("Lot : Entree sur l'article, rien ne monte encore"), lignes(n) == 0);
    PressKey(Qt::Key_Down);
    SelfTestResult(QStringLiteral("Lot : fleche dans les lots, second lot"),
                   lotCourant(f) == QLatin1String("LL2"));
    PressKey(Qt::Key_Return);
    SelfTestResult(QStringLiteral("Lot : Entree sur le lot, la ligne monte"),
                   lignes(n, QStringLiteral(" AND N_Lot = 'LL2'")) == 1);
    SelfTestResult(QStringLiteral("Lot : Entree sur le lot, curseur sur la quantite"),
                   HasFocusIn(f->G1) && colonneCourante(f) == QLatin1String("Operation_Lig1Qte"));
    SelfTestResult(QStringLiteral("Lot : la case de quantite est ouverte"), celluleOuverte(f) != nullptr);
    TypeChar(QLatin1Char('4'));
    {
        QLineEdit* e = celluleOuverte(f);
        SelfTestResult(QStringLiteral("Lot : le chiffre tape remplace le 0"),
                       e && e->text().trimmed() == QLatin1String("4"));
    }
    PressKey(Qt::Key_Return);
    WaitUntil([&] { return champLot(n, QStringLiteral("LL2"), QStringLiteral("Qte::int")).toInt() == 4; });
    SelfTestResult(QStringLiteral("Lot : la quantite tapee est sur la ligne du lot"),
                   champLot(n, QStringLiteral("LL2"), QStringLiteral("Qte::int")).toInt() == 4);
}

// 8. Each line keeps its quantity; more than the lot holds is refused.
void quantitesParLot(TF_Operation* f, int n) {
    quantite(f, QStringLiteral("LL2"), 3);
    WaitUntil([&] {
        return !f->Operation_Lig->isExecuting() &&
               champLot(n, QStringLiteral("LL2"), QStringLiteral("Qte::int")).toInt() == 3;
    });
    quantite(f, QStringLiteral("LL1"), 2);
    WaitUntil([&] {
        return !f->Operation_Lig->isExecuting() &&
               champLot(n, QStringLiteral("LL1"), QStringLiteral("Qte::int")).toInt() == 2;
    });
    SelfTestResult(QStringLiteral("Lot : chaque ligne garde sa quantite"),
                   champLot(n, QStringLiteral("LL2"), QStringLiteral("Qte::int")).toInt() == 3 &&
                       champLot(n, QStringLiteral("LL1"), QStringLiteral("Qte::int")).toInt() == 2);
    try {
        quantite(f, QStringLiteral("LL2"), 11);
    } catch (const EAbort&) {
        // The refusal is the expected outcome.
    } catch (const documents::ERefusLigne& e) {
        SelfTestLog(QStringLiteral("  refus : ") + QString::fromUtf8(e.what()));
    }
    if (f->Operation_Lig->isEditing()) f->Operation_Lig->Cancel();
    WaitUntil([f] { return !f->Operation_Lig->isExecuting(); });
    SelfTestResult(QStringLiteral("Lot : quantite superieure au lot refusee"),
                   champLot(n, QStringLiteral("LL2"), QStringLiteral("Qte::int")).toInt() == 3);
}

// 9. The totals on the screen.
void totauxEcran(TF_Operation* f) {
    f->Mode_Reglement_PropertiesChange();
    {
        const Money tva = Money::tryParse(f->C_TVA->text()).value_or(Money::fromInt(-1));
        const Money ht = Money::tryParse(f->C_HT->text()).value_or(Money::fromInt(-1));
        SelfTestLog(QStringLiteral("  ecran : C_HT=") + f->C_HT->text() + QStringLiteral(" C_TVA=") +
                    f->C_TVA->text());
        SelfTestResult(QStringLiteral("Lot : TVA a l'ecran, celle de chaque lot"),
                       tva == Money::parse("239.50"));
        SelfTestResult(QStringLiteral("Lot : net a l'ecran = prix de la facture"),
                       ht + tva == Money::fromInt(2500));
    }
}

// 11. The zero quantity that validation stops at.
void quantiteNulle(int n) {
    c1().exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = 99002"));
    c1().exec(
        QStringLiteral("DELETE FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = 99002 AND Valide = 0"));
    c1().exec(QStringLiteral("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op, Remise, Total_Achat, "
                             "Total_Vente, Mode_Reglement) "
                             "VALUES ('C', 'F', 99002, 0, now(), 0, 0, 0, 'Cheque')"));
    c1().exec(QStringLiteral(
        "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
        "Stocker, "
        "N_Lot, Peremp, Taxe_tva) VALUES ('C', 'F', 99002, -1, 'ST_L', 0, 100, 500, 0, '', '30000101', 0)"));
    SelfTestResult(QStringLiteral("Validation : ecran, quantite nulle reconnue"),
                   data::Data1->Qte_Invalide(QStringLiteral("C"), QStringLiteral("F"), 99002) == kRef);
    SelfTestResult(QStringLiteral("Validation : ecran, quantite correcte acceptee"),
                   data::Data1->Qte_Invalide(QStringLiteral("C"), QStringLiteral("F"), n).isEmpty());
    documents::SupprimerBon(c1(), QStringLiteral("C"), QStringLiteral("F"), 99002);
}

int venteAvecLots() {
    db::Connection& c = c1();
    // 1. Lot mode, the article and two lots bought.
    deuxLotsAchetes();

    // 2. The ribbon unfolded, then a sale invoice opened.
    auto* principal = qobject_cast<shell::TF_PRINCIPAL*>(MainWindow());
    if (principal) emit principal->dxRibbon1->tabBar()->tabBarClicked(principal->dxRibbon1->currentIndex());
    int n = 0;
    data::Data1->Cree_Operation(true, QStringLiteral("C"), QStringLiteral("F"), n);
    TF_Operation* f = nullptr;
    WaitUntil([&] {
        return (f = FindDocumentEditor(QStringLiteral("C"), QStringLiteral("F"), n)) &&
               RechercheEditeurFinie(f);
    });
    SelfTestResult(QStringLiteral("Lot : facture de vente ouverte"), f != nullptr);
    SelfTestResult(QStringLiteral("Operation : ruban replie a l'ouverture"),
                   principal && !principal->dxRibbon1->groupsShown());
    if (!f) return n;

    // 3. The first client (not the counter's -2 nor a code 0, which a sale invoice does not name).
    QVariant client = SelfTestScalar(QStringLiteral(
        "SELECT Code FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0 ORDER BY Code LIMIT 1"));
    if (client.isNull()) {
        c.exec(
            QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Client test')"));
        client = 1;
    }
    SetDocumentPartner(f, client.toInt());

    // 4. What lot mode shows.
    SelfTestResult(QStringLiteral("Lot : grille des lots visible"), f->G_Lot->isVisible());
    SelfTestResult(QStringLiteral("Lot : colonnes visibles a la vente"),
                   colonneVisible(f->G1, "Operation_Lig1N_Lot") &&
                       colonneVisible(f->G1, "Operation_Lig1Peremp") &&
                       colonneVisible(f->G1, "Operation_Lig1Taxe_tva"));

    // 5. The article typed in the search box (the keys go to the active window).
    articleTape(f);

    // 6. The keyboard.
    clavierDesLots(f, n);

    // 7. The other lot by a double click.
    f->Article->Locate(QStringLiteral("Ref"), {kRef}, true);
    WaitUntil([f] { return lotsLus(f->Article_Lot) && !f->Article_Lot->IsEmpty(); });
    if (f->Article_Lot->Active()) f->Article_Lot->First();
    f->G_Article_LotDblClick();
    WaitUntil([&] { return lignes(n) == 2 && !f->Operation_Lig->isExecuting(); });
    SelfTestResult(QStringLiteral("Lot : deux lignes pour le meme article"), lignes(n) == 2);
    SelfTestResult(QStringLiteral("Lot : prix d'achat du lot choisi"),
                   Money::fromVariant(champLot(n, QStringLiteral("LL2"), QStringLiteral("Prix_Achat"))) ==
                       Money::fromInt(200));
    SelfTestResult(QStringLiteral("Lot : TVA du lot choisi"),
                   Money::fromVariant(champLot(n, QStringLiteral("LL2"), QStringLiteral("Taxe_tva"))) ==
                       Money::fromInt(19));

    // 8. Each line keeps its quantity; more than the lot holds is refused.
    quantitesParLot(f, n);

    // 9. The totals on the screen.
    totauxEcran(f);
    CaptureControlToFile(MainWindow(), QStringLiteral("12_vente_lots"));

    // 10. Validated on the chosen lots.
    data::ValiderDocument(c, QStringLiteral("C"), QStringLiteral("F"), n);
    SelfTestResult(QStringLiteral("Lot : vente validee sur les lots choisis"),
                   LotStock(kRef, QStringLiteral("LL1")) == Money::fromInt(8) &&
                       LotStock(kRef, QStringLiteral("LL2")) == Money::fromInt(7));
    SelfTestResult(QStringLiteral("Lot : prix du lot garde sur la ligne apres validation"),
                   Money::fromVariant(champLot(n, QStringLiteral("LL2"), QStringLiteral("Prix_Achat"))) ==
                       Money::fromInt(200));
    SelfTestResult(QStringLiteral("Lot : lots = stock"), CountStockMismatches() == 0);

    // 11. The zero quantity that validation stops at.
    quantiteNulle(n);
    return n;
}

// ---- The printing part ----

TData_Imprission& printService() {
    data::Creer_Module_Impression();
    if (!printing::Data_Imprission) throw db::DbError(QStringLiteral("Data_Imprission n'existe pas"));
    return *printing::Data_Imprission;
}

QString texteRapport(const report::Report& r, const char* name) {
    const report::ObjectRef o = r.findObject(QString::fromLatin1(name));
    return o.view ? o.view->Text : QString();
}

// One print caught in its preview; true when it printed without error.
bool imprimer(TData_Imprission& m, const QString& name, void (TData_Imprission::*proc)()) {
    ApercuState& s = Apercu();
    s.captureName = name;
    s.pageCount = 0;
    s.errorText.clear();
    {
        CatcherGuard catcher(CatcherKind::Apercu);
        (m.*proc)();
        WaitUntil([&s] { return s.pageCount > 0 || !s.errorText.isEmpty(); });
    }
    return s.pageCount >= 1 && s.errorText.trimmed().isEmpty();
}

int compteModele(const QString& name, const QString& extra) {
    return SelfTestScalar(QStringLiteral("SELECT COUNT(*) FROM Sauvgarde_Grid WHERE Forme = 'Impression' AND "
                                         "Name_Grid = :n") +
                              extra,
                          {{QStringLiteral("n"), name}})
        .toInt();
}

void restaurerFactureRoute(TData_Imprission& m) {
    db::Connection& c = c1();
    data::Del_sav(c, QStringLiteral("Impression"), printing::kModeleFactureRoute);
    if (report::Report* builtin = m.Modele(printing::kModeleFactureRoute))
        data::Imprission_Save(c, printing::kModeleFactureRoute, builtin->toXml());
}

// The special invoice with the article's VAT at 9 %, put back whatever happens.
void factureSpeciale(TData_Imprission& m, printing::TF_Imprimer& dlg) {
    dlg.Ajouter_Facture_Speciale();
    if (dlg.ss->count() > 0) dlg.ss->setItemIndex(dlg.ss->count() - 1);
    SelfTestResult(QStringLiteral("Facture speciale : 8e choix de la liste"),
                   dlg.ss->count() == 8 && dlg.ss->item(7) == QStringLiteral("Facture Spéciale"));
    const QVariant tva =
        SelfTestScalar(QStringLiteral("SELECT coalesce(Taxe_tva, 0) FROM Article WHERE Ref = 'ST_L'"));
    struct Remettre {
        QVariant tva;
        ~Remettre() {
            try {
                c1().exec(QStringLiteral("UPDATE Article SET Taxe_tva = :t WHERE Ref = 'ST_L'"),
                          {{QStringLiteral("t"), tva}});
            } catch (const db::DbError& e) {
                SelfTestResult(QStringLiteral("Facture speciale : TVA de l'article remise : ") + e.message(),
                               false);
            }
        }
    } remettre{tva};
    c1().exec(QStringLiteral("UPDATE Article SET Taxe_tva = 9 WHERE Ref = 'ST_L'"));
    const bool ok =
        imprimer(m, QStringLiteral("facture_speciale"), &TData_Imprission::Imprimer_facture_speciale_proc);
    SelfTestResult(QStringLiteral("Facture speciale : imprimee sans erreur"), ok);
    SelfTestResult(QStringLiteral("Facture speciale : TVA de la fiche article sur chaque ligne"),
                   m.s7.contains(QStringLiteral("9%")) && !m.s7.contains(QStringLiteral("19%")) &&
                       !m.s7.contains(QStringLiteral("0%")));
    SelfTestResult(QStringLiteral("Facture speciale : montant de la TVA"),
                   texteRapport(*m.R_, "TVA_xx").contains(QStringLiteral("206.42")));
    SelfTestResult(QStringLiteral("Facture speciale : total hors taxes"),
                   texteRapport(*m.R_, "HT").contains(QStringLiteral("2 293.58")));
    SelfTestResult(QStringLiteral("Facture speciale : total = prix"),
                   texteRapport(*m.R_, "TTC").contains(QStringLiteral("2 500.00")));
}

// The road-invoice template of the older database ZOLI_QUIBET, when it is on the server
// and has no VAT column, copied over this one's and printed on A5.
void ancienModele(TData_Imprission& m) {
    const QString base = QStringLiteral("ZOLI_QUIBET");
    const std::optional<QString> nom = printing::Base_Du_Serveur(c1(), base);
    if (!nom) {
        SelfTestLog(QStringLiteral("  ancien modele : pas de base ZOLI_QUIBET sur le serveur"));
        return;
    }
    std::optional<printing::TModeleStocke> modele;
    try {
        modele = printing::Modele_Sans_TVA_Autre_Base(c1(), *nom, printing::kModeleFactureRoute);
    } catch (const db::DbError& e) {
        SelfTestLog(QStringLiteral("  ancien modele : base ZOLI_QUIBET illisible : ") + e.message());
        return;
    }
    if (!modele) {
        SelfTestLog(QStringLiteral("  ancien modele : le modele de ZOLI_QUIBET a deja sa colonne TVA"));
        return;
    }
    printing::Copier_Modele(c1(), printing::kModeleFactureRoute, *modele);
    bool sansFeuille = true;
    for (const auto& p : m.R_->pages())
        if (p->printOnSheet != 0) sansFeuille = false;
    SelfTestResult(QStringLiteral("Format : A4 par defaut"), sansFeuille);
    SelfTestResult(QStringLiteral("Format : tickets et codes barres sans choix"),
                   data::TData1::Format_Au_Choix(printing::kModeleFactureRoute) &&
                       !data::TData1::Format_Au_Choix(QStringLiteral("R_Client_Ticket")) &&
                       !data::TData1::Format_Au_Choix(QStringLiteral("R_BARRE_CODE_Roul")));
    bool ok = false;
    {
        struct A4 {
            ~A4() { data::Data1->Format_A5 = false; }
        } a4;
        data::Data1->Format_A5 = true;
        ok =
            imprimer(m, QStringLiteral("facture_ancien_modele"), &TData_Imprission::Imprimer_fact_route_proc);
        bool a5 = m.R_->pageCount() > 0;
        for (const auto& p : m.R_->pages())
            if (p->printMode != report::PrintMode::Scale || p->printOnSheet != 11) a5 = false;
        SelfTestResult(QStringLiteral("Format : A5 applique a l'impression"), a5);
    }
    SelfTestResult(QStringLiteral("Facture de route : ancien modele, imprime sans erreur"), ok);
    const report::Band* b = m.R_->findBand(QStringLiteral("MasterData1"));
    SelfTestResult(QStringLiteral("Facture de route : ancien modele, remplace par le rapport ordinaire"),
                   TvaColumnBetween(*m.R_) && b && b->datasetName == QLatin1String("B_Operation_Lig"));
    SelfTestResult(QStringLiteral("Facture de route : ancien modele, garde sous _ANCIEN"),
                   compteModele(printing::kModeleFactureRoute + QStringLiteral("_ANCIEN"),
                                QStringLiteral(" AND position('[L_TVA]' in Configuration) = 0")) == 1);
    restaurerFactureRoute(m);
}

// 2. The road invoice: its VAT column, its A4 page.
void factureDeRoute(TData_Imprission& m) {
    const bool ok = imprimer(m, QStringLiteral("facture_lots"), &TData_Imprission::Imprimer_fact_route_proc);
    SelfTestResult(QStringLiteral("Lot : facture imprimee"), Apercu().pageCount >= 1);
    SelfTestResult(QStringLiteral("Lot : facture imprimee sans erreur"), ok);
    SelfTestLog(QStringLiteral("  impression : TVA_xx=") + texteRapport(*m.R_, "TVA_xx") +
                QStringLiteral(" TTC=") + texteRapport(*m.R_, "TTC") + QStringLiteral(" s7=") +
                m.s7.join(QLatin1Char(',')) + QStringLiteral(" lignes=") +
                QString::number(m.StringDS->recordCount()));
    SelfTestResult(QStringLiteral("Lot : facture imprimee, TVA de chaque lot"),
                   texteRapport(*m.R_, "TVA_xx").contains(QStringLiteral("239.50")));
    SelfTestResult(QStringLiteral("Facture de route : colonne TVA, TVA particuliere de chaque ligne"),
                   m.R_->findView(QStringLiteral("Taxe_Tva")) && m.s7.contains(QStringLiteral("19%")) &&
                       m.s7.contains(QStringLiteral("0%")));
    SelfTestResult(QStringLiteral("Facture de route : colonne TVA entre le prix et le montant"),
                   TvaColumnBetween(*m.R_));
    SelfTestResult(QStringLiteral("Facture de route : A4"),
                   m.R_->pageCount() > 0 && std::abs(m.R_->page(0)->paperHeight - 297.0) <= 0.01);
}

// 5. The preview's style chooser.
void apercuStyles(TData_Imprission& m, const QString& cle) {
    {
        ApercuState& s = Apercu();
        s = ApercuState();
        s.captureName = QStringLiteral("facture_apercu");
        {
            CatcherGuard catcher(CatcherKind::ApercuStyle);
            m.Imprimer_fact_route_proc();
            WaitPumping(300); // the preview's last turns of the catcher
        }
        SelfTestLog(QStringLiteral("  apercu : pages %1 bandeau %2, puis pages %3 bandeau %4")
                        .arg(s.pagesStyle1)
                        .arg(int(s.bannerStyle1))
                        .arg(s.pagesStyle2)
                        .arg(int(s.bannerStyle2)));
        SelfTestResult(QStringLiteral("Apercu : liste des styles dans la barre"), s.styleChooserFound);
        SelfTestResult(QStringLiteral("Apercu : passe a Moderne, apercu refait avec le bandeau"),
                       s.pagesStyle1 > 0 && s.bannerStyle1);
        SelfTestResult(QStringLiteral("Apercu : passe a Epure, bandeau retire (repart du modele)"),
                       s.pagesStyle2 > 0 && !s.bannerStyle2);
        SelfTestResult(QStringLiteral("Apercu : sans erreur ") + s.styleErrorText.trimmed(),
                       s.styleErrorText.trimmed().isEmpty());
        SelfTestResult(QStringLiteral("Apercu : choix garde pour ce document"),
                       printing::Style_Document_Ou_Defaut(cle) == 2);
    }
}

// 6. Kept for the logged-in user only.
void styleParUtilisateur(const QString& cle) {
    {
        const QString user = data::Data1->currentUser().trimmed();
        SelfTestResult(
            QStringLiteral("Style d'impression : garde pour l'utilisateur connecte (") + user +
                QLatin1Char(')'),
            SelfTestScalar(QStringLiteral("SELECT COUNT(*) FROM Sauvgarde_Grid WHERE Forme = :f AND "
                                          "Name_Grid = :n AND Configuration::text = '2'"),
                           {{QStringLiteral("f"), printing::kFormeStyle},
                            {QStringLiteral("n"), cle + QLatin1Char('@') + user}})
                    .toInt() == 1);
    }
    SelfTestResult(QStringLiteral("Style d'impression : un autre utilisateur ne le voit pas"),
                   SelfTestScalar(QStringLiteral("SELECT COUNT(*) FROM Sauvgarde_Grid WHERE Forme = :f AND "
                                                 "Name_Grid = :n"),
                                  {{QStringLiteral("f"), printing::kFormeStyle},
                                   {QStringLiteral("n"), cle + QStringLiteral("@AutreUtilisateur")}})
                           .toInt() == 0);
    printing::Enregistrer_Style_Par_Defaut(1);
}

void impressionFacture(int n) {
    CapturesFolder();
    TData_Imprission& m = printService();
    // 1. The invoice and the print dialog that the print procedures read.
    m.Preparer_Operation(QStringLiteral("C"), QStringLiteral("F"), n);
    m.Operation_->Open();
    if (!m.Operation_Lig_->Active()) m.Operation_Lig_->Open();
    auto dlg = std::make_unique<printing::TF_Imprimer>();
    dlg->setObjectName(QStringLiteral("F_Imprimer"));
    dlg->Imprimer_Direct->setChecked(false);
    dlg->mode_reglement1->setCurrentText(QStringLiteral("Cheque"));
    dlg->Date_Facture->setDate(QDate::currentDate());
    dlg->Num_Facture->setText(QString::number(n));
    struct Fin {
        TData_Imprission& m;
        ~Fin() {
            printing::styleState().Style_Choisi = -1;
            m.Operation_Lig_->Close();
            m.Operation_->Close();
        }
    } fin{m};

    // 2. The road invoice.
    factureDeRoute(m);

    // 3-4. Every style, the last one kept for this document only.
    for (int s = 0; s < printing::kNombreStyles; ++s) {
        printing::Enregistrer_Style_Par_Defaut(s);
        printing::styleState().Style_Choisi = s;
        SelfTestResult(QStringLiteral("Style d'impression : ") + printing::DefStyle(s).Caption,
                       imprimer(m, QStringLiteral("facture_style_%1").arg(s),
                                &TData_Imprission::Imprimer_fact_route_proc));
    }
    const QString cle = data::Data1->Imprission_Name;
    SelfTestResult(QStringLiteral("Style d'impression : retenu pour ce document"),
                   printing::Style_Document_Ou_Defaut(cle) == 10);
    SelfTestResult(QStringLiteral("Style d'impression : un autre document garde le sien"),
                   printing::Style_Document_Ou_Defaut(QStringLiteral("Doc:essai")) ==
                       printing::Style_Par_Defaut());

    // 5. The preview's style chooser.
    apercuStyles(m, cle);

    // 6. Kept for the logged-in user only.
    styleParUtilisateur(cle);

    // 7. The road-invoice template, stored again from the built-in one.
    {
        report::Band* b = m.R_->findBand(QStringLiteral("MasterData1"));
        SelfTestResult(QStringLiteral("Facture de route : rapport ordinaire, lignes de la piece"),
                       b && b->datasetName == QLatin1String("B_Operation_Lig"));
        SelfTestResult(QStringLiteral("Facture de route : tableau long, 28 lignes vides sous 2 lignes"),
                       m.StringDS->recordCount() == 28);
    }
    restaurerFactureRoute(m);
    SelfTestResult(QStringLiteral("Facture de route : restauration, colonne TVA presente"),
                   compteModele(printing::kModeleFactureRoute,
                                QStringLiteral(" AND position('[L_TVA]' in Configuration) > 0 AND "
                                               "position('[L_TVA]' in Configuration_Dorigine) > 0")) == 1);

    // 8. An old template from another database: only where that database is on the server.
    ancienModele(m);

    // 9. The total.
    SelfTestResult(QStringLiteral("Lot : facture imprimee, total = prix"),
                   texteRapport(*m.R_, "TTC").contains(QStringLiteral("2 500.00")));

    // 10. The special invoice.
    factureSpeciale(m, *dlg);
}

// ---- Section C: the counter sale on a lot ----

// The counter's document carries a line of ST_M at quantity 0, which its validation
// check must name: written here when no earlier step left one.
void ligneZeroComptoir(int n) {
    db::Connection& c = c1();
    c.exec(
        QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'ST_M', "
                       "'Matiere test', 0, 10 WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = 'ST_M')"));
    c.exec(QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                          "Prix_Vente, Stocker, N_Lot, Peremp, Taxe_tva) SELECT 'C', 'F', :n, -1, 'ST_M', 0, "
                          "10, 0, 0, '', '30000101', 0 WHERE NOT EXISTS (SELECT 1 FROM Operation_Lig WHERE "
                          "F_C = 'C' AND Op = 'F' AND Num = :n AND Ref = 'ST_M' AND Qte = 0)"),
           {{QStringLiteral("n"), n}});
}

QString colonneCouranteComptoir(documents::TF_Client_Comptoire* f) {
    const QModelIndex i = f->G1->view()->currentIndex();
    if (!i.isValid()) return {};
    ui::GridColumn* c = f->G1->columnOfField(f->G1->sourceFieldName(i.column()));
    return c ? c->objectName() : QString();
}

QLineEdit* celluleComptoir(documents::TF_Client_Comptoire* f) {
    for (QLineEdit* e : f->G1->view()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

documents::TF_Client_Comptoire* ouvrirComptoir(shell::TF_PRINCIPAL* principal) {
    QPointer<QWidget> w =
        principal ? data::Data1->Afficher(QStringLiteral("TF_Client_Comptoire"), data::TAffichMode::amPage,
                                          principal->PAGE_PR, documents::TF_Client_Comptoire::TabCaption())
                  : nullptr;
    WaitUntil([&] {
        auto* f = qobject_cast<documents::TF_Client_Comptoire*>(w.data());
        return !f || f->pret();
    });
    return qobject_cast<documents::TF_Client_Comptoire*>(w.data());
}

// Two of LL2 through the line dataset; the zero line named by the check, then removed
// and the sale validated.
void quantiteComptoir(documents::TF_Client_Comptoire* f, int n) {
    if (f->Operation_Lig->Locate(QStringLiteral("Ref;N_Lot"), {kRef, QStringLiteral("LL2")})) {
        f->Operation_Lig->Edit();
        f->Operation_Lig->FieldByName(QStringLiteral("Qte"))->setValue(2);
        f->Operation_Lig->Post();
        WaitUntil([&] {
            return !f->Operation_Lig->isExecuting() &&
                   data::Data1->Qte_Invalide(QStringLiteral("C"), QStringLiteral("F"), n) ==
                       QLatin1String("ST_M");
        });
        SelfTestResult(QStringLiteral("Validation : comptoir, ligne a zero reconnue"),
                       data::Data1->Qte_Invalide(QStringLiteral("C"), QStringLiteral("F"), n) ==
                           QLatin1String("ST_M"));
        db::Connection& c = c1();
        c.exec(
            QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n AND Qte = 0"),
            {{QStringLiteral("n"), n}});
        data::ValiderDocument(c, QStringLiteral("C"), QStringLiteral("F"), n);
    }
}

void comptoirLots() {
    auto* principal = qobject_cast<shell::TF_PRINCIPAL*>(MainWindow());
    auto* f = ouvrirComptoir(principal);
    // A counter left open by an earlier step before lot mode was set is built without
    // its lot grid: it is opened again.
    if (f && !f->modeLots()) {
        const int i = principal->PAGE_PR->indexOfForm(f);
        QPointer<documents::TF_Client_Comptoire> ancien(f);
        if (i >= 0) principal->PAGE_PR->closeTabDirect(i);
        WaitUntil([&] { return ancien.isNull(); });
        f = ouvrirComptoir(principal);
    }
    SelfTestResult(QStringLiteral("Lot : comptoir ouvert"), f != nullptr);
    if (!f) return;
    SelfTestResult(QStringLiteral("Lot : comptoir, grille des lots et colonnes"),
                   f->G_Lot->isVisible() && colonneVisible(f->G1, "Operation_Lig1N_Lot"));
    SelfTestResult(QStringLiteral("Lot : comptoir, stock du lot"),
                   f->Operation_Lig->Active() &&
                       f->Operation_Lig->FindField(QStringLiteral("Qte_Stock_Lot")));
    CaptureControlToFile(MainWindow(), QStringLiteral("16_comptoir_lots"));
    const int n = f->Num;
    ligneZeroComptoir(n);

    f->secPC->setCurrentWidget(f->Vente);
    // The keys go to the focused control of the active window.
    MainWindow()->activateWindow();
    f->Recherche1->setFocus();
    WaitUntil([f] { return f->Recherche1->hasFocus(); });
    // Typed as the sale's search is: by its designation.
    for (QChar ch : QStringLiteral("ST lot"))
        TypeChar(ch);
    WaitUntil([f] { return f->pret(); });
    const QString valide = f->Operation->Active() && !f->Operation->IsEmpty()
                               ? f->Operation->FieldByName(QStringLiteral("Valide"))->AsString()
                               : QString();
    SelfTestLog(
        QStringLiteral("  comptoir : facture=") + f->cxDBLabel2->text() + QStringLiteral(" valide=") +
        valide + QStringLiteral(" recherche=") + f->Recherche1->text() + QStringLiteral(" articles actif=") +
        (f->Article->Active() ? QStringLiteral("True") : QStringLiteral("False")) +
        QStringLiteral(" lignes=") + QString::number(f->Article->Active() ? f->Article->RecordCount() : 0));
    if (!f->Article->Active() || !f->Article->Locate(QStringLiteral("Ref"), {kRef}, true)) {
        SelfTestResult(QStringLiteral("Lot : comptoir, article trouve"), false);
        return;
    }
    WaitUntil([f] { return lotsLus(f->Article_Lot) && f->Article_Lot->RecordCount() == 2; });
    SelfTestResult(QStringLiteral("Lot : comptoir, deux lots proposes"),
                   f->Article_Lot->Active() && f->Article_Lot->RecordCount() == 2);
    f->GG->view()->setFocus();
    WaitUntil([f] { return HasFocusIn(f->GG); });
    PressKey(Qt::Key_Return);
    SelfTestResult(QStringLiteral("Lot : comptoir, Entree sur l'article, curseur sur les lots"),
                   HasFocusIn(f->G_Lot));
    SelfTestResult(QStringLiteral("Lot : comptoir, rien ne monte encore"), lignes(n) == 0);
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    WaitUntil([&] { return lignes(n, QStringLiteral(" AND N_Lot = 'LL2'")) == 1; });
    SelfTestResult(QStringLiteral("Lot : comptoir, ligne au lot choisi"),
                   lignes(n, QStringLiteral(" AND N_Lot = 'LL2'")) == 1);
    SelfTestResult(QStringLiteral("Lot : comptoir, Entree sur le lot, curseur sur la quantite"),
                   HasFocusIn(f->G1) && colonneCouranteComptoir(f) == QLatin1String("Operation_Lig1Qte"));
    SelfTestResult(QStringLiteral("Lot : comptoir, la case de quantite est ouverte"),
                   celluleComptoir(f) != nullptr);
    // The open cell is left as it was: the quantity goes through the line dataset.
    if (celluleComptoir(f)) PressKey(Qt::Key_Escape);
    quantiteComptoir(f, n);
    SelfTestResult(QStringLiteral("Lot : comptoir, vente sur le lot choisi"),
                   LotStock(kRef, QStringLiteral("LL2")) == Money::fromInt(3) &&
                       LotStock(kRef, QStringLiteral("LL1")) == Money::fromInt(8));
}

} // namespace

void Etape_Methode_Lot() {
    // Section A: the sale typed by keyboard on its lots.
    const int n = venteAvecLots();
    // Its printing.
    if (n > 0) impressionFacture(n);
    // The purchases, the client return, the other kinds and the article list.
    if (n > 0) Lot_Achats_Retours_Listes(n);
    // The inventory by lot.
    Etape_Inventaire_lot();
    // The counter sale on a lot.
    comptoirLots();
    // Negative stock refused; the method changed in the settings and back.
    Lot_Stock_Negatif_Parametres();
}

} // namespace korvel::selftest
