// The accounting entries, the stock valuation and the general statements, computed
// by the server from the documents of a real schema.
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::test::TestDb;

namespace {

const char* const kAnnee = "'2026-01-01', '2026-12-31'";

} // namespace

class TestCompta : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<db::Transaction> m_case;

    db::Connection& c() { return m_db->conn(); }
    QString text(const QString& sql, const db::Params& p = {}) { return test::DocFixture(c()).text(sql, p); }

    void reglages(const QString& methode = QStringLiteral("Prix Moyen")) {
        c().exec(QStringLiteral("UPDATE Societe_Parametres SET Taxe_Tva = 19, Methode_Prix_Achat = :m, "
                                "SEUIL_TVA_ESPECES = 1000000, PRIX_LOT_ACHAT_TTC = 0, PRIX_LOT_TTC = 0"),
                 {{"m", methode}});
        c().exec(
            QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Client 1'), "
                           "('F', 1, 'Fournisseur 1') ON CONFLICT DO NOTHING"));
    }

    void article(const QString& ref, const QString& qte, const QString& prix) {
        c().exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
                                "VALUES (:r, :r, :q::numeric, :p::numeric)"),
                 {{"r", ref}, {"q", qte}, {"p", prix}});
    }

    // A validated document as validation leaves it: its lines ("REF QTE PRIX_ACHAT
    // PRIX_VENTE") accepted into stock, its totals from the lines.
    void doc(const QString& fc, const QString& op, int num, const QString& date, const QStringList& lignes,
             const QString& remise = QStringLiteral("0"), const QString& mode = QStringLiteral("Cheque"),
             const QString& versement = QStringLiteral("0"),
             const QString& compte = QStringLiteral("CAISSE")) {
        c().exec(QStringLiteral("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Taux_TVA) "
                                "VALUES (:f, :o, :n, 1, 0, :d::timestamp, 19)"),
                 {{"f", fc}, {"o", op}, {"n", num}, {"d", date}});
        int nav = 0;
        for (const QString& l : lignes) {
            const QStringList x = l.split(' ');
            c().exec(QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, "
                                    "Prix_Achat, Prix_Vente, Stocker) VALUES (:f, :o, :n, :nav, :r, "
                                    ":q::numeric, :pa::numeric, :pv::numeric, 1)"),
                     {{"f", fc},
                      {"o", op},
                      {"n", num},
                      {"nav", ++nav},
                      {"r", x[0]},
                      {"q", x[1]},
                      {"pa", x[2]},
                      {"pv", x.value(3, QStringLiteral("0"))}});
        }
        c().exec(
            QStringLiteral("UPDATE Operation SET Valide = 1, Remise = :re::numeric, Mode_Reglement = :m, "
                           "Versement = :v::numeric, Compte1 = :c WHERE F_C = :f AND Op = :o AND Num = :n"),
            {{"f", fc}, {"o", op}, {"n", num}, {"re", remise}, {"m", mode}, {"v", versement}, {"c", compte}});
    }

    // "account:amount" of the entries of one piece, in account order.
    QString piece(const QString& p, const QString& periode = QString::fromLatin1(kAnnee)) {
        return text(
            QStringLiteral("SELECT string_agg(Jrn || ' ' || Cpt || ':' || S::text, ' ' ORDER BY Jrn, Cpt, S) "
                           "FROM P_Compta_Calcul(%1, 1) WHERE Piece = :p")
                .arg(periode),
            {{"p", p}});
    }

    QString valo(const QString& ref, const QString& cols,
                 const QString& periode = QString::fromLatin1(kAnnee)) {
        return text(QStringLiteral("SELECT concat_ws(' ', %1) FROM P_Stock_Moteur(%2) WHERE Ref = :r")
                        .arg(cols, periode),
                    {{"r", ref}});
    }

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { m_case = std::make_unique<db::Transaction>(c()); }
    void cleanup() { m_case.reset(); }

    void chart() {
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM Compta_Plan")), QString("36"));
        QCOMPARE(text(QStringLiteral("SELECT Libelle FROM Compta_Plan WHERE Compte = '645'")),
                 QString("Autres impôts et taxes"));
        QCOMPARE(text(QStringLiteral("SELECT Date_Cloture FROM Compta_Cloture WHERE Id = 1")),
                 QString("NULL"));
    }

    void documents_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("remise");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sale CF 12 cash: stamp 12")
            << "C"
            << "F"
            << "Espece"
            << "0"
            << "VE 411:1202.00 VE 4457:-190.00 VE 447:-12.00 VE 700:-1000.00";
        QTest::newRow("sale by cheque: no stamp") << "C"
                                                  << "F"
                                                  << "Cheque"
                                                  << "0"
                                                  << "VE 411:1190.00 VE 4457:-190.00 VE 700:-1000.00";
        QTest::newRow("sale with a discount") << "C"
                                              << "F"
                                              << "Cheque"
                                              << "100"
                                              << "VE 411:1071.00 VE 4457:-171.00 VE 700:-900.00";
        QTest::newRow("client return on 709, signs turned")
            << "C"
            << "A"
            << "Espece"
            << "0"
            << "VE 411:-1202.00 VE 4457:190.00 VE 447:12.00 VE 709:1000.00";
        QTest::newRow("cash purchase: stamp on 645")
            << "F"
            << "F"
            << "Espece"
            << "0"
            << "AC 380:1000.00 AC 401:-1202.00 AC 4456:190.00 AC 645:12.00";
        QTest::newRow("supplier return") << "F"
                                         << "A"
                                         << "Cheque"
                                         << "0"
                                         << "AC 380:-1000.00 AC 401:1190.00 AC 4456:-190.00";
    }
    void documents() {
        QFETCH(QString, side);
        QFETCH(QString, op);
        QFETCH(QString, mode);
        QFETCH(QString, remise);
        QFETCH(QString, expected);
        reglages();
        article("X", "0", "0");
        doc(side, op, 12, "2026-02-03 10:00", {side == "C" ? "X 1 0 1000" : "X 1 1000 0"}, remise, mode);
        QCOMPARE(piece(side + op + " 12"), expected);
        QCOMPARE(text(QStringLiteral(
                          "SELECT string_agg(DISTINCT Lib, '|' ORDER BY Lib) FROM P_Compta_Calcul(%1, 1) "
                          "WHERE Cpt IN ('411', '401')")
                          .arg(kAnnee)),
                 QString("Facture"));
    }

    // A document dated on the last day of the period counts when the period ends at midnight.
    void lastDayWholeDay() {
        reglages();
        article("X", "0", "0");
        doc("C", "F", 1, "2026-02-03 15:00", {"X 1 0 100"});
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM P_Compta_Etat_J('2026-02-01', '2026-02-03')")),
                 QString("3"));
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM P_Compta_Etat_J('2026-02-01', '2026-02-02')")),
                 QString("0"));
    }

    void paymentsAndCash() {
        reglages();
        article("X", "0", "0");
        c().exec(QStringLiteral(
            "INSERT INTO Comptes (Compte1, Type1, Solde_Initial) VALUES ('BNA', 'Cheque', 5000)"));
        doc("C", "F", 1, "2026-02-03 10:00", {"X 1 0 1000"}, "0", "Cheque", "600", "BNA");
        doc("F", "F", 2, "2026-02-04 10:00", {"X 1 500 0"}, "0", "Espece", "300");
        c().exec(QStringLiteral(
            "INSERT INTO Categorie (Categorie, Encaissement) VALUES ('Frais de transport', 0), "
            "('Divers', 1)"));
        c().exec(QStringLiteral(
            "INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Motif, Compte1, Montant, "
            "Encaissement_Decaissement, Date_Op) VALUES (7, 1, 'Frais de transport', 'camion', 'CAISSE', 80, "
            "'Decaissement', '2026-02-05'), (8, 1, 'Divers', 'apport', 'CAISSE', 50, 'Encaissement', "
            "'2026-02-06')"));
        QCOMPARE(piece("CF 1"),
                 QString("TR 411:-600.00 TR 512:600.00 VE 411:1190.00 VE 4457:-190.00 VE 700:-1000.00"));
        QCOMPARE(
            piece("FF 2"),
            QString("AC 380:500.00 AC 401:-601.00 AC 4456:95.00 AC 645:6.00 TR 401:300.00 TR 53:-300.00"));
        QCOMPARE(piece("ED 7"), QString("TR 53:-80.00 TR 628:80.00"));
        QCOMPARE(piece("ED 8"), QString("TR 471:-50.00 TR 53:50.00"));
        QCOMPARE(piece("Solde initial"), QString("AN 110:-5000.00 AN 512:5000.00"));
        QCOMPARE(
            text(QStringLiteral("SELECT string_agg(Categorie || '=' || Compte, ' ' ORDER BY Categorie) "
                                "FROM Compta_Categorie WHERE Categorie IN ('Divers', 'Frais de transport')")),
            QString("Divers=471 Frais de transport=628"));

        // The cash accounts see the same movements.
        QCOMPARE(text(QStringLiteral(
                     "SELECT string_agg(Compte || ' ' || Origine || ' ' || Montant::text || ' ' || De "
                     "|| '>' || Vers, ' | ' ORDER BY Date_Op) FROM V_Compte_Mouvement")),
                 QString("BNA Vente 600.0000 Client 1>BNA | CAISSE Achat -300.0000 CAISSE>Fournisseur 1 | "
                         "CAISSE Decaissement -80.0000 CAISSE>Frais de transport  camion | "
                         "CAISSE Encaissement 50.0000 Divers  apport>CAISSE"));
        QCOMPARE(text(QStringLiteral("SELECT F_Caisse('C', 'F', 1) || '|' || F_Caisse('F', 'F', 2) || '|' || "
                                     "F_Caisse('C', 'F', 99)")),
                 QString("BNA|CAISSE|"));
    }

    void openingBalances() {
        reglages();
        c().exec(
            QStringLiteral("UPDATE Fournisseur_Client SET Solde_Initial = 250 WHERE F_C = 'F' AND Code = 1"));
        c().exec(
            QStringLiteral("UPDATE Fournisseur_Client SET Solde_Initial = 100 WHERE F_C = 'C' AND Code = 1"));
        QCOMPARE(piece("Solde initial"),
                 QString("AN 110:-100.00 AN 110:250.00 AN 401:-250.00 AN 411:100.00"));
        QCOMPARE(text(QStringLiteral(
                          "SELECT count(*) FROM P_Compta_Calcul(%1, 1) WHERE Ouv = 1 AND Dt IS NULL AND "
                          "Jrn = 'AN'")
                          .arg(kAnnee)),
                 QString("4"));
    }

    void purchaseOntoNegativeStock() {
        reglages();
        // Origin -2 at 10 once the purchase of 5 is taken off today's 3.
        article("X", "3", "10");
        doc("F", "F", 1, "2026-02-03 10:00", {"X 5 12 0"});
        QCOMPARE(
            valo("X", "QIni, VIni, QEnt, VEnt, VAchat, VAjust, QFin, VFin, Prix"),
            QString("-2.0000 -20.000000 5.0000 56.000000 60.000000 4.000000 3.0000 36.000000 12.000000"));
        QCOMPARE(piece("Stock"), QString("ST 110:20.00 ST 30:-20.00 ST 30:-4.00 ST 30:60.00 ST 380:-60.00 "
                                         "ST 603:4.00"));
    }

    void cashPurchaseThreshold_data() {
        QTest::addColumn<QString>("prix");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("tvaCompte");
        QTest::addColumn<QString>("deductible");
        QTest::newRow("cash above the threshold") << "1500000"
                                                  << "Espece"
                                                  << "645 TVA non déductible (espèces)"
                                                  << "0";
        QTest::newRow("cash below the threshold") << "500000"
                                                  << "Espece"
                                                  << "4456 TVA déductible"
                                                  << "1";
        QTest::newRow("cheque above the threshold") << "1500000"
                                                    << "Cheque"
                                                    << "4456 TVA déductible"
                                                    << "1";
    }
    void cashPurchaseThreshold() {
        QFETCH(QString, prix);
        QFETCH(QString, mode);
        QFETCH(QString, tvaCompte);
        QFETCH(QString, deductible);
        reglages();
        article("X", "1", prix);
        doc("F", "F", 1, "2026-02-03 10:00", {"X 1 " + prix + " 0"}, "0", mode);
        QCOMPARE(text(QStringLiteral("SELECT string_agg(Cpt || ' ' || Lib, '|') FROM P_Compta_Calcul(%1, 1) "
                                     "WHERE Piece = 'FF 1' AND Lib LIKE 'TVA%'")
                          .arg(kAnnee)),
                 tvaCompte);
        QCOMPARE(
            text(QStringLiteral("SELECT count(*) FROM P_Compta_TVA_Taux(%1) WHERE F_C = 'F'").arg(kAnnee)),
            deductible);
    }

    void emptyIncomeStatement() {
        reglages();
        QCOMPARE(
            text(QStringLiteral("SELECT string_agg(\"Ordre\"::text || '=' || \"Montant\"::text, ' ' ORDER BY "
                                "\"Ordre\") FROM P_Compta_Etat_R('2030-01-01', '2030-12-31')")),
            QString("1=0.00 2=0.00 3=0.00 4=0.00 5=0.00 6=0.00 7=0.00 8=0.00 9=0.00 10=0.00 11=0.00 "
                    "12=0.00 13=0.00 14=0.00"));
        QCOMPARE(text(QStringLiteral("SELECT \"Rubrique\" FROM P_Compta_Etat_R('2030-01-01', '2030-12-31') "
                                     "WHERE \"Ordre\" = 14")),
                 QString("Résultat net de l'exercice"));
    }

    void incomeStatement() {
        reglages();
        article("X", "6", "100");
        doc("F", "F", 1, "2026-01-10 10:00", {"X 10 100 0"});
        doc("C", "F", 1, "2026-01-20 10:00", {"X 4 0 150"}, "0", "Espece");
        // Sales 600, cost of sales 400, stamp 7 on the sale (a tax of the client).
        QCOMPARE(
            text(QStringLiteral("SELECT string_agg(\"Montant\"::text, ' ' ORDER BY \"Ordre\") "
                                "FROM P_Compta_Etat_R(%1)")
                     .arg(kAnnee)),
            QString("600.00 0.00 600.00 -400.00 0.00 200.00 0.00 0.00 200.00 0.00 0.00 200.00 0.00 200.00"));
    }

    void controls_data() {
        QTest::addColumn<bool>("odDesequilibree");
        QTest::addColumn<QString>("etats");
        QTest::newRow("a clean year") << false << "OK OK OK OK OK OK OK OK OK";
        QTest::newRow("an unbalanced miscellaneous entry") << true << "ERREUR OK OK OK OK OK OK OK ERREUR";
    }
    void controls() {
        QFETCH(bool, odDesequilibree);
        QFETCH(QString, etats);
        reglages();
        article("X", "6", "100");
        c().exec(QStringLiteral(
            "INSERT INTO Comptes (Compte1, Type1, Solde_Initial) VALUES ('BNA', 'Cheque', 5000)"));
        doc("F", "F", 1, "2026-01-10 10:00", {"X 10 100 0"}, "0", "Cheque", "1190", "BNA");
        doc("C", "F", 1, "2026-01-20 10:00", {"X 4 0 150"}, "0", "Espece", "721");
        c().exec(
            QStringLiteral("INSERT INTO Compta_OD (Date_Piece, Piece, Compte, Libelle, Debit, Credit) VALUES "
                           "('2026-03-01', 'OD 1', '628', 'Loyer', 100, 0), "
                           "('2026-03-01', 'OD 1', '53', 'Loyer', 0, 100)"));
        if (odDesequilibree)
            c().exec(
                QStringLiteral("INSERT INTO Compta_OD (Date_Piece, Piece, Compte, Libelle, Debit) VALUES "
                               "('2026-03-02', 'OD 2', '628', 'Erreur', 30)"));

        QCOMPARE(
            text(QStringLiteral("SELECT string_agg(\"Controle\", '|') FROM P_Compta_Etat_C(%1)").arg(kAnnee)),
            QString("Total débit = total crédit|Compte 30 = balance des stocks|Écart achats : compte 380 = 0|"
                    "Attente : compte 471 = 0|Caisse : solde jamais créditeur|"
                    "Ajustements de stock : compte 603 = 0|Stock négatif à l'ouverture = 0|"
                    "Stock négatif en fin de période = 0|Écritures diverses équilibrées par pièce"));
        QCOMPARE(
            text(QStringLiteral("SELECT string_agg(\"Etat\", ' ') FROM P_Compta_Etat_C(%1)").arg(kAnnee)),
            etats);
        QCOMPARE(
            text(QStringLiteral("SELECT \"Valeur 2\"::text FROM P_Compta_Etat_C(%1) WHERE \"Controle\" LIKE "
                                "'Compte 30%'")
                     .arg(kAnnee)),
            QString("600.00"));
        if (!odDesequilibree) {
            // The balance sheet balances when the controls do.
            QCOMPARE(text(QStringLiteral("SELECT string_agg(\"Montant\"::text, ' ' ORDER BY \"Ordre\") FROM "
                                         "P_Compta_Etat_L(%1) WHERE \"Ordre\" IN (20, 40)")
                              .arg(kAnnee)),
                     QString("5221.00 5221.00"));
        }
    }

    void ledgerAndTrialBalance() {
        reglages();
        article("X", "0", "0");
        doc("C", "F", 1, "2025-12-10 10:00", {"X 1 0 100"});
        doc("C", "F", 2, "2026-01-10 10:00", {"X 1 0 200"}, "0", "Cheque", "50");
        // Before the period the sale is closed into the result.
        QCOMPARE(
            text(QStringLiteral("SELECT string_agg(\"Compte\" || ' ' || \"Ouverture debit\" || ' ' || "
                                "\"Ouverture credit\" || ' ' || \"Mouvement debit\" || ' ' || "
                                "\"Mouvement credit\" || ' ' || \"Solde debit\" || ' ' || \"Solde credit\", "
                                "' | ') FROM P_Compta_Etat_B(%1)")
                     .arg(kAnnee)),
            QString("110 0.00 100.00 0.00 0.00 0.00 100.00 | 411 119.00 0.00 238.00 50.00 307.00 0.00 | "
                    "4457 0.00 19.00 0.00 38.00 0.00 57.00 | 53 0.00 0.00 50.00 0.00 50.00 0.00 | "
                    "700 0.00 0.00 0.00 200.00 0.00 200.00"));
        QCOMPARE(
            text(QStringLiteral("SELECT string_agg(coalesce(\"Piece\", '') || ' ' || \"Libelle\" || ' ' || "
                                "\"Solde\", ' | ') FROM P_Compta_Etat_G(%1) WHERE \"Compte\" = '411'")
                     .arg(kAnnee)),
            QString("À nouveau Solde à l'ouverture 119.00 | CF 2 Règlement 69.00 | CF 2 Facture 307.00"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(\"Compte\" || ' ' || \"Intitule\", '|') FROM "
                                     "P_Compta_Etat_J(%1) WHERE \"Piece\" = 'CF 1'")
                          .arg(kAnnee)),
                 QString("NULL"));
    }

    void vatCreditCarried() {
        reglages();
        article("X", "0", "0");
        doc("F", "F", 1, "2026-01-10 10:00", {"X 10 100 0"});
        doc("C", "F", 1, "2026-02-10 10:00", {"X 1 0 500"});
        QCOMPARE(text(QStringLiteral(
                     "SELECT string_agg(concat_ws(' ', \"Mois\", \"TVA collectee\", \"TVA deductible\", "
                     "\"Credit reporte\", \"TVA a payer\", \"Credit a reporter\"), ' | ') FROM "
                     "P_Compta_Etat_T('2026-01-01', '2026-02-28')")),
                 QString("2026-01 0.00 190.00 0.00 0.00 190.00 | 2026-02 95.00 0.00 190.00 0.00 95.00"));
        // A month starting the period still carries the credit of the months before.
        QCOMPARE(text(QStringLiteral(
                     "SELECT string_agg(\"Ordre\" || '=' || \"Montant\", ' ' ORDER BY \"Ordre\") FROM "
                     "P_Compta_Etat_W('2026-02-01', '2026-02-28') WHERE \"Ordre\" IN (29, 200, 240, "
                     "250, 260, 900)")),
                 QString("29=95.00 200=95.00 240=190.00 250=0.00 260=95.00 900=0.00"));
        QCOMPARE(text(QStringLiteral(
                     "SELECT string_agg(concat_ws(' ', \"Mois\", \"Taux\", \"Base collectee\", "
                     "\"Base deductible\"), ' | ') FROM P_Compta_Etat_V('2026-01-01', '2026-02-28')")),
                 QString("2026-01 19.0000 0.00 1000.00 | 2026-02 19.0000 500.00 0.00"));
    }

    void stockBalance_data() {
        QTest::addColumn<QString>("methode");
        QTest::newRow("average") << "Prix Moyen";
        QTest::newRow("last price") << "Dernier Prix";
        QTest::newRow("lot") << "Lot";
    }
    void stockBalance() {
        QFETCH(QString, methode);
        reglages(methode);
        // A: bought before and during the period, sold, returned, adjusted both ways.
        article("A", "9", "11");
        article("B", "0", "7");   // sold out in the period
        article("C", "4", "2.5"); // no movement
        doc("F", "F", 1, "2025-12-01 09:00", {"A 10 10 0", "B 3 7 0"});
        doc("F", "F", 2, "2026-02-01 09:00", {"A 5 13 0"}, "6.5");
        doc("C", "F", 1, "2026-02-10 09:00", {"A 6 0 20", "B 3 0 15"});
        doc("C", "A", 2, "2026-02-12 09:00", {"A 1 0 20"});
        doc("F", "A", 3, "2026-02-15 09:00", {"A 1 13 0"});
        c().exec(QStringLiteral(
            "INSERT INTO Operation_Lig_Lot (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, "
            "Taxe_tva, Qte) VALUES ('C', 'F', 1, 'B', 2, 'L1', '2027-01-01', 6, 0, 3), "
            "('C', 'F', 1, 'A', 1, 'L2', '2027-01-01', 10, 0, 6)"));
        c().exec(QStringLiteral(
            "INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte) VALUES "
            "('A', '2026-03-01', 9, 11), ('A', '2026-03-02', 11, 9)"));

        const db::Result r =
            c().exec(QStringLiteral("SELECT * FROM P_Balance_Stocks_SCF('2026-01-01', '2026-12-31')"));
        QCOMPARE(r.rowCount(), 3);
        for (int i = 0; i < r.rowCount(); ++i) {
            auto num = [&](const char* col) {
                return r.value(i, QString::fromUtf8(col)).toString().toDouble();
            };
            const QString ref = r.value(i, QStringLiteral("Référence")).toString();
            QVERIFY2(qAbs(num("QTE_STOCK_PRECEDENTE") + num("QTE_ENTREE") - num("QTE_SORTIE") -
                          num("QTE_STOCK")) < 0.01,
                     qPrintable(ref));
            QVERIFY2(qAbs(num("VALEUR_STOCK_PRECEDENTE") + num("VALEUR_ENTREE") - num("VALEUR_SORTIE") -
                          num("VALEUR_STOCK")) < 0.01,
                     qPrintable(ref));
        }
        QCOMPARE(text(QStringLiteral(
                     "SELECT concat_ws(' ', \"QTE_STOCK_PRECEDENTE\", \"QTE_ENTREE\", \"QTE_SORTIE\", "
                     "\"QTE_STOCK\") FROM P_Balance_Stocks_SCF('2026-01-01', '2026-12-31') WHERE "
                     "\"Référence\" = 'A'")),
                 QString("10.0000 6.0000 7.0000 9.0000"));
        // Sold out: no value stays on a zero stock.
        QCOMPARE(valo("B", "QFin, VFin", QStringLiteral("'2026-01-01', '2026-12-31'")),
                 QString("0.0000 0.000000"));
        QCOMPARE(valo("C", "QIni, VIni, QFin, VFin, Prix", QStringLiteral("'2026-01-01', '2026-12-31'")),
                 QString("4.0000 10.000000 4.0000 10.000000 2.5000"));
        QCOMPARE(text(QStringLiteral(
                          "SELECT \"Etat\" FROM P_Compta_Etat_C(%1) WHERE \"Controle\" LIKE 'Compte 30%'")
                          .arg(kAnnee)),
                 QString("OK"));
    }

    // Under the lot method a sale is valued at the lots it really took.
    void lotSaleValue() {
        reglages(QStringLiteral("Lot"));
        article("L", "6", "10");
        doc("F", "F", 1, "2026-01-05 09:00", {"L 10 10 0"});
        doc("C", "F", 1, "2026-01-06 09:00", {"L 4 0 20"});
        c().exec(QStringLiteral(
            "INSERT INTO Operation_Lig_Lot (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, Prix_Achat, "
            "Taxe_tva, Qte) VALUES ('C', 'F', 1, 'L', 1, 'A', '2027-01-01', 8, 0, 3), "
            "('C', 'F', 1, 'L', 1, 'B', '2027-01-01', 0, 0, 1)"));
        // 3 x 8 + 1 x the average 10.
        QCOMPARE(valo("L", "VVente, QFin, VFin"), QString("34.000000 6.0000 66.000000"));
        reglages(QStringLiteral("Prix Moyen"));
        QCOMPARE(valo("L", "VVente, QFin, VFin"), QString("40.000000 6.0000 60.000000"));
    }

    void adjustmentBeforePeriod() {
        reglages();
        article("A", "8", "10");
        c().exec(QStringLiteral(
            "INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte) VALUES "
            "('A', '2025-11-01', 10, 8)"));
        QCOMPARE(valo("A", "QIni, QEnt, QSor, VAjust, QFin"), QString("8.0000 0 0 0 8.0000"));
        QCOMPARE(valo("A", "QIni, QSor, VAjust, QFin", QStringLiteral("'2025-01-01', '2025-12-31'")),
                 QString("10.0000 2.0000 20.000000 8.0000"));
    }

    // Movements at the same instant come out in one order, whatever the order of insertion.
    void sameInstantDeterministic() {
        reglages();
        article("S", "7", "10");
        const QString when = QStringLiteral("2026-04-01 12:00");
        const QList<std::pair<int, QString>> docs = {{3, "S 2 17 0"}, {1, "S 3 11 0"}, {2, "S 4 13 0"}};
        auto build = [&](bool reverse) {
            QList<std::pair<int, QString>> l = docs;
            if (reverse) std::reverse(l.begin(), l.end());
            for (const auto& [n, line] : l)
                doc("F", "F", n, when, {line});
            doc("C", "F", 9, when, {"S 2 0 30"});
            c().exec(QStringLiteral(
                         "INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte) "
                         "VALUES ('S', :d::timestamp, 5, 5.5)"),
                     {{"d", when}});
        };
        auto wipe = [&]() {
            c().exec(QStringLiteral("SET LOCAL korvel.can_delete = 'on'"));
            c().exec(QStringLiteral("DELETE FROM Operation_Lig WHERE Ref = 'S'"));
            c().exec(QStringLiteral("DELETE FROM Operation WHERE Num IN (1, 2, 3, 9)"));
            c().exec(QStringLiteral("DELETE FROM Article_Modifier_Qte WHERE Ref = 'S'"));
        };
        const QString cols = QStringLiteral("Prix, VSor, VFin, VAjust");
        build(false);
        const QString first = valo("S", cols);
        QCOMPARE(valo("S", cols), first);
        wipe();
        build(true);
        QCOMPARE(valo("S", cols), first);
        // The sale (client side) comes before the purchases, the adjustment after them.
        QCOMPARE(first, QString("14.076923 20.000000 98.538462 -4.538462"));
    }

    // Under the lot method the VAT comes rate by rate from the lots the sale took (the
    // cash stamp on the 400 due); a later change to the average method leaves the
    // document as it was posted.
    void lotDocumentByRate() {
        test::DocFixture f(c());
        const int cf = test::splitSaleTwoRates(f);
        const QString periode = QStringLiteral("'2000-01-01', '2100-12-31'");
        const QString piece = QStringLiteral("CF %1").arg(cf);
        auto lignes = [&]() {
            return text(QStringLiteral(
                            "SELECT string_agg(Cpt || ' ' || Lib || ' ' || S::text, ' | ' ORDER BY Cpt, S) "
                            "FROM P_Compta_Calcul(%1, 1) WHERE Piece = :p")
                            .arg(periode),
                        {{"p", piece}});
        };
        const QString attendu = QStringLiteral(
            "411 Facture 405.00 | 4457 TVA collectée 9 % -24.77 | "
            "4457 TVA collectée 19 % -15.97 | 447 Timbre -5.00 | 700 Vente hors taxes -359.26");
        QCOMPARE(lignes(), attendu);
        QCOMPARE(text(QStringLiteral("SELECT string_agg(concat_ws(' ', \"Taux\", \"Base collectee\", "
                                     "\"TVA collectee\"), ' | ') FROM P_Compta_Etat_V(%1)")
                          .arg(periode)),
                 QString("9.0000 275.23 24.77 | 19.0000 84.03 15.97"));
        c().exec(QStringLiteral("INSERT INTO Methode_Changement (Date_Effet, Ancienne, Nouvelle) "
                                "VALUES (localtimestamp + interval '1 day', 'Lot', 'Prix Moyen')"));
        f.setMethode(QStringLiteral("Prix Moyen"));
        QCOMPARE(lignes(), attendu);
    }

    void production() {
        reglages();
        article("M", "3", "10"); // 2 used by the production
        article("P", "1", "25"); // made by it
        c().exec(QStringLiteral("INSERT INTO Production (Num_Pro, Date_Op, Valide, Total_Cout) VALUES "
                                "(1, '2026-03-01', 1, 20)"));
        c().exec(
            QStringLiteral("INSERT INTO Production_Des (Num_Pro, Ref, Qte_Prem, Qte_Acce, Qte_Dest) VALUES "
                           "(1, 'M', 2, 0, 0)"));
        c().exec(QStringLiteral(
            "INSERT INTO Production_Des_Lig (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, "
            "Qte) VALUES (1, 'M', '_', '3000-01-01', 10, 0, 2)"));
        c().exec(QStringLiteral(
            "INSERT INTO Production_Pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Pro, "
            "Qte_Form, Qte_Prod) VALUES (1, 'P', '_', '3000-01-01', 25, 0, 1, 1, 1)"));
        QCOMPARE(valo("M", "QIni, QSor, VConso, QFin, VFin"),
                 QString("5.0000 2.0000 20.000000 3.0000 30.000000"));
        QCOMPARE(valo("P", "QIni, QEnt, VProd, QFin, VFin"),
                 QString("0.0000 1.0000 25.000000 1.0000 25.000000"));
        QCOMPARE(piece("Stock"), QString("ST 110:-50.00 ST 30:-20.00 ST 30:25.00 ST 30:50.00 ST 601:20.00 "
                                         "ST 72:-25.00"));
        QCOMPARE(text(QStringLiteral("SELECT string_agg(\"Montant\"::text, ' ' ORDER BY \"Ordre\") FROM "
                                     "P_Compta_Etat_R(%1) WHERE \"Ordre\" IN (2, 4)")
                          .arg(kAnnee)),
                 QString("25.00 -20.00"));
        // Taken back, the production moves nothing.
        c().exec(QStringLiteral("UPDATE Production SET Valide = 0"));
        QCOMPARE(valo("M", "QIni, QSor, QFin"), QString("3.0000 0 3.0000"));
    }

    void cashMovementSigns_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("expected");
        QTest::newRow("client invoice") << "C"
                                        << "F"
                                        << "Vente 10.0000";
        QTest::newRow("client return") << "C"
                                       << "A"
                                       << "Avoir client -10.0000";
        QTest::newRow("client payment") << "C"
                                        << "V"
                                        << "Versement client 10.0000";
        QTest::newRow("purchase") << "F"
                                  << "F"
                                  << "Achat -10.0000";
        QTest::newRow("supplier return") << "F"
                                         << "A"
                                         << "Avoir fournisseur 10.0000";
        QTest::newRow("supplier payment") << "F"
                                          << "V"
                                          << "Versement fournisseur -10.0000";
        QTest::newRow("order: not money") << "C"
                                          << "C"
                                          << "NULL";
    }
    void cashMovementSigns() {
        QFETCH(QString, side);
        QFETCH(QString, op);
        QFETCH(QString, expected);
        reglages();
        c().exec(QStringLiteral("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Versement) "
                                "VALUES (:f, :o, 5, 1, 1, '2026-05-01', 10)"),
                 {{"f", side}, {"o", op}});
        QCOMPARE(text(QStringLiteral("SELECT Origine || ' ' || Montant::text FROM V_Compte_Mouvement")),
                 expected);
    }

    // Under the lot method a purchase at prices with VAT enters the stock without it.
    void purchaseCostWithoutVat_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<int>("ttc");
        QTest::addColumn<QString>("valeur");
        QTest::newRow("lot, prices with VAT") << "Lot" << 1 << "200.000000";
        QTest::newRow("lot, prices without VAT") << "Lot" << 0 << "238.000000";
        QTest::newRow("average: the price as written") << "Prix Moyen" << 1 << "238.000000";
    }
    void purchaseCostWithoutVat() {
        QFETCH(QString, methode);
        QFETCH(int, ttc);
        QFETCH(QString, valeur);
        reglages(methode);
        c().exec(QStringLiteral("UPDATE Societe_Parametres SET PRIX_LOT_ACHAT_TTC = :t"), {{"t", ttc}});
        article("Z", "2", "0");
        doc("F", "F", 1, "2026-02-03 10:00", {"Z 2 119 0"});
        c().exec(QStringLiteral("UPDATE Operation_Lig SET Taxe_tva = 19 WHERE Ref = 'Z'"));
        QCOMPARE(valo("Z", "VAchat"), valeur);
    }

    void accountInUseNotDeleted_data() {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<int>("error");
        QTest::newRow("posted by the engine") << "700" << 50091;
        QTest::newRow("named by an entry") << "66" << 50091;
        QTest::newRow("named by a category") << "758" << 50091;
        QTest::newRow("unused") << "164" << 0;
    }
    void accountInUseNotDeleted() {
        QFETCH(QString, compte);
        QFETCH(int, error);
        c().exec(
            QStringLiteral("INSERT INTO Compta_OD (Date_Piece, Piece, Compte, Debit) VALUES ('2026-01-01', "
                           "'OD 1', '66', 10)"));
        c().exec(
            QStringLiteral("INSERT INTO Compta_Categorie (Categorie, Compte) VALUES ('Subvention', '758')"));
        int got = 0;
        try {
            db::Transaction t(c());
            c().exec(QStringLiteral("DELETE FROM Compta_Plan WHERE Compte = :c"), {{"c", compte}});
            t.commit();
        } catch (const db::DbError& e) {
            got = e.number();
            QCOMPARE(e.message(),
                     QString("Compte utilise par des ecritures : il ne peut pas etre supprime."));
        }
        QCOMPARE(got, error);
        QCOMPARE(text(QStringLiteral("SELECT count(*) FROM Compta_Plan WHERE Compte = :c"), {{"c", compte}}),
                 QString(error ? "1" : "0"));
    }

    // Two workstations compute statements at once while new categories appear: each
    // adds what is missing without stepping on the other.
    void concurrentStatements() {
        m_case.reset();
        TestDb other(test::schemaTemplate());
        other.conn().exec(
            QStringLiteral("INSERT INTO Categorie (Categorie, Encaissement) VALUES ('Frais bancaires', 0), "
                           "('Vente de cartons', 1)"));
        std::atomic<int> failures{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 3; ++w) {
            workers.emplace_back([&]() {
                try {
                    db::Connection cn;
                    cn.open(other.params());
                    for (int i = 0; i < 3; ++i) {
                        cn.begin();
                        const db::Result b = cn.exec(
                            QStringLiteral("SELECT * FROM P_Compta_Etat_B('2026-01-01', '2026-12-31')"));
                        cn.exec(QStringLiteral("SELECT pg_sleep(0.05)"));
                        cn.commit();
                        if (b.rowCount() != 0) ++failures;
                    }
                } catch (...) {
                    ++failures;
                }
            });
        }
        for (auto& t : workers)
            t.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(
            test::DocFixture(other.conn())
                .text(QStringLiteral("SELECT string_agg(Categorie || '=' || Compte, ' ' ORDER BY Categorie) "
                                     "FROM Compta_Categorie")),
            QString("Decaissement=471 Encaissement=471 Frais bancaires=628 Vente de cartons=471"));
        m_case = std::make_unique<db::Transaction>(c());
    }
};

QTEST_GUILESS_MAIN(TestCompta)
#include "tst_compta.moc"
