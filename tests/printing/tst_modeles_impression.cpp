// The built-in templates: each loads, is found as the seed of its stored template, and
// prints a seeded document (or list) of the real database without an error.
#include "data/U_Data1.h"
#include "data/U_Nombres.h"
#include "platform/core/Money.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Impression_Sure.h"
#include "printing/U_Modeles_Impression.h"
#include "tests/printing/ImpressionFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <ZXing/ReadBarcode.h>

using namespace korvel;
using namespace korvel::printing;
using namespace korvel::report;
using korvel::test::ImpressionFixture;
using korvel::test::TestDb;

namespace {

// The templates of the print module, as its table names them.
const QStringList kTemplates = {"R_Client_F",
                                "R_Client_F_NS",
                                "R_Client_F_Son_Ref",
                                "R_Client_Stockage",
                                "R_Client_A",
                                "R_Client_C",
                                "R_Client_Bon_Commande",
                                "R_Fournisseur_F",
                                "R_Fournisseur_F_Son_Ref",
                                "R_Fournisseur_Stockage",
                                "R_Fournisseur_A",
                                "R_Fournisseur_C",
                                "R_Bon_Versement",
                                "R_Facture_Route",
                                "R_Ticket_S",
                                "R_Ticket_N",
                                "R_Ticket_Command",
                                "R_Client_Ticket",
                                "R_BARRE_CODE_Roul",
                                "R_BARRE_CODE_Roul_G",
                                "R_Ticket_Colis",
                                "R_Credit",
                                "R_Listing_Arivage",
                                "R_Listing_Arivage_Prix_Qte",
                                "R_Listing_Arivage_XLSX",
                                "R_Listing_Arivage_Prix_Qte_XLSX",
                                "R_Listing_Arivage_XLSX_PHOTO",
                                "R_Etat_Periodique",
                                "R_Historique_I",
                                "R_Historique_D",
                                "R_Etat_104",
                                "R_Etat_vente",
                                "R_JOURNAL_VENTES",
                                "R_JOURNAL_ACHATS",
                                "R_JOURNAL_AVOIR_ACHATS",
                                "R_JOURNAL_AVOIR_VENTES",
                                "R_ETAT_STOCKS",
                                "R_BALANCE_STOCKS"};

QString outDir() {
    const QString root = qEnvironmentVariable("KORVEL_BUILD_DIR", QDir::currentPath());
    const QString d = root + QStringLiteral("/screenshots/print");
    QDir().mkpath(d);
    return d;
}

QString oneLine(QString s) {
    // pdftotext gives ligatures ("ﬀ") as they are drawn
    s = s.normalized(QString::NormalizationForm_KC);
    return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

QString money(double v) {
    return korvel::report::formatFloat("### ### ### ##0.00", v);
}

// What the road invoice's value callback gives while the lines print: the line's
// price and amount at full price, and the document's VAT rate.
void lineValues(Report& r) {
    r.onGetValue = [&r](const QString& name, QVariant& v) {
        auto* lig = r.findDataset("B_Operation_Lig");
        if (name.compare("L_Prix", Qt::CaseInsensitive) == 0) {
            v = money(toNumber(lig->value(lig->resolveField("Prix_Vente"))));
            return true;
        }
        if (name.compare("L_Montant", Qt::CaseInsensitive) == 0) {
            v = money(toNumber(lig->value(lig->resolveField("Total_Vente"))));
            return true;
        }
        if (name.compare("L_TVA", Qt::CaseInsensitive) == 0) {
            v = QStringLiteral("19%");
            return true;
        }
        return false;
    };
}

// The datasets a template of that family prints from, over the seeded database.
void attach(ImpressionFixture& f, Report& r, const QString& kind, const QString& name,
            const QMap<QString, int>& nums) {
    const auto doc = [&](const QString& fc, const QString& op) {
        f.attachDocument(r, fc, op, nums[fc + op]);
    };
    if (kind.size() == 2 && kind[0].isUpper()) {
        doc(kind.left(1), kind.mid(1));
        return;
    }
    f.query(r, "B_Societe_Parametres", "SELECT * FROM Societe_Parametres")->Open();
    if (kind == "article") {
        f.query(r, "B_Article", "SELECT * FROM Article ORDER BY Ref")->Open();
    } else if (kind == "credit") {
        f.query(r, "D1_Fournisseur_Client",
                "SELECT fc.*, credit_partenaire(fc.F_C, fc.Code) AS Credit,"
                " solde_partenaire(fc.F_C, fc.Code) AS Credit_Resultat FROM Fournisseur_Client fc"
                " WHERE fc.F_C = 'C' ORDER BY fc.Nom")
            ->Open();
    } else if (kind == "arrivage") {
        f.query(r, "B_Arivage",
                "SELECT a.Ref, a.Designation, a.Marque, a.Famille, a.Qte AS Qte_Stock, a.Prix_01, a.Prix_02,"
                " a.Ref_OR, a.Photo, a.Prix_Achat, '1 - 10   --->  ' || a.Prix_01 AS Prix_Qte_1,"
                " NULL::text AS Prix_Qte_2, NULL::text AS Prix_Qte_3, NULL::text AS Prix_Qte_4"
                " FROM Article a ORDER BY a.Designation")
            ->Open();
        f.query(r, "B_Marque_Photo", "SELECT 'LEGRAND'::citext AS Marque, :p::bytea AS Photo",
                {{"p", test::pngLogo("LG", QColor("#B22222"))}})
            ->Open();
    } else if (kind == "periodique") {
        for (const QString& k : QStringList{"FF", "FA", "FV", "CF", "CA", "CV"})
            f.query(r, "B_" + k,
                    QStringLiteral(
                        "SELECT o.*, fc.Nom AS %1, 'CAISSE'::text AS Caisse FROM Operation o LEFT JOIN"
                        " Fournisseur_Client fc ON fc.F_C = o.F_C AND fc.Code = o.Code"
                        " WHERE o.F_C = :f AND o.Op = :o ORDER BY o.Num")
                        .arg(k[0] == 'F' ? "Fournisseur" : "Client"),
                    {{"f", QString(k[0])}, {"o", QString(k[1])}})
                ->Open();
        for (const QString& k : QStringList{"Encaissement", "Decaissement"})
            f.query(r, "B_" + k,
                    "SELECT n AS Num, timestamp '2026-03-14' AS Date_Op, 'CAISSE : Loyer du dépôt' AS Motif,"
                    " (n * 1500)::numeric(19,4) AS Montant FROM generate_series(1, 2) n")
                ->Open();
        f.query(r, "B_Q_Achat", "SELECT 'CAISSE'::text AS Mode_Reglement, 1000::numeric(19,4) AS Versement")
            ->Open();
        f.query(r, "B_Q_Vente", "SELECT 'CAISSE'::text AS Mode_Reglement, 1500::numeric(19,4) AS Versement")
            ->Open();
        f.query(r, "B_Q_all",
                "SELECT 'CAISSE'::text AS Mode_Reglement, 2500::numeric(19,4) AS Total_Versement")
            ->Open();
    } else if (kind == "historique") {
        db::Dataset* h =
            f.query(r, "B_Historique",
                    "SELECT o.F_C || o.Op || ' ' || o.Num AS Numero, o.F_C, o.Op, o.Num, o.Num_Fact, "
                    "o.Date_Op, o.Remise,"
                    " o.Net_a_payer, o.Versement, sum(o.Net_a_payer - o.Versement) OVER (ORDER BY o.Date_Op, "
                    "o.Op, o.Num)"
                    " AS Solde, 'CAISSE'::text AS Caisse, o.Observation, o.utilisateur FROM Operation o"
                    " WHERE o.F_C = 'C' AND o.Op IN ('F', 'A', 'V') ORDER BY o.Date_Op, o.Op, o.Num");
        db::Dataset* l =
            f.query(r, "B_Operation_Lig_H",
                    "SELECT l.*, a.Designation FROM Operation_Lig l JOIN Article a ON a.Ref = l.Ref"
                    " WHERE l.F_C = :F_C AND l.Op = :Op AND l.Num = :Num ORDER BY l.Date_CR");
        l->setMaster(h, "F_C;Op;Num");
        h->Open();
    } else if (kind == "104" || kind == "journal") {
        const bool journal = kind == "journal";
        const QString fc = name.contains("VENTES") || !journal ? "C" : "F";
        const QString op = name.contains("AVOIR") ? "A" : "F";
        f.query(
             r, journal ? "B_" + name.mid(2) : "B_Etat_104",
             "SELECT o.Num, o.Num_Fact, o.Date_Op, o.Code, fc.Nom, fc.Nom_Registre AS Nom_de_Client, "
             "fc.Adresse,"
             " fc.Activite, fc.N_RC, fc.Code_Fiscal, fc.N_Article, fc.NIN, fc.Inspection, o.Mode_Reglement,"
             " (CASE WHEN o.F_C = 'C' THEN o.Total_Vente ELSE o.Total_Achat END) AS Montant_HT,"
             " o.Remise AS Montant_Remise, round(o.Net_a_payer * 0.19, 2) AS Montant_TVA,"
             " 20::numeric(19,4) AS Timbre, round(o.Net_a_payer * 1.19, 2) + 20 AS Montant_TTC"
             " FROM Operation o LEFT JOIN Fournisseur_Client fc ON fc.F_C = o.F_C AND fc.Code = o.Code"
             " WHERE o.F_C = :f AND o.Op = :o ORDER BY o.Date_Op",
             {{"f", fc}, {"o", op}})
            ->Open();
    } else if (kind == "vente") {
        f.query(r, "B_Etat_vente",
                "SELECT fc.*, coalesce(sum(l.Qte), 0) AS Qte_Vente, coalesce(sum(l.Total_Vente), 0) AS "
                "Total_Vente,"
                " string_agg(DISTINCT o.Num_Fact, ' , ') AS Num_Fact FROM Fournisseur_Client fc"
                " LEFT JOIN Operation o ON o.F_C = fc.F_C AND o.Code = fc.Code AND o.Op = 'F'"
                " LEFT JOIN Operation_Lig l ON l.F_C = o.F_C AND l.Op = o.Op AND l.Num = o.Num"
                " WHERE fc.F_C = 'C' GROUP BY fc.F_C, fc.Code ORDER BY fc.Nom")
            ->Open();
    } else if (kind == "stocks") {
        f.query(r, "B_ETAT_STOCKS",
                "SELECT a.Ref, a.Designation, a.Marque, a.Famille, '14/03/2026'::text AS Date_Achat,"
                " a.Qte AS Qte_Stock_Ini, 10::numeric AS Qte_Achat, 0::numeric AS Qte_Achat_Avoir,"
                " 4::numeric AS Qte_Vente, 1::numeric AS Qte_Vente_Avoir, a.Qte + 7 AS Qte_Strock,"
                " a.Prix_Achat * 10 AS Total_Achat, 0::numeric AS Total_Achat_Avoir, a.Prix_01 * 4 AS "
                "Total_Vente,"
                " a.Prix_01 AS Total_Vente_Avoir FROM Article a ORDER BY a.Ref")
            ->Open();
    } else if (kind == "balance") {
        f.query(r, "B_BALANCE_STOCKS",
                "SELECT a.Ref, a.Designation, a.Unite1 AS UNITE, a.Prix_Achat::float8 AS PRIX_SORTIES,"
                " a.Qte AS QTE_STOCK_PRECEDENTE, (a.Qte * a.Prix_Achat)::float8 AS VALEUR_STOCK_PRECEDENTE,"
                " 10::numeric AS QTE_ENTREE, (10 * a.Prix_Achat)::float8 AS VALEUR_ENTREE, 4::numeric AS "
                "QTE_SORTIE,"
                " (4 * a.Prix_Achat)::float8 AS VALEUR_SORTIE, a.Qte + 6 AS QTE_STOCK,"
                " ((a.Qte + 6) * a.Prix_Achat)::float8 AS VALEUR_STOCK FROM Article a ORDER BY a.Designation")
            ->Open();
    }
}

// A workstation: Data1 connected to the test database and the print module over it,
// whose design-time templates are the seeds.
struct Poste {
    data::TData1 d;
    std::unique_ptr<TData_Imprission> m;
    explicit Poste(TestDb& db) {
        test::useClusterForProgramLogin();
        if (!d.Params_Connection_MSSQL("127.0.0.1", db.name())) throw std::runtime_error("connexion refusée");
        TData_Imprission::setSourceModeles(&ModeleOrigine);
        m = std::make_unique<TData_Imprission>();
    }
    // The document chosen and opened as a print procedure finds it, and the stored
    // template loaded into the working report.
    Report& document(const QString& fc, const QString& op, int num, const QString& name) {
        m->Preparer_Operation(fc, op, num);
        m->Operation_->Open();
        m->Imprission_save_Store("Store", name);
        return *m->R_;
    }
};

bool isDocument(const QString& kind) {
    return kind.size() == 2 && kind[0].isUpper();
}

} // namespace

class TestModelesImpression : public QObject {
    Q_OBJECT

