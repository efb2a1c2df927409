// Invoices rebuilt in code against the real server: the road-invoice percentage and
// rate of a document, the stamp duty of cash payments, the blank rows, the VAT column
// repairs and the one rebuild of a broken stored template.
#include "data/U_Nombres.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportData.h"
#include "platform/ui/FinishForm.h"
#include "printing/Module.h"
#include "printing/U_Facture_Route.h"
#include "printing/U_Impression_Sure.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Modeles_Base.h"
#include "printing/U_Style_Impression.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>
#include <stdexcept>

using namespace korvel;
using namespace korvel::printing;
using namespace korvel::report;

namespace {

View* memo(Report& r, Band* b, const QString& name, double l, double t, double w, double h,
           const QString& text = {}) {
    View* v = r.createView(b, ViewKind::Memo, name);
    v->Left = l;
    v->Top = t;
    v->Width = w;
    v->Height = h;
    v->Text = text;
    return v;
}

// The built-in road invoice; `vat` adds its VAT column.
void buildRoute(Report& r, bool vat) {
    r.clear();
    r.setObjectName(kModeleFactureRoute);
    Page* p = r.addPage(std::make_unique<Page>("Page1"));
    Band* t = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
    t->Height = 110;
    memo(r, t, "Num_Facture", 0, 0, 300, 22);
    memo(r, t, "Date_Facture", 0, 24, 300, 22);
    memo(r, t, "B__Etat_Fichier_LigMode_reg", 0, 48, 300, 22);
    memo(r, t, "B_OperationNum_Fact", 0, 72, 300, 22);
    Band* ch = p->addBand(std::make_unique<Band>(BandKind::ColumnHeader, "ColumnHeader1"));
    ch->Height = 22;
    View* s = r.createView(ch, ViewKind::Shape, "Shape_Des");
    s->Left = 100;
    s->Width = 300;
    s->Height = 22;
    memo(r, ch, "L_Des", 102, 2, 296, 18, "Désignation");
    memo(r, ch, "L_Qte", 400, 2, 80, 18, "Qté");
    memo(r, ch, "L_PU", 480, 2, 100, 18, "P.U");
    memo(r, ch, "L_Mt", 580, 2, 110, 18, "Montant");
    Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
    md->Height = 20;
    md->datasetName = "B_Operation_Lig";
    memo(r, md, "Ref", 0, 0, 100, 20, "[B_Operation_Lig.\"Ref\"]");
    memo(r, md, "Desination", 100, 0, 300, 20, "[B_Operation_Lig.\"Designation\"]");
    memo(r, md, "Qte", 400, 0, 80, 20, "[B_Operation_Lig.\"Qte\"]")->frame.setAll(true);
    memo(r, md, "Prix_Vente", 480, 0, 100, 20, "[L_Prix]");
    memo(r, md, "Montant", 580, 0, 110, 20, "[L_Montant]");
    if (vat) {
        r.findView("Desination")->Width = 262.2;
        r.findView("Qte")->Left = 362.2;
        r.findView("Prix_Vente")->Left = 442.2;
        memo(r, md, "Taux", 544.2, 0, 33.8, 20, "[L_TVA]");
    }
    Band* sum = p->addBand(std::make_unique<Band>(BandKind::ReportSummary, "ReportSummary1"));
    sum->Height = 200;
    int y = 0;
    for (const char* n : {"HT", "Remise", "TVA_nom", "TVA_xx", "Timbre", "TTC", "Somme"}) {
        memo(r, sum, n, 400, y, 290, 20);
        y += 22;
    }
}

struct Ligne {
    QString ref;
    double qte, prix;
};

void addDocument(db::Connection& c, const QString& f_c, int num, const QString& date, const QString& mode,
                 double remise, const QList<Ligne>& lignes, const QVariant& taux = {}) {
    c.exec("INSERT INTO fournisseur_client (f_c, code, nom) VALUES (:f, 12, ' Client Route ') ON CONFLICT DO "
           "NOTHING",
           {{"f", f_c}});
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, mode_reglement, remise, taux_tva, "
           "num_fact) "
           "VALUES (:f, 'F', :n, 12, 0, :d, :m, :r, :t, 'FA-77')",
           {{"f", f_c}, {"n", num}, {"d", date}, {"m", mode}, {"r", remise}, {"t", taux}});
    int i = 0;
    for (const Ligne& l : lignes) {
        c.exec("INSERT INTO article (ref, designation) VALUES (:r, :d) ON CONFLICT DO NOTHING",
               {{"r", l.ref}, {"d", "Article " + l.ref}});
        c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_vente, prix_achat, "
               "date_cr) "
               "VALUES (:f, 'F', :n, :i, :r, :q, :p, :p, now() + :s * interval '1 second')",
               {{"f", f_c},
                {"n", num},
                {"i", ++i},
                {"s", double(i)},
                {"r", l.ref},
                {"q", l.qte},
                {"p", l.prix}});
    }
}

