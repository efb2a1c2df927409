// The supplier arrivals on the real server: matching by mapped or own reference, the
// search of both lists, a file loaded twice, and "Vider" by side and code.
#include "catalogue/U_Fournisseur_Article.h"
#include "catalogue/U_Fournisseur_Article_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include "catalogue/U_Article_Operation.h"
#include "catalogue/U_Derniere_Entree.h"
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Sites_Recherche_Liste.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <atomic>
#include <thread>

using namespace korvel;
using catalogue::TFournisseur_Article;

namespace {

QStringList refs(db::Connection& c, const db::QueryPart& q, const QString& champ = "Ref_Four") {
    const db::Result r = c.exec(q.sql, q.params);
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, champ).toString();
    l.sort();
    return l;
}

db::QueryPart facture(const QString& texte, bool stockNull, int code = 1) {
    db::QueryPart q = TFournisseur_Article::SqlFacture_1(texte, stockNull);
    q.params.append({QStringLiteral("F_C"), QStringLiteral("F")});
    q.params.append({QStringLiteral("Code"), code});
    return q;
}

// A supplier invoice or order, or a client invoice, of one line.
void document(db::Connection& c, const QString& f_c, const QString& op, int num, int code,
              const QString& date, const QString& ref, int qte, int prix) {
    c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide) VALUES (:f, :o, :n, :c, :d, 1)",
           {{"f", f_c}, {"o", op}, {"n", num}, {"c", code}, {"d", QDateTime::fromString(date, Qt::ISODate)}});
    c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) "
           "VALUES (:f, :o, :n, 1, :r, :q, :p, 1)",
           {{"f", f_c}, {"o", op}, {"n", num}, {"r", ref}, {"q", qte}, {"p", prix}});
}

QStringList colonne(db::Dataset* d, const char* champ) {
    QStringList l;
    const int i = d->FieldByName(QString::fromLatin1(champ))->index();
    for (int r = 0; r < d->RecordCount(); ++r)
        l << d->valueAt(r, i).toString();
    return l;
}

// Clicks the row of "Tous" whose supplier reference is refFour.
bool cliquerLigne(catalogue::TF_Fournisseur_Article* f, const QString& refFour) {
    const int i = f->Tous->FieldByName("Ref_Four")->index();
    for (int r = 0; r < f->Tous->RecordCount(); ++r) {
        if (f->Tous->valueAt(r, i).toString() != refFour) continue;
        QTableView* v = f->G_Tous->view();
        int col = 0;
        while (col < v->model()->columnCount() && v->isColumnHidden(col))
            ++col;
        const QModelIndex idx = v->model()->index(f->G_Tous->shownRowOfDataset(r), col);
        v->scrollTo(idx);
        if (!QTest::qWaitFor([&] { return !v->visualRect(idx).isEmpty(); }, 5000)) return false;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(idx).center());
        return f->RefACommander() != QString() && f->Tous->FieldByName("Ref_Four")->AsString() == refFour;
    }
    return false;
}

} // namespace

