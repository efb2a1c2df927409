// The grouped road invoice: its row lists and totals (blank rows, discounts, VAT and
// the stamp duty by the invoice's date), and the whole command of the document search
// as a user drives it on the real server, down to the PDF read back with pdftotext;
// a refusal or a cancelled dialog prints nothing, and nothing is ever written.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Nombres.h"
#include "documents/Module.h"
#include "documents/U_Facture_Route_Info.h"
#include "documents/U_Recherche_Operation.h"
#include "partners/Module.h"
#include "partners/U_Recherche_Fournisseur_Client.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Facture_Route_Groupee.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/printing/ImpressionFixture.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::documents::TF_Facture_Route_Info;
using korvel::documents::TF_Recherche_Operation;
using korvel::partners::TF_Recherche_Fournisseur_Client;
using korvel::printing::TData_Imprission;

namespace {

data::TLigne_Route_Groupee ligne(const QString& ref, const char* prix, const char* qte) {
    data::TLigne_Route_Groupee l;
    l.Ref = ref;
    l.Designation = "Article " + ref;
    l.Prix_Vente = Money::parse(QString::fromLatin1(prix));
    l.Qte = Money::parse(QString::fromLatin1(qte));
    l.Montant = l.Prix_Vente * l.Qte;
    return l;
}

void clickCell(ui::Grid* g, int row, Qt::KeyboardModifiers mod = {}) {
    QTableView* v = g->view();
    const int col = g->sourceColumn(g->column("G_OperationNum")->fieldName());
    const QRect r = v->visualRect(v->model()->index(g->shownRowOfDataset(row), col));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, mod, r.center());
}

// What the user does in each window of the command, and what each one showed.
struct Parcours {
    QString numero = "2026/00077";
    QDate date{2026, 3, 14};
    QString mode = "Espece";
    QString partenaire = "2  BETA NEGOCE";
    bool escapeInfo = false;   // Escape in the details dialog
    bool annulerChoix = false; // "Annuler" in the partner chooser
    QString pdf;               // where the preview is exported

    QString numeroPropose; // the number the details dialog opened with
    QDate datePropose;
    QStringList fenetres; // the windows shown, in order
    QString message;
    QString nomFichier;
    bool demandePdf = false;
};

// Answers the modal windows of the command as they come.
class Repondre : public QObject {
public:
    explicit Repondre(Parcours& p) : m_p(p) {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { tour(); });
        m_timer.start();
    }

private:
    void tour() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == m_dernier) return;
        m_dernier = w;
        if (auto* d = qobject_cast<TF_Facture_Route_Info*>(w)) {
            m_p.fenetres << "info";
            m_p.numeroPropose = d->Num_Facture->text();
            m_p.datePropose = d->Date_Facture->date();
            if (m_p.escapeInfo) return QTest::keyClick(d->Num_Facture, Qt::Key_Escape);
            d->Num_Facture->selectAll();
            QTest::keyClicks(d->Num_Facture, m_p.numero);
            d->Date_Facture->setDate(m_p.date);
            d->mode_reglement1->setCurrentIndex(d->mode_reglement1->findText(m_p.mode));
            QTest::mouseClick(d->Oui, Qt::LeftButton);
        } else if (auto* c = qobject_cast<TF_Recherche_Fournisseur_Client*>(w)) {
            m_p.fenetres << "partenaire";
            if (m_p.annulerChoix) return QTest::mouseClick(c->Annuler, Qt::LeftButton);
            QTRY_VERIFY(c->Fournisseur_Client->Active() && !c->Fournisseur_Client->isExecuting());
            QTest::keyClicks(c->Nom1->lineEdit(), m_p.partenaire);
            QTest::mouseClick(c->OK, Qt::LeftButton);
        } else if (auto* v = qobject_cast<report::ReportPreview*>(w)) {
            m_p.fenetres << "apercu";
            m_p.nomFichier = printing::Data_Imprission->Name_File_PDF;
            m_p.demandePdf = printing::Data_Imprission->SAVE_PDF;
            QVERIFY(v->exportPdfTo(m_p.pdf));
            v->reject();
        } else if (auto* m = qobject_cast<QMessageBox*>(w)) {
            m_p.fenetres << "message";
            m_p.message = ui::messageText(m);
            ui::answerMessageBox(m, QMessageBox::Ok);
        } else {
            m_p.fenetres << w->metaObject()->className();
            w->close();
        }
    }

    Parcours& m_p;
    QTimer m_timer;
    QPointer<QWidget> m_dernier;
};