    QMap<QString, int> m_nums;

    // Every kind of document of the seeded database, the client invoice and both
    // payments validated.
    void seedAll(ImpressionFixture& f, int lines = 6) {
        f.seed(lines);
        for (const QString& k : QStringList{"CF", "CA", "CC", "CV", "FF", "FA", "FC", "FV"})
            m_nums[k] = f.document(k.left(1), k.mid(1), k == "CF" || k == "FF");
    }

    // The rows of a function that only reads the seeded database share one, made at its
    // first row and dropped when the next function starts.
    struct Seeded {
        QString function;
        std::unique_ptr<TestDb> db;
        std::unique_ptr<ImpressionFixture> f;
        QMap<QString, int> nums;
        void reset() {
            f.reset();
            db.reset();
            function.clear();
        }
    };
    Seeded m_seeded;

    Seeded& seededForThisFunction() {
        const QString fn = QString::fromLatin1(QTest::currentTestFunction());
        if (m_seeded.function != fn) {
            m_seeded.reset();
            m_seeded.db = std::make_unique<TestDb>(test::schemaTemplate());
            m_seeded.f = std::make_unique<ImpressionFixture>(m_seeded.db->conn());
            seedAll(*m_seeded.f);
            m_seeded.nums = m_nums;
            m_seeded.function = fn;
        }
        m_nums = m_seeded.nums;
        return m_seeded;
    }