class TestFournisseurArticle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return data::Data1->C1; }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        c().exec("UPDATE Societe_Parametres SET TOP_Ligne = 100");
        data::Data1->Societe_Parametres->Refresh();
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 1, 'FOUR UN'), ('F', 2, 'FOUR "
                 "DEUX'), "
                 "('C', 1, 'CLIENT UN')");
        c().exec(
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES ('R1', 'FILTRE HUILE', 4, 10), "
            "('R2', 'FILTRE AIR', 0, 12), ('CAT', 'COURROIE', 1, 30)");
        const QString longue = QString(120, QLatin1Char('L'));
        for (const auto& [code, ref, des] :
             QList<std::tuple<int, QString, QString>>{{1, "R1", "HUILE FOURN"},
                                                      {1, "XR2", "AIR FOURN"},
                                                      {1, "INCONNU", "BOUGIE FOURN"},
                                                      {1, longue, "LONGUE REF"},
                                                      {2, "R1", "AUTRE FOURN"}})
            TFournisseur_Article::Charger(c(), "F", code, ref, des, "M", Money::fromInt(1), Money::fromInt(9),
                                          "", QDate(2026, 12, 1), "VENDEUR");
        TFournisseur_Article::Associer(c(), "F", 1, "XR2", "r2");
    }
    void cleanup() {
        data::Data1->C1.close();
        m_db.reset();
    }

    // Its own reference matches R1; the mapped "r2" (upper-cased) wins over XR2.
    void matchedArticle() {
        const db::Result r = c().exec(facture("", true).sql, facture("", true).params);
        QHash<QString, QString> vu;
        for (int i = 0; i < r.rowCount(); ++i)
            vu.insert(r.value(i, "Ref_Four").toString(), r.value(i, "Ref2").toString());
        QCOMPARE(vu.value("R1"), QString("R1"));
        QCOMPARE(vu.value("XR2"), QString("R2"));
        QCOMPARE(vu.value("INCONNU"), QString());
        QVERIFY(vu.contains(QString(120, QLatin1Char('L'))));
    }

    void searches_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("stockNull");
        QTest::addColumn<QStringList>("tous");
        QTest::addColumn<QStringList>("charger");
        QTest::newRow("tout") << "" << true << QStringList{"INCONNU", QString(120, 'L'), "R1", "R1", "XR2"}
                              << QStringList{"INCONNU", QString(120, 'L'), "R1", "XR2"};
        QTest::newRow("sans stock") << "" << false << QStringList{"R1", "R1"} << QStringList{"R1"};
        QTest::newRow("designation fournisseur")
            << "bougie" << true << QStringList{"INCONNU"} << QStringList{};
        QTest::newRow("mot quelconque")
            << " fourn" << true << QStringList{"INCONNU", "R1", "R1", "XR2"} << QStringList{"R1", "XR2"};
    }
    void searches() {
        QFETCH(QString, texte);
        QFETCH(bool, stockNull);
        QFETCH(QStringList, tous);
        QFETCH(QStringList, charger);
        QCOMPARE(refs(c(), TFournisseur_Article::SqlTous(texte, 100, stockNull)), tous);
        QCOMPARE(refs(c(), facture(texte, stockNull)), charger);
    }

    void loadingTwiceUpdatesTheRow() {
        TFournisseur_Article::Charger(c(), "F", 1, "R1", "HUILE V2", "M", Money::fromInt(7),
                                      Money::fromInt(8), "", QDate(2026, 12, 2), "VENDEUR");
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Fournisseur_Article WHERE Code = 1 AND Ref_Four = 'R1'").toInt(),
            1);
        QCOMPARE(
            c().scalar("SELECT Designation_Four FROM Fournisseur_Article WHERE Code = 1 AND Ref_Four = 'R1'")
                .toString(),
            QString("HUILE V2"));
        QCOMPARE(Money::fromVariant(c().scalar(
                     "SELECT Qte_Four FROM Fournisseur_Article WHERE Code = 1 AND Ref_Four = 'R1'")),
                 Money::fromInt(7));
    }

    // Four workstations load the same supplier file at once, each in one transaction:
    // none fails, every reference is one row, the other supplier keeps its list.
    void concurrentLoads() {
        std::atomic<int> erreurs{0};
        const db::ConnectionParams params = m_db->params();
        auto poste = [&](int n) {
            try {
                db::Connection k;
                k.open(params);
                db::runTransaction(k, [&] {
                    for (int i = 0; i < 40; ++i)
                        TFournisseur_Article::Charger(k, "F", 1, QString("P%1").arg(i),
                                                      QString("POSTE %1").arg(n), "M", Money::fromInt(n),
                                                      Money::fromInt(2), "", QDate(), "VENDEUR");
                });
            } catch (const std::exception&) {
                ++erreurs;
            }
        };
        std::vector<std::thread> postes;
        for (int n = 1; n <= 4; ++n)
            postes.emplace_back(poste, n);
        for (auto& t : postes)
            t.join();
        QCOMPARE(erreurs.load(), 0);
        QCOMPARE(c().scalar("SELECT count(*) FROM Fournisseur_Article WHERE Code = 1 AND Ref_Four LIKE 'P%'")
                     .toInt(),
                 40);
        // One workstation's file wins whole: every row carries the same writer.
        QCOMPARE(
            c().scalar("SELECT count(DISTINCT Designation_Four) FROM Fournisseur_Article WHERE Code = 1 AND "
                       "Ref_Four LIKE 'P%'")
                .toInt(),
            1);
        QCOMPARE(c().scalar("SELECT count(*) FROM Fournisseur_Article WHERE Code = 2").toInt(), 1);
    }

    // The client with the same code keeps nothing of it: only supplier 1's rows go.
    void viderBySideAndCode() {
        QCOMPARE(TFournisseur_Article::Vider(c(), "F", 1), qint64(4));
        QCOMPARE(c().scalar("SELECT count(*) FROM Fournisseur_Article").toInt(), 1);
        QCOMPARE(c().scalar("SELECT Code FROM Fournisseur_Article").toInt(), 2);
    }

    void perlionWithoutSupplier() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Fournisseur_Article"));
        auto* f = qobject_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_COMPARE_WITH_TIMEOUT(f->Nom1->count(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f->Tous->Active() && f->Tous->RecordCount() == 5, 10000);
        test::BoxWatcher boxes;
        QTest::mouseClick(f->PERLION, Qt::LeftButton);
        QCOMPARE(boxes.text, QString("Veuillez sélectionner un Fournisseur !"));
        f->Nom1->setCurrentIndex(f->Nom1->findData(1));
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f->Facture_1->Active() && f->Facture_1->RecordCount() == 4, 10000);
    }

    // The screen on the "Tous" tab with its rows there.
    std::unique_ptr<QWidget> ouvrirTous() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Fournisseur_Article"));
        auto* f = qobject_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        if (!f) return nullptr;
        ui::FinishForm(f);
        f->resize(1200, 800);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        f->PC->setCurrentWidget(f->TS_Tous);
        (void)QTest::qWaitFor([f] { return f->Tous->Active() && f->Tous->RecordCount() == 5; }, 10000);
        if (!f->Tous->Active() || f->Tous->RecordCount() != 5) return nullptr;
        return w;
    }

    // The side lists follow the focused row's matched article: equivalents by OEM
    // reference, supplier and client invoices newest first; a row without article has none.
    void sideLists() {
        c().exec("UPDATE Article SET Ref_OR = 'OR9', Marque = 'MANN' WHERE Ref IN ('R1', 'CAT')");
        document(c(), "F", "F", 1, 1, "2026-11-02T10:00:00", "R1", 3, 11);
        document(c(), "F", "F", 2, 2, "2026-12-05T09:00:00", "R1", 5, 13);
        document(c(), "F", "F", 3, 1, "2026-12-06T09:00:00", "R2", 1, 12);
        document(c(), "C", "F", 1, 1, "2026-12-07T09:00:00", "R1", 2, 0);
        std::unique_ptr<QWidget> w = ouvrirTous();
        QVERIFY(w);
        auto* f = static_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        QSignalSpy prets(f, &catalogue::TF_Fournisseur_Article::detailsOuverts);
        QVERIFY(cliquerLigne(f, "INCONNU"));
        QTRY_VERIFY_WITH_TIMEOUT(!prets.isEmpty() && f->RefDetails().isEmpty(), 10000);
        QCOMPARE(f->FF->RecordCount() + f->CF->RecordCount() + f->Article_OR->RecordCount(), 0);
        prets.clear();
        QVERIFY(cliquerLigne(f, "R1"));
        QTRY_VERIFY_WITH_TIMEOUT(!prets.isEmpty() && f->RefDetails() == "R1", 10000);
        QCOMPARE(colonne(f->FF, "Fournisseur"), QStringList({"FOUR DEUX", "FOUR UN"}));
        QCOMPARE(colonne(f->FF, "Qte").size(), 2);
        QCOMPARE(Money::fromVariant(f->FF->FieldByName("Prix_Achat")->Value()), Money::fromInt(13));
        QCOMPARE(colonne(f->CF, "Client"), QStringList({"CLIENT UN"}));
        QCOMPARE(colonne(f->Article_OR, "Ref"), QStringList({"CAT", "R1"}));
        // Entering the grids binds the photo window to the list entered.
        f->G_Article_OR->view()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(catalogue::F_Info_Article()->D(), f->Article_OR);
        f->G_Tous->view()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(catalogue::F_Info_Article()->D(), f->Tous);
    }

    // Ctrl+Enter checks the supplier orders of the row's own reference, the mapped one
    // first; Ctrl+E shows the last purchase of the mapped reference.
    void menuKeys() {
        document(c(), "F", "C", 1, 1, "2026-12-01T09:00:00", "R2", 4, 12);
        document(c(), "F", "F", 1, 1, "2026-12-02T09:00:00", "R2", 6, 12);
        data::Data1->Dernire_Entree = true;
        std::unique_ptr<QWidget> w = ouvrirTous();
        QVERIFY(w);
        auto* f = static_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        QVERIFY(cliquerLigne(f, "XR2"));
        QCOMPARE(f->RefACommander(), QString("R2"));
        QTest::keyClick(f->G_Tous->view(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(f->Commande_Existe->Active());
        QCOMPARE(colonne(f->Commande_Existe, "Ref"), QStringList({"R2"}));
        QVERIFY(cliquerLigne(f, "R1"));
        // No order holds R1: the reorder window comes, for R1.
        QString reassort;
        QTimer fermeReassort;
        fermeReassort.setInterval(20);
        connect(&fermeReassort, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m->objectName() != "F_Commande_Qte_Min") return;
            if (auto* l = m->findChild<QLabel*>("L_Ref")) reassort = l->text();
            static_cast<QDialog*>(m)->reject();
        });
        fermeReassort.start();
        QTest::keyClick(f->G_Tous->view(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(f->Commande_Existe->Active() && f->Commande_Existe->ParamByName("Ref").Value == "R1");
        QVERIFY(f->Commande_Existe->IsEmpty());
        QTRY_COMPARE(reassort, QString("R1"));
        fermeReassort.stop();
        // The screen is the active window again once the reorder window is gone.
        w->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == w.get());

        QVERIFY(cliquerLigne(f, "XR2"));
        QString vu;
        QTimer t;
        t.setInterval(20);
        connect(&t, &QTimer::timeout, [&] {
            auto* d = qobject_cast<catalogue::TF_Derniere_Entree*>(QApplication::activeModalWidget());
            if (d && d->Q->Active() && !d->Q->isExecuting()) {
                vu = d->Ref1 + "|" + d->Champs.value("Qte")->text();
                d->reject();
            }
        });
        t.start();
        QTest::keyClick(f->G_Tous->view(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(!vu.isEmpty());
        QVERIFY2(vu.startsWith("R2|6"), qPrintable(vu));
        // The history is that of the row's own reference; a row without one opens nothing.
        QString historique;
        int fenetres = 0;
        QTimer h;
        h.setInterval(20);
        connect(&h, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<catalogue::TF_Article_Operation*>(QApplication::activeModalWidget())) {
                ++fenetres;
                historique = d->Ref1;
                d->reject();
            }
        });
        h.start();
        f->Historique_Article->trigger();
        QTRY_COMPARE(fenetres, 1);
        QCOMPARE(historique, QString("R2"));
        QVERIFY(cliquerLigne(f, "R1"));
        f->Historique_Article->trigger();
        QTest::qWait(100); // no second history window may open meanwhile
        QCOMPARE(fenetres, 1);
        h.stop();
        // Ctrl+P shows the photo window on the list.
        catalogue::F_Info_Article()->setD(nullptr);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->G_Tous->view()->setFocus();
        QTest::keyClick(f->G_Tous->view(), Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(catalogue::F_Info_Article()->isVisible());
        QCOMPARE(catalogue::F_Info_Article()->D(), f->Tous);
        catalogue::F_Info_Article()->close();

        // Without the right the entry does nothing.
        data::Data1->Dernire_Entree = false;
        std::unique_ptr<QWidget> w2 = ouvrirTous();
        auto* f2 = static_cast<catalogue::TF_Fournisseur_Article*>(w2.get());
        QVERIFY(!f2->Derniere_Entree->isEnabled());
    }

    // "Rechercher sur Google" looks the supplier's reference up; a search site opens
    // with the supplier's reference, then with its OEM reference when the article has one.
    void webSearches() {
        c().exec("UPDATE Article SET Ref_OR = 'OR1' WHERE Ref = 'R1'");
        c().exec("UPDATE Fournisseur_Article SET Ref_OR_Four = 'W 712' WHERE Ref_Four IN ('R1', 'INCONNU')");
        c().exec("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration) VALUES "
                 "('Site', 'https://pieces.example/', 'https://pieces.example/q?r=REF_RECHERCHER')");
        QList<QUrl> ouvertes;
        auto ancien = catalogue::TSites_Recherche::Navigateur();
        catalogue::TSites_Recherche::Navigateur() = [&](const QUrl& u) {
            ouvertes << u;
            return true;
        };
        std::unique_ptr<QWidget> w = ouvrirTous();
        QVERIFY(w);
        auto* f = static_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        QCOMPARE(f->Sites.size(), 1);
        QCOMPARE(f->Sites[0]->text(), QString("https://pieces.example/"));
        QVERIFY(f->GG_Menu->actions().indexOf(f->Sites[0]) >
                f->GG_Menu->actions().indexOf(f->Rechercher_Google));
        QVERIFY(cliquerLigne(f, "R1"));
        f->Rechercher_Google->trigger();
        f->Sites[0]->trigger();
        QVERIFY(cliquerLigne(f, "INCONNU"));
        f->Sites[0]->trigger();
        catalogue::TSites_Recherche::Navigateur() = ancien;
        QCOMPARE(ouvertes.size(), 4);
        QVERIFY(ouvertes[0].toString().startsWith("https://www.google.com/search?q=R1"));
        QCOMPARE(ouvertes[1].toString(), QString("https://pieces.example/q?r=R1"));
        QCOMPARE(ouvertes[2].toString(QUrl::FullyEncoded), QString("https://pieces.example/q?r=W%20712"));
        // No matched article, so no second look-up.
        QCOMPARE(ouvertes[3].toString(), QString("https://pieces.example/q?r=INCONNU"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        std::unique_ptr<QWidget> w = ouvrirTous();
        QVERIFY(w);
        auto* f = static_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        if (lang == "AR") QCOMPARE(f->PC->tabText(0), QString("الكل"));
        QSignalSpy prets(f, &catalogue::TF_Fournisseur_Article::detailsOuverts);
        QVERIFY(cliquerLigne(f, "R1"));
        QTRY_VERIFY_WITH_TIMEOUT(!prets.isEmpty(), 10000);
        test::screenshot(f, "fournisseur_article_tous_" + lang);
        f->PC->setCurrentWidget(f->TS_Charger);
        f->Nom1->setCurrentIndex(f->Nom1->findData(1));
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f->Facture_1->Active() && f->Facture_1->RecordCount() == 4, 10000);
        test::screenshot(f, "fournisseur_article_charger_" + lang);
        ui::ChangeLanguage("FR");
    }

    // The layout is stored under the screen's caption and comes back from there.
    void gridLayout() {
        std::unique_ptr<QWidget> w = ouvrirTous();
        QVERIFY(w);
        auto* f = static_cast<catalogue::TF_Fournisseur_Article*>(w.get());
        f->G_Tous->columnOfField("Fournisseur")->setVisible(false);
        f->Sauvegarder_Grid->trigger();
        QCOMPARE(c().scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Fournisseur Articles' "
                            "AND Name_Grid = :n",
                            {{"n", f->G_Tous->viewName()}})
                     .toInt(),
                 1);
        f->G_Tous->columnOfField("Fournisseur")->setVisible(true);
        f->Restaurer_Grid->trigger();
        QVERIFY(!f->G_Tous->columnOfField("Fournisseur")->isVisible());
    }
};

KORVEL_TEST_MAIN(TestFournisseurArticle)
#include "tst_fournisseur_article.moc"