int lignesContenant(const QString& texte, const QString& mot) {
    int n = 0;
    for (const QString& l : texte.split('\n'))
        if (l.contains(mot)) ++n;
    return n;
}

} // namespace

class TestFactureRouteGroupee : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Recherche_Operation> ouvrir() {
        TF_Recherche_Operation::PrepareMode(false);
        std::unique_ptr<QWidget> w(ui::createForm("TF_Recherche_Operation"));
        auto* f = qobject_cast<TF_Recherche_Operation*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->resize(1300, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<TF_Recherche_Operation>(f);
    }

    // Three validated invoices of client 1: A1 x 2 and A2 x 1 (discount 10), A1 x 3
    // (discount 5), A2 x 2; their own prices are not those of the road invoice. They are
    // dated a few seconds after today's midnight, so they stay today's whatever the hour.
    void semer() {
        db::Connection& c = m_db->conn();
        test::DocFixture doc(c);
        c.exec("UPDATE Societe_Parametres SET Taxe_Tva = 19, Reduction_Fact_Route = 80, Save_PDF = 0");
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Adresse, Code_Relation) VALUES "
               "('C', 1, 'ALPHA SARL', 'Blida', -1), ('C', 2, 'BETA NEGOCE', '5 rue des Oliviers, Oran', 7), "
               "('F', 7, 'GAMMA', '', 2)");
        doc.article("A1", "100", "50");
        doc.article("A2", "100", "120");
        c.exec("UPDATE Article SET Prix_01 = 100, Designation = 'Disjoncteur 40 A' WHERE Ref = 'A1'");
        c.exec("UPDATE Article SET Prix_01 = 250, Designation = 'Câble rigide 2,5 mm²' WHERE Ref = 'A2'");
        const QList<QList<test::Line>> lignes = {{{"A1", "2", "50", "111"}, {"A2", "1", "120", "333"}},
                                                 {{"A1", "3", "50", "111"}},
                                                 {{"A2", "2", "120", "333"}}};
        const QStringList remises = {"10", "5", "0"};
        for (int i = 0; i < 3; ++i) {
            const int n = doc.document("C", "F", lignes[i]);
            c.exec(
                "UPDATE Operation SET Code = 1, Remise = :r::numeric, Num_Fact = :nf, utilisateur = 'Admin', "
                "Date_Op = date_trunc('day', localtimestamp) + :j * interval '1 second' WHERE F_C = 'C' AND "
                "Op = 'F' AND Num = :n",
                {{"r", remises[i]},
                 {"nf", QString("2026/%1").arg(n, 5, 10, QChar('0'))},
                 {"j", i + 1},
                 {"n", n}});
            doc.validate("C", "F", n);
        }
    }

    QString etat() {
        return m_db->conn()
            .scalar("SELECT string_agg(Op || Num || ':' || Valide || ':' || coalesce(Remise, 0)::text, ' ' "
                    "ORDER BY Op, Num) || ' routes ' || (SELECT count(*) FROM Facture_Route) FROM Operation")
            .toString();
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        partners::registerModule();
        printing::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        Data1->B_Clients = Data1->B_Fournisseurs = true;
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void lignes_data() {
        QTest::addColumn<int>("articles");
        QTest::addColumn<int>("rangees");
        QTest::newRow("3 articles") << 3 << 26;
        QTest::newRow("25 articles") << 25 << 26;
        QTest::newRow("26 articles") << 26 << 26;
        QTest::newRow("30 articles") << 30 << 30;
    }
    // Up to 25 articles the rows are padded with blanks to 26; beyond, one row each.
    void lignes() {
        QFETCH(int, articles);
        QFETCH(int, rangees);
        data::TFacture_Route_Groupee f;
        for (int i = 1; i <= articles; ++i)
            f.lignes << ligne(QString("R%1").arg(i), "10.50", "2");
        printing::TFactureContexte ctx;
        const printing::TFactureTotaux t =
            printing::Calculer_Facture_Route_Groupee(ctx, f, Money::fromInt(19));
        for (const QStringList* l : {&ctx.s1, &ctx.s2, &ctx.s3, &ctx.s4, &ctx.s5, &ctx.s6})
            QCOMPARE(l->size(), rangees);
        QCOMPARE(ctx.s1.first(), QString("1"));
        QCOMPARE(ctx.s2.at(articles - 1), QString("R%1").arg(articles));
        QCOMPARE(ctx.s5.first(), QString("2"));
        QVERIFY(ctx.s4.first().contains("10.50"));
        QVERIFY(ctx.s6.first().contains("21.00"));
        QCOMPARE(int(std::count(ctx.s2.cbegin(), ctx.s2.cend(), QString(" "))), rangees - articles);
        QCOMPARE(t.HT, Money::parse("21") * Money::fromInt(articles));
    }

    // The road-invoice template's line band reads the row lists for a grouped invoice; a
    // cell reading the document's lines prints nothing; a template already on the lists
    // is left as it is.
    void modele() {
        using namespace korvel::report;
        Report r;
        Page* page = r.addPage(std::make_unique<Page>("Page1"));
        Band* lignes = page->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
        lignes->datasetName = "b_operation_lig";
        Band* vide = page->addBand(std::make_unique<Band>(BandKind::MasterData, "DetailData_Vide"));
        vide->datasetName = "StringDS";
        Band* titre = page->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
        const auto memo = [&r](Band* b, const char* nom, const char* texte) {
            r.createView(b, ViewKind::Memo, nom)->Text = texte;
        };
        memo(lignes, "num", "[Line#]");
        memo(lignes, "Ref", "[B_Operation_Lig.\"Ref\"]");
        memo(lignes, "Desination", "[B_Operation_Lig.\"Designation\"]");
        memo(lignes, "Qte", "[B_Operation_Lig.\"Qte\"]");
        memo(lignes, "Prix_Vente", "[L_Prix]");
        memo(lignes, "Taxe_Tva", "[L_TVA]");
        memo(lignes, "Montant", "[L_Montant]");
        memo(lignes, "Marque", "[B_Operation_Lig.\"Marque\"]");
        memo(lignes, "Libelle", "Pièce");
        memo(titre, "Client", "[B_Operation_Lig.\"Ref\"]");
        printing::Adapter_Modele_Groupe(r);
        QCOMPARE(lignes->datasetName, QString("StringDS"));
        QVERIFY(lignes->Visible);
        QVERIFY(!vide->Visible);
        QStringList textes;
        for (const char* n : {"num", "Ref", "Desination", "Qte", "Prix_Vente", "Taxe_Tva", "Montant",
                              "Marque", "Libelle", "Client"})
            textes << r.findView(QString::fromLatin1(n))->Text;
        QCOMPARE(textes,
                 (QStringList{"[num]", "[Ref]", "[Desination]", "[QTE]", "[Prix_Vente]", "[Taxe_Tva]",
                              "[Montant]", "", QString::fromUtf8("Pièce"), "[B_Operation_Lig.\"Ref\"]"}));
        // Once on the lists, a second pass changes nothing.
        vide->Visible = true;
        printing::Adapter_Modele_Groupe(r);
        QVERIFY(vide->Visible);
        QCOMPARE(r.findView("Ref")->Text, QString("[Ref]"));
    }

    void totaux_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<int>("taux");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("tva");
        QTest::addColumn<QString>("timbre");
        QTest::addColumn<QString>("ttc");
        // 1 000 - 15 = 985; VAT 19 % = 187.15; base 1 172.15.
        QTest::newRow("cash, 2024: under 20") << "Espece" << QDate(2024, 12, 31) << "1000" << 19 << "15"
                                              << "187.15"
                                              << "0"
                                              << "1172.15";
        // A base of 1 850: 18.50 goes to the even 18, under 20.
        QTest::newRow("cash, 2024: 1 850 base") << "Espece" << QDate(2024, 12, 31) << "1850" << 0 << "0"
                                                << "0"
                                                << "0"
                                                << "1850";
        // 5 000 base: 5 950 with VAT, 59.50 goes to the even 60.
        QTest::newRow("cash, 2024: half to even") << "Espece" << QDate(2024, 12, 31) << "5000" << 19 << "0"
                                                  << "950"
                                                  << "60"
                                                  << "6010";
        // From 2025 the duty of the base: 1 % of 1 172.15 = 11.72, 12 units.
        QTest::newRow("cash, 2025 rule") << "Espece" << QDate(2025, 1, 1) << "1000" << 19 << "15"
                                         << "187.15"
                                         << "12"
                                         << "1184.15";
        QTest::newRow("cheque") << "Cheque" << QDate(2026, 3, 14) << "5000" << 19 << "0"
                                << "950"
                                << "0"
                                << "5950";
        QTest::newRow("cash with a trailing mark") << "Espece_" << QDate(2024, 6, 1) << "5000" << 19 << "0"
                                                   << "950"
                                                   << "0"
                                                   << "5950";
    }
    void totaux() {
        QFETCH(QString, mode);
        QFETCH(QDate, date);
        QFETCH(QString, prix);
        QFETCH(int, taux);
        QFETCH(QString, remise);
        QFETCH(QString, tva);
        QFETCH(QString, timbre);
        QFETCH(QString, ttc);
        data::TFacture_Route_Groupee f;
        f.lignes << ligne("A", qPrintable(prix), "1");
        f.Remise = Money::parse(remise);
        f.Mode_Reglement = mode;
        f.Date_Facture = date;
        printing::TFactureContexte ctx;
        const printing::TFactureTotaux t =
            printing::Calculer_Facture_Route_Groupee(ctx, f, Money::fromInt(taux));
        QCOMPARE(t.HT, Money::parse(prix));
        QCOMPARE(t.Remise, Money::parse(remise));
        QCOMPARE(t.TVA, Money::parse(tva));
        QCOMPARE(t.Timbre, Money::parse(timbre));
        QCOMPARE(t.Total, Money::parse(ttc));
        QCOMPARE(t.TVA_nom, QString("TVA %1%").arg(taux));
    }

    // Three invoices selected and grouped: one invoice of the summed articles at 80 % of
    // their first price, for the partner chosen (one linked to a supplier is offered too),
    // read back from the PDF; nothing written.
    void imprimee() {
        semer();
        const QString avant = etat();
        auto f = ouvrir();
        QVERIFY(f);
        QTRY_VERIFY(f->Operation->Active() && !f->Operation->isExecuting());
        QCOMPARE(f->Operation->RecordCount(), 3);
        clickCell(f->G1, 0);
        clickCell(f->G1, 1, Qt::ControlModifier);
        clickCell(f->G1, 2, Qt::ControlModifier);
        QCOMPARE(f->numerosSelectionnes().size(), 3);
        const QString numFactCourant = f->Operation->FieldByName("Num_Fact")->AsString();
        const QDate dateCourante = f->Operation->FieldByName("Date_Op")->AsDateTime().date();

        Parcours p;
        QTemporaryDir tmp;
        p.pdf = tmp.filePath("groupee.pdf");
        {
            Repondre r(p);
            QTest::mouseClick(f->B_Grouper_Route, Qt::LeftButton);
        }
        QCOMPARE(p.fenetres, (QStringList{"info", "partenaire", "apercu"}));
        QCOMPARE(p.numeroPropose, numFactCourant);
        QCOMPARE(p.datePropose, dateCourante);
        QCOMPARE(p.nomFichier, QString("Facture_Route 2026/00077_BETA NEGOCE"));
        QVERIFY(p.demandePdf);
        TData_Imprission* m = printing::Data_Imprission;
        QVERIFY(m);
        QCOMPARE(m->cas, 1);
        QCOMPARE(m->R_->findDataset("StringDS")->recordCount(), 26);
        QCOMPARE(m->s2.mid(0, 3), (QStringList{"A1", "A2", " "}));
        // The partner band reads the module's own partner again.
        QCOMPARE(m->B_Fournisseur_Client->dataset(), m->Fournisseur_Client_);

        const QString texte = test::pdfText(p.pdf);
        QVERIFY2(texte.contains(QString::fromUtf8("FACTURE N° : 2026/00077")), qPrintable(texte));
        QVERIFY(texte.contains("14/03/2026"));
        QVERIFY(texte.contains(QStringLiteral("Mode Règlement : Espece")));
        QVERIFY(texte.contains("BETA NEGOCE"));
        QVERIFY(texte.contains("5 rue des Oliviers, Oran"));
        QVERIFY(!texte.contains("ALPHA SARL"));
        // One row per article: A1 5 x 80.00 = 400.00, A2 3 x 200.00 = 600.00.
        QCOMPARE(lignesContenant(texte, "Disjoncteur 40 A"), 1);
        QCOMPARE(lignesContenant(texte, QString::fromUtf8("Câble rigide 2,5 mm²")), 1);
        const QString a1 = texte.split('\n').filter("Disjoncteur 40 A").value(0);
        const QString a2 = texte.split('\n').filter(QString::fromUtf8("Câble rigide")).value(0);
        QVERIFY2(a1.contains(QRegularExpression("\\b5\\s+80\\.00\\s+19%\\s+400\\.00")), qPrintable(a1));
        QVERIFY2(a2.contains(QRegularExpression("\\b3\\s+200\\.00\\s+19%\\s+600\\.00")), qPrintable(a2));
        QVERIFY(!texte.contains("111.00") && !texte.contains("333.00"));
        // HT 1 000, discounts 15, VAT 19 % of 985; the stamp of 2026 is 1 % of 1 172.15.
        QVERIFY(texte.contains("1 000.00"));
        QVERIFY(texte.contains("15.00"));
        QVERIFY(texte.contains("187.15"));
        QVERIFY(texte.contains("TVA 19%"));
        QVERIFY(texte.contains("12.00"));
        QVERIFY(texte.contains("1 184.15"));
        const QString mots = data::AmountToFrenchWords(Money::parse("1184.15"), " Dinars");
        QVERIFY2(texte.simplified().contains(mots.simplified()), qPrintable(mots));
        QCOMPARE(etat(), avant);
    }

    void refus_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QStringList>("fenetres");
        QTest::newRow("one not validated") << "non valide" << QStringList{"message"};
        QTest::newRow("Escape in the details") << "escape" << QStringList{"info"};
        QTest::newRow("partner chooser cancelled") << "annuler" << QStringList{"info", "partenaire"};
    }
    // A refusal or a dialog left prints nothing and writes nothing.
    void refus() {
        QFETCH(QString, cas);
        QFETCH(QStringList, fenetres);
        semer();
        if (cas == "non valide")
            m_db->conn().exec("UPDATE Operation SET Valide = 0 WHERE F_C = 'C' AND Op = 'F' AND Num = 2");
        const QString avant = etat();
        auto f = ouvrir();
        QVERIFY(f);
        QTRY_VERIFY(f->Operation->Active() && !f->Operation->isExecuting());
        for (int r = 0; r < f->Operation->RecordCount(); ++r)
            clickCell(f->G1, r, r == 0 ? Qt::NoModifier : Qt::ControlModifier);
        Parcours p;
        p.escapeInfo = cas == "escape";
        p.annulerChoix = cas == "annuler";
        QTemporaryDir tmp;
        p.pdf = tmp.filePath("refus.pdf");
        {
            Repondre r(p);
            QTest::mouseClick(f->B_Grouper_Route, Qt::LeftButton);
        }
        QCOMPARE(p.fenetres, fenetres);
        if (cas == "non valide") QCOMPARE(p.message, QString("La Facture N° : 2 N'est Pas Valider"));
        QVERIFY(!QFile::exists(p.pdf));
        QCOMPARE(etat(), avant);
    }
};

KORVEL_TEST_MAIN(TestFactureRouteGroupee)
#include "tst_facture_route_groupee.moc"
