// The stock lists on the real server: both expiry tabs, the shortage conditions,
// the lot sale prices written through their procedure, the stock list, and the
// printed stock and expiry lists read back from their PDF.
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Liste_stocks.h"
#include "catalogue/U_Rupture.h"
#include "catalogue/U_Stocks.h"
#include "catalogue/U_Stocks_Listes.h"
#include "catalogue/U_peremp.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/ContextMenu.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

using namespace korvel;
using catalogue::TStocks_Listes;

namespace {

template <class T> std::unique_ptr<T> ouvrir(const char* classe) {
    std::unique_ptr<QWidget> w(ui::createForm(QString::fromLatin1(classe)));
    auto* f = qobject_cast<T*>(w.get());
    if (!f) return nullptr;
    w.release();
    ui::FinishForm(f);
    f->resize(1000, 600);
    f->show();
    if (!QTest::qWaitForWindowExposed(f)) return nullptr;
    return std::unique_ptr<T>(f);
}

QStringList lots(db::Dataset* d) {
    QStringList l;
    for (d->First(); !d->Eof(); d->Next())
        l << d->FieldByName("N_Lot")->AsString();
    l.sort();
    return l;
}

QStringList refsServeur(ui::Grid* g) {
    QStringList l;
    const ui::GridServerModel* m = g->serverModel();
    for (int r = 0; m && r < m->rowCount(); ++r)
        l << m->value(r, QStringLiteral("Ref")).toString();
    l.sort();
    return l;
}

struct Imprime {
    QString texte, modele, inattendu;
    int pages = 0;
};

// Clicks the print button, saves the preview that opens as a PDF and reads its text back.
Imprime imprimer(QPushButton* bouton, const QString& pdf) {
    Imprime out;
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto* p = qobject_cast<report::ReportPreview*>(m);
        if (m && !p) {
            // Anything else in the way (a message) is what the test reports.
            out.texte =
                QString("fenetre inattendue : ") + m->metaObject()->className() + " " + m->windowTitle();
            for (QLabel* l : m->findChildren<QLabel*>())
                out.texte += " " + l->text();
            t.stop();
            m->close();
            return;
        }
        if (!p) return;
        t.stop();
        out.pages = p->pageCount();
        if (p->report()) out.modele = p->report()->templateName;
        p->exportPdfTo(pdf);
        p->reject();
    });
    t.start();
    QTest::mouseClick(bouton, Qt::LeftButton);
    QProcess text;
    text.start("pdftotext", {"-raw", pdf, "-"});
    if (text.waitForFinished(30000)) out.texte = QString::fromUtf8(text.readAllStandardOutput());
    return out;
}

// The expiry that many months from the fixture's day, as the rows' data name it; the
// test writes the date in (the table is built before the fixture picks its day).
QString jour(int mois) {
    return QStringLiteral("{jour%1}").arg(mois);
}

} // namespace

class TestStocks : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    QDate m_jour; // the server's day the lots were dated from

    db::Connection& c() { return data::Data1->C1; }

    QString dates(QString t) const {
        for (int mois : {-1, 0, 1, 12})
            t.replace(jour(mois), m_jour.addMonths(mois).toString("dd/MM/yyyy"));
        return t;
    }

