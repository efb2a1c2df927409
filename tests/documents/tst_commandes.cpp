// The rules behind the editor's commands: grouping equivalent articles (whole words,
// any number of rows), search-site pages (http and https only, the reference
// percent-encoded), deleting a document, road-invoice registration and the move of a
// sale invoice into a missing yearly number, on the real server.
#include "data/U_Document_Serveur.h"
#include "documents/Commandes.h"
#include "documents/ImpressionChoix.h"
#include "documents/U_Facture_de_Routes.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using namespace korvel::documents;

namespace {

QString text(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return c.scalar(sql, p).toString();
}

int document(db::Connection& c, const QString& fc, const QString& op) {
    return c.scalar("SELECT Insert_Operation(:f, :o, 'Admin')", {{"f", fc}, {"o", op}}).toInt();
}

} // namespace

class TestCommandes : public QObject {
    Q_OBJECT

private slots:
    void retirerReferences_data() {
        QTest::addColumn<QString>("refOX");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("mot entier") << "AB1 AB12 X" << QStringList{"AB1"} << "AB12 X";
        QTest::newRow("casse ignoree") << "ab1 AB12" << QStringList{"AB1"} << "AB12";
        QTest::newRow("souligne et tiret") << "AB_1 C-D E" << QStringList{"CD"} << "AB 1 E";
        QTest::newRow("jamais une partie") << "XAB1Y AB1" << QStringList{"AB1", "Z"} << "XAB1Y";
        QTest::newRow("vide") << "" << QStringList{"A"} << "";
        QTest::newRow("blancs en trop") << "  A   B  " << QStringList{"C"} << "A B";
    }
    void retirerReferences() {
        QFETCH(QString, refOX);
        QFETCH(QStringList, refs);
        QFETCH(QString, attendu);
        QCOMPARE(RetirerReferences(refOX, refs), attendu);
    }

