// Inventories on the real server: counts with and without lots, their traces, the
// refusals, "Nouvel" while one is open, closings, and the screen driven by keys.
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Liste_Inventaire.h"
#include "catalogue/U_Liste_Inventaire_Regles.h"
#include "catalogue/U_Saisie_Inventaire.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "tests/catalogue/CatalogueScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <thread>

using namespace korvel;
using catalogue::TF_Liste_Inventaire;
using catalogue::TF_Saisie_Inventaire;
using catalogue::TInventaire;
using catalogue::TLotInventaire;

namespace {

Money m(double v) {
    return Money::fromDouble(v);
}

Money valeur(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return Money::fromVariant(c.scalar(sql, p));
}

void modeLots(db::Connection& c, bool lots) {
    c.exec("UPDATE Societe_Parametres SET Methode_Prix_Achat = :m",
           {{"m", lots ? QStringLiteral("Lot") : QStringLiteral("Prix Moyen")}});
    data::Data1->Societe_Parametres->Refresh();
}

// An article whose lots are given; its stock is their sum.
void articleAvecLots(db::Connection& c, const QString& ref,
                     const QList<std::tuple<QString, QDate, double>>& lots) {
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) VALUES (:r, :r, 0, 10)", {{"r", ref}});
    double total = 0;
    for (const auto& [n, pe, q] : lots) {
        c.exec("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES (:r, :n, :p, "
               "10, 0, :q)",
               {{"r", ref}, {"n", n}, {"p", pe}, {"q", q}});
        total += q;
    }
    c.exec("UPDATE Article SET Qte = :q WHERE Ref = :r", {{"r", ref}, {"q", total}});
}

int mismatches(db::Connection& c) {
    return c
        .scalar("SELECT count(*) FROM Article a WHERE coalesce(a.Qte, 0) <> coalesce((SELECT sum(l.Qte) "
                "FROM Article_Lot l WHERE l.Ref = a.Ref), 0)")
        .toInt();
}

} // namespace

class TestListeInventaire : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return data::Data1->C1; }

    QDateTime nouvel() {
        const TInventaire::Nouvel n = TInventaire::NouvelInventaire(c());
        return n.Datep;
    }

    std::unique_ptr<TF_Liste_Inventaire> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Liste_Inventaire"));
        auto* f = qobject_cast<TF_Liste_Inventaire*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->resize(1200, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<TF_Liste_Inventaire>(f);
    }

    // Types into the search box and waits for the list to hold `ref`.
    bool chercher(TF_Liste_Inventaire& f, const QString& texte, const QString& ref) {
        f.Recherche1->setFocus();
        f.Recherche1->selectAll();
        QTest::keyClicks(f.Recherche1, texte);
        return QTest::qWaitFor(
            [&] { return !f.FSearching && f.Article->Active() && f.Article->Locate("Ref", {ref}, true); },
            10000);
    }