QString text(Report& r, const QString& name) {
    View* v = r.findView(name);
    return v ? v->Text : QStringLiteral("<absent>");
}

QString stored(db::Connection& c, const QString& name) {
    return c
        .scalar("SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = 'Impression' AND Name_Grid = :n",
                {{"n", name}})
        .toString();
}

} // namespace

class TestFactureRoute : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<Report> m_builtin;
    std::unique_ptr<TStoreModeles> m_store;
    std::unique_ptr<TF_Imprimer> m_dialog;
    Report m_R;
    int m_prints = 0;
    bool m_direct = false;
    QString m_pdf, m_model;
    QDate m_numDate;

    TImpressionFacture module(const QString& f_c, int num) {
        TImpressionFacture p;
        p.c = &m_db->conn();
        p.store = m_store.get();
        p.R = &m_R;
        p.dialog = m_dialog.get();
        p.document = [this, f_c, num] { return ChargerFactureDocument(m_db->conn(), f_c, "F", num); };
        p.imprimer = [this](Report&, bool direct, const QString& model) {
            ++m_prints;
            m_direct = direct;
            m_model = model;
        };
        p.demanderPdf = [this](const QString& n) { m_pdf = n; };
        p.numerotation = [this](const QDate& d, const QString&) { m_numDate = d; };
        return p;
    }

    // The print options dialog of the document, shown, with `mode` and `date` typed.
    void openDialog(const QString& f_c, int num, const QString& mode = {}, const QDate& date = {}) {
        m_dialog = std::make_unique<TF_Imprimer>();
        m_dialog->Connexion = &m_db->conn();
        TDocumentImprime d;
        d.F_C = f_c;
        d.Op = "F";
        d.Num = num;
        const TFactureDocument doc = ChargerFactureDocument(m_db->conn(), f_c, "F", num);
        d.Date_Op = doc.Date_Op;
        d.Num_Fact = doc.Num_Fact;
        d.Mode_Reglement = doc.Mode_Reglement;
        d.ouvert = true;
        m_dialog->Document = d;
        ui::FinishForm(m_dialog.get());
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        // The invoice fields are read once shown; what is typed comes after them.
        QTRY_VERIFY(!m_dialog->champsEnLecture());
        m_dialog->ss->setItemIndex(4);
        if (!mode.isEmpty())
            m_dialog->mode_reglement1->setCurrentIndex(m_dialog->mode_reglement1->findText(mode));
        if (date.isValid()) m_dialog->setDateFacture(date);
    }