    void grouperRefus_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("tete");
        QTest::addColumn<QString>("refus");
        QTest::newRow("un seul") << 1 << true << "Nombre Record <=1";
        QTest::newRow("aucun") << 0 << false << "Nombre Record <=1";
        QTest::newRow("sans tete") << 3 << false << "Il N'existe Pas Reg_OR";
        QTest::newRow("cent cinquante") << 150 << true << "";
    }
    void grouperRefus() {
        QFETCH(int, n);
        QFETCH(bool, tete);
        QFETCH(QString, refus);
        QList<TArticleGroupe> sel;
        for (int i = 0; i < n; ++i)
            sel << TArticleGroupe{QString("R%1").arg(i), tete && i == n / 2 ? QString("R%1").arg(i) : "", ""};
        const TGroupement g = Grouper(sel);
        QCOMPARE(g.refus, refus);
        QCOMPARE(g.articles.size(), refus.isEmpty() ? n : 0);
        if (refus.isEmpty()) QCOMPARE(g.tete, QString("R%1").arg(n / 2));
    }

    // A, B, C with A its own head: all three under A, their references gone from Ref_OX,
    // "AB12" kept when "AB1" goes; the photos follow the head when asked.
    void grouperEnBase_data() {
        QTest::addColumn<bool>("avecPhoto");
        QTest::newRow("sans photo") << false;
        QTest::newRow("avec photo") << true;
    }
    void grouperEnBase() {
        QFETCH(bool, avecPhoto);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Article (Ref, Designation, Ref_OR, Ref_OX, Photo) VALUES "
               "('A', 'a', 'A', 'B c AB12', '\\x01'::bytea), ('B', 'b', 'Z', 'a_AB1-', NULL), "
               "('AB1', 'c', NULL, 'X AB12 b', NULL), ('AUTRE', 'd', 'AUTRE', 'A B', NULL)");
        const TGroupement g =
            Grouper({{"B", "Z", "a_AB1-"}, {"A", "A", "B c AB12"}, {"AB1", "", "X AB12 b"}});
        QCOMPARE(g.refus, QString());
        QCOMPARE(g.tete, QString("A"));
        EcrireGroupement(c, g, avecPhoto);
        QCOMPARE(
            text(c, "SELECT string_agg(Ref || '=' || coalesce(Ref_OR, '') || '[' || coalesce(Ref_OX, '') || "
                    "']' || (Photo IS NOT NULL)::text, ' ' ORDER BY Ref) FROM Article"),
            QString("A=A[c AB12]true AB1=A[X AB12]%1 AUTRE=AUTRE[A B]false B=A[]%1")
                .arg(avecPhoto ? "true" : "false"));
    }

    // References holding quotes, commas, backslashes and braces are written as they are.
    void grouperReferencesQuelconques() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        const QStringList refs{"T\"1", "a,b", "x\\y", "{z} NULL"};
        for (const QString& r : refs)
            c.exec("INSERT INTO Article (Ref, Designation, Ref_OR) VALUES (:r, 'd', :o)",
                   {{"r", r}, {"o", r == refs[0] ? QVariant(r) : QVariant()}});
        QList<TArticleGroupe> sel;
        for (const QString& r : refs)
            sel << TArticleGroupe{r, r == refs[0] ? r : QString(), ""};
        EcrireGroupement(c, Grouper(sel), false);
        QCOMPARE(text(c, "SELECT count(*)::text FROM Article WHERE Ref_OR = :t", {{"t", refs[0]}}),
                 QString("4"));
    }

    void pageRecherche_data() {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("page"); // empty: nothing opens
        QTest::newRow("deux marques") << "https://site.example/q=REF_RECHERCHER&r=ref_rechercher"
                                      << " AB 12 "
                                      << "https://site.example/q=AB%2012&r=AB%2012";
        QTest::newRow("caracteres codes") << "http://s.example/search?q=REF_RECHERCHER"
                                          << "A&B=C#1/2"
                                          << "http://s.example/search?q=A%26B%3DC%231%2F2";
        QTest::newRow("accents") << "https://s.example/?q=REF_RECHERCHER"
                                 << "ÉCROU"
                                 << "https://s.example/?q=%C3%89CROU";
        QTest::newRow("fichier") << "file:///etc/REF_RECHERCHER"
                                 << "passwd"
                                 << "";
        QTest::newRow("commande") << "javascript:alert('REF_RECHERCHER')"
                                  << "x"
                                  << "";
        QTest::newRow("sans hote") << "https:///REF_RECHERCHER"
                                   << "x"
                                   << "";
        QTest::newRow("pas une adresse") << "REF_RECHERCHER"
                                         << "x"
                                         << "";
    }
    void pageRecherche() {
        QFETCH(QString, modele);
        QFETCH(QString, ref);
        QFETCH(QString, page);
        const QUrl u = PageRecherche(modele, ref);
        QCOMPARE(u.isValid() ? u.toString(QUrl::FullyEncoded) : QString(), page);
    }

    void pageRecherchePhoto() {
        QCOMPARE(PageRecherchePhoto(" VIS 6 ").toString(QUrl::FullyEncoded),
                 QString("https://www.google.com/search?q=VIS%206&tbs=itp:photo&udm=2"));
    }

    void supprimerBon_data() {
        QTest::addColumn<int>("stocker");
        QTest::addColumn<int>("valide");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<int>("reste");
        QTest::newRow("non valide") << 0 << 0 << "" << 0;
        QTest::newRow("ligne stockee") << 1 << 0 << "Produit Non Supprimer" << 1;
        QTest::newRow("valide") << 0 << 1 << "-" << 1;
    }
    void supprimerBon() {
        QFETCH(int, stocker);
        QFETCH(int, valide);
        QFETCH(QString, refus);
        QFETCH(int, reste);
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('A1', 'Un', 10)");
        const int n = document(c, "C", "F");
        const int autre = document(c, "C", "F");
        for (int d : {n, autre})
            c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Vente, Stocker) "
                   "VALUES ('C', 'F', :n, 0, "
                   "'A1', 1, 5, :s)",
                   {{"n", d}, {"s", stocker}});
        if (valide) data::ValiderDocument(c, "C", "F", n);
        QCOMPARE(SupprimerBon(c, "C", "F", n), refus);
        QCOMPARE(text(c, "SELECT count(*)::text FROM Operation WHERE Num = :n", {{"n", n}}),
                 QString::number(reste));
        QCOMPARE(text(c, "SELECT count(*)::text FROM Operation_Lig WHERE Num = :n", {{"n", autre}}),
                 QString("1"));
    }

    void factureRoute() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec("UPDATE Societe_Parametres SET Taxe_Tva = 19");
        const int n = document(c, "F", "F");
        c.exec("UPDATE Operation SET Mode_Reglement = 'Cheque' WHERE Num = :n", {{"n", n}});
        QCOMPARE(EnregistrerFactureRoute(c, n), QString::fromUtf8("Charger Numéro de Facture"));
        c.exec("UPDATE Operation SET Num_Fact = ' 125 ' WHERE Num = :n", {{"n", n}});
        QCOMPARE(EnregistrerFactureRoute(c, n), QString("Facturation Terminer"));
        QCOMPARE(EnregistrerFactureRoute(c, n), QString("Facture Existe"));
        QCOMPARE(
            text(c,
                 "SELECT string_agg(Annee::text || ' ' || Num_Fact_Route || ' ' || F_C || Op || Num || ' ' "
                 "|| (Date_F = current_date)::text || ' ' || Taxe_Tva::int || ' ' || "
                 "Reduction_Fact_Route::int || ' ' || Mode_Reglement, ',') FROM Facture_Route"),
            QString("%1 125 FF%2 true 19 100 Cheque").arg(QDate::currentDate().year()).arg(n));
    }

    // Two workstations registering the same invoice at once: one row.
    void factureRouteDeuxPostes() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        const int n = document(c, "F", "F");
        c.exec("UPDATE Operation SET Num_Fact = '7' WHERE Num = :n", {{"n", n}});
        std::atomic<int> prets{0};
        QStringList msgs(2);
        std::vector<std::thread> t;
        for (int i = 0; i < 2; ++i)
            t.emplace_back([&, i] {
                db::Connection p;
                p.open(db.params());
                ++prets;
                while (prets.load() < 2)
                    std::this_thread::yield();
                msgs[i] = EnregistrerFactureRoute(p, n);
            });
        for (auto& x : t)
            x.join();
        msgs.sort();
        QCOMPARE(msgs, (QStringList{"Facturation Terminer", "Facture Existe"}));
        QCOMPARE(text(c, "SELECT count(*)::text FROM Facture_Route"), QString("1"));
    }

    void numeroManquant() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        QList<int> n;
        for (int i = 0; i < 4; ++i)
            n << document(c, "C", "F");
        // Yearly numbers 1..4; the second and third leave holes 2 and 3 when moved on.
        c.exec("UPDATE Operation SET Num_Annee = Num_Annee + 10 WHERE Num IN (2, 3)");
        const int a = QDate::currentDate().year();
        QCOMPARE(NumerosManquants(c, a), (QList<int>{2, 3, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(NumerosManquants(c, a - 1), QList<int>());
        // A validated invoice keeps its number.
        data::ValiderDocument(c, "C", "F", 4);
        QCOMPARE(DeplacerNumeroFacture(c, 4, 2),
                 QString::fromUtf8("Facture validée : le numéro ne change pas"));
        QCOMPARE(DeplacerNumeroFacture(c, 1, 4), QString::fromUtf8("Ce numéro n'est plus manquant"));
        QCOMPARE(DeplacerNumeroFacture(c, 1, 2), QString());
        QCOMPARE(text(c, "SELECT Num_Annee::text || ' ' || Num_Fact FROM Operation WHERE Num = 1"),
                 QString("2 %1/00002").arg(a));
        QCOMPARE(NumerosManquants(c, a).first(), 1);
    }

    void choixImpression_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("CF") << "CF" << QStringList{"BL",         "BL Sans Solde", "BL Son Ref",
                                                   "Destockage", "Facture Route", "Bon de Commande",
                                                   "Facture"};
        QTest::newRow("CA") << "CA" << QStringList{"Avoir", "Destockage"};
        QTest::newRow("CC") << "CC" << QStringList{"Commende Client"};
        QTest::newRow("CP") << "CP" << QStringList{"PROFORMA"};
        QTest::newRow("FF") << "FF"
                            << QStringList{"BL Fournisseur", "BL Fournisseur Son Ref", "Destockage",
                                           "Facture"};
        QTest::newRow("FA") << "FA" << QStringList{"Avoir Fournisseur"};
        QTest::newRow("FC") << "FC" << QStringList{"Commande Fournisseur"};
    }
    void choixImpression() {
        QFETCH(QString, kind);
        QFETCH(QStringList, captions);
        QStringList l;
        for (const TChoixImpression& c : ChoixImpression(ModeOf(kind.left(1), kind.mid(1))))
            l << c.caption;
        QCOMPARE(l, captions);
    }

    void etiquettesEtCredit() {
        QCOMPARE(NombreEtiquettes(Money::parse("2.7")), 2);
        QCOMPARE(NombreEtiquettes(Money::parse("1")), 1);
        QCOMPARE(NombreEtiquettes(Money::parse("0")), 0);
        QCOMPARE(NombreEtiquettes(Money::parse("0.9999")), 0);
        QVERIFY(!SoldeMaxDepasse(Money(), Money::parse("5000")));
        QVERIFY(!SoldeMaxDepasse(Money::parse("1000"), Money::parse("1000")));
        QVERIFY(SoldeMaxDepasse(Money::parse("1000"), Money::parse("1000.01")));
        QCOMPARE(MessageSoldeMax(Money::parse("1000")), QString::fromUtf8("Solde Max Dépassé 1 000.00"));
    }
    // The chosen road invoices go in one statement, by their full key (the document
    // kind compared as the column compares it); the others stay.
    void roadInvoicesDeletedByKey() {
        test::TestDb db(test::schemaTemplate());
        db::Connection& c = db.conn();
        c.exec(
            "INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num) VALUES (2026, 1, 'C', 'F', 1), "
            "(2026, 2, 'C', 'F', 2), (2025, 3, 'C', 'F', 1), (2026, 4, 'F', 'F', 1)");
        const QList<TCle_Facture_Route> cles{{"c", "f", 1, 2026}, {"C", "F", 2, 2026}, {"C", "F", 9, 2026}};
        QCOMPARE(Supprimer_Factures_Route(c, cles), 2);
        QCOMPARE(text(c, "SELECT string_agg(Num_Fact_Route::text, ' ' ORDER BY Num_Fact_Route) FROM "
                         "Facture_Route"),
                 QString("3 4"));
        QCOMPARE(Supprimer_Factures_Route(c, {}), 0);
    }
};

QTEST_MAIN(TestCommandes)
#include "tst_commandes.moc"
