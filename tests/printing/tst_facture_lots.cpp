// Invoices of a document priced by lot through the print module and its shipped road
// invoice, printed to PDF and read back: the VAT rate of each line, the VAT column
// between the price and the amount in every print style, the special invoice at the
// article's rate, the preview's style chooser keeping its choice, and a template of an
// older database, set aside for the built-in one and printed on A5.
#include "data/U_Data1_Impression.h"
#include "data/U_Layouts.h"
#include "platform/os/CommandLine.h"
#include "platform/report/ReportPreview.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Facture_Route.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Modele_Ancien.h"
#include "printing/U_Style_Impression.h"
#include "tests/printing/DataImprissionFixture.h"
#include "tests/support/AppTestMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace korvel;
using korvel::printing::TData_Imprission;
using korvel::test::TestDb;

namespace {

// On each preview while it lives: `act`, then the preview closes.
class SurApercus {
public:
    explicit SurApercus(std::function<void(report::ReportPreview*)> act) : m_act(std::move(act)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* p = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
            if (!p || m_busy) return;
            m_busy = true;
            m_act(p);
            if (p->isVisible()) p->reject();
            m_busy = false;
        });
        m_timer.start();
    }

private:
    std::function<void(report::ReportPreview*)> m_act;
    QTimer m_timer;
    bool m_busy = false;
};

QString pdfText(const QString& pdf) {
    QProcess pr;
    pr.start("pdftotext", {"-layout", pdf, "-"});
    pr.waitForFinished(60000);
    return QString::fromUtf8(pr.readAllStandardOutput());
}

// The VAT column starts at or right of the price's end, the amount at or right of its
// own end, and it is wide enough to read.
bool colonneTvaEntre(const report::Report& r) {
    const report::View* prix = r.findView("Prix_Vente");
    const report::View* tva = r.findView("Taxe_Tva");
    const report::View* montant = r.findView("Montant");
    return prix && tva && montant && tva->Left >= prix->right() && montant->Left >= tva->right() &&
           tva->Width >= 30;
}

QString texte(const report::Report& r, const char* name) {
    const report::View* v = r.findView(QString::fromLatin1(name));
    return v ? v->Text : QString("<absent>");
}

QString stored(db::Connection& c, const QString& forme, const QString& name) {
    return c
        .scalar("SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = :f AND Name_Grid = :n",
                {{"f", forme}, {"n", name}})
        .toString();
}

struct Poste {
    TestDb db{test::schemaTemplate()};
    data::TData1 d;
    std::unique_ptr<TData_Imprission> m;
    std::unique_ptr<printing::TF_Imprimer> dlg;
    int n = 0;
    Poste() {
        fixture::connectTo(d, db);
        m = std::make_unique<TData_Imprission>();
        // Lot mode; two lots of one article sold at 500, with VAT included:
        // 3 of the lot at 19 % and 2 of the lot at 0 %.
        c().exec("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Lot', Taxe_Tva = 19, "
                 "Reduction_Fact_Route = 100");
        d.Societe_Parametres->Refresh();
        fixture::partenaire(c(), "C", 1, "ALI", "0");
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Taxe_tva) "
                 "VALUES ('ST_L', 'ST lot', 0, 0, 500, 0)");
        n = fixture::document(c(), "C", "F", 1);
        c().exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                 "Prix_Vente, Stocker, N_Lot, Peremp, Taxe_tva, Date_CR) VALUES "
                 "('C', 'F', :n, -1, 'ST_L', 3, 200, 500, 0, 'LL2', '2031-01-01', 19, now()), "
                 "('C', 'F', :n, -1, 'ST_L', 2, 100, 500, 0, 'LL1', '2030-01-01', 0, "
                 "now() + interval '1 second')",
                 {{"n", n}});
        m->Preparer_Operation("C", "F", n);
        m->Operation_->Open();
        // The print options dialog the invoice procedures read.
        dlg = std::make_unique<printing::TF_Imprimer>();
        dlg->Imprimer_Direct->setChecked(false);
        dlg->mode_reglement1->setCurrentText("Cheque");
        dlg->Date_Facture->setDate(QDate::currentDate());
        dlg->Num_Facture->setText(QString::number(n));
    }
    ~Poste() {
        printing::styleState().Style_Choisi = -1;
        d.Format_A5 = false;
        dlg.reset();
        m->Operation_->Close();
    }
    db::Connection& c() { return db.conn(); }
    // The lines' rates the module kept, without the blank rows.
    QStringList taux() const {
        QStringList l;
        for (const QString& s : m->s7)
            if (!s.trimmed().isEmpty()) l << s;
        return l;
    }
};

} // namespace

