// The print module against the real schema: its datasets and their computed columns,
// the open/close cascade, the credit check, the print menus and procedures, the
// preview's buttons, the road-invoice numbering and the automatic PDF copy.
#include "data/U_Data1_Impression.h"
#include "data/U_Impression_Module.h"
#include "data/U_Layouts.h"
#include "platform/db/Transaction.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/Designer.h"
#include "platform/report/ReportPreview.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Data_Imprission_Regles.h"
#include "printing/U_Impression_Sure.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Style_Impression.h"
#include "tests/printing/DataImprissionFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SurModal.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <atomic>
#include <thread>

using namespace korvel;
using korvel::printing::TData_Imprission;
using korvel::test::TestDb;

namespace {

// While it lives, on the next preview: `act`, then the preview closes.
class SurApercu : public test::SurModal {
public:
    explicit SurApercu(std::function<void(report::ReportPreview*)> act)
        : test::SurModal([act](QWidget* w) {
              auto* p = qobject_cast<report::ReportPreview*>(w);
              if (!p) return false;
              act(p);
              if (p->isVisible()) p->reject();
              return true;
          }) {}
};

bool visible(report::ReportPreview* p, const QString& name) {
    auto* b = p->findChild<QToolButton*>(name);
    return b && b->isVisibleTo(p);
}

struct Poste {
    TestDb db{test::schemaTemplate()};
    data::TData1 d;
    std::unique_ptr<TData_Imprission> m;
    Poste() {
        fixture::connectTo(d, db);
        m = std::make_unique<TData_Imprission>();
    }
    db::Connection& c() { return db.conn(); }
};

QString texte(db::Dataset* ds, const char* f) {
    return ds->FieldByName(QString::fromLatin1(f))->AsString();
}

} // namespace