    static QString kindOf(const QString& name) {
        static const QMap<QString, QString> kinds = {{"R_Client_A", "CA"},
                                                     {"R_Client_C", "CC"},
                                                     {"R_Fournisseur_F", "FF"},
                                                     {"R_Fournisseur_F_Son_Ref", "FF"},
                                                     {"R_Fournisseur_Stockage", "FF"},
                                                     {"R_Fournisseur_A", "FA"},
                                                     {"R_Fournisseur_C", "FC"},
                                                     {"R_BARRE_CODE_Roul", "article"},
                                                     {"R_BARRE_CODE_Roul_G", "article"},
                                                     {"R_Ticket_Colis", "article"},
                                                     {"R_Credit", "credit"},
                                                     {"R_Etat_Periodique", "periodique"},
                                                     {"R_Historique_I", "historique"},
                                                     {"R_Historique_D", "historique"},
                                                     {"R_Etat_104", "104"},
                                                     {"R_Etat_vente", "vente"},
                                                     {"R_ETAT_STOCKS", "stocks"},
                                                     {"R_BALANCE_STOCKS", "balance"}};
        if (kinds.contains(name)) return kinds[name];
        if (name.startsWith("R_Listing_Arivage")) return "arrivage";
        if (name.startsWith("R_JOURNAL")) return "journal";
        return "CF";
    }

