// The statement and accounting steps: the stock balance under the three costing
// methods, every general accounting statement with its PDF, the print of every
// statement and journal, and the PDF and Excel buttons of every accounting tab.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Comptabilite.h"
#include "accounting/U_Etats_Periode.h"
#include "accounting/U_JOURNAL.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Grid.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <memory>

namespace korvel::selftest {

using namespace accounting;

namespace {

QString methodeCourante() {
    return data::Parametres().Methode_Prix_Achat();
}

// The balance again from the first of 2000 to tomorrow, its row of ST_M current.
bool rouvrirBalance(TF_BALANCE_DES_STOCKS& b) {
    db::Dataset* q = b.Haut;
    q->Close();
    q->ParamByName(QStringLiteral("D1")).setValue(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    q->ParamByName(QStringLiteral("D2")).setValue(QDateTime::currentDateTime().addDays(1));
    q->Open();
    return q->Locate(QStringLiteral("Référence"), {QStringLiteral("ST_M")}, true);
}

double valeur(db::Dataset* q, const char* champ) {
    return q->FieldByName(QString::fromLatin1(champ))->AsFloat();
}

// The balance needs a purchased ST_M: when no earlier step bought one, one purchase
// of ten at 50 is made and validated here.
void acheterST_M() {
    const int achats =
        SelfTestScalar(
            QStringLiteral("SELECT count(*) FROM Operation_Lig l JOIN Operation o ON o.F_C = l.F_C "
                           "AND o.Op = l.Op AND o.Num = l.Num WHERE l.Ref = 'ST_M' AND o.F_C = 'F' "
                           "AND o.Op = 'F' AND o.Valide = 1"))
            .toInt();
    if (achats > 0) return;
    db::Connection& c = data::Data1->C1;
    int num = 0;
    {
        db::Transaction t(c);
        c.exec(
            QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'ST_M', "
                           "'Article self-test M', 0, 50 WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = "
                           "'ST_M')"));
        c.exec(QStringLiteral(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'F', "
            "COALESCE((SELECT MAX(Code) FROM Fournisseur_Client WHERE F_C = 'F'), 0) + 1, "
            "'Fournisseur test' WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = "
            "'F' AND Nom = 'Fournisseur test')"));
        num = c.scalar(QStringLiteral("SELECT Insert_Operation('F', 'F', :u)"),
                       {{QStringLiteral("u"), data::Data1->currentUser()}})
                  .toInt();
        c.exec(QStringLiteral(
                   "UPDATE Operation SET Code = (SELECT MIN(Code) FROM Fournisseur_Client WHERE F_C = "
                   "'F' AND Nom = 'Fournisseur test') WHERE F_C = 'F' AND Op = 'F' AND Num = :n"),
               {{QStringLiteral("n"), num}});
        c.exec(
            QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                           "Prix_Vente) VALUES ('F', 'F', :n, 0, 'ST_M', 10, 50, 80)"),
            {{QStringLiteral("n"), num}});
        t.commit();
    }
    data::Data1->Validation(QStringLiteral("F"), QStringLiteral("F"), num);
}

void attendre(QWidget* f) {
    if (auto* e = qobject_cast<TF_Etat_Base*>(f)) e->attendre();
    if (auto* g = qobject_cast<TF_Compta_Generale*>(f)) g->attendre();
}

} // namespace

void Etape_Balance_des_stocks_selon_le_SCF() {
    std::unique_ptr<TF_BALANCE_DES_STOCKS> b(new TF_BALANCE_DES_STOCKS());
    struct Remettre {
        ~Remettre() { SetPurchasePriceMethod(QStringLiteral("Lot")); }
    } remettre;
    SetPurchasePriceMethod(QStringLiteral("Lot"));
    acheterST_M();
    b->show(); // the showing starts the computation
    b->attendre();
    const bool lot = rouvrirBalance(*b);
    SelfTestResult(QStringLiteral("Balance Lot : ST_M listee"), lot);
    db::Dataset* q = b->Haut;
    SelfTestResult(QStringLiteral("Balance Lot : initial + entrees - sorties = final"),
                   lot && std::abs(valeur(q, "VALEUR_STOCK_PRECEDENTE") + valeur(q, "VALEUR_ENTREE") -
                                   valeur(q, "VALEUR_SORTIE") - valeur(q, "VALEUR_STOCK")) < 0.01);
    CaptureControlToFile(b.get(), QStringLiteral("17_balance_scf"));
    SetPurchasePriceMethod(QStringLiteral("Dernier Prix"));
    SelfTestResult(QStringLiteral("Balance Dernier prix : s'ouvre"), rouvrirBalance(*b));
    SelfTestResult(QStringLiteral("Titre : valorisation CMUP"),
                   data::Libelle_Valorisation(methodeCourante()).contains(QLatin1String("CMUP")));
    SetPurchasePriceMethod(QStringLiteral("Prix Moyen"));
    const bool moyen = rouvrirBalance(*b);
    SelfTestResult(QStringLiteral("Balance Prix moyen : valeur positive"),
                   moyen && valeur(q, "VALEUR_STOCK") >= 0);
    b.reset();
    bool timbres = true;
    for (const char* m : {"301", "50000", "150050"}) {
        const QVariant sql =
            SelfTestScalar(QStringLiteral("SELECT F_Timbre(now()::timestamp, CAST(:m AS numeric), 'Espece')"),
                           {{QStringLiteral("m"), QString::fromLatin1(m)}});
        timbres =
            timbres && data::Droit_Timbre(Money::parse(QString::fromLatin1(m))) == Money::fromVariant(sql);
    }
    SelfTestResult(QStringLiteral("Timbre : le timbre du programme egale le timbre SQL"), timbres);
}

