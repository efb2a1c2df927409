// Print styles: the stored choices of each user on the real server, the order in
// which a print's style is resolved, and what each style does to a report's objects.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include "platform/os/CommandLine.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportPreview.h"
#include "printing/Module.h"
#include "printing/U_Style_Impression.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using namespace korvel::printing;
using namespace korvel::report;
using korvel::data::Data1;

namespace {

View* memo(Report& r, Band* b, const QString& name, double l, double t, double w, double h,
           const QString& text, double size = 10) {
    View* v = r.createView(b, ViewKind::Memo, name);
    v->Left = l;
    v->Top = t;
    v->Width = w;
    v->Height = h;
    v->Text = text;
    v->font.size = size;
    return v;
}

View* shape(Report& r, Band* b, const QString& name, double l, double t, double w, double h) {
    View* v = r.createView(b, ViewKind::Shape, name);
    v->Left = l;
    v->Top = t;
    v->Width = w;
    v->Height = h;
    v->frame.setAll(true);
    return v;
}

// A delivery note: company block, client box and title in the report title, column
// titles, one line band, the total and the page number.
void buildNote(Report& r) {
    r.clear();
    r.setObjectName("R_Client_F");
    Page* p = r.addPage(std::make_unique<Page>("Page1"));
    Band* t = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
    t->Height = 150;
    memo(r, t, "Societe", 20, 10, 300, 26, "[B_Societe_Parametres.\"Nom\"]", 14);
    memo(r, t, "Adresse", 20, 40, 300, 18, "[B_Societe_Parametres.\"Adresse\"]");
    shape(r, t, "Cadre_Client", 420, 10, 270, 48);
    memo(r, t, "Four_Cli", 430, 20, 250, 20, "Client : [B_Fournisseur_Client.\"Nom\"]");
    memo(r, t, "Titre", 20, 100, 400, 28, "Bon N° [B_Operation.\"Num_Fact\"]", 16);
    Band* ch = p->addBand(std::make_unique<Band>(BandKind::ColumnHeader, "ColumnHeader1"));
    ch->Height = 22;
    memo(r, ch, "L_Ref", 0, 0, 100, 22, "Réf")->frame.setAll(true);
    memo(r, ch, "L_Des", 100, 0, 300, 22, "Désignation")->frame.setAll(true);
    memo(r, ch, "L_Mt", 400, 0, 150, 22, "Montant")->frame.setAll(true);
    Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
    md->Height = 20;
    md->datasetName = "B_Operation_Lig";
    memo(r, md, "Ref", 0, 0, 100, 20, "[B_Operation_Lig.\"Ref\"]", 8)->frame.setAll(true);
    memo(r, md, "Desination", 100, 0, 300, 20, "[B_Operation_Lig.\"Designation\"]")->frame.setAll(true);
    Band* s = p->addBand(std::make_unique<Band>(BandKind::ReportSummary, "ReportSummary1"));
    s->Height = 50;
    memo(r, s, "L_Total", 300, 14, 90, 22, "Total :");
    memo(r, s, "TTC", 400, 14, 150, 22, "[B_Operation.\"Net_a_payer\"]");
    Band* pf = p->addBand(std::make_unique<Band>(BandKind::PageFooter, "PageFooter1"));
    pf->Height = 22;
    memo(r, pf, "Page", 0, 0, 690, 22, "Page [PAGE#]");
}

QList<View*> styleObjects(const Band* b) {
    QList<View*> l;
    for (const auto& v : b->views())
        if (v->Name.startsWith("Style_")) l << v.get();
    return l;
}

QList<View*> styleObjects(const Report& r) {
    QList<View*> l;
    for (Band* b : r.allBands())
        l << styleObjects(b);
    return l;
}

QString stored(db::Connection& c, const QString& key) {
    return c
        .scalar(
            "SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = 'Style_Impression' AND Name_Grid = :n",
            {{"n", key}})
        .toString();
}

void store(db::Connection& c, const QString& key, const QString& value) {
    c.exec("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) "
           "VALUES ('Style_Impression', :n, :v, :v)",
           {{"n", key}, {"v", value}});
}

} // namespace