    // The report to prepare: a document's template as the print module loads it, with
    // the module's datasets; any other template with datasets of the fixture.
    Report& load(ImpressionFixture& f, std::unique_ptr<Poste>& poste, Report& own, const QString& name,
                 const QString& kind, TestDb& db) {
        if (isDocument(kind) && name != "R_Client_Ticket") {
            poste = std::make_unique<Poste>(db);
            Report& r = poste->document(kind.left(1), kind.mid(1), m_nums[kind], name);
            if (name == "R_Facture_Route") {
                poste->m->StringDS->setRangeEndCount(24);
                lineValues(r);
            }
            r.silentMode = true;
            return r;
        }
        load(f, own, name, kind);
        return own;
    }

    // Loads the built-in template and its data; the report is ready to prepare.
    void load(ImpressionFixture& f, Report& r, const QString& name, const QString& kind) {
        QString err;
        QVERIFY2(LoadSeedTemplate(name, r, &err), qPrintable(err));
        attach(f, r, kind, name, m_nums);
        if (name == "R_Facture_Route") {
            r.addDataset(f.keep(std::make_unique<UserDataset>("StringDS", 24)));
            lineValues(r);
        }
        if (name == "R_Client_Ticket") {
            auto* t =
                f.keep(std::make_unique<MemoryDataset>("B_Client_Ticket", QStringList{"Num", "Total_Num"}));
            for (int i = 1; i <= 3; ++i)
                t->appendRow({i, 3});
            r.addDataset(t);
        }
        r.silentMode = true;
    }

    static QStringList names(const PreparedPage& p) {
        QStringList out;
        for (const View& v : p.items)
            out << v.Name;
        return out;
    }
    static QString textOf(const PreparedPage& p, const QString& name) {
        for (const View& v : p.items)
            if (v.Name == name) return v.Text;
        return QStringLiteral("<absent>");
    }

private slots:
    void initTestCase() {
        printing::registerModule();
        RegisterSeedTemplates();
    }
    void init() {
        if (m_seeded.function != QString::fromLatin1(QTest::currentTestFunction())) m_seeded.reset();
    }
    void cleanupTestCase() { m_seeded.reset(); }