private slots:
    void initTestCase() {
        test::setUpCatalogueScreens(m_dir);
        printing::registerModule();
    }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        c().exec("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Lot', MOIS_PEREM = 2, "
                 "PRIX_VENTE_PAR_LOT = 1");
        data::Data1->Societe_Parametres->Refresh();
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Qte_Min, Prix_Achat) VALUES "
                 "('P', 'PERISSABLE', 0, 0, 10), ('M0', 'MIN NUL', 0, 0, 1), ('M2', 'MIN DEUX', 0, 2, 1), "
                 "('E2', 'EGAL MIN', 2, 2, 1), ('S5', 'STOCK CINQ', 5, 2, 1)");
        // Today, last month, next month, in a year, and the lot without expiry; the day is
        // read once, so that the expected dates are those of the rows even across midnight.
        m_jour = c().scalar("SELECT current_date").toDate();
        c().exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES "
                 "('P', 'AUJ', :j0, 10, 0, 1), ('P', 'PASSE', :jm1, 10, 0, 1), "
                 "('P', 'PROCHE', :j1, 10, 0, 1), ('P', 'LOIN', :j12, 10, 0, 1), "
                 "('P', '_', DATE '3000-01-01', 10, 0, 1)",
                 {{"j0", m_jour},
                  {"jm1", m_jour.addMonths(-1)},
                  {"j1", m_jour.addMonths(1)},
                  {"j12", m_jour.addMonths(12)}});
        c().exec("UPDATE Article SET Qte = 5 WHERE Ref = 'P'");
    }
    void cleanup() {
        ui::ChangeLanguage("FR");
        data::Data1->C1.close();
        m_db.reset();
    }

    void expiryTabs() {
        auto f = ouvrir<catalogue::TF_peremp>("TF_peremp");
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->LOT_peremp->Active() && f->LOT_peremp_3->Active(), 10000);
        QCOMPARE(lots(f->LOT_peremp), QStringList({"AUJ", "PASSE"}));
        QCOMPARE(lots(f->LOT_peremp_3), QStringList({"AUJ", "PASSE", "PROCHE"}));
        QCOMPARE(f->Mois->value(), 2);
        QCOMPARE(f->G_peremp->footerText("G_perempMontant").isEmpty(), false);
        // A horizon of 0 months keeps the expired lots only; it is the company's setting.
        f->Mois->setValue(0);
        QTest::mouseClick(f->B_Mois, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lots(f->LOT_peremp_3), QStringList({"AUJ", "PASSE"}), 10000);
        QCOMPARE(c().scalar("SELECT MOIS_PEREM FROM Societe_Parametres").toInt(), 0);
    }

    void shortageConditions_data() {
        QTest::addColumn<int>("choix");
        QTest::addColumn<QStringList>("refs");
        QTest::newRow("Stock Min Null") << 0 << QStringList{"M2"};
        QTest::newRow("Stock Min") << 1 << QStringList{"E2"};
        QTest::newRow("Stock Zéro") << 2 << QStringList{"M0", "M2"};
    }
    // The finished screen's right-click shows its own menu with the layout items.
    void shortageRightClick() {
        auto f = ouvrir<catalogue::TF_Rupture>("TF_Rupture");
        QVERIFY(f);
        const QStringList texts = test::rightClickMenu(f->G_Rupture->view(), "Restaurer Grid");
        for (const char* t : {"Photo", "Exporter Excel", "Sauvegarder Grid", "Restaurer Grid"})
            QVERIFY2(texts.contains(t), qPrintable(texts.join('|')));
    }

    void shortageConditions() {
        QFETCH(int, choix);
        QFETCH(QStringList, refs);
        auto f = ouvrir<catalogue::TF_Rupture>("TF_Rupture");
        QVERIFY(f);
        f->Radion->setCurrentIndex(choix);
        QTRY_COMPARE_WITH_TIMEOUT(refsServeur(f->G_Rupture), refs, 10000);
        QTest::keyClicks(f->Recherche, "min");
        QCOMPARE(f->Recherche->text(), QString("MIN"));
        QStringList avecMin;
        for (const QString& r : refs)
            if (r.startsWith('M')) avecMin << r;
        QTRY_COMPARE_WITH_TIMEOUT(refsServeur(f->G_Rupture), avecMin, 10000);
    }

    // The focused shortage's side lists: its equivalents with their stocked purchases and
    // sales, and its invoice lines of each side, newest first; they follow the focus.
    void shortageSideLists() {
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 1, 'GROSSISTE'), "
                 "('C', 1, 'DUPONT')");
        c().exec("UPDATE Article SET Ref_OR = 'OR-M' WHERE Ref IN ('M2', 'S5')");
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Qte_Min, Prix_Achat, Ref_OR) VALUES "
                 "('M3', 'MIN TROIS', 0, 3, 1, '')");
        c().exec("INSERT INTO Operation (F_C, Op, Num, Code, Num_Fact, Date_Op, Valide) VALUES "
                 "('F', 'F', 1, 1, '', '2026-01-10', 1), ('F', 'F', 2, 1, '', '2026-03-10', 0), "
                 "('C', 'F', 1, 1, '', '2026-02-10', 1), ('F', 'A', 1, 1, '', '2026-04-10', 1)");
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) VALUES ('F', 'F', 1, -1, 'M2', 6, 7, 0, 1), ('F', 'F', 2, -1, 'M2', 9, 8, 0, 0), "
            "('C', 'F', 1, -1, 'M2', 4, 7, 12, 1), ('F', 'A', 1, 1, 'M2', 1, 7, 0, 1), "
            "('F', 'F', 1, -1, 'S5', 5, 1, 0, 1)");
        c().exec("UPDATE Article SET Qte = 0 WHERE Ref IN ('M2', 'M3')");
        auto f = ouvrir<catalogue::TF_Rupture>("TF_Rupture");
        QVERIFY(f);
        QTRY_COMPARE_WITH_TIMEOUT(refsServeur(f->G_Rupture), QStringList({"M2", "M3"}), 10000);
        QTRY_VERIFY(f->Recherche->hasFocus());
        QTest::keyClick(f->Recherche, Qt::Key_Down);
        QTableView* v = f->G_Rupture->view();
        QVERIFY(v->hasFocus());
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        const int m2 =
            f->G_Rupture->serverModel()->value(0, QStringLiteral("Ref")).toString() == "M2" ? 0 : 1;
        if (m2 == 1) QTest::keyClick(v, Qt::Key_Down);
        QTRY_COMPARE(f->Ref_Rupture, QString("M2"));
        auto lignes = [](db::Dataset* d, const QStringList& champs) {
            QStringList l;
            if (!d->Active() || d->isExecuting()) return QStringList{"(en cours)"};
            for (d->First(); !d->Eof(); d->Next()) {
                QStringList r;
                for (const QString& ch : champs)
                    r << d->FieldByName(ch)->AsString().remove(QRegularExpression("\\.0+$"));
                l << r.join(' ');
            }
            return l;
        };
        QTRY_COMPARE_WITH_TIMEOUT(lignes(f->Q_Ref_OR, {"Ref", "Stock", "Achat", "Vendu"}),
                                  QStringList({"M2 0 6 4", "S5 5 5 0"}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lignes(f->Q_Facture_Fournisseur, {"Fournisseur", "Prix_Achat", "Qte"}),
                                  QStringList({"GROSSISTE 8 9", "GROSSISTE 7 6"}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lignes(f->Q_Facture_Client, {"Client", "Qte"}), QStringList({"DUPONT 4"}),
                                  10000);
        QCOMPARE(f->G_Ref_OR->summaryValue("G_Ref_ORRef").toInt(), 2);
        QCOMPARE(f->G_Ref_OR->summaryValue("G_Ref_ORAchat").value<Money>(), Money::fromInt(11));
        // An article without Ref_OR has no equivalents, and none of the other's lines.
        QTest::keyClick(v, m2 == 0 ? Qt::Key_Down : Qt::Key_Up);
        QTRY_COMPARE(f->Ref_Rupture, QString("M3"));
        QTRY_COMPARE_WITH_TIMEOUT(lignes(f->Q_Ref_OR, {"Ref"}), QStringList(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lignes(f->Q_Facture_Fournisseur, {"Qte"}), QStringList(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(lignes(f->Q_Facture_Client, {"Qte"}), QStringList(), 10000);
    }

    // The list's menu acts on the focused article: "Photo" shows the photo window on it,
    // entering the equivalents binds the window to theirs, Escape goes back to the search;
    // the export and last-purchase entries follow the user's rights.
    void shortageMenu_data() {
        QTest::addColumn<bool>("droits");
        QTest::newRow("avec les droits") << true;
        QTest::newRow("sans les droits") << false;
    }
    void shortageMenu() {
        QFETCH(bool, droits);
        data::Data1->Dernire_Entree = data::Data1->Export_XLS = droits;
        c().exec("UPDATE Article SET Ref_OR = 'OR-M' WHERE Ref IN ('M2', 'S5')");
        auto f = ouvrir<catalogue::TF_Rupture>("TF_Rupture");
        QVERIFY(f);
        QCOMPARE(f->Derniere_Entree->isEnabled(), droits);
        QCOMPARE(f->Exporter_Excel->isEnabled(), droits);
        QCOMPARE(f->Excel->isVisible(), droits);
        QTRY_COMPARE_WITH_TIMEOUT(refsServeur(f->G_Rupture), QStringList({"M2"}), 10000);
        QTRY_VERIFY(f->Recherche->hasFocus());
        QTest::keyClick(f->Recherche, Qt::Key_Down);
        QTableView* v = f->G_Rupture->view();
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q_Article->Active() && !f->Q_Article->isExecuting() &&
                                     f->Q_Article->RecordCount() == 1 && f->Q_Ref_OR->Active() &&
                                     !f->Q_Ref_OR->isExecuting(),
                                 10000);
        QTest::keyClick(v, Qt::Key_P, Qt::ControlModifier);
        catalogue::TF_Info_Article* photo = catalogue::F_Info_Article();
        QVERIFY(photo);
        QTRY_VERIFY(photo->isVisible());
        QCOMPARE(photo->D(), f->Q_Article);
        QCOMPARE(photo->D()->FieldByName("Ref")->AsString(), QString("M2"));
        QTableView* eq = f->G_Ref_OR->view();
        QTest::mouseClick(eq->viewport(), Qt::LeftButton, {},
                          eq->visualRect(eq->model()->index(1, 0)).center());
        QTRY_COMPARE(photo->D(), f->Q_Ref_OR);
        QCOMPARE(f->Q_Ref_OR->FieldByName("Ref")->AsString(), QString("S5"));
        QTest::keyClick(eq, Qt::Key_Escape);
        QVERIFY(f->Recherche->hasFocus());
        photo->close();
        f.reset();
        QVERIFY(photo->D() == nullptr);
    }

    // With prices per lot, an edited price goes through the lot price procedure, and
    // only with the right to change prices.
    void lotPricesThroughTheProcedure_data() {
        QTest::addColumn<bool>("droit");
        QTest::newRow("avec le droit") << true;
        QTest::newRow("sans le droit") << false;
    }
    void lotPricesThroughTheProcedure() {
        QFETCH(bool, droit);
        data::Data1->Modifier_Les_Prix = droit;
        auto f = ouvrir<catalogue::TF_Stocks>("TF_Stocks");
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Stocks->Active() && f->Stocks->RecordCount() == 7, 10000);
        QVERIFY(f->G_StocksPrix[0]->isVisible());
        QCOMPARE(f->G_StocksPrix[0]->isReadOnly(), !droit);
        QVERIFY(!f->G_StocksPrix[9]->isVisible());
        QVERIFY(f->Stocks->Locate("N_Lot", {"PROCHE"}));
        f->Stocks->Edit();
        f->Stocks->FieldByName("Prix_01")->setValue(QVariant::fromValue(Money::fromInt(77)));
        bool refuse = false;
        try {
            f->Stocks->Post();
        } catch (const db::DbError&) {
            refuse = true;
            f->Stocks->Cancel();
        }
        QCOMPARE(refuse, !droit);
        const QVariant p = c().scalar("SELECT Prix_01 FROM Article_Lot WHERE Ref = 'P' AND N_Lot = 'PROCHE'");
        QCOMPARE(p.isNull() ? Money() : Money::fromVariant(p), droit ? Money::fromInt(77) : Money());
        // The other lots and the article itself are left alone.
        QCOMPARE(c().scalar("SELECT count(*) FROM Article_Lot WHERE Prix_01 IS NOT NULL").toInt(),
                 droit ? 1 : 0);
    }

    void lotPricesHiddenWithoutPricesPerLot() {
        c().exec("UPDATE Societe_Parametres SET PRIX_VENTE_PAR_LOT = 0");
        data::Data1->Societe_Parametres->Refresh();
        auto f = ouvrir<catalogue::TF_Stocks>("TF_Stocks");
        QVERIFY(f);
        for (ui::GridColumn* col : f->G_StocksPrix) {
            QVERIFY(!col->isVisible());
            QVERIFY(col->isReadOnly());
        }
    }

    // "Imprimer" of the stock list and of each expiry tab: the report of the list's own
    // name, its rows, its total and its page count; the list keeps its row.
    void listsPrint_data() {
        QTest::addColumn<QString>("ecran");
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QStringList>("presents");
        QTest::addColumn<QStringList>("absents");
        QTest::newRow("Liste Stocks") << "TF_Liste_stocks"
                                      << "Liste Stocks"
                                      << QStringList{"Liste Stocks",
                                                     "Le : ",
                                                     "N° Produit Qte Prix_Achat_HT Total_HT",
                                                     "1 EGAL MIN 2.00 1.00 2.00",
                                                     "2 PERISSABLE 5.00 10.00 50.00",
                                                     "3 STOCK CINQ 5.00 1.00 5.00",
                                                     "TOTAL HT 57.00",
                                                     "Page 1 / 1"}
                                      << QStringList{"MIN NUL", "MIN DEUX"};
        QTest::newRow("Produits périmés")
            << "B_Imprimer"
            << "Produits périmés"
            << QStringList{"Produits périmés", "Ref ARTICLE Qte Peremp", "P PERISSABLE 1.00 " + jour(0),
                           "P PERISSABLE 1.00 " + jour(-1), "Page 1 / 1"}
            << QStringList{jour(1), jour(12), "01/01/3000"};
        QTest::newRow("Produits qui vont se périmés")
            << "B_Imprimer_3"
            << "Produits qui vont se périmés"
            << QStringList{"Produits qui vont se périmés", "P PERISSABLE 1.00 " + jour(0),
                           "P PERISSABLE 1.00 " + jour(-1), "P PERISSABLE 1.00 " + jour(1), "Page 1 / 1"}
            << QStringList{jour(12), "01/01/3000"};
    }
    void listsPrint() {
        QFETCH(QString, ecran);
        QFETCH(QString, modele);
        QFETCH(QStringList, presents);
        QFETCH(QStringList, absents);
        std::unique_ptr<QWidget> f;
        QPushButton* bouton = nullptr;
        db::Dataset* liste = nullptr;
        if (ecran == "TF_Liste_stocks") {
            auto l = ouvrir<catalogue::TF_Liste_stocks>("TF_Liste_stocks");
            QVERIFY(l);
            QTRY_VERIFY_WITH_TIMEOUT(l->Q_Stocks->Active() && l->Q_Stocks->RecordCount() == 3, 10000);
            bouton = l->Imprimer;
            liste = l->Q_Stocks;
            f = std::move(l);
        } else {
            auto p = ouvrir<catalogue::TF_peremp>("TF_peremp");
            QVERIFY(p);
            QTRY_VERIFY_WITH_TIMEOUT(p->LOT_peremp->Active() && p->LOT_peremp_3->Active(), 10000);
            bouton = p->findChild<QPushButton*>(ecran);
            QVERIFY(bouton);
            liste = ecran == "B_Imprimer" ? p->LOT_peremp : p->LOT_peremp_3;
            f = std::move(p);
        }
        liste->setRecNo(2);
        if (ecran == "B_Imprimer_3")
            QTest::keyClick(f->findChild<QTabWidget*>("PC"), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(bouton->isVisible());
        test::BoxWatcher boxes;
        const QString pdf = m_dir.filePath(modele + ".pdf");
        const Imprime r = imprimer(bouton, pdf);
        QCOMPARE(r.inattendu, QString());
        QCOMPARE(boxes.text, QString());
        QCOMPARE(r.pages, 1);
        QCOMPARE(r.modele, modele);
        for (const QString& t : presents)
            QVERIFY2(r.texte.contains(dates(t), Qt::CaseInsensitive), qPrintable(dates(t) + "\n" + r.texte));
        for (const QString& t : absents)
            QVERIFY2(!r.texte.contains(dates(t)), qPrintable(dates(t) + "\n" + r.texte));
        QCOMPARE(liste->RecNo(), 2);
        QFile::remove(pdf);
    }

    void stockListAndScreenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void stockListAndScreenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        auto f = ouvrir<catalogue::TF_Liste_stocks>("TF_Liste_stocks");
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Q_Stocks->Active(), 10000);
        QStringList refs;
        for (f->Q_Stocks->First(); !f->Q_Stocks->Eof(); f->Q_Stocks->Next())
            refs << f->Q_Stocks->FieldByName("Ref")->AsString();
        // Only the articles in stock, by designation.
        QCOMPARE(refs, QStringList({"E2", "P", "S5"}));
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        test::screenshot(f.get(), "liste_stocks_" + lang);
        auto p = ouvrir<catalogue::TF_peremp>("TF_peremp");
        QVERIFY(p);
        QTRY_VERIFY_WITH_TIMEOUT(p->LOT_peremp->Active() && p->LOT_peremp_3->Active(), 10000);
        test::screenshot(p.get(), "peremption_" + lang);
        c().exec("UPDATE Article SET Ref_OR = 'OR-M' WHERE Ref IN ('M2', 'S5')");
        auto r = ouvrir<catalogue::TF_Rupture>("TF_Rupture");
        QVERIFY(r);
        QTRY_COMPARE_WITH_TIMEOUT(refsServeur(r->G_Rupture), QStringList({"M2"}), 10000);
        QTest::keyClick(r->Recherche, Qt::Key_Down);
        QTest::keyClick(r->G_Rupture->view(), Qt::Key_Home, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(r->Q_Ref_OR->Active() && r->Q_Ref_OR->RecordCount() == 2, 10000);
        QCOMPARE(r->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        test::screenshot(r.get(), "rupture_" + lang);
    }
};

KORVEL_TEST_MAIN(TestStocks)
#include "tst_stocks.moc"