void Etape_Comptabilite_generale() {
    std::unique_ptr<TF_Compta_Generale> f(new TF_Compta_Generale());
    f->show();
    f->attendre();
    f->D1->setDate(QDate(2000, 1, 1));
    f->D2->setDate(QDate::currentDate().addDays(1));
    const QString captures = CapturesFolder();
    QDir().mkpath(captures);
    auto calculer = [&f](int i) {
        const QSignalBlocker bloque(f->C_Etat);
        f->C_Etat->setCurrentIndex(i);
        f->ValiderClick();
        f->attendre();
    };
    for (int i = 0; i < f->C_Etat->count(); ++i) {
        calculer(i);
        SelfTestResult(QStringLiteral("Compta : %1").arg(i), f->Q->Active());
        const int pages = f->ExporterPDF(QDir(captures).filePath(QStringLiteral("compta_%1.pdf").arg(i)));
        SelfTestResult(QStringLiteral("Compta PDF : %1").arg(i), pages > 0);
        if (!ComptaReportErrors.isEmpty())
            SelfTestLog(QStringLiteral("  erreur du rapport : ") + ComptaReportErrors);
        if (i == 2 || i == 4 || i == 6 || i == 8)
            CaptureControlToFile(f.get(), QStringLiteral("18_compta_%1").arg(i));
    }
    f->D1->setDate(QDate(2026, 9, 1));
    calculer(1);
    SelfTestResult(QStringLiteral("Compta PDF : grand livre, a nouveau"),
                   f->ExporterPDF(QDir(captures).filePath(QStringLiteral("compta_G2.pdf"))) > 0);
    calculer(2);
    SelfTestResult(QStringLiteral("Compta PDF : balance, a nouveau"),
                   f->ExporterPDF(QDir(captures).filePath(QStringLiteral("compta_B2.pdf"))) > 0);
    const int od = f->ComptaStatementCodes().indexOf(QLatin1Char('O'));
    calculer(od);
    f->Q->Append();
    f->Q->FieldByName(QStringLiteral("Compte"))->setValue(QStringLiteral("658"));
    f->Q->FieldByName(QStringLiteral("Debit"))->setValue(10);
    f->Q->Post();
    SelfTestResult(QStringLiteral("Compta : ecriture saisie"), !f->Q->IsEmpty());
    f->Q->Delete();
    f->D1->setDate(QDate(2000, 1, 1));
    calculer(f->C_Etat->count() - 1);
    f->Q->Append();
    f->Q->FieldByName(QStringLiteral("Rubrique"))->setValue(QStringLiteral("IRG salaires"));
    f->Q->FieldByName(QStringLiteral("Montant"))->setValue(1234);
    f->Q->Post();
    SelfTestResult(QStringLiteral("G50 : ligne saisie a l'ecran"),
                   SelfTestScalar(QStringLiteral("SELECT COUNT(*) FROM Compta_G50_Saisie WHERE Rubrique = "
                                                 "'IRG salaires' AND Montant = 1234"))
                           .toInt() == 1);
    calculer(f->C_Etat->count() - 2);
    SelfTestResult(
        QStringLiteral("G50 : la declaration reprend la saisie"),
        f->Q->Locate(QStringLiteral("Rubrique;Montant"), {QStringLiteral("IRG salaires"), 1234}, true));
    const QString direct = QDir(captures).filePath(QStringLiteral("rapport_direct.pdf"));
    QFile::remove(direct);
    {
        struct Drapeau {
            ~Drapeau() { data::Data1->Sortie_PDF = false; }
        } drapeau;
        data::Data1->Sortie_PDF = true;
        f->ImprimerClick();
    }
    SelfTestResult(QStringLiteral("Compta : bouton PDF, fichier cree"), QFile::exists(direct));
    data::Data1->C1.exec(QStringLiteral("DELETE FROM Compta_G50_Saisie"));
    calculer(f->ComptaStatementCodes().indexOf(QLatin1Char('C')));
    db::Dataset* q = f->Q;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList l;
        for (int c : {0, 1, 2, 4})
            if (c < q->FieldCount()) l << q->Fields(c)->AsString();
        SelfTestLog(QStringLiteral("  ") + l.join(QStringLiteral(" | ")));
        if (q->FieldCount() > 4 && q->Fields(4)->AsString() == QLatin1String("ERREUR"))
            SelfTestResult(QStringLiteral("Controle : ") + q->Fields(0)->AsString(), false);
    }
}