private slots:
    void initTestCase() {
        test::setUpShellTest(m_dir);
        printing::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        m_db->conn().exec("UPDATE societe_parametres SET reduction_fact_route = 100, taxe_tva = 19");
        m_store = std::make_unique<TStoreModeles>(m_db->conn());
        m_builtin = std::make_unique<Report>();
        buildRoute(*m_builtin, true);
        RegisterReportTemplate(m_builtin.get());
        m_prints = 0;
        m_pdf.clear();
        m_R.clear();
        resetStyleSource();
    }

    void cleanup() {
        m_dialog.reset();
        UnregisterReportTemplate(m_builtin.get());
        m_builtin.reset();
        m_store.reset();
        m_db.reset();
    }

    void stampDuty_data() {
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("stamp");
        const QDate d2024(2024, 12, 31), d2025(2025, 1, 1);
        QTest::newRow("1 950.00 in 2024") << "1950"
                                          << "Espece" << d2024 << "20";
        QTest::newRow("1 940.00 in 2024") << "1940"
                                          << "Espece" << d2024 << "0";
        QTest::newRow("2 050.00, tie to even") << "2050"
                                               << "Espece" << d2024 << "20";
        QTest::newRow("2 150.00, tie to even") << "2150"
                                               << "Espece" << d2024 << "22";
        QTest::newRow("capped") << "2000000"
                                << "Espece" << d2024 << "10000";
        QTest::newRow("300.00 in 2025") << "300"
                                        << "Espece" << d2025 << "0";
        QTest::newRow("300.01 in 2025") << "300.01"
                                        << "Espece" << d2025 << "5";
        QTest::newRow("cheque") << "5000"
                                << "Cheque" << d2024 << "0";
    }
    void stampDuty() {
        QFETCH(QString, t);
        QFETCH(QString, mode);
        QFETCH(QDate, date);
        QFETCH(QString, stamp);
        QCOMPARE(Timbre_Facture(Money::parse(t), mode, date), Money::parse(stamp));
    }

    void blankRows_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("blank");
        QTest::addColumn<int>("entries");
        QTest::newRow("5 lines") << 5 << 25 << 26;
        QTest::newRow("25 lines") << 25 << 5 << 26;
        QTest::newRow("26 lines") << 26 << 4 << 26;
        QTest::newRow("31 lines") << 31 << 0 << 31;
    }
    void blankRows() {
        QFETCH(int, lines);
        QFETCH(int, blank);
        QFETCH(int, entries);
        QCOMPARE(BlankInvoiceRows(lines), blank);
        QList<Ligne> l;
        for (int i = 0; i < lines; ++i)
            l << Ligne{QString("B%1").arg(i, 2, 10, QChar('0')), 1, 10};
        addDocument(m_db->conn(), "C", 41, "2025-02-03", "Cheque", 0, l);
        openDialog("C", 41);
        auto p = module("C", 41);
        Imprimer_fact_route_proc(p);
        QCOMPARE(m_prints, 1);
        ReportDataset* ds = m_R.findDataset("StringDS");
        QVERIFY(ds);
        QCOMPARE(ds->recordCount(), blank);
        QCOMPARE(factureContexte().s1.size(), entries);
        QCOMPARE(factureContexte().s1.first(), QString("1"));
        QCOMPARE(factureContexte().s2.last(),
                 lines <= 25 ? QString(" ") : QString("B%1").arg(lines - 1, 2, 10, QChar('0')));
    }

    // A road-invoice row at 80 % and 9 % rules the prices, the amounts and the VAT.
    void roadInvoiceRow() {
        db::Connection& c = m_db->conn();
        addDocument(c, "C", 41, "2025-02-03", "Espece", 50, {{"R1", 2, 150}, {"R2", 1, 200}});
        c.exec("INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F, Taxe_Tva, "
               "Reduction_Fact_Route, Mode_Reglement) VALUES (2025, 3, 'C', 'F', 41, '2025-02-04', 9, 80, "
               "'Cheque')");
        openDialog("C", 41);
        QCOMPARE(m_dialog->Num_Facture->text(), QString("2025/00003"));
        auto p = module("C", 41);
        Imprimer_fact_route_proc(p);
        const TFactureContexte& ctx = factureContexte();
        QCOMPARE(ctx.s4.mid(0, 2), QStringList({"120.00  ", "160.00  "}));
        QCOMPARE(ctx.s6.mid(0, 2), QStringList({"240.00  ", "160.00  "}));
        QCOMPARE(ctx.s5.mid(0, 2), QStringList({"2", "1"}));
        QCOMPARE(ctx.s7.first(), QString("9%"));
        QCOMPARE(text(m_R, "HT"), QString("400.00"));
        QCOMPARE(text(m_R, "Remise"), QString("40.00"));
        QCOMPARE(text(m_R, "TVA_xx"), QString("32.40"));
        QCOMPARE(text(m_R, "TVA_nom"), QString("TVA 9%"));
        QCOMPARE(text(m_R, "TTC"), QString("392.40"));
        QCOMPARE(text(m_R, "Somme"), data::AmountToFrenchWords(Money::parse("392.40"), " Dinars"));
        QCOMPARE(text(m_R, "Num_Facture"), QString("FACTURE  N°: 2025/00003"));
        QCOMPARE(text(m_R, "Date_Facture"), QString("04/02/2025"));
        QCOMPARE(text(m_R, "B__Etat_Fichier_LigMode_reg"), QString(" Mode Règlement : Cheque"));
        QCOMPARE(text(m_R, "B_OperationNum_Fact"), QString("2025/00003"));
        QCOMPARE(Dernier_Taux_TVA_Facture(), Money::fromInt(9));
        QCOMPARE(Derniere_Reduction_Fact_Route(), Money::fromInt(80));
        QCOMPARE(m_pdf, QString("Facture_Route_2025/00003_Client Route"));
        QCOMPARE(m_model, QString("Normal_1"));
        QVERIFY(m_direct);
        QCOMPARE(m_numDate, QDate(2025, 2, 4));
        // The value callback serves the per-line variables to the template.
        QVariant v;
        QVERIFY(m_R.onGetValue("DESINATION", v));
        QCOMPARE(v.toString(), QString("Article R1"));
        QVERIFY(m_R.onGetValue("L_TVA", v));
        QCOMPARE(v.toString(), QString("9%"));
        QVERIFY(!m_R.onGetValue("Inconnu", v));
    }

    // The stamp follows the rule of the document's date, whatever date is typed.
    // The row the first print numbers keeps the rate that print used: a reprint shows the
    // same VAT, the document's own rate before the company's.
    void reprintKeepsTheFirstRate_data() {
        QTest::addColumn<QVariant>("tauxPiece");
        QTest::addColumn<int>("attendu");
        QTest::newRow("rate of the document") << QVariant(9) << 9;
        QTest::newRow("no rate on the document") << QVariant() << 19;
    }
    void reprintKeepsTheFirstRate() {
        QFETCH(QVariant, tauxPiece);
        QFETCH(int, attendu);
        db::Connection& c = m_db->conn();
        addDocument(c, "C", 41, "2025-02-03", "Cheque", 0, {{"R1", 2, 150}}, tauxPiece);
        openDialog("C", 41);
        auto p = module("C", 41);
        Imprimer_fact_route_proc(p);
        QCOMPARE(Dernier_Taux_TVA_Facture(), Money::fromInt(attendu));
        // The after-print numbering, as the print module runs it.
        c.exec(
            "SELECT * FROM p_facture_route_numeroter('C', 'F', 41, DATE '2025-02-04', NULL, NULL, 'Cheque')");
        QCOMPARE(
            Money::fromVariant(c.scalar("SELECT Taxe_Tva FROM Facture_Route WHERE F_C = 'C' AND Num = 41")),
            Money::fromInt(attendu));
        // The company's rate changes meanwhile; the reprint keeps the invoice's.
        c.exec("UPDATE societe_parametres SET taxe_tva = 21");
        Imprimer_fact_route_proc(p);
        QCOMPARE(Dernier_Taux_TVA_Facture(), Money::fromInt(attendu));
        QCOMPARE(factureContexte().s7.first(), QString("%1%").arg(attendu));
        QCOMPARE(m_prints, 2);
    }

    void stampOnTheDocumentDate_data() {
        QTest::addColumn<QString>("docDate");
        QTest::addColumn<QDate>("typed");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("2024 document, 2025 typed") << "2024-06-01" << QDate(2025, 2, 1) << "0";
        QTest::newRow("2025 document, 2024 typed") << "2025-02-01" << QDate(2024, 6, 1) << "19";
    }
    void stampOnTheDocumentDate() {
        QFETCH(QString, docDate);
        QFETCH(QDate, typed);
        QFETCH(QString, stamp);
        addDocument(m_db->conn(), "C", 41, docDate, "Cheque", 50, {{"R1", 1, 1990}}, 0);
        openDialog("C", 41, "Espece", typed);
        auto p = module("C", 41);
        Imprimer_fact_route_proc(p);
        QCOMPARE(text(m_R, "Timbre"), FormatMontant(Money::parse(stamp), kFormatTotal));
        QCOMPARE(text(m_R, "TTC"), FormatMontant(Money::fromInt(1940) + Money::parse(stamp), kFormatTotal));
        QCOMPARE(text(m_R, "Date_Facture"), typed.toString("dd/MM/yyyy"));
    }

    void supplierInvoiceShowsItsOwnNumber() {
        addDocument(m_db->conn(), "F", 41, "2025-02-03", "Cheque", 0, {{"R1", 1, 100}});
        openDialog("F", 41);
        m_dialog->Num_Facture->setText("2025/00077");
        auto p = module("F", 41);
        Imprimer_fact_route_proc(p);
        QCOMPARE(text(m_R, "Num_Facture"), QString("FACTURE  N°: FA-77"));
        QCOMPARE(factureContexte().s4.first(), QString("100.00  "));
    }

    void plainInvoice() {
        addDocument(m_db->conn(), "C", 41, "2024-11-05", "Espece", 0, {{"R1", 1, 1950}}, 0);
        m_db->conn().exec("INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Taxe_Tva, "
                          "Reduction_Fact_Route) VALUES (2024, 3, 'C', 'F', 41, 9, 80)");
        auto p = module("C", 41);
        Imprimer_facture_proc(p, true);
        // Full price at the document's rate, the document's own number, date and payment.
        QCOMPARE(text(m_R, "HT"), QString("1 950.00"));
        QCOMPARE(text(m_R, "Timbre"), QString("20.00"));
        QCOMPARE(text(m_R, "Num_Facture"), QString("FACTURE  N°: ") + text(m_R, "B_OperationNum_Fact"));
        QCOMPARE(text(m_R, "Date_Facture"), QString("05/11/2024"));
        QCOMPARE(text(m_R, "B__Etat_Fichier_LigMode_reg"), QString(" Mode Règlement : Espece"));
        QVERIFY(m_pdf.startsWith("Facture_R_"));
        QVERIFY(m_direct);
        QCOMPARE(Derniere_Reduction_Fact_Route(), Money::fromInt(100));
    }

    // A user's template that has its VAT column is kept; one without is set aside.
    void storedTemplateVatColumn_data() {
        QTest::addColumn<bool>("vat");
        QTest::newRow("with [L_TVA]") << true;
        QTest::newRow("without") << false;
    }
    void storedTemplateVatColumn() {
        QFETCH(bool, vat);
        Report user;
        buildRoute(user, vat);
        memo(user, user.findBand("ReportTitle1"), "Perso", 320, 0, 100, 20, "Ma boutique");
        const QString userXml = user.toXml();
        m_store->save(kModeleFactureRoute, userXml);
        addDocument(m_db->conn(), "C", 41, "2025-02-03", "Cheque", 0, {{"R1", 1, 100}});
        openDialog("C", 41);
        auto p = module("C", 41);
        for (int i = 0; i < 2; ++i)
            Imprimer_fact_route_proc(p);
        QCOMPARE(m_prints, 2);
        QCOMPARE(stored(m_db->conn(), kModeleFactureRoute) == userXml, vat);
        QCOMPARE(stored(m_db->conn(), kModeleFactureRoute + "_ANCIEN") == userXml, !vat);
        QCOMPARE(m_R.findView("Perso") != nullptr, vat);
    }

    void addVatColumn() {
        Report r;
        buildRoute(r, false);
        QVERIFY(AddVatColumnToTemplate(r));
        QCOMPARE(r.findView("Desination")->Width, 262.2);
        QCOMPARE(r.findView("Qte")->Left, 362.2);
        QCOMPARE(r.findView("Prix_Vente")->Left, 442.2);
        View* tva = r.findView("Taxe_Tva");
        QVERIFY(tva);
        QCOMPARE(tva->Text, QString("[Taxe_Tva]"));
        QCOMPARE(tva->Left, 544.2);
        QCOMPARE(tva->Width, 33.8);
        QCOMPARE(tva->hAlign, HAlign::Center);
        QCOMPARE(tva->frame, r.findView("Qte")->frame);
        QCOMPARE(r.findObject("Taxe_Tva").band, r.findBand("MasterData1"));
        Band* ch = r.findBand("ColumnHeader1");
        QCOMPARE(r.findView("Shape_Des")->Width, 262.2);
        QCOMPARE(r.findView("L_Qte")->Left, 362.2);
        QCOMPARE(r.findView("L_PU")->Left, 442.2);
        QCOMPARE(r.findView("L_Mt")->Left, 580.0);
        View* label = nullptr;
        int shapes = 0;
        for (const auto& v : ch->views()) {
            if (v->Text == "Tva") label = v.get();
            if (v->kind == ViewKind::Shape) ++shapes;
        }
        QCOMPARE(shapes, 2);
        QVERIFY(label);
        QCOMPARE(label->Left, 544.2);
        QCOMPARE(label->Top, 2.0);
        QCOMPARE(label->Height, 18.0);
        // A second time changes nothing.
        const QString once = r.toXml();
        QVERIFY(!AddVatColumnToTemplate(r));
        QCOMPARE(r.toXml(), once);
    }

    void addVatColumnLeavesOthers_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("has its column") << "vat";
        QTest::newRow("narrow designation") << "narrow";
        QTest::newRow("no amount") << "nomontant";
    }
    void addVatColumnLeavesOthers() {
        QFETCH(QString, change);
        Report r;
        buildRoute(r, change == "vat");
        if (change == "narrow") r.findView("Desination")->Width = 97.8;
        if (change == "nomontant") r.deleteObject("Montant");
        const QString before = r.toXml();
        QVERIFY(!AddVatColumnToTemplate(r));
        QCOMPARE(r.toXml(), before);
    }

    // A failing print rebuilds the stored template once, keeping the newest copy.
    void rebuildAndRetry() {
        db::Connection& c = m_db->conn();
        Report user;
        buildRoute(user, true);
        memo(user, user.findBand("ReportTitle1"), "Perso", 320, 0, 100, 20, "Ma boutique");
        m_store->save(kModeleFactureRoute, user.toXml());
        m_store->save(kModeleFactureRoute + "_ANCIEN", "<Report Name=\"vieux\"/>");
        addDocument(c, "C", 41, "2025-02-03", "Cheque", 0, {{"R1", 1, 100}});
        openDialog("C", 41);
        auto p = module("C", 41);
        int calls = 0;
        p.imprimer = [&](Report& R, bool, const QString&) {
            ++calls;
            if (R.findView("Perso")) throw std::runtime_error("impression impossible");
        };
        Imprimer_fact_route_proc(p);
        QCOMPARE(calls, 2);
        QCOMPARE(stored(c, kModeleFactureRoute), m_builtin->toXml());
        QCOMPARE(stored(c, kModeleFactureRoute + "_ANCIEN"), user.toXml());
        QVERIFY(!m_R.findView("Perso"));
        // A second failure reaches the caller.
        m_store->save(kModeleFactureRoute, user.toXml());
        calls = 0;
        p.imprimer = [&](Report&, bool, const QString&) {
            ++calls;
            throw std::runtime_error("imprimante absente");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Imprimer_fact_route_proc(p));
        QCOMPARE(calls, 2);
        QCOMPARE(stored(c, kModeleFactureRoute + "_ANCIEN"), user.toXml());
        QCOMPARE(c.scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Impression'").toInt(), 2);
    }

    void specialModeTakesTheArticleRate() {
        db::Connection& c = m_db->conn();
        addDocument(c, "C", 41, "2025-02-03", "Cheque", 0, {{"R1", 1, 100}, {"R2", 2, 50}});
        c.exec("UPDATE article SET taxe_tva = 19 WHERE ref = 'R1'");
        openDialog("C", 41);
        auto p = module("C", 41);
        Imprimer_facture_speciale_proc(p);
        QVERIFY(!factureContexte().speciale);
        QVERIFY(factureContexte().tauxArticle.isEmpty());
        QCOMPARE(m_prints, 1);
        TFactureContexte ctx;
        ctx.c = &c;
        ctx.speciale = true;
        QCOMPARE(QueryLineVatRate(ctx, TLigneFacture{"R1", {}, {}, {}, {}, Money::fromInt(9)}),
                 Money::fromInt(19));
        QCOMPARE(QueryLineVatRate(ctx, TLigneFacture{"ABSENT", {}, {}, {}, {}, Money::fromInt(9)}), Money());
        c.exec("UPDATE article SET taxe_tva = 7 WHERE ref = 'R1'");
        // Cached for the call.
        QCOMPARE(QueryLineVatRate(ctx, TLigneFacture{"r1", {}, {}, {}, {}, {}}), Money::fromInt(19));
    }
};

KORVEL_TEST_MAIN(TestFactureRoute)
#include "tst_facture_route.moc"