class TestFactureLots : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Prints with `proc` into the preview and writes the preview's PDF; its text.
    QString imprimer(TData_Imprission& m, void (TData_Imprission::*proc)(), const QString& name,
                     int* pages = nullptr) {
        const QString pdf = m_dir.filePath(name + ".pdf");
        int vu = 0;
        {
            SurApercus apercu([&](report::ReportPreview* p) {
                ++vu;
                if (pages) *pages = p->report()->preparedPageCount();
                p->exportPdfTo(pdf);
            });
            (m.*proc)();
        }
        if (vu != 1) return QString("<%1 apercus>").arg(vu);
        return pdfText(pdf);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        os::setArgumentsForTest({"-selftest"});
        printing::registerModule();
    }

    // Every style keeps the VAT column in its place and prints each lot's own rate.
    void roadInvoiceOfLots_data() {
        QTest::addColumn<int>("style");
        for (int s = 0; s < printing::kNombreStyles; ++s)
            QTest::newRow(qPrintable(QString("style %1").arg(s))) << s;
    }
    void roadInvoiceOfLots() {
        QFETCH(int, style);
        Poste p;
        printing::styleState().Style_Choisi = style;
        int pages = 0;
        const QString pdf = imprimer(*p.m, &TData_Imprission::Imprimer_fact_route_proc,
                                     QString("route_%1").arg(style), &pages);
        QVERIFY(pages >= 1);
        QCOMPARE(printing::StyleApplique(*p.m->R_), style);
        QCOMPARE(p.taux(), QStringList({"19%", "0%"}));
        QVERIFY(colonneTvaEntre(*p.m->R_));
        QVERIFY2(texte(*p.m->R_, "TVA_xx").contains("239.50"), qPrintable(texte(*p.m->R_, "TVA_xx")));
        QVERIFY(texte(*p.m->R_, "TTC").contains("2 500.00"));
        // Printed: each line with its rate, the VAT and the total.
        const QStringList lignes = pdf.split('\n');
        int avecTaux = 0;
        for (const QString& l : lignes)
            if (l.contains("ST_L")) {
                QVERIFY2(l.contains(QRegularExpression("\\b(19|0)%")), qPrintable(l));
                ++avecTaux;
            }
        QCOMPARE(avecTaux, 2);
        QVERIFY2(pdf.contains("239.50"), qPrintable(pdf));
        QVERIFY(pdf.contains("2 500.00"));
    }

    // The special invoice takes the article's current rate on every line.
    void specialInvoiceAtTheArticleRate() {
        Poste p;
        p.c().exec("UPDATE Article SET Taxe_tva = 9 WHERE Ref = 'ST_L'");
        const QString pdf = imprimer(*p.m, &TData_Imprission::Imprimer_facture_speciale_proc, "speciale");
        QCOMPARE(p.taux(), QStringList({"9%", "9%"}));
        QCOMPARE(texte(*p.m->R_, "TVA_xx"), QString("206.42"));
        QCOMPARE(texte(*p.m->R_, "HT"), QString("2 293.58"));
        QCOMPARE(texte(*p.m->R_, "TTC"), QString("2 500.00"));
        QVERIFY2(pdf.contains("206.42") && pdf.contains("2 293.58"), qPrintable(pdf));
        QVERIFY(!pdf.contains("19%"));
        // The road invoice that follows is back on the lines' own rates.
        imprimer(*p.m, &TData_Imprission::Imprimer_fact_route_proc, "apres_speciale");
        QCOMPARE(p.taux(), QStringList({"19%", "0%"}));
    }

    // Choosing a style in the preview, by the program as by the keys, restyles the
    // report from its unstyled copy and keeps the choice for the user and the partner.
    void previewChooserKeepsTheChoice() {
        Poste p;
        p.c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES ('Autre', 0)");
        printing::styleState().Style_Choisi = 10;
        bool trouve = false, bandeau1 = true, bandeau2 = true;
        int pages1 = 0, pages2 = 0;
        QString erreurs;
        {
            SurApercus apercu([&](report::ReportPreview* pv) {
                QComboBox* combo = nullptr;
                (void)QTest::qWaitFor(
                    [&] { return (combo = pv->findChild<QComboBox*>("Choix_Style_Apercu")); }, 5000);
                trouve = combo != nullptr;
                if (!combo) return;
                report::Report* r = pv->report();
                combo->setCurrentIndex(1);
                pages1 = r->preparedPageCount();
                bandeau1 = r->findView("Style_Bandeau") != nullptr;
                combo->setCurrentIndex(2);
                pages2 = r->preparedPageCount();
                bandeau2 = r->findView("Style_Bandeau") != nullptr;
                for (const report::ReportError& e : r->errors)
                    erreurs += e.text;
            });
            p.m->Imprimer_fact_route_proc();
        }
        QVERIFY(trouve);
        QVERIFY(pages1 > 0 && bandeau1);
        QVERIFY(pages2 > 0 && !bandeau2);
        QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs));
        QCOMPARE(printing::StyleApplique(*p.m->R_), 2);
        QVERIFY(colonneTvaEntre(*p.m->R_));
        QCOMPARE(stored(p.c(), printing::kFormeStyle, "R_Facture_Route@Admin"), QString("2"));
        QCOMPARE(stored(p.c(), printing::kFormeStyle, "FC:C:1@Admin"), QString("2"));
        QCOMPARE(stored(p.c(), printing::kFormeStyle, "FC:C:1"), QString("2"));
        QCOMPARE(printing::Style_Document_Ou_Defaut("R_Facture_Route"), 2);
        // Another user sees none of the template's choice.
        QCOMPARE(p.c()
                     .scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Name_Grid = 'R_Facture_Route@Autre'")
                     .toInt(),
                 0);
    }

    // A style chosen in the preview of a second invoice restyles that invoice, not the
    // first one the working report printed.
    void previewRestylesTheDocumentPrinted() {
        Poste p;
        imprimer(*p.m, &TData_Imprission::Imprimer_fact_route_proc, "premiere");
        QVERIFY(texte(*p.m->R_, "TTC").contains("2 500.00"));
        const int autre = fixture::document(p.c(), "C", "F", 1);
        p.c().exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                   "Prix_Vente, Stocker, N_Lot, Peremp, Taxe_tva) VALUES "
                   "('C', 'F', :n, -1, 'ST_L', 1, 200, 500, 0, 'LL2', '2031-01-01', 19)",
                   {{"n", autre}});
        p.m->Operation_->Close();
        p.m->Preparer_Operation("C", "F", autre);
        p.m->Operation_->Open();
        p.dlg->Num_Facture->setText(QString::number(autre));
        const QString pdf = m_dir.filePath("seconde.pdf");
        bool choisi = false;
        {
            SurApercus apercu([&](report::ReportPreview* pv) {
                QComboBox* combo = nullptr;
                (void)QTest::qWaitFor(
                    [&] { return (combo = pv->findChild<QComboBox*>("Choix_Style_Apercu")); }, 5000);
                if (!combo) return;
                combo->setCurrentIndex(combo->currentIndex() == 3 ? 6 : 3);
                choisi = true;
                pv->exportPdfTo(pdf);
            });
            p.m->Imprimer_fact_route_proc();
        }
        QVERIFY(choisi);
        QCOMPARE(texte(*p.m->R_, "TTC"), QString("500.00"));
        QCOMPARE(texte(*p.m->R_, "TVA_xx"), QString("79.83"));
        const QString imprime = pdfText(pdf);
        QVERIFY2(imprime.contains("79.83") && !imprime.contains("2 500.00"), qPrintable(imprime));
    }

    // A road-invoice template of an older database, without the VAT column: read there,
    // copied here, set aside under _ANCIEN at the next print, which uses the built-in
    // template, scaled onto A5 when asked.
    void oldTemplateOfAnotherDatabase() {
        Poste p;
        TestDb ancienne(test::schemaTemplate());
        report::Report vieux;
        QVERIFY(vieux.loadFromXml(p.m->Modele(printing::kModeleFactureRoute)->toXml()));
        for (const char* n : {"Taxe_Tva", "L_Tva", "Vide_Tva"}) {
            const report::ObjectRef o = vieux.findObject(n);
            QVERIFY(o.band && o.view);
            QVERIFY(o.band->removeView(QString::fromLatin1(n)));
        }
        QVERIFY(!vieux.toXml().contains("[L_TVA]"));
        data::Imprission_Save(ancienne.conn(), printing::kModeleFactureRoute, vieux.toXml());

        // Found under its name whatever its case, read on a connection of its own.
        const std::optional<QString> base = printing::Base_Du_Serveur(p.c(), ancienne.name().toUpper());
        QCOMPARE(base, std::optional<QString>(ancienne.name()));
        QVERIFY(!printing::Base_Du_Serveur(p.c(), ancienne.name() + "_absente"));
        const auto modele = printing::Modele_Sans_TVA_Autre_Base(p.c(), *base, printing::kModeleFactureRoute);
        QVERIFY(modele);
        QCOMPARE(modele->Configuration, vieux.toXml());
        QCOMPARE(modele->Configuration_Dorigine, vieux.toXml());
        // This database's own template has the column: nothing to take from it.
        imprimer(*p.m, &TData_Imprission::Imprimer_fact_route_proc, "avant");
        QVERIFY(!printing::Modele_Sans_TVA_Autre_Base(p.c(), p.db.name(), printing::kModeleFactureRoute));
        for (const auto& page : p.m->R_->pages())
            QCOMPARE(page->printOnSheet, 0);

        printing::Copier_Modele(p.c(), printing::kModeleFactureRoute, *modele);
        QCOMPARE(stored(p.c(), "Impression", printing::kModeleFactureRoute), vieux.toXml());
        QVERIFY(data::TData1::Format_Au_Choix(printing::kModeleFactureRoute));
        QVERIFY(!data::TData1::Format_Au_Choix("R_Client_Ticket"));
        QVERIFY(!data::TData1::Format_Au_Choix("R_BARRE_CODE_Roul"));
        p.d.Format_A5 = true;
        int pages = 0;
        const QString pdf = imprimer(*p.m, &TData_Imprission::Imprimer_fact_route_proc, "ancien", &pages);
        QVERIFY(pages >= 1);
        QVERIFY(p.m->R_->pageCount() > 0);
        for (const auto& page : p.m->R_->pages()) {
            QCOMPARE(page->printMode, report::PrintMode::Scale);
            QCOMPARE(page->printOnSheet, 11);
        }
        QVERIFY(colonneTvaEntre(*p.m->R_));
        const report::Band* lignes = p.m->R_->findBand("MasterData1");
        QVERIFY(lignes && lignes->datasetName == "B_Operation_Lig");
        QCOMPARE(stored(p.c(), "Impression", printing::kModeleFactureRoute + "_ANCIEN"), vieux.toXml());
        QVERIFY(stored(p.c(), "Impression", printing::kModeleFactureRoute).contains("[L_TVA]"));
        QVERIFY2(pdf.contains("239.50") && pdf.contains("19%"), qPrintable(pdf));
        p.d.Format_A5 = false;
        imprimer(*p.m, &TData_Imprission::Imprimer_fact_route_proc, "apres");
        for (const auto& page : p.m->R_->pages())
            QCOMPARE(page->printOnSheet, 0);
    }
};

KORVEL_TEST_MAIN(TestFactureLots)
#include "tst_facture_lots.moc"