    void everyTemplateIsBuiltIn() {
        QCOMPARE(SeedTemplateNames(), kTemplates);
        QVERIFY(SeedTemplateXml("R_Nothing").isEmpty());
        QCOMPARE(SeedTemplateXml("r_client_f"), SeedTemplateXml("R_Client_F"));
    }

    void seedLoads_data() {
        QTest::addColumn<QString>("name");
        for (const QString& n : kTemplates)
            QTest::newRow(qPrintable(n)) << n;
    }
    void seedLoads() {
        QFETCH(QString, name);
        Report r;
        QString err;
        QVERIFY2(LoadSeedTemplate(name, r, &err), qPrintable(err));
        QCOMPARE(r.objectName(), name);
        QVERIFY(r.allViews().size() > 3);
        // Saving and loading again gives the same text: a stored copy is the seed.
        Report again;
        QVERIFY(again.loadFromXml(r.toXml(), &err));
        QCOMPARE(again.toXml(), r.toXml());
        Report* design = FindReportTemplate(name);
        QVERIFY(design);
        QCOMPARE(design->toXml(), r.toXml());
        // The store seeds a missing row from it.
        MemoryTemplateStore store;
        Report loaded;
        QVERIFY(LoadReportTemplate(store, name, loaded, &err));
        QCOMPARE(store.load(name).value_or(QString()), r.toXml());
    }

