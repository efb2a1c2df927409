// The document editor's dataset texts on the real server: every text of every kind
// runs with its parameters, the lines carry their kind's columns, and the cases of
// balances, returns, yearly numbers and lost articles come out as the editor shows them.
#include "data/U_Data1_Prix.h"
#include "data/U_SmartSearch.h"
#include "data/U_Spellings.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "tests/support/FunctionDb.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;

Q_DECLARE_METATYPE(korvel::documents::TOpMode)

namespace {

// Articles and partners every case starts from. Client 1 is netted with supplier 7.
const char* kBase =
    "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Poid) VALUES ('A1', 'Alpha', 10, 5, 2), "
    "('A2', 'Beta', 0, 5, 1), ('A3', 'Gamma', 4, 5, 1), ('A9', 'Perdu', 1, 1, 1);"
    "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Code_Relation, Categorie) VALUES "
    "('C', 1, 'Client Un', 1000, 7, 'Prix_01'), ('F', 7, 'Fournisseur Sept', 200, 1, NULL), "
    "('C', 2, 'Client Deux', 0, NULL, NULL), ('F', 5, 'Fournisseur Cinq', 0, NULL, NULL);";

// A header written with its totals (no lines: the totals stay as given).
QString entete(const char* fc, const char* op, int num, int code, const char* date, int valide, int total,
               int versement) {
    return QStringLiteral(
               "INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide, Total_Vente, Total_Achat, "
               "Versement) VALUES ('%1', '%2', %3, %4, TIMESTAMP '%5', %6, %7, %7, %8);")
        .arg(QLatin1String(fc), QLatin1String(op))
        .arg(num)
        .arg(code)
        .arg(QLatin1String(date))
        .arg(valide)
        .arg(total)
        .arg(versement);
}

QString ligne(const char* fc, const char* op, int num, int nav, const char* ref, const char* qte, int stocker,
              const char* lot = "", const char* peremp = "3000-01-01") {
    return QStringLiteral(
               "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
               "Prix_Vente, Stocker, N_Lot, Peremp) VALUES ('%1', '%2', %3, %4, '%5', %6, 5, 10, %7, "
               "'%8', DATE '%9');")
        .arg(QLatin1String(fc), QLatin1String(op))
        .arg(num)
        .arg(nav)
        .arg(QLatin1String(ref), QLatin1String(qte))
        .arg(stocker)
        .arg(QLatin1String(lot), QLatin1String(peremp));
}

// "Name=value;..." onto the dataset's parameters; a name the text lacks fails the test.
void parametres(db::Dataset& d, const QString& p) {
    for (const QString& kv : p.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = kv.indexOf(QLatin1Char('='));
        d.ParamByName(kv.left(eq)).setValue(kv.mid(eq + 1));
    }
}

// Rows joined by ",", the columns of a row by "|", NULL for a null.
QString lire(db::Dataset& d, const QString& colonnes) {
    QStringList rows;
    for (d.First(); !d.Eof(); d.Next()) {
        QStringList vals;
        for (const QString& c : colonnes.split(QLatin1Char('|'))) {
            const QVariant v = d.FieldByName(c)->Value();
            vals << (v.isNull() ? QStringLiteral("NULL") : d.FieldByName(c)->AsString());
        }
        rows << vals.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(','));
}

// Values every parameter of any text can take on the base data.
const char* kTousParametres = "F_C1=C;Op1=F;Num1=1;F_C=C;Op=F;Num=1;Code=1;Ref=A1;Ref_OR=X;Ref_OB=A1;Ref1=A1;"
                              "Qte1=2;TOP_Ligne=100;Rapide1=0;Date_Op1=2026-03-01";

} // namespace

class TestRequetesEditeur : public QObject {
    Q_OBJECT
    // The rows of a function share one database; each writes its data in a transaction
    // it rolls back.
    test::FunctionDb m_db;

private slots:
    void initTestCase() { db::Dataset::registerSpellings(data::schemaSpellings()); }
    void cleanupTestCase() { m_db.reset(); }

