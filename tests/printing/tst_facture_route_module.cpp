// A road invoice printed as a user prints it: the print menu of a client invoice, the
// print options dialog (layout, number, style), the print module's datasets and the
// data module's print path, which styles the invoice and shows it with the style chooser.
#include "data/U_Data1.h"
#include "platform/os/CommandLine.h"
#include "platform/report/ReportPreview.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Facture_Route.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Style_Impression.h"
#include "tests/printing/DataImprissionFixture.h"
#include "tests/support/AppTestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using namespace korvel::printing;
using namespace korvel::report;

namespace {

// The road invoice: the memos its procedure fills, its lines and its VAT column.
std::optional<QString> modeles(const QString& name) {
    if (name != kModeleFactureRoute) return fixture::modele(name);
    Report r;
    r.setObjectName(name);
    Page* p = r.addPage(std::make_unique<Page>("Page1"));
    Band* t = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
    t->Height = 120;
    fixture::memo(r, t, "Societe", 0, 0, 300, "[B_Societe_Parametres.\"Societe\"]");
    fixture::memo(r, t, "Num_Facture", 0, 24, 300, "");
    fixture::memo(r, t, "Date_Facture", 0, 48, 300, "");
    fixture::memo(r, t, "B__Etat_Fichier_LigMode_reg", 0, 72, 300, "");
    fixture::memo(r, t, "B_OperationNum_Fact", 0, 96, 300, "");
    Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
    md->Height = 20;
    md->datasetName = "B_Operation_Lig";
    fixture::memo(r, md, "Desination", 0, 0, 300, "[B_Operation_Lig.\"Designation\"]");
    fixture::memo(r, md, "Prix_Vente", 300, 0, 100, "[L_Prix]");
    fixture::memo(r, md, "Taux", 400, 0, 60, "[L_TVA]");
    fixture::memo(r, md, "Montant", 460, 0, 120, "[L_Montant]");
    Band* s = p->addBand(std::make_unique<Band>(BandKind::ReportSummary, "ReportSummary1"));
    s->Height = 120;
    int y = 0;
    for (const char* n : {"HT", "TVA_xx", "Timbre", "TTC", "Somme"}) {
        fixture::memo(r, s, n, 300, y, 280, "");
        y += 22;
    }
    return r.toXml();
}

// Runs `act` on each modal window as it comes, until it answers true for the last one.
void quandModal(std::function<bool(QWidget*)> act) {
    auto* t = new QTimer(qApp);
    auto essais = std::make_shared<int>(0);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, t, [t, act, essais] {
        QWidget* w = QApplication::activeModalWidget();
        if ((w && act(w)) || ++*essais > 500) {
            t->stop();
            t->deleteLater();
        }
    });
    t->start();
}

QString stored(db::Connection& c, const QString& key) {
    return c
        .scalar(
            "SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = 'Style_Impression' AND Name_Grid = :n",
            {{"n", key}})
        .toString();
}

} // namespace

class TestFactureRouteModule : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        os::setArgumentsForTest({"-selftest"});
        TData_Imprission::setSourceModeles(&modeles);
        printing::registerModule();
    }

    void roadInvoiceFromThePrintMenu() {
        test::TestDb db(test::schemaTemplate());
        data::TData1 d;
        fixture::connectTo(d, db);
        db::Connection& c = db.conn();
        c.exec("UPDATE Societe_Parametres SET Reduction_Fact_Route = 100, Taxe_Tva = 19");
        fixture::partenaire(c, "C", 1, "ALI", "0");
        fixture::article(c, "A1", "50");
        fixture::article(c, "A2", "50");
        const int n = fixture::document(c, "C", "F", 1);
        fixture::ligne(c, "C", "F", n, "A1", "2", "150");
        fixture::ligne(c, "C", "F", n, "A2", "1", "200");
        TData_Imprission m;
        m.Preparer_Operation("C", "F", n);

        const int year = c.scalar("SELECT extract(year FROM Date_Op)::int FROM Operation WHERE F_C = 'C' AND "
                                  "Op = 'F' AND Num = :n",
                                  {{"n", n}})
                             .toInt();
        bool dialogue = false, apercu = false;
        QString numero, ht, choix, pdf;
        int styleApercu = -1;
        quandModal([&](QWidget* w) {
            if (auto* f = qobject_cast<TF_Imprimer*>(w); f && !dialogue) {
                dialogue = true;
                QTest::mouseClick(f->ss->button(4), Qt::LeftButton, {},
                                  QPoint(8, f->ss->button(4)->height() / 2));
                numero = f->Num_Facture->text();
                // The layout's style, chosen for this print.
                f->Style_Impression->setFocus();
                while (f->Style_Impression->currentIndex() < 3)
                    QTest::keyClick(f->Style_Impression, Qt::Key_Down);
                while (f->Style_Impression->currentIndex() > 3)
                    QTest::keyClick(f->Style_Impression, Qt::Key_Up);
                if (f->Imprimer_Direct->isChecked())
                    QTest::mouseClick(f->Imprimer_Direct, Qt::LeftButton, {},
                                      QPoint(8, f->Imprimer_Direct->height() / 2));
                QTest::mouseClick(f->Valider, Qt::LeftButton);
                return false;
            }
            auto* p = qobject_cast<ReportPreview*>(w);
            if (!p) return false;
            auto* combo = p->findChild<QComboBox*>(kChoixStyleApercu);
            if (!combo) return false; // given on the next idle moment
            apercu = true;
            styleApercu = combo->currentIndex();
            ht = p->report()->findView("HT") ? p->report()->findView("HT")->Text : QString();
            choix = p->report()->templateName;
            pdf = m.Name_File_PDF; // until the preview closes
            p->reject();
            return true;
        });
        QAction* imprimer = TData_Imprission::Item(m.Popup_CF, "Imprimer");
        QVERIFY(imprimer);
        imprimer->trigger();
        QVERIFY(dialogue);
        QVERIFY(apercu);
        QCOMPARE(numero, FormatInvoiceNumber(year, 1));
        QCOMPARE(ht, QString("500.00"));
        QCOMPARE(choix, kModeleFactureRoute);
        QCOMPARE(styleApercu, 3);
        QCOMPARE(d.Imprission_Name, kModeleFactureRoute);
        QCOMPARE(StyleApplique(*m.R_), 3);
        QCOMPARE(Dernier_Taux_TVA_Facture(), Money::fromInt(19));
        QCOMPARE(pdf, "Facture_Route_" + FormatInvoiceNumber(year, 1) + "_ALI");
        // The choice is kept for the layout, the partner and the template.
        QCOMPARE(stored(c, "Doc:Facture Route@Admin"), QString("3"));
        QCOMPARE(stored(c, "FC:C:1"), QString("3"));
        QCOMPARE(stored(c, "R_Facture_Route@Admin"), QString("3"));
        QVERIFY(!m.Operation_->Active());
    }
};

KORVEL_TEST_MAIN(TestFactureRouteModule)
#include "tst_facture_route_module.moc"