private slots:
    void initTestCase() { test::setUpCatalogueScreens(m_dir); }
    void init() {
        m_db = test::connectCatalogue();
        QVERIFY(m_db);
        data::Data1->B_Cloture_Inventaire = data::Data1->B_Supprimer_Inventaire = 1;
        c().exec("UPDATE Societe_Parametres SET TOP_Ligne = 100");
        modeLots(c(), false);
        c().exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Rayon) VALUES "
                 "('A7', 'VIS A7', 7, 10, 'R1'), ('B3', 'BOULON B3', 3, 20, 'R2'), ('Z0', 'ZERO', 0, 5, '')");
    }
    void cleanup() {
        ui::ChangeLanguage("FR");
        data::Data1->C1.close();
        m_db.reset();
    }

    void quantityAcceptsBothSeparators_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<double>("attendu");
        QTest::newRow("entier") << "5" << true << 5.0;
        QTest::newRow("virgule") << "2,5" << true << 2.5;
        QTest::newRow("point") << "2.25" << true << 2.25;
        QTest::newRow("vide") << "" << true << 0.0;
        QTest::newRow("negatif") << "-1" << true << -1.0;
        QTest::newRow("lettres") << "abc" << false << 0.0;
    }
    void quantityAcceptsBothSeparators() {
        QFETCH(QString, texte);
        QFETCH(bool, valide);
        QFETCH(double, attendu);
        const std::optional<Money> q = TInventaire::Quantite(texte);
        QCOMPARE(q.has_value(), valide);
        if (valide) QCOMPARE(*q, m(attendu));
    }

    // 7 counted as 5, then 2 more: the line keeps the book quantity, the stock follows,
    // and each change has its trace of kind Inventaire.
    void countWithoutLots() {
        const QDateTime d = nouvel();
        TLotInventaire a;
        a.Ref = "A7";
        TInventaire::Saisie(c(), false, d, a, m(5), false, m(10), "VENDEUR");
        QCOMPARE(valeur(c(), "SELECT Qte_Stock FROM Liste_Inventaire_Lig WHERE Ref = 'A7'"), m(7));
        QCOMPARE(valeur(c(), "SELECT Qte_Inventaire FROM Liste_Inventaire_Lig WHERE Ref = 'A7'"), m(5));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'A7'"), m(5));
        TInventaire::Saisie(c(), false, d, a, m(2), true, m(10), "VENDEUR");
        QCOMPARE(valeur(c(), "SELECT Qte_Inventaire FROM Liste_Inventaire_Lig WHERE Ref = 'A7'"), m(7));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'A7'"), m(7));
        const db::Result t = c().exec("SELECT Ancien_Qte, Nouveaux_Qte, genre::text, utilisateur::text "
                                      "FROM Article_Modifier_Qte WHERE Ref = 'A7' ORDER BY Modification");
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(Money::fromVariant(t.value(0, 0)), m(7));
        QCOMPARE(Money::fromVariant(t.value(0, 1)), m(5));
        QCOMPARE(Money::fromVariant(t.value(1, 1)), m(7));
        QCOMPARE(t.value(1, 2).toString(), QString("Inventaire"));
        QCOMPARE(t.value(1, 3).toString(), QString("VENDEUR"));
        QCOMPARE(mismatches(c()), 0);
    }

    // A correction below the count, or a count on a closed inventory, changes nothing.
    void refusalsLeaveNothingWritten_data() {
        QTest::addColumn<double>("correction");
        QTest::addColumn<bool>("fermer");
        QTest::addColumn<double>("inventaire");
        QTest::newRow("correction acceptee") << -1.0 << false << 4.0;
        QTest::newRow("sous zero refusee") << -6.0 << false << 5.0;
        QTest::newRow("inventaire clos") << 1.0 << true << 5.0;
    }
    void refusalsLeaveNothingWritten() {
        QFETCH(double, correction);
        QFETCH(bool, fermer);
        QFETCH(double, inventaire);
        const QDateTime d = nouvel();
        TLotInventaire a;
        a.Ref = "A7";
        TInventaire::Saisie(c(), false, d, a, m(5), false, m(10), "VENDEUR");
        if (fermer) c().exec("UPDATE Liste_Inventaire SET Cloture = 1");
        const int traces = c().scalar("SELECT count(*) FROM Article_Modifier_Qte").toInt();
        bool refuse = false;
        try {
            TInventaire::Saisie(c(), false, d, a, m(correction), true, m(10), "VENDEUR");
        } catch (const db::DbError&) {
            refuse = true;
        }
        QCOMPARE(refuse, inventaire == 5.0);
        QCOMPARE(valeur(c(), "SELECT Qte_Inventaire FROM Liste_Inventaire_Lig WHERE Ref = 'A7'"),
                 m(inventaire));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'A7'"), m(inventaire));
        QCOMPARE(c().scalar("SELECT count(*) FROM Article_Modifier_Qte").toInt(), traces + (refuse ? 0 : 1));
        QVERIFY(!c().inTransaction());
    }

    void nouvelWhileOpenCreatesNothing() {
        const TInventaire::Nouvel premier = TInventaire::NouvelInventaire(c());
        QVERIFY(premier.cree);
        QVERIFY(premier.Description.startsWith("Inventaire "));
        const TInventaire::Nouvel second = TInventaire::NouvelInventaire(c());
        QVERIFY(!second.cree);
        QCOMPARE(second.Description, premier.Description);
        QCOMPARE(c().scalar("SELECT count(*) FROM Liste_Inventaire").toInt(), 1);
        QCOMPARE(TInventaire::MessageDejaOuvert(second.Description),
                 QString("Clôturez le dernier inventaire \" ") + premier.Description + " \"");
    }

    // Two workstations asking at once get one open inventory between them.
    void nouvelFromTwoWorkstations() {
        db::Connection autre;
        autre.open(m_db->params());
        std::atomic<int> crees = 0;
        std::thread t([&] {
            db::Connection c2;
            c2.open(m_db->params());
            if (TInventaire::NouvelInventaire(c2).cree) ++crees;
        });
        if (TInventaire::NouvelInventaire(autre).cree) ++crees;
        t.join();
        QCOMPARE(crees.load(), 1);
        QCOMPARE(c().scalar("SELECT count(*) FROM Liste_Inventaire WHERE Cloture = 0").toInt(), 1);
    }

    void closingWithoutLots() {
        const QDateTime d = nouvel();
        TLotInventaire a;
        a.Ref = "A7";
        TInventaire::Saisie(c(), false, d, a, m(5), false, m(10), "VENDEUR");
        TInventaire::Cloturer(c(), false, "VENDEUR");
        // B3 was not counted: a zero line, no stock; A7 keeps its count; Z0 had nothing.
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'B3'"), m(0));
        QCOMPARE(valeur(c(), "SELECT Qte_Stock FROM Liste_Inventaire_Lig WHERE Ref = 'B3'"), m(3));
        QCOMPARE(valeur(c(), "SELECT Qte_Inventaire FROM Liste_Inventaire_Lig WHERE Ref = 'B3'"), m(0));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'A7'"), m(5));
        QCOMPARE(c().scalar("SELECT count(*) FROM Liste_Inventaire_Lig WHERE Ref = 'Z0'").toInt(), 0);
        const db::Result i = c().exec("SELECT Cloture, Total_Stock, Total_Inventaire FROM Liste_Inventaire");
        QCOMPARE(i.value(0, 0).toInt(), 1);
        QCOMPARE(Money::fromVariant(i.value(0, 1)), m(7 * 10 + 3 * 20));
        QCOMPARE(Money::fromVariant(i.value(0, 2)), m(5 * 10));
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Article_Modifier_Qte WHERE Ref = 'B3' AND genre = 'Inventaire' "
                       "AND Nouveaux_Qte = 0")
                .toInt(),
            1);
        // A second closing finds no open inventory.
        QVERIFY_THROWS_EXCEPTION(db::DbError, TInventaire::Cloturer(c(), false, "VENDEUR"));
    }

    // One lot counted, one lot (X, 2027-01-01) never counted: closing removes it and
    // records its zero line; the stock stays the sum of the lots.
    void closingWithAnUncountedLot() {
        modeLots(c(), true);
        articleAvecLots(c(), "L1", {{"C", QDate(2028, 1, 1), 4}, {"X", QDate(2027, 1, 1), 2}});
        const QDateTime d = nouvel();
        TLotInventaire lot;
        lot.Ref = "L1";
        lot.N_Lot = "C";
        lot.Peremp = QDate(2028, 1, 1);
        lot.Prix_Achat = m(10);
        TInventaire::Saisie(c(), true, d, lot, m(3), false, m(10), "VENDEUR");
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'L1'"), m(5));
        TInventaire::Cloturer(c(), true, "VENDEUR");
        QCOMPARE(c().scalar("SELECT count(*) FROM Article_Lot WHERE Ref = 'L1' AND N_Lot = 'X'").toInt(), 0);
        const db::Result z = c().exec("SELECT Qte_Stock, Qte_Inventaire FROM Liste_Inventaire_Lig "
                                      "WHERE Ref = 'L1' AND N_Lot = 'X' AND Peremp = DATE '2027-01-01'");
        QCOMPARE(z.rowCount(), 1);
        QCOMPARE(Money::fromVariant(z.value(0, 0)), m(2));
        QCOMPARE(Money::fromVariant(z.value(0, 1)), m(0));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'L1'"), m(3));
        QCOMPARE(mismatches(c()), 0);
        // Both changes of L1 are traced: the count (6 -> 5) and the closing (5 -> 3).
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Article_Modifier_Qte WHERE Ref = 'L1' AND genre = 'Inventaire'")
                .toInt(),
            2);
    }

    // What the closing's confirmation announces is what the closing then sets to 0: the
    // uncounted articles with stock (by lot in lot mode) and the value of that stock.
    void uncountedBeforeClosing_data() {
        QTest::addColumn<bool>("lots");
        QTest::addColumn<int>("nb");
        QTest::addColumn<double>("valeur");
        QTest::newRow("without lots") << false << 1 << 3 * 20.0;   // B3
        QTest::newRow("lots") << true << 2 << 3 * 20.0 + 8 * 10.0; // B3 in lot "_", ST_L's LL1
    }
    void uncountedBeforeClosing() {
        QFETCH(bool, lots);
        QFETCH(int, nb);
        QFETCH(double, valeur);
        modeLots(c(), lots);
        // ST_L: one of its two lots counted, the other still in stock.
        articleAvecLots(c(), "ST_L", {{"LL1", QDate(2030, 1, 1), 8}, {"LL2", QDate(2031, 1, 1), 3}});
        const QDateTime d = nouvel();
        TLotInventaire a;
        a.Ref = "A7";
        TInventaire::Saisie(c(), lots, d, a, m(5), false, m(10), "VENDEUR");
        TLotInventaire l;
        l.Ref = "ST_L";
        l.N_Lot = "LL2";
        l.Peremp = QDate(2031, 1, 1);
        l.Prix_Achat = m(10);
        TInventaire::Saisie(c(), lots, d, l, m(2), false, m(10), "VENDEUR");
        const TInventaire::NonComptes n = TInventaire::NonComptesCloture(c(), lots, d);
        QCOMPARE(n.nb, nb);
        QCOMPARE(n.valeur, m(valeur));
        // Another inventory's lines do not count as counted in this one.
        QCOMPARE(TInventaire::NonComptesCloture(c(), lots, d.addDays(-1)).nb, 3);
        // The closing zeroes exactly those.
        TInventaire::Cloturer(c(), lots, "VENDEUR");
        const db::Result z = c().exec(
            "SELECT count(DISTINCT l.Ref), coalesce(sum(l.Qte_Stock * coalesce(nullif(l.Prix_Achat, 0), "
            "a.Prix_Achat)), 0) FROM Liste_Inventaire_Lig l JOIN Article a ON a.Ref = l.Ref "
            "WHERE l.Datep = :d AND l.Qte_Inventaire = 0",
            {{"d", d}});
        QCOMPARE(z.value(0, 0).toInt(), n.nb);
        QCOMPARE(Money::fromVariant(z.value(0, 1)), n.valeur);
    }

    void closingMessage_data() {
        QTest::addColumn<int>("nb");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("debut");
        QTest::newRow("none") << 0 << 0.0 << "Tous les articles en stock ont été comptés.";
        QTest::newRow("one") << 1 << 70.0 << "1 article en stock n'a pas été compté (valeur : ";
        QTest::newRow("several") << 12 << 1234.5 << "12 articles en stock n'ont pas été comptés (valeur : ";
    }
    void closingMessage() {
        QFETCH(int, nb);
        QFETCH(double, valeur);
        QFETCH(QString, debut);
        const QString t = TInventaire::MessageCloture({nb, m(valeur)});
        QVERIFY2(t.startsWith(debut), qPrintable(t));
        QVERIFY2(t.endsWith("\n\nConfirmez la clôture de l'inventaire ?"), qPrintable(t));
        if (nb > 0) {
            QVERIFY2(t.contains(nb == 1 ? "70" : "1") &&
                         t.contains(nb == 1 ? "son stock sera mis à 0." : "leur stock sera mis à 0."),
                     qPrintable(t));
        }
    }

    // "Clôturer" on the screen: the box says what the closing will zero before asking;
    // answered No, nothing is closed.
    void screenClosingStatesTheUncounted() {
        const QDateTime d = nouvel();
        TLotInventaire b;
        b.Ref = "B3";
        TInventaire::Saisie(c(), false, d, b, m(3), false, m(20), "VENDEUR");
        test::BoxWatcher erreurs;
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->B_Cloture_Inventaire->isEnabled() || erreurs.count > 0, 10000);
        QVERIFY2(erreurs.count == 0, qPrintable(erreurs.text));
        f->secPC->setCurrentWidget(f->Inventaire);
        test::BoxWatcher non(QMessageBox::No);
        QTest::mouseClick(f->B_Cloture_Inventaire, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(non.count, 1, 10000);
        QCOMPARE(non.text, TInventaire::MessageCloture({1, m(7 * 10)}));
        QVERIFY(non.text.startsWith("1 article en stock n'a pas été compté (valeur : 70"));
        QVERIFY(non.text.endsWith("Confirmez la clôture de l'inventaire ?"));
        QCOMPARE(c().scalar("SELECT Cloture FROM Liste_Inventaire").toInt(), 0);
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'A7'"), m(7));
    }

    // Eight workstations count the same lot at once: every count lands, serialised.
    void concurrentLotCounts() {
        modeLots(c(), true);
        articleAvecLots(c(), "L8", {{"K", QDate(2029, 1, 1), 1}});
        const QDateTime d = nouvel();
        TLotInventaire lot;
        lot.Ref = "L8";
        lot.N_Lot = "K";
        lot.Peremp = QDate(2029, 1, 1);
        lot.Prix_Achat = m(10);
        TInventaire::Saisie(c(), true, d, lot, m(0), false, m(10), "VENDEUR");
        std::vector<std::thread> postes;
        std::atomic<int> echecs = 0;
        for (int i = 0; i < 8; ++i)
            postes.emplace_back([&] {
                try {
                    db::Connection cx;
                    cx.open(m_db->params());
                    for (int k = 0; k < 3; ++k)
                        TInventaire::Saisie(cx, true, d, lot, m(1), true, m(10), "POSTE");
                } catch (const std::exception&) {
                    ++echecs;
                }
            });
        for (std::thread& t : postes)
            t.join();
        QCOMPARE(echecs.load(), 0);
        QCOMPARE(valeur(c(), "SELECT Qte_Inventaire FROM Liste_Inventaire_Lig WHERE Ref = 'L8'"), m(24));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'L8'"), m(24));
        QCOMPARE(c().scalar("SELECT count(*) FROM Article_Modifier_Qte WHERE Ref = 'L8'").toInt(), 25);
        QCOMPARE(mismatches(c()), 0);
    }

    void pricesOnlyWithTheirRights_data() {
        QTest::addColumn<bool>("achat");
        QTest::addColumn<bool>("vente");
        QTest::addColumn<double>("prixAchat");
        QTest::addColumn<double>("prix1");
        QTest::newRow("aucun droit") << false << false << 10.0 << 0.0;
        QTest::newRow("prix d'achat") << true << false << 12.0 << 0.0;
        QTest::newRow("prix de vente") << false << true << 10.0 << 30.0;
    }
    void pricesOnlyWithTheirRights() {
        QFETCH(bool, achat);
        QFETCH(bool, vente);
        catalogue::TPrixInventaire p;
        p.Prix_Achat = m(12);
        p.Prix[0] = m(30);
        TInventaire::EcrirePrix(c(), "A7", p, achat, vente);
        QTEST(valeur(c(), "SELECT Prix_Achat FROM Article WHERE Ref = 'A7'").toDouble(), "prixAchat");
        QTEST(valeur(c(), "SELECT coalesce(Prix_01, 0) FROM Article WHERE Ref = 'A7'").toDouble(), "prix1");
    }

    // The screen: search, Enter on the article opens the count; a negative quantity on an
    // uncounted article is refused; 5 is recorded and the lines grid shows the line.
    void screenCountsByKeys() {
        nouvel();
        test::BoxWatcher erreurs;
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->B_Saisie->isEnabled() || erreurs.count > 0, 10000);
        QVERIFY2(erreurs.count == 0, qPrintable(erreurs.text));
        QVERIFY(f->invDate->text().startsWith("Inventaire : "));
        QVERIFY(chercher(*f, "VIS", "A7"));
        QString vu;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<TF_Saisie_Inventaire*>(QApplication::activeModalWidget()),
                                     10000);
            auto* s = qobject_cast<TF_Saisie_Inventaire*>(QApplication::activeModalWidget());
            vu = s->Qte->text() + "|" + (s->Edite->isChecked() ? "1" : "0");
            s->Qte->selectAll();
            QTest::keyClicks(s->Qte, "-1");
            QTest::mouseClick(s->Valider, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(erreurs.text, QString("Quantité négative interdite."), 10000);
            s->Qte->selectAll();
            QTest::keyClicks(s->Qte, "5,5");
            QTest::mouseClick(s->Valider, Qt::LeftButton);
        });
        f->G_Article->view()->setFocus();
        QTest::keyClick(f->G_Article->view(), Qt::Key_Return);
        QCOMPARE(vu, QString("7|0"));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'A7'"), m(5.5));
        QTRY_VERIFY_WITH_TIMEOUT(
            f->Liste_Inventaire_Lig->Active() && f->Liste_Inventaire_Lig->RecordCount() == 1, 10000);
        QVERIFY(f->Stats->text().startsWith("Articles : 1   |   Inventaire : "));
        QTRY_COMPARE_WITH_TIMEOUT(f->focusWidget(), static_cast<QWidget*>(f->Recherche1), 5000);
        // The counted row carries its mark.
        QTRY_VERIFY_WITH_TIMEOUT(f->Article->Locate("Ref", {"A7"}, true) &&
                                     f->Article->FieldByName("Ref_1")->AsString() == "A7",
                                 10000);
    }

    // Both grids' menus, with their shortcuts; Ctrl+P and entering a grid bind the photo window.
    void menusAndPhotoWindow() {
        nouvel();
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->B_Saisie->isEnabled(), 10000);
        auto texts = [](QMenu* m) {
            QStringList l;
            for (QAction* a : m->actions())
                if (!a->isSeparator()) l << (a->text() + " " + a->shortcut().toString()).trimmed();
            return l;
        };
        QCOMPARE(texts(f->Menu_Article),
                 QStringList({"Commander", "Historique Article", "Dernière Entrée Ctrl+E", "Photo Ctrl+P",
                              "Ajouter Article Ctrl+A", "Modifier Article", "Exporter Excel"}));
        QCOMPARE(texts(f->Menu_Lig),
                 QStringList({"Commander Ctrl+Z", "Historique Article", "Dernière Entrée Ctrl+E",
                              "Photo Ctrl+P", "Ajouter Article", "Modifier Article", "Exporter Excel"}));
        QVERIFY(chercher(*f, "VIS", "A7"));
        catalogue::TF_Info_Article* info = catalogue::F_Info_Article();
        info->hide();
        info->setD(nullptr);
        f->G_Article->view()->setFocus();
        QTRY_COMPARE(info->D(), f->Article);
        info->setD(nullptr);
        f->Menu_Article->findChild<QAction*>("Photo1")->trigger();
        QTRY_VERIFY(info->isVisible());
        QTRY_COMPARE(info->D(), f->Article);
        f->G_Liste_Inventaire_Lig->view()->setFocus();
        QTRY_COMPARE(info->D(), f->Liste_Inventaire_Lig);
        info->hide();
    }

    void screenNouvelWhileOpen() {
        const TInventaire::Nouvel n = TInventaire::NouvelInventaire(c());
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Liste_Inventaire->Active() && f->Liste_Inventaire->RecordCount() == 1,
                                 10000);
        test::BoxWatcher boxes;
        QTest::mouseClick(f->B_Nouvel, Qt::LeftButton);
        QCOMPARE(boxes.text, TInventaire::MessageDejaOuvert(n.Description));
        QCOMPARE(c().scalar("SELECT count(*) FROM Liste_Inventaire").toInt(), 1);
    }

    void screenWithoutInventory() {
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Liste_Inventaire->Active(), 10000);
        QCOMPARE(f->Stats->text(), QString("INVENTAIRE"));
        QVERIFY(!f->B_Saisie->isEnabled());
        QVERIFY(!f->B_Cloture_Inventaire->isEnabled());
        QCOMPARE(f->invDate->text(), QString("Inventaire"));
    }

    // Every line is listed, not the first 50.
    void linesGridShowsEveryLine() {
        const QDateTime d = nouvel();
        c().exec("INSERT INTO Article (Ref, Designation, Qte) SELECT 'N' || g, 'N' || g, 1 FROM "
                 "generate_series(1, 70) g");
        c().exec("INSERT INTO Liste_Inventaire_Lig (Datep, Ref, Qte_Stock, Qte_Inventaire) "
                 "SELECT :d, 'N' || g, 1, 1 FROM generate_series(1, 70) g",
                 {{"d", d}});
        auto f = open();
        QVERIFY(f);
        QTRY_COMPARE_WITH_TIMEOUT(
            f->Liste_Inventaire_Lig->Active() ? f->Liste_Inventaire_Lig->RecordCount() : -1, 70, 10000);
        QCOMPARE(f->G_Liste_Inventaire_Lig->shownRowCount(), 70);
    }

    // A limit of 0 lists nothing; "Tous" lists everything whatever the box says.
    void topLigneZeroAndTous() {
        nouvel();
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->Article->Active() && !f->FSearching, 10000);
        f->Top_Ligne->setText("0");
        QTest::keyClicks(f->Recherche1, "B");
        QTRY_VERIFY_WITH_TIMEOUT(!f->FSearching && f->Article->Active() && f->Article->RecordCount() == 0,
                                 10000);
        QTest::mouseClick(f->B_Tous, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f->FSearching && f->Article->Active() && f->Article->RecordCount() == 3,
                                 10000);
        QTest::mouseClick(f->B_Non_Inv, Qt::LeftButton);
        // Z0 has no stock: not listed as still to count.
        QTRY_COMPARE_WITH_TIMEOUT(!f->FSearching && f->Article->Active() ? f->Article->RecordCount() : -1, 2,
                                  10000);
    }

    void lotModeListsOneRowPerLot() {
        modeLots(c(), true);
        articleAvecLots(c(), "ST_L", {{"LL1", QDate(2030, 1, 1), 8}, {"LL2", QDate(2031, 1, 1), 3}});
        nouvel();
        auto f = open();
        QVERIFY(f);
        QVERIFY(f->FLots);
        QVERIFY(f->G_Article->column("G_ArticleN_Lot"));
        QCOMPARE(f->G_Article->columnIndex(f->G_Article->column("G_ArticleN_Lot")), 1);
        QVERIFY(!f->G_Liste_Inventaire_Lig->column("G_Liste_Inventaire_LigRayon")->isVisible());
        QVERIFY(chercher(*f, "ST_L", "ST_L"));
        QCOMPARE(f->Article->RecordCount(), 2);
        QVERIFY(f->Article->Locate("Ref;N_Lot", {"ST_L", "LL2"}, true));
        TF_Saisie_Inventaire s(f.get());
        s.Owner_Liste = f.get();
        s.Preparer();
        QVERIFY(s.windowTitle().contains(" : Lot LL2  01/01/2031"));
        s.Edite->setChecked(false);
        s.Qte->setText("5");
        s.ValiderClick();
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article_Lot WHERE Ref = 'ST_L' AND N_Lot = 'LL2'"), m(5));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article_Lot WHERE Ref = 'ST_L' AND N_Lot = 'LL1'"), m(8));
        QCOMPARE(valeur(c(), "SELECT Qte FROM Article WHERE Ref = 'ST_L'"), m(13));
    }

    // Each count window shows its own row: the second one keeps nothing of the first.
    void eachCountShowsItsRow() {
        nouvel();
        auto f = open();
        QVERIFY(f);
        QTRY_VERIFY_WITH_TIMEOUT(f->B_Saisie->isEnabled(), 10000);
        QStringList vus;
        for (const auto& [mot, ref] : {std::pair{"VIS", "A7"}, std::pair{"BOULON", "B3"}}) {
            QVERIFY(chercher(*f, mot, ref));
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY_WITH_TIMEOUT(
                    qobject_cast<TF_Saisie_Inventaire*>(QApplication::activeModalWidget()), 10000);
                auto* s = qobject_cast<TF_Saisie_Inventaire*>(QApplication::activeModalWidget());
                vus << s->Ref->text() + "|" + s->Designation->text() + "|" + s->Rayon->text();
                QTest::mouseClick(s->Fermer, Qt::LeftButton);
            });
            f->G_Article->view()->setFocus();
            QTest::keyClick(f->G_Article->view(), Qt::Key_Return);
        }
        QCOMPARE(vus, QStringList({"A7|VIS A7|R1", "B3|BOULON B3|R2"}));
    }

    // The count window shows and labels every level in use from the moment it is made,
    // before any row fills it.
    void countWindowLabelsTheLevelsInUse_data() {
        QTest::addColumn<int>("levels");
        QTest::newRow("four") << 4;
        QTest::newRow("seven") << 7;
        QTest::newRow("ten") << 10;
    }
    void countWindowLabelsTheLevelsInUse() {
        QFETCH(int, levels);
        // Each level a label of its own, one with an accent.
        const auto libelle = [](int i) {
            return i == 10 ? QString("Détail 10") : QString("Niveau %1").arg(i);
        };
        QStringList set{"Nombre_Prix = :n"};
        db::Params p{{"n", levels}};
        for (int i = 1; i <= 10; ++i) {
            set << QString("Libelle_Prix_%1 = :l%1").arg(i, 2, 10, QChar('0'));
            p << qMakePair(QString("l%1").arg(i, 2, 10, QChar('0')), QVariant(libelle(i)));
        }
        c().exec("UPDATE Societe_Parametres SET " + set.join(", "), p);
        data::Data1->Societe_Parametres->Refresh();
        // A rereading on an earlier change notice may still be under way.
        QTRY_VERIFY_WITH_TIMEOUT(!data::Data1->Societe_Parametres->isExecuting() &&
                                     data::Parametres().Libelle_Prix(1) == libelle(1) &&
                                     data::Parametres().Nombre_Prix() == levels,
                                 10000);
        TF_Saisie_Inventaire s;
        ui::FinishForm(&s);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        for (int i = 1; i <= 10; ++i) {
            const QString name = QString("Libelle_Prix_%1").arg(i, 2, 10, QChar('0'));
            auto* l = s.findChild<QLabel*>(name);
            QVERIFY2(l, qPrintable(name));
            QCOMPARE(l->isVisible(), i <= levels);
            QCOMPARE(l->text(), libelle(i));
        }
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        const QDateTime d = nouvel();
        TLotInventaire a;
        a.Ref = "B3";
        TInventaire::Saisie(c(), false, d, a, m(2), false, m(20), "VENDEUR");
        auto f = open();
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        f->secPC->setCurrentWidget(f->Inventaire);
        QVERIFY(chercher(*f, "VIS", "A7"));
        QTRY_VERIFY_WITH_TIMEOUT(
            f->Liste_Inventaire_Lig->Active() && f->Liste_Inventaire_Lig->RecordCount() == 1, 10000);
        test::screenshot(f.get(), "inventaire_" + lang);
        TF_Saisie_Inventaire s(f.get());
        s.Owner_Liste = f.get();
        s.Preparer();
        ui::FinishForm(&s);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QCOMPARE(s.layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        test::screenshot(&s, "saisie_inventaire_" + lang);
        s.close();
        // The closing's confirmation, pictured before it is answered No.
        QString vu;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            QMessageBox* box = ui::shownMessageBox();
            if (!box || !box->isVisible()) return;
            poll.stop();
            test::screenshot(box, "cloture_inventaire_" + lang);
            vu = ui::messageText(box);
            ui::answerMessageBox(box, QMessageBox::No);
        });
        poll.start();
        QTest::mouseClick(f->B_Cloture_Inventaire, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!vu.isEmpty(), 10000);
        QVERIFY2(vu.startsWith("1 article en stock n'a pas été compté"), qPrintable(vu));
    }
};

KORVEL_TEST_MAIN(TestListeInventaire)
#include "tst_liste_inventaire.moc"