class TestDataImprission : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        os::setArgumentsForTest({"-selftest"});
        printing::registerModule();
    }

    void cascade() {
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        fixture::article(p.c(), "A1", "5");
        const int n = fixture::document(p.c(), "C", "F", 1);
        fixture::ligne(p.c(), "C", "F", n, "A1", "1", "100");
        TData_Imprission& m = *p.m;
        QCOMPARE(data::Data_Imprission_Lien(), static_cast<data::IData_Imprission*>(&m));
        m.Preparer_Operation("C", "F", n);
        QCOMPARE(p.d.Mail_F_C, QString("C"));
        for (db::Dataset* ds :
             {m.Operation_, m.Operation_Lig_, m.Fournisseur_Client_, m.Facture_Route_Existe})
            QVERIFY(!ds->Active());
        m.Operation_->Open();
        QVERIFY(m.Facture_Route_Existe->Active());
        QVERIFY(m.Fournisseur_Client_->Active());
        QVERIFY(m.Operation_Lig_->Active());
        QCOMPARE(texte(m.Operation_, "Nom"), QString("ALI"));
        QCOMPARE(texte(m.Fournisseur_Client_, "Nom"), QString("ALI"));
        QCOMPARE(m.Operation_Lig_->RecordCount(), 1);
        QCOMPARE(printing::styleState().Partenaire_F_C, QString("C"));
        QCOMPARE(printing::styleState().Partenaire_Code, 1);
        m.Operation_->Close();
        QVERIFY(!m.Fournisseur_Client_->Active());
        QVERIFY(!m.Operation_Lig_->Active());
        QVERIFY(printing::styleState().Partenaire_F_C.isEmpty());
        // Selecting another document closes the lines the caller opened.
        m.Operation_->Open();
        m.Preparer_Operation("C", "F", n + 1);
        QVERIFY(!m.Operation_->Active());
        QVERIFY(!m.Operation_Lig_->Active());
    }

    void lineColumns() {
        Poste p;
        auto& c = p.c();
        fixture::partenaire(c, "C", 1, "ALI", "0");
        fixture::partenaire(c, "F", 1, "FOUR", "0");
        fixture::article(c, "A1", "5", "2");
        fixture::article(c, "A2", "10");
        const int n = fixture::document(c, "C", "F", 1);
        fixture::ligne(c, "C", "F", n, "A1", "10", "100");
        c.exec("UPDATE Operation SET Remise = 100 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", n}});
        // Not yet accepted: this invoice and another one; not counted: an accepted
        // line, an order and the supplier side.
        const int n2 = fixture::document(c, "C", "F", 1);
        fixture::ligne(c, "C", "F", n2, "A1", "2", "100");
        fixture::ligne(c, "C", "F", n2, "A2", "1", "50");
        const int n3 = fixture::document(c, "C", "F", 1);
        fixture::ligne(c, "C", "F", n3, "A1", "7", "100", 1);
        const int cc = fixture::document(c, "C", "C", 1);
        fixture::ligne(c, "C", "C", cc, "A1", "4", "100");
        const int ff = fixture::document(c, "F", "F", 1);
        fixture::ligne(c, "F", "F", ff, "A1", "6", "100");
        // Returns of this invoice: only the accepted client one counts.
        const int ca = fixture::document(c, "C", "A", 1);
        fixture::ligne(c, "C", "A", ca, "A1", "3", "100", 1, n);
        const int ca2 = fixture::document(c, "C", "A", 1);
        fixture::ligne(c, "C", "A", ca2, "A1", "4", "100", 0, n);
        fixture::ligne(c, "C", "A", ca2, "A2", "1", "100", 1, n);
        const int ca3 = fixture::document(c, "C", "A", 1);
        fixture::ligne(c, "C", "A", ca3, "A1", "1", "100", 1, n + 100);
        const int fa = fixture::document(c, "F", "A", 1);
        fixture::ligne(c, "F", "A", fa, "A1", "5", "100", 1, n);

        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        db::Dataset* l = m.Operation_Lig_;
        QCOMPARE(l->RecordCount(), 1);
        QCOMPARE(texte(l, "Designation"), QString("Article A1"));
        QCOMPARE(l->FieldByName("Qte_Retour")->AsMoney(), Money::parse("3"));
        QCOMPARE(l->FieldByName("Qte_Non_Valide")->AsMoney(), Money::parse("12"));
        QCOMPARE(texte(l, "Prix_Vente_R"), QString("90.0000"));
        QCOMPARE(l->FieldByName("Stock_AV")->AsInteger(), -1);
        QCOMPARE(l->FieldByName("Poid")->AsMoney(), Money::parse("20"));
        QCOMPARE(l->FieldByName("Qte_Stock")->AsMoney(), Money::parse("5"));

        m.Preparer_Operation("C", "F", n2);
        m.Operation_->Open();
        QVERIFY(l->Locate("Ref", {"A2"}));
        QCOMPARE(l->FieldByName("Stock_AV")->AsInteger(), 1);
        QCOMPARE(l->FieldByName("Qte_Retour")->AsMoney(), Money());
        QCOMPARE(l->FieldByName("Qte_Non_Valide")->AsMoney(), Money::parse("1"));
        // No discount: the sale price as it is.
        QCOMPARE(texte(l, "Prix_Vente_R"), QString("50.0000"));
        m.Operation_->Close();
    }

    void partnerCredit_data() {
        QTest::addColumn<QString>("solde");
        QTest::addColumn<int>("relation");
        QTest::addColumn<QString>("soldeRelation");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("creditRelation");
        QTest::addColumn<QString>("resultat");
        QTest::newRow("sans contrepartie") << "500" << -1 << ""
                                           << "500"
                                           << "0"
                                           << "500";
        QTest::newRow("contrepartie moindre") << "500" << 7 << "200"
                                              << "500"
                                              << "200"
                                              << "300";
        QTest::newRow("contrepartie plus forte") << "100" << 8 << "300"
                                                 << "100"
                                                 << "300"
                                                 << "0";
        QTest::newRow("contrepartie absente") << "-40" << 9 << ""
                                              << "-40"
                                              << "0"
                                              << "0";
    }
    void partnerCredit() {
        QFETCH(QString, solde);
        QFETCH(int, relation);
        QFETCH(QString, soldeRelation);
        QFETCH(QString, credit);
        QFETCH(QString, creditRelation);
        QFETCH(QString, resultat);
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", solde, "0", relation);
        if (!soldeRelation.isEmpty()) fixture::partenaire(p.c(), "F", relation, "ALI FOUR", soldeRelation);
        const int n = fixture::document(p.c(), "C", "F", 1);
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        db::Dataset* fc = m.Fournisseur_Client_;
        QCOMPARE(fc->FieldByName("Credit")->AsMoney(), Money::parse(credit));
        QCOMPARE(fc->FieldByName("Credit_Relation")->AsMoney(), Money::parse(creditRelation));
        QCOMPARE(fc->FieldByName("Credit_Resultat")->AsMoney(), Money::parse(resultat));
        QCOMPARE(fc->FieldByName("Activite_1")->Value(), fc->FieldByName("Activite")->Value());
        // Not validated: no new balance; the whole debt is the partner's.
        QCOMPARE(m.Operation_->FieldByName("Nouveau_Solde")->AsMoney(), Money());
    }

    void creditCheck_data() {
        QTest::addColumn<QString>("soldeMax");
        QTest::addColumn<QString>("soldeInitial");
        QTest::addColumn<bool>("valider");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("sans limite") << "0"
                                     << "50000" << true << true;
        QTest::newRow("limite atteinte") << "1000.00"
                                         << "900.00" << true << true;
        QTest::newRow("limite depassee") << "1000.00"
                                         << "900.01" << true << false;
        QTest::newRow("non validee") << "1000.00"
                                     << "5000" << false << true;
    }
    void creditCheck() {
        QFETCH(QString, soldeMax);
        QFETCH(QString, soldeInitial);
        QFETCH(bool, valider);
        QFETCH(bool, imprime);
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", soldeInitial, soldeMax);
        fixture::article(p.c(), "A1", "50");
        const int n = fixture::document(p.c(), "C", "F", 1);
        fixture::ligne(p.c(), "C", "F", n, "A1", "1", "100");
        if (valider) p.d.Validation("C", "F", n);
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        test::BoxWatcher boxes;
        QCOMPARE(m.Verifier_Solde_Max(), imprime);
        QCOMPARE(boxes.count, imprime ? 0 : 1);
        if (!imprime) QCOMPARE(boxes.text, QString::fromUtf8("Solde Max Dépassé 1 000.00"));
    }

    // "Imprimer" of a client invoice: the print options dialog offers the layouts of
    // the code; "BL" runs the credit check, then prints.
    void creditCheckThroughDialog_data() {
        QTest::addColumn<QString>("soldeInitial");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("limite atteinte") << "900.00" << true;
        QTest::newRow("limite depassee") << "900.01" << false;
    }
    void creditCheckThroughDialog() {
        QFETCH(QString, soldeInitial);
        QFETCH(bool, imprime);
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", soldeInitial, "1000.00");
        fixture::article(p.c(), "A1", "50");
        const int n = fixture::document(p.c(), "C", "F", 1);
        fixture::ligne(p.c(), "C", "F", n, "A1", "1", "100");
        p.d.Validation("C", "F", n);
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        bool previewed = false;
        QStringList choix;
        test::BoxWatcher boxes;
        test::SurModal modal([&](QWidget* w) {
            if (auto* pv = qobject_cast<report::ReportPreview*>(w)) {
                previewed = p.d.Imprission_Name == "R_Client_F";
                pv->reject();
                return true;
            }
            auto* dlg = qobject_cast<printing::TF_Imprimer*>(w);
            if (!dlg || !choix.isEmpty()) return false;
            choix = dlg->ss->Items();
            QTest::mouseClick(dlg->ss->button(0), Qt::LeftButton);
            // To the preview rather than the printer.
            QTest::mouseClick(dlg->Imprimer_Direct, Qt::LeftButton, {},
                              QPoint(6, dlg->Imprimer_Direct->height() / 2));
            QTest::mouseClick(dlg->Valider, Qt::LeftButton);
            return false;
        });
        QAction* imprimer = TData_Imprission::Item(m.Popup_CF, "Imprimer");
        imprimer->trigger();
        QCOMPARE(choix.mid(0, 7),
                 (QStringList{"BL", "BL Sans Solde", "BL Son Ref", QString::fromUtf8("Déstockage"),
                              "Facture Route", "Bon de Commande", "Facture"}));
        QCOMPARE(previewed, imprime);
        QCOMPARE(boxes.count, imprime ? 0 : 1);
        QVERIFY(!printing::TData_Imprission::Dialogue_Imprimer());
        if (!imprime) QCOMPARE(boxes.text, QString::fromUtf8("Solde Max Dépassé 1 000.00"));
        QVERIFY(!m.Operation_->Active());
        QVERIFY(!m.Operation_Lig_->Active());
    }

    void menus_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("items"); // caption=visible, in order
        QTest::newRow("CF")
            << "CF"
            << "Imprimer=1|Ticket=1|Imprimer BL=0|Imprimer BL Son Solde=0|Imprimer Facture Son Ref=0|"
               "Imprimer Déstockage=0|Imprimer Facture Route=0|Imprimer Commande=0|Imprimer Facture=0";
        QTest::newRow("CA") << "CA"
                            << "Imprimer=1|Imprimer Facture=0|Imprimer Déstockage=0";
        QTest::newRow("CC") << "CC"
                            << "Imprimer=1|Imprimer Facture=0";
        QTest::newRow("CP") << "CP"
                            << "Imprimer=1|Imprimer Facture=0";
        QTest::newRow("CV") << "CV"
                            << "Imprimer=1";
        QTest::newRow("FV") << "FV"
                            << "Imprimer=1";
        QTest::newRow("FF")
            << "FF"
            << "Imprimer=1|Imprimer Facture=0|Imprimer Facture Son Ref=0|Imprimer Déstockage=0|"
               "Imprimer Facture Route=0";
        QTest::newRow("FA") << "FA"
                            << "Imprimer=1|Imprimer Facture=0";
        QTest::newRow("FC") << "FC"
                            << "Imprimer=1|Imprimer Facture=0";
    }
    void menus() {
        QFETCH(QString, code);
        QFETCH(QString, items);
        Poste p;
        QMenu* menu = p.m->Popup(code);
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), "Popup_" + code);
        QStringList got;
        for (QAction* a : menu->actions())
            got << a->text() + "=" + (a->isVisible() ? "1" : "0");
        QCOMPARE(got.join('|'), items);
        QVERIFY(!p.m->Popup("XX"));
    }

    // A hidden item prints its layout at once, into the preview, with the QR text and
    // the document's data; the stored template is seeded from the built-in one.
    void hiddenItemPrints() {
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        fixture::article(p.c(), "A1", "50");
        const int n = fixture::document(p.c(), "C", "F", 1);
        fixture::ligne(p.c(), "C", "F", n, "A1", "2", "100");
        p.c().exec("UPDATE Operation SET Versement = 50 WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                   {{"n", n}});
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        const QString numFact = texte(m.Operation_, "Num_Fact");
        QVERIFY(!numFact.isEmpty());
        QStringList pages;
        SurApercu apercu([&](report::ReportPreview* pv) {
            for (const auto& item : pv->report()->prepared().pages[0].items)
                pages << item.Text;
        });
        QAction* bl = TData_Imprission::Item(m.Popup_CF, "Imprimer BL");
        QVERIFY(bl);
        bl->trigger();
        QCOMPARE(p.d.Imprission_Name, QString("R_Client_F"));
        const QString imprime = pages.join('\n');
        QVERIFY2(imprime.contains("ALI"), qPrintable(imprime));
        QVERIFY(pages.contains("A1"));
        QVERIFY(imprime.contains(numFact));
        const report::View* qr = m.R_->findView("QR1");
        QVERIFY(qr);
        QVERIFY(qr->Text.startsWith(printing::format1(QString::fromUtf8("N° Facture  : ") + numFact)));
        QVERIFY(qr->Text.contains("Versement  : 50.00"));
        QVERIFY(m.SAVE_PDF == false); // the preview's closing ends the request
        QCOMPARE(p.c()
                     .scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Impression' AND "
                             "Name_Grid = 'R_Client_F'")
                     .toInt(),
                 1);
        QVERIFY(!m.Imprimer("Inconnue"));
    }

    void previewButtons_data() {
        QTest::addColumn<bool>("designer");
        QTest::addColumn<bool>("restor");
        QTest::newRow("sans droits") << false << false;
        QTest::newRow("avec droits") << true << true;
    }
    void previewButtons() {
        QFETCH(bool, designer);
        QFETCH(bool, restor);
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        const int n = fixture::document(p.c(), "C", "V", 1);
        p.d.Imprimer_Designer = designer;
        p.d.Imprimer_Restor = restor;
        p.d.Format_A5 = false;
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "V", n);
        QMap<QString, bool> seen;
        bool a5Scaled = false;
        bool ordre = false;
        SurApercu apercu([&](report::ReportPreview* pv) {
            for (const char* b : {"B_Designer", "B_Restaurer", "B_A4", "B_A5", "B_Envoyer", "B_Envoyer_Mail",
                                  "B_SMS", "B_Imprimante_2", "B_Imprimante_1", "B_Ticket"})
                seen[b] = visible(pv, b);
            // The preview's own buttons come first.
            const auto position = [pv](const char* name) {
                const QList<QAction*> acts = pv->toolBar()->actions();
                for (int i = 0; i < acts.size(); ++i)
                    if (QWidget* w = pv->toolBar()->widgetForAction(acts[i]); w && w->objectName() == name)
                        return i;
                return -1;
            };
            ordre = position("B_Imprimer") >= 0 && position("B_Dernier") < position("B_Designer") &&
                    position("B_Designer") < position("B_Restaurer") &&
                    position("B_A5") < position("B_Imprimante_2") &&
                    position("B_Imprimante_2") < position("B_Imprimante_1") &&
                    position("B_Imprimante_1") < position("B_Ticket");
            QTest::mouseClick(pv->findChild<QToolButton*>("B_A5"), Qt::LeftButton);
            a5Scaled = pv->report()->prepared().pages[0].printMode == report::PrintMode::Scale;
        });
        m.Imprimer_Facture_CVClick();
        QCOMPARE(seen["B_Designer"], designer);
        QCOMPARE(seen["B_Restaurer"], restor);
        QVERIFY(seen["B_A4"] && seen["B_A5"]);
        QVERIFY(seen["B_Envoyer"]);
        QVERIFY(!seen["B_Envoyer_Mail"]);
        QVERIFY(!seen["B_SMS"]);
        QVERIFY(seen["B_Imprimante_1"] && seen["B_Imprimante_2"] && seen["B_Ticket"]);
        QVERIFY(p.d.Format_A5);
        QVERIFY(a5Scaled);
        QVERIFY(ordre);
        QVERIFY(!m.Operation_->Active());
    }

    // The preview's "Designer" button closes the preview and opens the designer on R;
    // its save stores the designed template under the template in use.
    void designerButtonOpensTheDesigner() {
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        const int n = fixture::document(p.c(), "C", "V", 1);
        p.d.Imprimer_Designer = true;
        p.m->Preparer_Operation("C", "V", n);
        QString designe;
        bool previewClosed = false;
        bool clique = false;
        test::BoxWatcher boxes;
        test::SurModal modal([&](QWidget* w) {
            if (auto* pv = qobject_cast<report::ReportPreview*>(w)) {
                // Clicked from its own event: the designer's modal loop must not run
                // inside this timer's.
                if (!clique) {
                    clique = true;
                    QToolButton* b = pv->findChild<QToolButton*>("B_Designer");
                    QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
                }
                return false;
            }
            auto* d = qobject_cast<report::Designer*>(w);
            if (!d) return false;
            // One list: the ends of two copies would bound nothing.
            const QWidgetList tops = QApplication::topLevelWidgets();
            previewClosed =
                !tops.contains(nullptr) && std::none_of(tops.cbegin(), tops.cend(), [](QWidget* t) {
                    return qobject_cast<report::ReportPreview*>(t) && t->isVisible();
                });
            designe = d->templateName();
            d->SaveClick();
            d->reject();
            return true;
        });
        p.m->Imprimer_Facture_CVClick();
        QCOMPARE(designe, QString("R_Bon_Versement"));
        QVERIFY(previewClosed);
        // Saved as the template in use, with the designer's text, and said so.
        const std::optional<QString> stored = data::Imprission_Load(p.d.C1, "R_Bon_Versement", false);
        QVERIFY(stored);
        QCOMPARE(*stored, p.m->R_->toXml());
        QVERIFY(boxes.count >= 1);
    }

    void roadInvoiceOnce() {
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        p.c().execSimple("UPDATE Societe_Parametres SET Taxe_Tva = 19, Reduction_Fact_Route = 80");
        const int n1 = fixture::document(p.c(), "C", "F", 1);
        const int n2 = fixture::document(p.c(), "C", "F", 1);
        TData_Imprission& m = *p.m;
        const auto numero = [&](int n) {
            m.Preparer_Operation("C", "F", n);
            m.Demander_PDF("Facture_Route_x");
            m.Date_Facture_Route = QDate(2025, 3, 1);
            m.Date_Facture_Mode_reg = "Cheque";
            m.Numeroter_Facture_Route();
        };
        numero(n1);
        numero(n1);
        numero(n2);
        const db::Result r = p.c().exec("SELECT Num, Annee, Num_Fact_Route, Taxe_Tva, Reduction_Fact_Route, "
                                        "Mode_Reglement, Date_F FROM Facture_Route ORDER BY Num");
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, 0).toInt(), n1);
        QCOMPARE(r.value(0, 2).toInt(), 1);
        QCOMPARE(r.value(1, 2).toInt(), 2);
        QCOMPARE(r.value(0, 1).toInt(), 2025);
        QCOMPARE(Money::fromVariant(r.value(0, 3)), Money::parse("19"));
        QCOMPARE(Money::fromVariant(r.value(0, 4)), Money::parse("80"));
        QCOMPARE(r.value(0, 5).toString(), QString("Cheque"));
        QCOMPARE(r.value(0, 6).toDate(), QDate(2025, 3, 1));
        // Not a road invoice, or not a client invoice: no row.
        const int n3 = fixture::document(p.c(), "C", "F", 1);
        m.Preparer_Operation("C", "F", n3);
        m.Demander_PDF("Facture_Vente_x");
        m.Numeroter_Facture_Route();
        const int f = fixture::document(p.c(), "F", "F", 1);
        m.Preparer_Operation("F", "F", f);
        m.Demander_PDF("Facture_Route_x");
        m.Numeroter_Facture_Route();
        QCOMPARE(p.c().scalar("SELECT count(*) FROM Facture_Route").toInt(), 2);
    }

    // A number typed in the print dialog is taken when free and refused when another
    // invoice holds it.
    void typedRoadInvoiceNumber() {
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        const int n1 = fixture::document(p.c(), "C", "F", 1);
        const int n2 = fixture::document(p.c(), "C", "F", 1);
        printing::TF_Imprimer dlg;
        dlg.setDateFacture(QDate(2025, 6, 1));
        dlg.show();
        QLineEdit* num = dlg.Num_Facture;
        num->clear();
        QCOMPARE(TData_Imprission::Dialogue_Imprimer(), &dlg);
        TData_Imprission& m = *p.m;
        QTest::keyClicks(num, "2025/5");
        m.Preparer_Operation("C", "F", n1);
        m.Demander_PDF("Facture_Route_1");
        m.Numeroter_Facture_Route();
        QCOMPARE(
            p.c().scalar("SELECT Num FROM Facture_Route WHERE Annee = 2025 AND Num_Fact_Route = 5").toInt(),
            n1);
        test::BoxWatcher boxes;
        m.Preparer_Operation("C", "F", n2);
        m.Demander_PDF("Facture_Route_2");
        m.Numeroter_Facture_Route();
        QCOMPARE(boxes.text, QString("Ce numero de facture existe deja pour cette annee."));
        QCOMPARE(p.c().scalar("SELECT count(*) FROM Facture_Route WHERE Num = :n", {{"n", n2}}).toInt(), 0);
        // A number alone takes the year of the invoice date.
        num->clear();
        QTest::keyClicks(num, "6");
        m.Numeroter_Facture_Route();
        QCOMPARE(
            p.c()
                .scalar("SELECT Annee * 1000 + Num_Fact_Route FROM Facture_Route WHERE Num = :n", {{"n", n2}})
                .toInt(),
            2025006);
        // The dialog's check: free for the document itself, taken for another one.
        QVERIFY(p.c().scalar("SELECT facture_route_numero_libre('C', :n, 2025, 5)", {{"n", n1}}).toBool());
        QVERIFY(!p.c().scalar("SELECT facture_route_numero_libre('C', :n, 2025, 5)", {{"n", n2}}).toBool());
        QVERIFY(p.c().scalar("SELECT facture_route_numero_libre('C', :n, 2025, 7)", {{"n", n2}}).toBool());
    }

    // Two workstations printing road invoices at once never get the same number.
    void concurrentRoadInvoices() {
        TestDb db(test::schemaTemplate());
        constexpr int kParPoste = 25;
        std::atomic<int> erreurs{0};
        const auto poste = [&](int premier) {
            try {
                db::Connection c;
                c.open(db.params());
                for (int i = 0; i < kParPoste; ++i) {
                    db::Transaction tx(c);
                    c.exec("SELECT * FROM p_facture_route_numeroter('C', 'F', :n, DATE '2025-02-01', NULL, "
                           "NULL, "
                           "'Espece')",
                           {{"n", premier + i}});
                    // Hold the number a moment, as a print would, so that the other one waits.
                    c.execSimple("SELECT pg_sleep(0.002)");
                    tx.commit();
                }
            } catch (...) {
                ++erreurs;
            }
        };
        std::thread a(poste, 1000), b(poste, 2000);
        a.join();
        b.join();
        QCOMPARE(erreurs.load(), 0);
        const db::Result r = db.conn().exec(
            "SELECT count(*), count(DISTINCT Num_Fact_Route), min(Num_Fact_Route), max(Num_Fact_Route) "
            "FROM Facture_Route WHERE Annee = 2025");
        QCOMPARE(r.value(0, 0).toInt(), 2 * kParPoste);
        QCOMPARE(r.value(0, 1).toInt(), 2 * kParPoste);
        QCOMPARE(r.value(0, 2).toInt(), 1);
        QCOMPARE(r.value(0, 3).toInt(), 2 * kParPoste);
    }

    void pdfCopy_data() {
        QTest::addColumn<int>("savePdf");
        QTest::addColumn<bool>("copie");
        QTest::newRow("copie") << 1 << true;
        QTest::newRow("sans copie") << 0 << false;
    }
    void pdfCopy() {
        QFETCH(int, savePdf);
        QFETCH(bool, copie);
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "A/B\\C", "0");
        fixture::article(p.c(), "A1", "50");
        const int n = fixture::document(p.c(), "C", "F", 1);
        fixture::ligne(p.c(), "C", "F", n, "A1", "2", "100");
        p.c().exec("UPDATE Societe_Parametres SET Save_PDF = :s", {{"s", savePdf}});
        p.d.Societe_Parametres->Refresh();
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        const QString numFact = texte(m.Operation_, "Num_Fact");
        const QString dossier =
            QDir(os::dataRoot()).filePath("PDF/" + p.d.GetDateServer_MSSQL().toString("yyyy-MM-dd"));
        const QString fichier =
            QDir(dossier).filePath("Facture_Vente_" + QString(numFact).replace('/', '_') + "_A_B_C.pdf");
        QFile::remove(fichier);
        QTemporaryDir tmp;
        const QString export1 = tmp.filePath("export.pdf");
        test::BoxWatcher boxes;
        SurApercu apercu([&](report::ReportPreview* pv) { QVERIFY(pv->exportPdfTo(export1)); });
        m.Imprimer_BL_CF_proc();
        QCOMPARE(boxes.count, 0);
        QVERIFY(QFile::exists(export1));
        QCOMPARE(QFile::exists(fichier), copie);
        if (copie) {
            QVERIFY(fixtureText(fichier).contains("A/B\\C"));
            QFile::remove(fichier);
        }
        QVERIFY(!m.SAVE_PDF);
        QVERIFY(m.Name_File_PDF.isEmpty());
    }

    // Saved from the preview, the PDF is named and titled after the document and proposed
    // in the documents folder, not after the template in the current folder.
    void previewPdfNamedAfterDocument() {
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI/BABA", "0");
        fixture::article(p.c(), "A1", "50");
        const int n = fixture::document(p.c(), "C", "F", 1);
        fixture::ligne(p.c(), "C", "F", n, "A1", "2", "100");
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        const QString numFact = texte(m.Operation_, "Num_Fact");
        const QString nom = "Facture_Vente_" + QString(numFact).replace('/', '_') + "_ALI_BABA";
        QTemporaryDir tmp;
        const QString export1 = tmp.filePath("export.pdf");
        QString propose;
        SurApercu apercu([&](report::ReportPreview* pv) {
            propose = pv->proposedPdfPath();
            QVERIFY(pv->exportPdfTo(export1));
        });
        m.Imprimer_BL_CF_proc();
        QCOMPARE(
            propose,
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(nom + ".pdf"));
        QProcess info;
        info.start("pdfinfo", {export1});
        QVERIFY(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression("Title:\\s+" + QRegularExpression::escape(nom) + "\n")),
                 qPrintable(out));
    }

    // A copy that cannot be written is reported; the export itself is done.
    void pdfCopyFailureReported() {
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        const int n = fixture::document(p.c(), "C", "F", 1);
        p.c().execSimple("UPDATE Societe_Parametres SET Save_PDF = 1");
        p.d.Societe_Parametres->Refresh();
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        const QString dossier =
            QDir(os::dataRoot()).filePath("PDF/" + p.d.GetDateServer_MSSQL().toString("yyyy-MM-dd"));
        QDir(dossier).removeRecursively();
        QDir().mkpath(QFileInfo(dossier).path());
        {
            QFile bloque(dossier); // a file where the day's folder goes
            QVERIFY(bloque.open(QIODevice::WriteOnly));
        }
        QTemporaryDir tmp;
        const QString export1 = tmp.filePath("export.pdf");
        test::BoxWatcher boxes;
        SurApercu apercu([&](report::ReportPreview* pv) { QVERIFY(pv->exportPdfTo(export1)); });
        m.Imprimer_BL_CF_proc();
        QFile::remove(dossier);
        QVERIFY(QFile::exists(export1));
        QCOMPARE(boxes.count, 1);
        QVERIFY(boxes.text.startsWith(QString::fromUtf8("La copie PDF n'a pas pu être enregistrée")));
    }

    void workstationPrinters() {
        Poste p;
        const QString mac = data::TData1::GetFirstAdapterMacAddress();
        p.c().exec(
            "UPDATE Imprimante SET Imprimante = 'Bureau_Inexistante', Apercu = 'Non' WHERE Name_Grid = :m "
            "AND Model_Imprimante = 'Normal_2'",
            {{"m", mac}});
        p.c().exec("UPDATE Imprimante SET Imprimante = 'Etiquettes' WHERE Name_Grid = :m AND "
                   "Model_Imprimante = 'Code a Barre'",
                   {{"m", mac}});
        const auto normal2 = p.d.Imprimante_Du_Poste("Normal_2");
        QVERIFY(normal2.trouvee);
        QCOMPARE(normal2.imprimante, QString("Bureau_Inexistante"));
        QCOMPARE(normal2.apercu, QString("Non"));
        // No row for the model: the workstation's first row.
        const auto autre = p.d.Imprimante_Du_Poste("Inconnu");
        QVERIFY(!autre.trouvee);
        QCOMPARE(autre.imprimante, QString("Etiquettes"));
        // A direct print on a printer the system does not know stops after telling why.
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        const int n = fixture::document(p.c(), "C", "F", 1);
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        QSignalSpy previews(m.R_, &report::Report::previewOpened);
        QSignalSpy printed(m.R_, &report::Report::afterPrintReport);
        test::BoxWatcher boxes;
        m.Imprission_save_Store("Store", "R_Client_F");
        p.d.Imprimer_model_ALL(*m.R_, true, "Normal_2");
        QCOMPARE(boxes.caption, QString("Imprimante"));
        QCOMPARE(boxes.text, QString("Imprimante introuvable : Bureau_Inexistante"));
        QCOMPARE(m.R_->printerName, QString("Bureau_Inexistante"));
        QCOMPARE(previews.count(), 0);
        QCOMPARE(printed.count(), 0);
        QVERIFY(m.R_->showPrintDialog);
    }

    // Barcode labels: the price memo, its visibility and the number of copies, then the
    // workstation's label printer (here with preview).
    void barcodeLabels_data() {
        QTest::addColumn<bool>("prixVisible");
        QTest::newRow("avec prix") << true;
        QTest::newRow("sans prix") << false;
    }
    void barcodeLabels() {
        QFETCH(bool, prixVisible);
        Poste p;
        p.c().exec("UPDATE Imprimante SET Imprimante = 'Etiquettes', Apercu = 'Oui' WHERE Name_Grid = :m AND "
                   "Model_Imprimante = 'Code a Barre'",
                   {{"m", data::TData1::GetFirstAdapterMacAddress()}});
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        const int n = fixture::document(p.c(), "C", "F", 1);
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        m.Operation_->Open();
        fixture::article(p.c(), "V1", "5");
        p.c().execSimple(
            "UPDATE Article SET Code_Barre = '6130000000017', Prix_01 = 1250.5 WHERE Ref = 'V1'");
        // The caller points the label data at its article.
        db::Dataset article(nullptr, &p.d.C1);
        article.setSQL("SELECT * FROM Article WHERE Ref = 'V1'");
        article.Open();
        m.B_Article->setDataset(&article);
        m.Imprission_save_Store("Store", "R_BARRE_CODE_Roul");
        QStringList shown;
        SurApercu apercu([&](report::ReportPreview* pv) {
            for (const auto& item : pv->report()->prepared().pages[0].items)
                shown << item.Text;
        });
        p.d.imprimer_code_a_barre_roul("Vis", 1250.5, "123456", 3, "", prixVisible);
        QCOMPARE(m.R_->copies, 3);
        QCOMPARE(m.R_->printerName, QString("Etiquettes"));
        QCOMPARE(m.R_->findView("Prix")->Text, QString("1 250.50  "));
        QCOMPARE(m.R_->findView("Prix")->Visible, prixVisible);
        QCOMPARE(m.R_->findView("L_Prix")->Visible, prixVisible);
        QCOMPARE(shown.contains(m.R_->findView("L_Prix")->Text), prixVisible);
        QVERIFY(shown.contains("V1"));
        m.B_Article->setDataset(nullptr);
    }

    void orderForm_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Annuler") << false;
    }
    void orderForm() {
        QFETCH(bool, ok);
        Poste p;
        fixture::partenaire(p.c(), "C", 1, "ALI", "0");
        const int n = fixture::document(p.c(), "C", "F", 1);
        TData_Imprission& m = *p.m;
        m.Preparer_Operation("C", "F", n);
        bool previewed = false;
        bool dialogueVu = false;
        test::SurModal dialogue([&](QWidget* w) {
            if (auto* pv = qobject_cast<report::ReportPreview*>(w)) {
                previewed = p.d.Imprission_Name == "R_Client_Bon_Commande";
                pv->reject();
                return true;
            }
            if (w->objectName() != "F_Date_de_Commande" || dialogueVu) return false;
            dialogueVu = true;
            auto* num = w->findChild<QLineEdit*>("Num_BC");
            auto* date = w->findChild<QDateEdit*>("Date_BC");
            date->setDate(QDate(2025, 4, 2));
            QTest::keyClicks(num, "BC-77");
            QTest::mouseClick(w->findChild<QPushButton*>(ok ? "OK" : "Annuler"), Qt::LeftButton);
            return !ok;
        });
        QAction* item = TData_Imprission::Item(m.Popup_CF, "Imprimer Commande");
        item->trigger();
        const db::Result r = p.c().exec(
            "SELECT Num_BC, Date_BC FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", n}});
        QCOMPARE(r.value(0, 0).toString(), ok ? QString("BC-77") : QString());
        QCOMPARE(r.value(0, 1).toDate(), ok ? QDate(2025, 4, 2) : QDate());
        QCOMPARE(previewed, ok);
        QVERIFY(!m.Operation_->Active());
    }

    void createdOnce() {
        TestDb db(test::schemaTemplate());
        data::TData1 d;
        fixture::connectTo(d, db);
        QVERIFY(!data::Data_Imprission_Lien());
        data::Creer_Module_Impression();
        auto* first = printing::Data_Imprission;
        QVERIFY(first);
        data::Creer_Module_Impression();
        QCOMPARE(printing::Data_Imprission, first);
        QCOMPARE(first->parent(), QCoreApplication::instance());
        QVERIFY(first->Modele("R_Client_F"));
        QVERIFY(printing::FindReportTemplate("R_Ticket_S"));
        delete first;
        QVERIFY(!data::Data_Imprission_Lien());
    }

private:
    static QString fixtureText(const QString& pdf) {
        QProcess pr;
        pr.start("pdftotext", {pdf, "-"});
        pr.waitForFinished(60000);
        return QString::fromUtf8(pr.readAllStandardOutput());
    }
};

KORVEL_TEST_MAIN(TestDataImprission)
#include "tst_data_imprission.moc"