void Etape_Impression_de_tous_les_etats() {
    QDir().mkpath(CapturesFolder());
    PrintReportScreen(new TF_COMPTABILITE_Articles(), QStringLiteral("stocks"));
    PrintReportScreen(new TF_Etat_vente(), QStringLiteral("ventes"));
    PrintReportScreen(new TF_COMPTABILITE_104(), QStringLiteral("104"));
    PrintReportScreen(new TF_BALANCE_DES_STOCKS(), QStringLiteral("balance"));
    for (const auto& [mode, nom] : {std::pair{TJournalMode::jmFacturesVentes, "journal_fv"},
                                    std::pair{TJournalMode::jmFacturesAchats, "journal_fa"},
                                    std::pair{TJournalMode::jmAvoirVentes, "journal_av"},
                                    std::pair{TJournalMode::jmAvoirAchats, "journal_aa"}}) {
        TF_JOURNAL::PrepareMode(mode);
        PrintReportScreen(new TF_JOURNAL(), QString::fromLatin1(nom));
    }
}

void Etape_Comptabilite_PDF_et_Excel() {
    const QDir captures(CapturesFolder());
    for (const QString& x : captures.entryList({QStringLiteral("*.xlsx")}))
        QFile::remove(captures.filePath(x));
    std::unique_ptr<TF_Comptabilite> c(new TF_Comptabilite());
    c->show();
    WaitUntil([&] { return c->B_PDF->isVisible() && c->B_Excel->isVisible(); });
    SelfTestResult(QStringLiteral("Compta : boutons PDF et Excel visibles"),
                   c->B_PDF->isVisible() && c->B_Excel->isVisible());
    SelfTestResult(QStringLiteral("Compta : icones OK, PDF et Excel"), !c->Valider->icon().isNull() &&
                                                                           !c->B_PDF->icon().isNull() &&
                                                                           !c->B_Excel->icon().isNull());
    const QString direct = captures.filePath(QStringLiteral("rapport_direct.pdf"));
    for (int t = 0; t < NbComptaTabs; ++t) {
        const QString name = NomComptaTab(TComptaTab(t));
        c->Montrer(TComptaTab(t)); // starts the tab's computation
        QWidget* form = c->FormeActive();
        if (form) attendre(form);
        QFile::remove(direct);
        c->B_PDF->click();
        WaitUntil([&] { return QFile::exists(direct); });
        SelfTestResult(QStringLiteral("PDF de la fiche ") + name, QFile::exists(direct));
        const int avant = captures.entryList({QStringLiteral("*.xlsx")}).size();
        c->B_Excel->click();
        WaitUntil([&] { return captures.entryList({QStringLiteral("*.xlsx")}).size() == avant + 1; });
        SelfTestResult(QStringLiteral("Excel de la fiche ") + name,
                       captures.entryList({QStringLiteral("*.xlsx")}).size() == avant + 1);
        CaptureControlToFile(c.get(), QStringLiteral("compta_") + name);
        if (!form) continue;
        bool bleu = true, plats = true;
        for (ui::Grid* g : form->findChildren<ui::Grid*>())
            bleu = bleu && g->view()->property("HeaderStyle").toString() == QLatin1String("Head_Blue");
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->isVisible()) plats = plats && b->isFlat();
        SelfTestResult(QStringLiteral("Compta ") + name + QStringLiteral(" : grilles bleu et blanc"), bleu);
        SelfTestResult(QStringLiteral("Compta ") + name + QStringLiteral(" : boutons plats"), plats);
        if (auto* g = qobject_cast<TF_Compta_Generale*>(form))
            SelfTestResult(
                QStringLiteral("Compta generale : comme les autres (titre, icones en haut, en-tete 50)"),
                !g->Panel2->isVisible() && g->Imprimer->parentWidget() == g->Panel3 &&
                    g->G1->view()->horizontalHeader()->height() >= 50);
        if (form->findChild<QWidget*>(QStringLiteral("G2")))
            SelfTestResult(QStringLiteral("Compta ") + name +
                               QStringLiteral(" : separateur entre les deux grilles"),
                           form->findChild<QSplitter*>(QStringLiteral("Split_G2")) != nullptr);
    }
    c.reset();
    WaitPumping(100); // the freed screen's deferred deletions run
}

} // namespace korvel::selftest