    void prepares_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        for (const QString& n : kTemplates)
            QTest::newRow(qPrintable(n)) << n << kindOf(n);
        QTest::newRow("R_Bon_Versement fournisseur") << "R_Bon_Versement"
                                                     << "FV";
        QTest::newRow("R_Bon_Versement client") << "R_Bon_Versement"
                                                << "CV";
    }
    void prepares() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        Seeded& seeded = seededForThisFunction();
        TestDb& db = *seeded.db;
        ImpressionFixture& f = *seeded.f;
        Report own;
        std::unique_ptr<Poste> poste;
        Report& r = load(f, poste, own, name, kind, db);
        QVERIFY2(!CheckReportExpressions(r), "a memo names a field or an object that does not exist");
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QVERIFY(r.errors.isEmpty());
        QVERIFY(r.preparedPageCount() >= 1);
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath(name + ".pdf");
        QString err;
        QVERIFY2(exportPdf(r, pdf, &err), qPrintable(err));
        const QString text = oneLine(test::pdfText(pdf));
        const bool hasCompany = !name.startsWith("R_BARRE_CODE");
        if (hasCompany)
            QVERIFY2(text.contains(QString::fromUtf8("ÉLECTRO ZOLI SARL")), qPrintable(text.left(300)));
        // Nothing prints outside its sheet.
        for (const PreparedPage& pg : r.prepared().pages)
            for (const View& v : pg.items)
                QVERIFY2(v.Left >= -0.5 && v.right() <= pg.widthMm * report::kUnitsPerMm + 0.5 &&
                             v.bottom() <= pg.heightMm * report::kUnitsPerMm + 0.5,
                         qPrintable(v.Name));
        const double dpi = r.prepared().pages[0].widthMm < 120 ? 300 : 110;
        QVERIFY(renderPage(r.prepared().pages[0], dpi)
                    .save(QStringLiteral("%1/%2%3.png")
                              .arg(outDir(), name, kind == "FV" ? QStringLiteral("_FV") : QString())));
    }

    // The client's documents show the company, the client, every line, the total and
    // the amount in words.
    void clientInvoiceText_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("bon de livraison") << "R_Client_F";
        QTest::newRow("facture") << "R_Facture_Route";
    }
    void clientInvoiceText() {
        QFETCH(QString, name);
        TestDb db(test::schemaTemplate());
        ImpressionFixture f(db.conn());
        seedAll(f);
        Report own;
        std::unique_ptr<Poste> poste;
        Report& r = load(f, poste, own, name, "CF", db);
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("f.pdf");
        QVERIFY(exportPdf(r, pdf));
        const QString text = oneLine(test::pdfText(pdf));
        QVERIFY(text.contains(QString::fromUtf8("ÉLECTRO ZOLI SARL")));
        QVERIFY(text.contains(QString::fromUtf8("Entreprise Benali & Fils")));
        QVERIFY(text.contains("2026/00001"));
        for (const test::LigneImpression& l : ImpressionFixture::lignes(6)) {
            QVERIFY2(text.contains(l.ref), qPrintable(l.ref));
            QVERIFY2(text.contains(oneLine(l.designation)), qPrintable(l.designation));
        }
        // 2 x 187.25 + 3 x 224.50 + ... + 7 x 373.50 = 8 222.00, less a discount of 100.
        QVERIFY2(text.contains("8 222.00"), qPrintable(text));
        QVERIFY(text.contains("8 122.00"));
        const QString words = data::AmountToFrenchWords(Money::parse("8122"), " Dinars");
        QVERIFY(words.contains("Mille", Qt::CaseInsensitive));
        QVERIFY2(text.contains(oneLine(words)), qPrintable(words + " | " + text));
    }

    // The longest numbers a partner carries (a 15-digit tax number, a register number
    // with its wilaya, year, serial and form) print whole in the fiscal statements.
    void fiscalNumbersPrintWhole_data() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"R_Etat_104", "R_JOURNAL_VENTES", "R_JOURNAL_ACHATS", "R_JOURNAL_AVOIR_VENTES",
                              "R_JOURNAL_AVOIR_ACHATS"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void fiscalNumbersPrintWhole() {
        QFETCH(QString, name);
        TestDb db(test::schemaTemplate());
        ImpressionFixture f(db.conn());
        seedAll(f);
        const QString nif = QStringLiteral("000816012345678");
        const QString rc = QStringLiteral("16/00-1234567B23");
        // A short address: a long one is cut at its own box and would spill into the next.
        db.conn().exec(
            QStringLiteral("UPDATE Fournisseur_Client SET N_RC = :rc, Code_Fiscal = :nif, Adresse = 'Blida'"),
            {{"rc", rc}, {"nif", nif}});
        Report r;
        load(f, r, name, kindOf(name));
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("etat.pdf");
        QVERIFY(exportPdf(r, pdf));
        // pdftotext reads a clipped text whole: what lies inside each memo's box must be
        // the whole number.
        const PreparedPage& page = r.prepared().pages[0];
        for (const auto& [memo, value] :
             {std::pair{QStringLiteral("NIF"), nif}, std::pair{QStringLiteral("N_RC"), rc}}) {
            const View* box = nullptr;
            for (const View& v : page.items)
                if (v.Name == memo && v.Text == value) box = &v;
            QVERIFY2(box, qPrintable(memo));
            QProcess p;
            p.start("pdftotext",
                    {"-f", "1", "-l", "1", "-r", "96", "-x", QString::number(int(box->Left)), "-y",
                     QString::number(int(box->Top)), "-W", QString::number(int(std::ceil(box->Width))), "-H",
                     QString::number(int(std::ceil(box->Height))), pdf, "-"});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(oneLine(QString::fromUtf8(p.readAllStandardOutput())).trimmed(), value);
        }
    }

    // The company's activity in Arabic, in the templates' italic line among others, is
    // text in the PDF that can be searched and copied.
    void arabicActivityIsText_data() {
        QTest::addColumn<QString>("name");
        for (const QString& n : kTemplates)
            if (SeedTemplateXml(n).contains(QStringLiteral("B_Societe_Parametres.\"Activite\"")))
                QTest::newRow(qPrintable(n)) << n;
    }
    void arabicActivityIsText() {
        QFETCH(QString, name);
        Seeded& seeded = seededForThisFunction();
        TestDb& db = *seeded.db;
        ImpressionFixture& f = *seeded.f;
        const QString activite = QString::fromUtf8("تجارة الأجهزة الكهربائية");
        db.conn().exec(QStringLiteral("UPDATE Societe_Parametres SET Activite = :a"), {{"a", activite}});
        Report own;
        std::unique_ptr<Poste> poste;
        Report& r = load(f, poste, own, name, kindOf(name), db);
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("arabe.pdf");
        QVERIFY(exportPdf(r, pdf));
        // pdftotext gives the letters in their joined forms, between direction marks.
        QString text = oneLine(test::pdfText(pdf));
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
        QVERIFY2(text.contains(activite), qPrintable(text.left(400)));
    }

    // A long document: the column captions and the page number on every page.
    void headerOnEveryPage() {
        TestDb db(test::schemaTemplate());
        ImpressionFixture f(db.conn());
        seedAll(f, 120);
        Report own;
        std::unique_ptr<Poste> poste;
        Report& r = load(f, poste, own, "R_Client_F", "CF", db);
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        const int n = r.preparedPageCount();
        QVERIFY2(n >= 3, qPrintable(QString::number(n)));
        int lines = 0;
        for (int i = 0; i < n; ++i) {
            const PreparedPage& pg = r.prepared().pages[size_t(i)];
            const int rows = int(names(pg).count("Desination"));
            lines += rows;
            if (rows > 0) QCOMPARE(int(names(pg).count("L_Designation")), 1);
            QCOMPARE(textOf(pg, "Page"), QStringLiteral("Page %1 / %2").arg(i + 1).arg(n));
            // the caption row sits right above the first line of the page
            double caption = -1, first = 1e9;
            for (const View& v : pg.items) {
                if (v.Name == "L_Designation") caption = v.bottom();
                if (v.Name == "Desination") first = std::min(first, v.Top);
            }
            if (rows > 0) QVERIFY(caption > 0 && std::abs(first - caption) < 0.5);
        }
        QCOMPARE(lines, 120);
        QCOMPARE(int(names(r.prepared().pages[0]).count("Societe")), 1);
        QCOMPARE(int(names(r.prepared().pages[1]).count("Societe")), 0);
    }

    // The road invoice leaves out each identity label whose number is empty.
    void factureRouteIdentity_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("L_N_RC") << "L_N_RC"
                                << "Societe_Parametres"
                                << "N_RC";
        QTest::newRow("L_N_Article") << "L_N_Article"
                                     << "Societe_Parametres"
                                     << "Article_a_imposition";
        QTest::newRow("L_Code_Fiscal") << "L_Code_Fiscal"
                                       << "Societe_Parametres"
                                       << "Id_fiscal";
        QTest::newRow("L_NIS") << "L_NIS"
                               << "Societe_Parametres"
                               << "NIS";
        QTest::newRow("L_Doit_NIN") << "L_Doit_NIN"
                                    << "Societe_Parametres"
                                    << "NIN";
        QTest::newRow("L_Doit_N_RC") << "L_Doit_N_RC"
                                     << "Fournisseur_Client"
                                     << "N_RC";
        QTest::newRow("L_Doit_N_Article") << "L_Doit_N_Article"
                                          << "Fournisseur_Client"
                                          << "N_Article";
        QTest::newRow("L_Doit_Code_Fiscal") << "L_Doit_Code_Fiscal"
                                            << "Fournisseur_Client"
                                            << "Code_Fiscal";
        QTest::newRow("L_Doit_NIS") << "L_Doit_NIS"
                                    << "Fournisseur_Client"
                                    << "NIS";
        QTest::newRow("L_Doit_NIN1") << "L_Doit_NIN1"
                                     << "Fournisseur_Client"
                                     << "NIN";
    }
    void factureRouteIdentity() {
        QFETCH(QString, label);
        QFETCH(QString, table);
        QFETCH(QString, column);
        static const QStringList labels = {
            "L_N_RC",      "L_N_Article",      "L_Code_Fiscal",      "L_NIS",      "L_Doit_NIN",
            "L_Doit_N_RC", "L_Doit_N_Article", "L_Doit_Code_Fiscal", "L_Doit_NIS", "L_Doit_NIN1"};
        TestDb db(test::schemaTemplate());
        ImpressionFixture f(db.conn());
        seedAll(f);
        db.conn().exec("UPDATE Fournisseur_Client SET NIN = '1980090012345' WHERE F_C = 'C'");
        for (const QString& value : {QStringLiteral("X-42"), QString()}) {
            QVERIFY(QRegularExpression("^[A-Za-z_]+$").match(column).hasMatch());
            db.conn().exec(QStringLiteral("UPDATE %1 SET %2 = :v").arg(table, column), {{"v", value}});
            Report own;
            std::unique_ptr<Poste> poste;
            Report& r = load(f, poste, own, "R_Facture_Route", "CF", db);
            QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
            const QStringList printed = names(r.prepared().pages[0]);
            for (const QString& l : labels)
                QCOMPARE(printed.contains(l), l != label || !value.isEmpty());
            if (!value.isEmpty()) QVERIFY(textOf(r.prepared().pages[0], label).endsWith(": X-42"));
        }
    }

    // Labels carry a Code 128 of the article's barcode that a reader decodes.
    void labelsDecode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("R_BARRE_CODE_Roul") << "R_BARRE_CODE_Roul" << 40.0 << 20.0;
        QTest::newRow("R_BARRE_CODE_Roul_G") << "R_BARRE_CODE_Roul_G" << 45.0 << 35.0;
        QTest::newRow("R_Ticket_Colis") << "R_Ticket_Colis" << 100.0 << 70.0;
    }
    void labelsDecode() {
        QFETCH(QString, name);
        QFETCH(double, width);
        QFETCH(double, height);
        TestDb db(test::schemaTemplate());
        ImpressionFixture f(db.conn());
        seedAll(f);
        Report own;
        std::unique_ptr<Poste> poste;
        Report& r = load(f, poste, own, name, "article", db);
        QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
        QCOMPARE(r.preparedPageCount(), 1);
        const PreparedPage& pg = r.prepared().pages[0];
        QCOMPARE(pg.widthMm, width);
        QCOMPARE(pg.heightMm, height);
        QCOMPARE(textOf(pg, "Ref").endsWith("REF-0001"), true);
        const QImage img = renderPage(pg, 600).convertToFormat(QImage::Format_Grayscale8);
        ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                              int(img.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Code128);
        const ZXing::Result res = ZXing::ReadBarcode(view, hints);
        QVERIFY(res.isValid());
        QCOMPARE(QString::fromStdWString(res.text()), QString("613000000001"));
        // The PDF that is printed, drawn by poppler and read by zbar: readers of their own,
        // not the library that made the bars.
        QTemporaryDir tmp;
        const QString pdf = tmp.filePath("etiquette.pdf");
        QVERIFY(exportPdf(r, pdf));
        QProcess ppm;
        ppm.start("pdftoppm", {"-r", "600", "-gray", "-png", "-singlefile", pdf, tmp.filePath("etiquette")});
        QVERIFY(ppm.waitForFinished(60000));
        QCOMPARE(ppm.exitCode(), 0);
        QProcess zbar;
        zbar.start("zbarimg",
                   {"--quiet", "--raw", "-Sdisable", "-Scode128.enable", tmp.filePath("etiquette.png")});
        QVERIFY2(zbar.waitForFinished(60000), "zbarimg (zbar-tools) is needed");
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QString("613000000001"));
    }

    // Tickets are one roll sheet 80 mm wide, as long as their lines.
    void ticketRoll() {
        double heights[2] = {0, 0};
        const int counts[2] = {3, 30};
        for (int k = 0; k < 2; ++k) {
            TestDb db(test::schemaTemplate());
            ImpressionFixture f(db.conn());
            seedAll(f, counts[k]);
            Report own;
            std::unique_ptr<Poste> poste;
            Report& r = load(f, poste, own, "R_Ticket_S", "CF", db);
            QVERIFY2(r.prepare(), qPrintable(r.errors.isEmpty() ? QString() : r.errors.first().text));
            QCOMPARE(r.preparedPageCount(), 1);
            const PreparedPage& pg = r.prepared().pages[0];
            QCOMPARE(pg.widthMm, 80.0);
            QCOMPARE(int(names(pg).count("Desination")), counts[k]);
            double bottom = 0;
            for (const View& v : pg.items)
                bottom = std::max(bottom, v.bottom());
            QVERIFY(bottom <= pg.heightMm * report::kUnitsPerMm);
            QVERIFY(pg.heightMm * report::kUnitsPerMm - bottom < 12 * report::kUnitsPerMm);
            heights[k] = pg.heightMm;
        }
        QVERIFY2(heights[1] > heights[0] + 100, qPrintable(QString("%1 %2").arg(heights[0]).arg(heights[1])));
    }

    void enLettres_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("refused");
        QTest::newRow("12.5") << "EN_LETTRES(12.5)"
                              << "Douze Dinars, et 50 cts." << false;
        QTest::newRow("devise") << "EN_LETTRES(21, ' Euros')"
                                << data::AmountToFrenchWords(Money::parse("21"), " Euros") << false;
        QTest::newRow("trop grand") << "EN_LETTRES(1000000000000000)"
                                    << "" << true;
        QTest::newRow("sans montant") << "EN_LETTRES()"
                                      << "" << true;
    }
    void enLettres() {
        QFETCH(QString, expression);
        QFETCH(QString, words);
        QFETCH(bool, refused);
        Report r;
        QString err;
        const QVariant v = r.evaluate(expression, &err);
        QCOMPARE(!err.isEmpty(), refused);
        if (!refused) QCOMPARE(v.toString(), words);
    }
};

KORVEL_TEST_MAIN(TestModelesImpression)
#include "tst_modeles_impression.moc"