class TestStyleImpression : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    // Data1 logged in on the test database with `user` as its current user.
    void login(const QString& user) {
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        if (!user.isEmpty()) {
            Data1->utilisateur->Refresh();
            QVERIFY2(Data1->utilisateur->Locate("utilisateur", {user}), qPrintable(user));
        }
    }

private slots:
    void initTestCase() {
        test::setUpShellTest(m_dir);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        printing::registerModule();
    }

    void init() {
        styleState() = StyleState{};
        resetStyleSource();
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void storedChoices_data() {
        QTest::addColumn<QStringList>("rows"); // key=value
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("expected");
        const QStringList both{"Defaut@ALI=3", "Defaut=5"};
        QTest::newRow("ALI has his own") << both << "ALI" << 3;
        QTest::newRow("others the shared one") << both << "VENDEUR" << 5;
        QTest::newRow("no rows") << QStringList{} << "ALI" << 1;
        QTest::newRow("11 is no style") << QStringList{"Defaut=11"} << "ALI" << 1;
        QTest::newRow("x is no style") << QStringList{"Defaut=x"} << "ALI" << 1;
        QTest::newRow("unreadable own, shared counts")
            << QStringList{"Defaut@ALI=x", "Defaut=4"} << "ALI" << 4;
        QTest::newRow("0 and 10 are styles") << QStringList{"Defaut@ALI=10", "Defaut=0"} << "VENDEUR" << 0;
    }
    void storedChoices() {
        QFETCH(QStringList, rows);
        QFETCH(QString, user);
        QFETCH(int, expected);
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('ALI', 0), ('VENDEUR', 0)");
        for (const QString& r : rows)
            store(c, r.section('=', 0, 0), r.section('=', 1));
        login(user);
        QCOMPARE(Cle_Utilisateur("Defaut"), "Defaut@" + user);
        QCOMPARE(Style_Par_Defaut(), expected);
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), expected);
    }

    void resolutionOrder() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('ALI', 0)");
        store(c, "Defaut", "5");
        store(c, "R_Client_F", "2");
        store(c, "FC:C:12", "7");
        login("ALI");
        StyleState& st = styleState();
        // The template's style, then the partner's over it.
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), 2);
        QCOMPARE(st.Modele_Courant, QString("R_Client_F"));
        st.Partenaire_F_C = "c";
        st.Partenaire_Code = 12;
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), 7);
        // The one-shot choice beats both, once, and is kept for the template.
        st.Style_Choisi = 9;
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), 9);
        QCOMPARE(st.Style_Choisi, -1);
        QCOMPARE(stored(c, "R_Client_F@ALI"), QString("9"));
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), 7);
        st.Partenaire_Code = 0;
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), 9);
        // A template without a choice of its own takes the default.
        QCOMPARE(ResolveDocumentStyle("R_Client_C"), 5);
    }

    void savingUpdatesOnlyTheChoice() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('ALI', 0)");
        login("ALI");
        Enregistrer_Style_Par_Defaut(4);
        Enregistrer_Style("Doc:BL", 6);
        Enregistrer_Style("Doc:BL", 8);
        Enregistrer_Style("  ", 3); // a blank key keeps nothing
        const db::Result r = c.exec("SELECT Name_Grid::text, Configuration, Configuration_Dorigine, Date_CR "
                                    "IS NOT NULL FROM Sauvgarde_Grid "
                                    "WHERE Forme = 'Style_Impression' ORDER BY 1");
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, 0).toString(), QString("Defaut@ALI"));
        QCOMPARE(r.value(0, 1).toString(), QString("4"));
        QCOMPARE(r.value(1, 0).toString(), QString("Doc:BL@ALI"));
        QCOMPARE(r.value(1, 1).toString(), QString("8"));
        QCOMPARE(r.value(1, 2).toString(), QString("6"));
        QVERIFY(r.value(1, 3).toBool());
        // The partner's style is the user's and everyone's.
        Enregistrer_Style_Partenaire(" f ", 3, 10);
        QCOMPARE(stored(c, "FC:F:3@ALI"), QString("10"));
        QCOMPARE(stored(c, "FC:F:3"), QString("10"));
        QCOMPARE(Style_Partenaire_Ou_Defaut("F", 3), 10);
        QCOMPARE(Cle_Partenaire("", 3), QString());
        QCOMPARE(Cle_Partenaire("C", 0), QString());
    }

    // Workstations saving the same choice at once: every save lands, one row remains.
    void concurrentSaves() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        const db::ConnectionParams params = m_db->params();
        std::atomic<int> failures{0};
        auto work = [&](int style) {
            try {
                db::Connection c;
                c.open(params);
                // Each thread saves through its own connection, as its workstation does.
                for (int i = 0; i < 40; ++i) {
                    c.exec(
                        "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, "
                        "Configuration_Dorigine, "
                        "Date_CR) VALUES ('Style_Impression', 'Defaut', :c, :c, localtimestamp) ON CONFLICT "
                        "(forme, name_grid) DO UPDATE SET Configuration = EXCLUDED.Configuration",
                        {{"c", QString::number(style)}});
                }
            } catch (...) {
                ++failures;
            }
        };
        // The program's own path on the main thread, two other workstations beside it.
        setStyleSource({[this] { return &m_db->conn(); }, [] { return QString(); }});
        std::thread a(work, 2), b(work, 3);
        for (int i = 0; i < 40; ++i)
            Enregistrer_Style_Par_Defaut(4);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(m_db->conn()
                     .scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Style_Impression'")
                     .toInt(),
                 1);
        QVERIFY(QStringList({"2", "3", "4"}).contains(stored(m_db->conn(), "Defaut")));
    }

    void lightTint_data() {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("tint");
        QTest::newRow("night blue") << "#1e3a70"
                                    << "#d7dce5";
        QTest::newRow("black") << "#000000"
                               << "#d1d1d1";
        QTest::newRow("white") << "#ffffff"
                               << "#ffffff";
        QTest::newRow("green, a half to even") << "#2e7a50"
                                               << "#d9e7df";
    }
    void lightTint() {
        QFETCH(QString, colour);
        QFETCH(QString, tint);
        QCOMPARE(Teinte_Claire(QColor(colour)).name(), tint);
    }

    void captions() {
        QStringList l{"old"};
        Remplir_Noms_Styles(l);
        QCOMPARE(l.size(), 11);
        QCOMPARE(l[0], QString("Classique (le modèle tel quel)"));
        QCOMPARE(l[1], QString("Bandeau (en-tête bleu nuit pleine largeur, total en pastille)  - conseillé"));
        QCOMPARE(l[10], QString("Pastel (cartes lilas, violet)"));
        QCOMPARE(DefStyle(siContraste).Epaisseur, 1.5);
        QCOMPARE(DefStyle(siGrille).CadrePage, 1);
    }

    void classicChangesNothingButKeepsTheCopy() {
        Report r;
        buildNote(r);
        const QString before = r.toXml();
        styleState().Modele_Courant = "R_Client_F";
        ApplyStyleToReport(r, siClassique);
        QCOMPARE(r.toXml(), before);
        QCOMPARE(ModeleVierge(r), before);
        QCOMPARE(StyleApplique(r), 0);
    }

    void cardsTwiceLeaveOneCard() {
        Report r;
        buildNote(r);
        styleState().Modele_Courant = "R_Client_F";
        ApplyStyleToReport(r, siNature);
        ApplyStyleToReport(r, siNature);
        Band* title = r.findBand("ReportTitle1");
        QList<View*> cards;
        for (View* v : styleObjects(title))
            if (v->fill.color == QColor("#ECF6EE")) cards << v;
        QCOMPARE(cards.size(), 2); // the company card and the title's
        const QRectF societe(r.findView("Societe")->Left, r.findView("Societe")->Top, 300, 26);
        int behindCompany = 0;
        for (View* v : cards)
            if (QRectF(v->Left, v->Top, v->Width, v->Height).contains(societe)) ++behindCompany;
        QCOMPARE(behindCompany, 1);
        // Cards print behind the texts.
        for (View* v : cards)
            QVERIFY(title->indexOf(v) < title->indexOf(r.findView("Societe")));
        // The client box is a tinted card, the company name bold in the main colour.
        QCOMPARE(r.findView("Cadre_Client")->fill.color, QColor("#ECF6EE"));
        QVERIFY(r.findView("Societe")->font.bold);
        QCOMPARE(r.findView("Societe")->font.color, QColor("#2E7A50"));
        QCOMPARE(r.findView("Adresse")->font.color, QColor(Qt::black));
        QCOMPARE(r.findView("Titre")->font.color, QColor("#2E7A50"));
        // The kept copy is still the template as loaded.
        Report unstyled;
        buildNote(unstyled);
        QCOMPARE(ModeleVierge(r), unstyled.toXml());
    }

    void bannerAndRows() {
        Report r;
        buildNote(r);
        styleState().Modele_Courant = "R_Client_F";
        ApplyStyleToReport(r, siModerne);
        View* banner = r.findView("Style_Bandeau");
        QVERIFY(banner);
        QCOMPARE(banner->fill.color, QColor("#D7DCE5"));
        QCOMPARE(banner->Left, 0.0);
        QCOMPARE(banner->Top, 0.0);
        QCOMPARE(banner->bottom(), 62.0); // company block bottom + 4
        QCOMPARE(r.findView("Societe")->font.color, QColor("#1E3A70"));
        QCOMPARE(r.findView("Societe")->font.name, QString("Arial"));
        // Column titles filled with the tint, in capitals.
        View* ref = r.findView("L_Ref");
        QCOMPARE(ref->Text, QString("RÉF"));
        QCOMPARE(ref->fill.color, QColor("#D7DCE5"));
        QVERIFY(ref->font.bold);
        // Rows: black, at least 9 points, zebra every second line, bottom rule only.
        View* line = r.findView("Ref");
        QCOMPARE(line->font.size, 9.0);
        QVERIFY(line->highlight);
        QCOMPARE(line->highlight->condition, QString("(<Line#> mod 2) = 0"));
        QCOMPARE(line->highlight->fill.color, QColor("#F0F6FC"));
        QVERIFY(line->frame.bottom && !line->frame.left && !line->frame.top);
        QCOMPARE(line->frame.color, QColor("#BBCDE0"));
        // The total and its label on a rounded tint; the footer filled.
        QCOMPARE(r.findView("TTC")->font.color, QColor("#1E3A70"));
        QVERIFY(r.findView("L_Total")->font.bold);
        Band* sum = r.findBand("ReportSummary1");
        QCOMPARE(styleObjects(sum).size(), 1);
        QCOMPARE(styleObjects(sum)[0]->fill.color, QColor("#D7DCE5"));
        QCOMPARE(styleObjects(r.findBand("PageFooter1")).size(), 1);
        QCOMPARE(r.findView("Page")->font.color, QColor("#1E3A70"));
    }

    void underlinedTitlesAndDoubleFrame() {
        Report r;
        buildNote(r);
        styleState().Modele_Courant = "R_Client_F";
        ApplyStyleToReport(r, siElegant);
        const Frame& pf = r.page(0)->frame;
        QVERIFY(pf.left && pf.top && pf.right && pf.bottom);
        QCOMPARE(pf.style, FrameStyle::Double);
        QCOMPARE(pf.color, QColor("#7A1F2B"));
        View* des = r.findView("L_Des");
        QVERIFY(des->fill.isNone());
        QVERIFY(des->frame.bottom && des->frame.top && !des->frame.left && !des->frame.right);
        QCOMPARE(des->frame.width, 1.5);
        QVERIFY(r.findView("Societe")->font.italic);
        QCOMPARE(r.findView("Societe")->font.name, QString("Georgia"));
        // Rules under the header and over the total.
        QVERIFY(styleObjects(r.findBand("ReportTitle1")).size() >= 1);
        QCOMPARE(styleObjects(r.findBand("ReportSummary1")).size(), 2);
    }

    void alignedObjectGetsNoShapes() {
        Report r;
        buildNote(r);
        r.findView("Adresse")->align = Align::Width;
        styleState().Modele_Courant = "R_Client_F";
        ApplyStyleToReport(r, siModerne);
        QVERIFY(styleObjects(r.findBand("ReportTitle1")).isEmpty());
        // Recolouring still applies.
        QVERIFY(r.findView("Societe")->font.bold);
        QCOMPARE(r.findView("Societe")->font.color, QColor("#1E3A70"));
    }

    void anotherTemplateReplacesTheCopy() {
        Report r;
        buildNote(r);
        styleState().Modele_Courant = "R_Client_F";
        ApplyStyleToReport(r, siModerne);
        const QString first = ModeleVierge(r);
        r.findView("Titre")->Text = "Avoir N° [B_Operation.\"Num\"]";
        const QString loaded = r.toXml();
        styleState().Modele_Courant = "R_Client_A";
        ApplyStyleToReport(r, siEpure);
        QCOMPARE(ModeleVierge(r), loaded);
        QVERIFY(ModeleVierge(r) != first);
        QCOMPARE(r.templateName, QString("R_Client_A"));
    }

    // The preview's chooser restyles from the unstyled copy and keeps the choice.
    void previewChooser() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('ALI', 0)");
        login("ALI");
        styleState().Partenaire_F_C = "C";
        styleState().Partenaire_Code = 12;
        Report r;
        buildNote(r);
        MemoryDataset societe("B_Societe_Parametres", {"Nom", "Adresse"});
        societe.appendRow({"ZOLI", "Alger"});
        MemoryDataset partenaire("B_Fournisseur_Client", {"Nom"});
        partenaire.appendRow({"Client test"});
        MemoryDataset operation("B_Operation", {"Num_Fact", "Net_a_payer"});
        operation.appendRow({"2025/00001", 1200});
        MemoryDataset lignes("B_Operation_Lig", {"Ref", "Designation"});
        for (int i = 0; i < 12; ++i)
            lignes.appendRow({QString("R%1").arg(i), "Piece"});
        for (ReportDataset* d :
             std::initializer_list<ReportDataset*>{&societe, &partenaire, &operation, &lignes})
            r.addDataset(d);
        QCOMPARE(ResolveDocumentStyle("R_Client_F"), 1);
        ApplyStyleToReport(r, ResolveDocumentStyle("R_Client_F"));
        QVERIFY(r.prepare());
        ReportPreview preview(&r);
        bool checked = false;
        QTimer::singleShot(15000, &preview, [&] { preview.reject(); });
        QTimer::singleShot(0, &preview, [&] {
            QComboBox* combo = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (combo = preview.findChild<QComboBox*>(kChoixStyleApercu)) != nullptr; },
                    3000)) {
                preview.reject();
                return;
            }
            QCOMPARE(combo->width(), 290);
            QCOMPARE(combo->count(), 11);
            QCOMPARE(combo->currentIndex(), 1);
            QCOMPARE(combo->parentWidget(), preview.toolBar());
            // To the cards, on to the sun, and back to the cards.
            combo->setFocus();
            for (int k = 0; k < 5; ++k)
                QTest::keyClick(combo, Qt::Key_Down);
            QCOMPARE(StyleApplique(r), 6);
            QTest::keyClick(combo, Qt::Key_Down);
            QCOMPARE(StyleApplique(r), 7);
            QVERIFY(!styleObjects(r.findBand("PageFooter1")).isEmpty());
            QTest::keyClick(combo, Qt::Key_Up);
            QCOMPARE(combo->currentIndex(), 6);
            checked = true;
            preview.accept();
        });
        preview.exec();
        QVERIFY(checked);
        QCOMPARE(StyleApplique(r), 6);
        QVERIFY(!r.findView("Style_Bandeau"));
        QVERIFY(styleObjects(r.findBand("PageFooter1")).isEmpty());
        int cards = 0;
        for (View* v : styleObjects(r))
            if (v->fill.color == QColor("#ECF6EE")) ++cards;
        QCOMPARE(cards, 2);
        QCOMPARE(stored(c, "R_Client_F@ALI"), QString("6"));
        QCOMPARE(stored(c, "FC:C:12@ALI"), QString("6"));
        QCOMPARE(stored(c, "FC:C:12"), QString("6"));
        QVERIFY(r.preparedPageCount() > 0);
    }
};

KORVEL_TEST_MAIN(TestStyleImpression)
#include "tst_style_impression.moc"