    // Every text of every kind runs on the server with the parameters it names.
    void everyTextRuns_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("lots");
        for (TOpMode m : AllOpModes)
            for (bool lots : {false, true})
                QTest::newRow(qPrintable(OpModeCodes[m] + (lots ? QStringLiteral(" lots") : QString())))
                    << m << lots;
    }
    void everyTextRuns() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, lots);
        db::Connection& c = m_db.get(test::schemaTemplate()).conn();
        db::Transaction rowData(c);
        c.execSimple(QString::fromLatin1(kBase) + entete("C", "F", 1, 1, "2026-03-01 10:00", 1, 0, 0) +
                     ligne("C", "F", 1, -1, "A1", "2", 1));
        const QStringList valeurs = QString::fromLatin1(kTousParametres).split(QLatin1Char(';'));
        int ouverts = 0;
        for (const TRequeteEditeur& r : Requetes::Toutes(mode, lots)) {
            if (r.SQL.isEmpty()) continue;
            db::Dataset d(nullptr, &c);
            d.setObjectName(r.Nom);
            d.setSQL(r.SQL);
            for (const QString& kv : valeurs) {
                const int eq = kv.indexOf(QLatin1Char('='));
                if (d.hasParam(kv.left(eq))) d.ParamByName(kv.left(eq)).setValue(kv.mid(eq + 1));
            }
            for (const db::Param& p : d.Params())
                QVERIFY2(!p.Value.isNull(), qPrintable(r.Nom + QStringLiteral(": :") + p.Name));
            db::Transaction t(c); // the deleting texts leave nothing behind
            try {
                if (r.SQL.startsWith(QLatin1String("DELETE")))
                    c.exec(r.SQL, [&] {
                        db::Params ps;
                        for (const db::Param& p : d.Params())
                            ps.push_back({p.Name, p.Value});
                        return ps;
                    }());
                else
                    d.Open();
            } catch (const db::DbError& e) {
                QFAIL(qPrintable(r.Nom + QStringLiteral(": ") + e.message()));
            }
            ++ouverts;
        }
        QCOMPARE(ouverts, int(Requetes::Noms().size()) - 1); // all but the in-memory payment modes
    }

    // Which dataset follows which, and which kinds detach it.
    void links_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("maitre");
        QTest::addColumn<QString>("champs");
        QTest::addColumn<bool>("detachee");
        auto row = [](const char* tag, TOpMode m, bool lots, const char* nom, const char* maitre,
                      const char* champs, bool detachee) {
            QTest::newRow(tag) << m << lots << QString::fromLatin1(nom) << QString::fromLatin1(maitre)
                               << QString::fromLatin1(champs) << detachee;
        };
        row("CF lines", omCF, false, "Operation_Lig", "Operation", "F_C;Op;Num", false);
        row("FC history", omFC, false, "Operation_Modification", "Operation", "F_C;Op;Num", false);
        row("CA article list", omCA, false, "Article", "Operation", "Code", false);
        row("CF article list", omCF, false, "Article", "", "", false);
        row("FA search base", omFA, false, "Q_Rech", "Operation", "Code", false);
        row("CA search base", omCA, false, "Q_Rech", "", "", false);
        row("CF linked", omCF, false, "Article_OR", "Article", "Ref_OR", false);
        row("FA linked", omFA, false, "Article_OR", "", "", true);
        row("FC linked to the line", omFC, false, "Article_OR_C", "Operation_Lig", "Ref_OR", false);
        row("CF linked to the line", omCF, false, "Article_OR_C", "", "", true);
        row("CF lots", omCF, true, "Article_Lot", "Article", "Ref", false);
        row("CF without lots", omCF, false, "Article_Lot", "", "", false);
        row("CA lots", omCA, true, "Article_Lot", "", "", false);
        row("CP companion", omCP, false, "Ref_OB", "Article", "Ref_OB", false);
        row("FF companion", omFF, false, "Ref_OB", "", "", true);
        row("FF photo", omFF, false, "Photo", "Article", "Ref", false);
        row("CF photo", omCF, false, "Photo", "", "", true);
        row("CC last visit", omCC, false, "Dernier_Visite", "Operation", "Code;F_C", false);
        row("FA last visit", omFA, false, "Dernier_Visite", "", "", true);
        row("CP last price", omCP, false, "Max_Prix", "Operation", "Code;F_C", false);
        row("CF pending", omCF, false, "Qte_D", "Operation_Lig", "F_C;Op;Num;Ref", false);
        row("CC pending", omCC, false, "Qte_D", "", "", true);
        row("CC break prices", omCC, false, "Article_Prix_Qte", "Operation_Lig", "Ref", false);
        row("FF break prices", omFF, false, "Article_Prix_Qte", "", "", true);
        row("CF over stock", omCF, false, "Produit_Qte_Inf", "Operation", "F_C;Op;Num", false);
        row("CP over stock", omCP, false, "Produit_Qte_Inf", "", "", true);
        row("CC zero lines", omCC, false, "Del_ZERO", "Operation", "F_C;Op;Num", false);
        row("CP zero lines", omCP, false, "Del_ZERO", "", "", true);
        row("FF orders", omFF, false, "Del_Commande_FC", "Operation", "F_C;Op;Num", false);
        row("CF orders", omCF, false, "Del_Commande_FC", "", "", true);
        row("CP Max_CF", omCP, false, "Max_CF", "Operation", "F_C", false);
        row("CF Max_CF", omCF, false, "Max_CF", "", "", true);
        row("FC Max_FF", omFC, false, "Max_FF", "Operation", "F_C", false);
        row("CC Max_FF", omCC, false, "Max_FF", "", "", true);
        row("CC Max_CP", omCC, false, "Max_CP", "Operation", "F_C", false);
        row("CP Max_CP", omCP, false, "Max_CP", "", "", true);
        row("CC Num_Annee_F", omCC, false, "Num_Annee_F", "Article", "", false);
        row("CF Num_Annee_F", omCF, false, "Num_Annee_F", "", "", true);
        row("CF Num_Annee_P", omCF, false, "Num_Annee_P", "", "", false);
    }
    void links() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, lots);
        QFETCH(QString, nom);
        QFETCH(QString, maitre);
        QFETCH(QString, champs);
        QFETCH(bool, detachee);
        const TRequeteEditeur r = Requetes::Requete(mode, nom, lots);
        QCOMPARE(r.Nom, nom);
        QCOMPARE(r.Lien.Maitre, maitre);
        QCOMPARE(r.Lien.ChampsMaitre, champs);
        QCOMPARE(r.Lien.Detachee, detachee);
        // A master's fields are parameters of the text.
        db::Dataset d;
        d.setSQL(r.SQL);
        for (const QString& f : champs.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (f != QLatin1String("Op") && f != QLatin1String("Num")) QVERIFY2(d.hasParam(f), qPrintable(f));
    }

    // The columns each kind's lines text adds to the stored ones.
    void linesColumns_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        const QString tous = QStringLiteral("Designation;Qte_Stock;Poid;Total_Vente;Date_CR");
        QTest::newRow("CF")
            << omCF << false
            << tous + ";Marque;Prix_Fixe;Qte_Min;Qte_Vente_Max;Qte_Retour;Qte_Non_Valide;Benefice;"
                      "Prix_Vente_R"
            << "Stock_AV;Qte_Stock_Lot;Prix_Stock";
        QTest::newRow("CA") << omCA << false << tous + ";Prix_Fixe;Stock_AV;Qte_Retour;Qte_Vente;Date_Achat"
                            << "Marque;Qte_Non_Valide";
        QTest::newRow("CC")
            << omCC << false
            << tous + ";Marque;Prix_Fixe;Qte_Min;Qte_Vente_Max;Qte_Retour;Qte_Non_Valide;Benefice;"
                      "Stock_AV"
            << "Prix_Vente_R";
        QTest::newRow("CP")
            << omCP << false
            << tous + ";Marque;Prix_Fixe;Qte_Min;Qte_Retour;Qte_Non_Valide;Benefice;Prix_Vente_R;"
                      "Stock_AV"
            << "Qte_Vente_Max";
        QTest::newRow("FF") << omFF << false
                            << tous + ";Marque;Qte_Vente_Max;Qte_Retour;Prix_Stock;Ref_OR;Bloque;Code_Barre"
                            << "Prix_Fixe;Qte_Non_Valide";
        QTest::newRow("FA") << omFA << false << tous + ";Qte_Retour;Qte_Achat"
                            << "Marque;Qte_Vente";
        QTest::newRow("FC") << omFC << false << tous + ";Marque;Qte_Retour;Ref_OR"
                            << "Prix_Stock";
        for (TOpMode m : AllOpModes)
            QTest::newRow(qPrintable(OpModeCodes[m] + QStringLiteral(" lots")))
                << m << true << QStringLiteral("Qte_Stock_Lot;Qte_Stock") << QString();
    }
    void linesColumns() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, lots);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        db::Dataset d(nullptr, &m_db.get(test::schemaTemplate()).conn());
        d.setSQL(Requetes::Operation_Lig(mode, lots));
        parametres(d, QStringLiteral("F_C=C;Op=F;Num=1") + (d.hasParam("Rapide1") ? ";Rapide1=0" : ""));
        d.Open();
        for (const QString& f : present.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QVERIFY2(d.FindField(f), qPrintable(f));
        for (const QString& f : absent.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            QVERIFY2(!d.FindField(f), qPrintable(f));
    }

    // The cases of the editor's datasets on the real server.
    void edgeCases_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QString>("requete");
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("recherche"); // through the article search builder
        QTest::addColumn<QString>("colonnes");
        QTest::addColumn<QString>("attendu");

        const QString doc1 = QStringLiteral("F_C1=C;Op1=F;Num1=1");
        QTest::newRow("no documents: debt is the initial balance less the counterpart's")
            << entete("C", "F", 1, 1, "2026-03-01 10:00", 0, 300, 0) << omCF << false << "Operation" << doc1
            << false << "Nom|Total_Dette|Nouveau_Solde"
            << "Client Un|800.0000|0.0000";
        QTest::newRow("invoice 500 paid 100 and a return of 50: debt 1150")
            << entete("C", "F", 1, 1, "2026-03-01 10:00", 1, 500, 100) +
                   entete("C", "A", 1, 1, "2026-03-02 10:00", 1, 50, 0)
            << omCF << false << "Operation" << doc1 << false << "Total_Dette|Nouveau_Solde"
            << "1150.0000|1200.0000";
        QTest::newRow("validated documents of the same day both count")
            << entete("C", "F", 1, 2, "2026-03-01 09:00", 1, 100, 0) +
                   entete("C", "F", 2, 2, "2026-03-01 18:00", 1, 50, 0) +
                   entete("C", "F", 3, 2, "2026-03-02 09:00", 1, 7, 0)
            << omCF << false << "Operation" << doc1 << false << "Nouveau_Solde|Total_Dette"
            << "150.0000|157.0000";
        QTest::newRow("an invoice's old balance takes its net off")
            << entete("C", "F", 1, 2, "2026-03-01 10:00", 1, 500, 100) << omCF << false << "Operation" << doc1
            << false << "Nouveau_Solde|Ancien_Solde|Total_G"
            << "400.0000|0.0000|500.0000";
        QTest::newRow("a return's old balance gives its net back")
            << entete("C", "F", 1, 2, "2026-03-01 10:00", 1, 500, 0) +
                   entete("C", "A", 1, 2, "2026-03-02 10:00", 1, 50, 10)
            << omCA << false << "Operation"
            << "F_C1=C;Op1=A;Num1=1" << false << "Nouveau_Solde|Ancien_Solde|Total_G"
            << "460.0000|500.0000|450.0000";
        QTest::newRow("supplier side: the client counterpart is netted")
            << entete("F", "F", 1, 7, "2026-03-01 10:00", 0, 0, 0) << omFF << false << "Operation"
            << "F_C1=F;Op1=F;Num1=1" << false << "Total_Dette"
            << "-800.0000";

        const QString retours = ligne("C", "F", 1, -1, "A1", "2", 1) + ligne("C", "F", 1, -1, "A3", "1", 1) +
                                ligne("C", "A", 1, 1, "A1", "2", 1);
        const QString ventes = entete("C", "F", 1, 1, "2026-03-01 10:00", 1, 0, 0) +
                               entete("C", "A", 1, 1, "2026-03-02 10:00", 1, 0, 0) + retours;
        QTest::newRow("CA: a fully returned line is still listed before the first search")
            << ventes << omCA << false << "Article"
            << "Code=1" << false << "Ref|Qte_Retour|Num_Facture_Vente"
            << "A1|2.0000|1,A3|NULL|1";
        QTest::newRow("CA: a fully returned line is not offered by the search")
            << ventes << omCA << false << "Q_Rech"
            << "Code=1" << true << "Ref|Qte_Retour"
            << "A3|0.0000";
        const QString achats = entete("F", "F", 1, 5, "2026-03-01 10:00", 1, 0, 0) +
                               ligne("F", "F", 1, -1, "A1", "3", 1) + ligne("F", "F", 1, -1, "A2", "3", 1);
        QTest::newRow("FA: articles without stock are not offered")
            << achats << omFA << false << "Article"
            << "Code=5" << false << "Ref|Qte_Stock|Num_Facture_Achat"
            << "A1|10.0000|1";
        QTest::newRow("FA: nor by the search") << achats << omFA << false << "Q_Rech"
                                               << "Code=5" << true << "Ref"
                                               << "A1";

        // Lines of every kind on A1 and on A9, whose article is then deleted.
        QString perdu = QStringLiteral("ALTER TABLE Operation_Lig DROP CONSTRAINT fk_operation_lig_article;");
        for (TOpMode m : AllOpModes) {
            const QByteArray fc = F_COf(m).toLatin1(), op = OpOf(m).toLatin1();
            perdu += entete(fc.constData(), op.constData(), 1, 1, "2026-03-01 10:00", 0, 0, 0) +
                     ligne(fc.constData(), op.constData(), 1, -1, "A1", "1", 0) +
                     ligne(fc.constData(), op.constData(), 1, -1, "A9", "1", 0);
        }
        perdu += QStringLiteral("DELETE FROM Article WHERE Ref = 'A9';");
        for (TOpMode m : AllOpModes)
            QTest::newRow(qPrintable(QStringLiteral("a line whose article is gone: ") + OpModeCodes[m]))
                << perdu << m << false << "Operation_Lig"
                << QStringLiteral("F_C=%1;Op=%2;Num=1").arg(F_COf(m), OpOf(m)) << false << "Ref|Designation"
                << (m == omCF ? "A1|Alpha,A9|NULL" : "A1|Alpha");
        QTest::newRow("a line whose article is gone: Rapide")
            << perdu << omCF << false << "Rapide"
            << "F_C=C;Op=F;Num=1;Rapide1=1" << false << "Ref"
            << "A1";
        QTest::newRow("a line whose article is gone: Non_Rapide") << perdu << omCF << false << "Non_Rapide"
                                                                  << "F_C=C;Op=F;Num=1" << false << "Ref"
                                                                  << "A1";

        // Lots: returned quantities per lot on client kinds, per article on purchases.
        const QString lots =
            QStringLiteral("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) VALUES "
                           "('A1', 'L1', '2027-01-01', 5, 0, 3), ('A1', 'L2', '2027-06-01', 5, 0, 7);") +
            entete("C", "F", 1, 1, "2026-03-01 10:00", 1, 0, 0) +
            entete("C", "A", 1, 1, "2026-03-02 10:00", 1, 0, 0) +
            ligne("C", "F", 1, -1, "A1", "2", 1, "L1", "2027-01-01") +
            ligne("C", "F", 1, -1, "A1", "4", 1, "L2", "2027-06-01") +
            ligne("C", "A", 1, 1, "A1", "1", 1, "L1", "2027-01-01") +
            entete("F", "F", 1, 5, "2026-03-01 10:00", 1, 0, 0) +
            entete("F", "A", 1, 5, "2026-03-02 10:00", 1, 0, 0) +
            ligne("F", "F", 1, -1, "A1", "2", 1, "L1", "2027-01-01") +
            ligne("F", "F", 1, -1, "A1", "4", 1, "L2", "2027-06-01") +
            ligne("F", "A", 1, 1, "A1", "1", 1, "L1", "2027-01-01");
        QTest::newRow("CF lots: returned per lot, with the lot's stock")
            << lots << omCF << true << "Operation_Lig"
            << "F_C=C;Op=F;Num=1;Rapide1=0" << false << "N_Lot|Qte_Retour|Qte_Stock_Lot"
            << "L1|1.0000|3.0000,L2|NULL|7.0000";
        QTest::newRow("CF without lots: returned per article")
            << lots << omCF << false << "Operation_Lig"
            << "F_C=C;Op=F;Num=1;Rapide1=0" << false << "N_Lot|Qte_Retour"
            << "L1|1.0000,L2|1.0000";
        QTest::newRow("CA lots: sold quantity of the line's own lot")
            << lots << omCA << true << "Operation_Lig"
            << "F_C=C;Op=A;Num=1" << false << "Qte_Vente|Qte_Retour"
            << "2.0000|1.0000";
        QTest::newRow("FF lots: returned per article") << lots << omFF << true << "Operation_Lig"
                                                       << "F_C=F;Op=F;Num=1" << false << "N_Lot|Qte_Retour"
                                                       << "L1|1.0000,L2|1.0000";
        QTest::newRow("CA article list: returns counted per lot") << lots << omCA << false << "Article"
                                                                  << "Code=1" << false << "N_Lot|Qte_Retour"
                                                                  << "L1|1.0000,L2|NULL";

        // Pending quantities: unvalidated invoice lines and validated order lines of a side.
        const QString attente = entete("C", "F", 1, 1, "2026-03-01 10:00", 0, 0, 0) +
                                entete("C", "C", 1, 1, "2026-03-01 10:00", 1, 0, 0) +
                                entete("F", "C", 1, 5, "2026-03-01 10:00", 0, 0, 0) +
                                ligne("C", "F", 1, -1, "A1", "2", 0) + ligne("C", "C", 1, -1, "A1", "3", 1) +
                                ligne("F", "C", 1, -1, "A1", "4", 0);
        QTest::newRow("pending quantity of a client line")
            << attente << omCF << false << "Operation_Lig"
            << "F_C=C;Op=F;Num=1;Rapide1=0" << false << "Qte_Non_Valide"
            << "5.0000";
        QTest::newRow("quick entry skips the pending quantity")
            << attente << omCF << false << "Operation_Lig"
            << "F_C=C;Op=F;Num=1;Rapide1=1" << false << "Qte_Non_Valide"
            << "0.00";
        QTest::newRow("article list: pending of both sides")
            << attente << omCF << false << "Article"
            << "TOP_Ligne=1" << false << "Ref|Qte_C_FC|Qte_F_FC"
            << "A1|5.0000|0";

        // Yearly numbers: a year without any starts at 1.
        const QString annees =
            QStringLiteral("INSERT INTO Operation (F_C, Op, Num, Code, Date_Op, Valide) VALUES "
                           "('C', 'P', 1, 1, '2025-05-01', 0), ('C', 'F', 1, 1, '2026-01-05', 0), "
                           "('C', 'F', 2, 1, '2026-02-05', 0), ('C', 'F', 3, 1, '2025-12-31 23:00', 0);");
        QTest::newRow("Num_Annee_P of a year without proforma")
            << annees << omCC << false << "Num_Annee_P"
            << "Date_Op1=2026-04-01" << false << "Num_Annee"
            << "00001";
        QTest::newRow("Num_Annee_P of a year with one") << annees << omCC << false << "Num_Annee_P"
                                                        << "Date_Op1=2025-04-01" << false << "Num_Annee"
                                                        << "00002";
        QTest::newRow("Num_Annee of the invoices of the year")
            << annees << omCC << false << "Num_Annee"
            << "Date_Op1=2026-04-01" << false << "Num_Annee"
            << "00003";
        QTest::newRow("Num_Annee past five digits")
            << annees + QStringLiteral("UPDATE Operation SET Num_Annee = 123456 WHERE Op = 'P';") << omCC
            << false << "Num_Annee_P"
            << "Date_Op1=2025-04-01" << false << "Num_Annee"
            << "123457";
        QTest::newRow("Max_CP") << annees << omCC << false << "Max_CP"
                                << "F_C=C" << false << "Num"
                                << "1";
        QTest::newRow("Max_CF of a side without invoices") << annees << omCC << false << "Max_CF"
                                                           << "F_C=F" << false << "Num"
                                                           << "0";
    }
    void edgeCases() {
        QFETCH(QString, setup);
        QFETCH(TOpMode, mode);
        QFETCH(bool, lots);
        QFETCH(QString, requete);
        QFETCH(QString, params);
        QFETCH(bool, recherche);
        QFETCH(QString, colonnes);
        QFETCH(QString, attendu);
        db::Connection& c = m_db.get(test::schemaTemplate()).conn();
        db::Transaction rowData(c);
        c.execSimple(QString::fromLatin1(kBase) + setup);
        db::Dataset d(nullptr, &c);
        const TRequeteEditeur r = Requetes::Requete(mode, requete, lots);
        QVERIFY(!r.SQL.isEmpty());
        if (recherche) {
            data::TSmartSearchArgs a;
            a.ABaseSQL = r.SQL;
            a.ATopRows = 100;
            d.setSQL(data::TSmartSearch::BuildSQL(a));
        } else {
            d.setSQL(r.SQL);
        }
        parametres(d, params);
        d.Open();
        QCOMPARE(lire(d, colonnes), attendu);
    }

    // The header text with tax takes the place of "Operation as B1" and keeps the balances.
    void headerWithTax_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("remplace");
        for (TOpMode m : AllOpModes)
            QTest::newRow(qPrintable(OpModeCodes[m]))
                << m << (m == omCF || m == omCA || m == omFF || m == omFA);
    }
    void headerWithTax() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, remplace);
        QString sql = Requetes::Operation(mode);
        QCOMPARE(sql.contains(QLatin1String("Operation as B1")), remplace);
        if (!remplace) return;
        sql.replace(QLatin1String("Operation as B1"), data::Operation_TTC_Design());
        db::Connection& c = m_db.get(test::schemaTemplate()).conn();
        db::Transaction rowData(c);
        c.execSimple(QString::fromLatin1(kBase) + entete(F_COf(mode).toLatin1().constData(),
                                                         OpOf(mode).toLatin1().constData(), 1, 1,
                                                         "2026-03-01 10:00", 0, 100, 0));
        db::Dataset d(nullptr, &c);
        d.setSQL(sql);
        parametres(d, QStringLiteral("F_C1=%1;Op1=%2;Num1=1").arg(F_COf(mode), OpOf(mode)));
        d.Open();
        QCOMPARE(d.RecordCount(), 1);
        QVERIFY(d.FindField(QStringLiteral("TIMBRE")));
        QVERIFY(!d.FieldByName(QStringLiteral("Total_Dette"))->IsNull());
    }
};

QTEST_GUILESS_MAIN(TestRequetesEditeur)
#include "tst_requetes_editeur.moc"
