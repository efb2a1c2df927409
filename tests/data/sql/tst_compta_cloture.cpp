// The closing of the financial year guards everything that moves a closed period's
// figures, on the real server.
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using korvel::test::TestDb;

namespace {

const char* const kOperation = "Exercice cloture : cette operation ne peut plus etre modifiee.";
const char* const kEcriture = "Exercice cloture : cette ecriture ne peut plus etre modifiee.";
const char* const kMouvement = "Exercice cloture : ce mouvement ne peut plus etre modifie.";
const char* const kProduction = "Exercice cloture : cette production ne peut plus etre modifiee.";

} // namespace

class TestComptaCloture : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<db::Transaction> m_case;

    db::Connection& c() { return m_db->conn(); }

    // The message of the refusal, empty when the statement went through.
    QString essai(const QString& sql, const db::Params& p = {}) {
        return essaiEcriture([&] { c().exec(sql, p); });
    }
    template <typename F> QString essaiEcriture(F&& ecrire) {
        try {
            db::Transaction t(c());
            ecrire();
            t.commit();
        } catch (const db::DbError& e) {
            return QString::number(e.number()) + ' ' + e.message();
        }
        return {};
    }

    void droit(const QString& user, int valide) {
        c().exec(QStringLiteral("INSERT INTO utilisateur (utilisateur) VALUES (:u) ON CONFLICT DO NOTHING"),
                 {{"u", user}});
        c().exec(QStringLiteral(
                     "INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES (:u, "
                     "'B_Comptabilite', :v) ON CONFLICT (utilisateur, tache) DO UPDATE SET valide = :v"),
                 {{"u", user}, {"v", valide}});
    }

    // One validated supplier invoice on each side of the limit, a validated production
    // and a cash movement inside the period, then the closing on 2025-06-30.
    void scene() {
        droit(QStringLiteral("compta"), 1);
        c().exec(QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 1, 'F1')"));
        c().exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte) VALUES ('X', 'X', 10)"));
        for (const auto& [num, date] : {std::pair{1, "2025-06-30 15:00"}, std::pair{2, "2025-07-01 08:00"}}) {
            c().exec(QStringLiteral(
                         "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES ('F', 'F', "
                         ":n, 1, 0, :d::timestamp)"),
                     {{"n", num}, {"d", QString::fromLatin1(date)}});
            c().exec(QStringLiteral(
                         "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                         "Stocker) VALUES ('F', 'F', :n, 1, 'X', 5, 10, 1)"),
                     {{"n", num}});
            c().exec(
                QStringLiteral("INSERT INTO Operation_Lig_Lot (F_C, Op, Num, Ref, NAV, N_Lot, Peremp, "
                               "Prix_Achat, Taxe_tva, Qte) VALUES ('F', 'F', :n, 'X', 1, '_', '3000-01-01', "
                               "10, 0, 5)"),
                {{"n", num}});
            c().exec(
                QStringLiteral("UPDATE Operation SET Valide = 1 WHERE F_C = 'F' AND Op = 'F' AND Num = :n"),
                {{"n", num}});
        }
        c().exec(QStringLiteral("INSERT INTO Production (Num_Pro, Date_Op, Valide, Total_Cout) VALUES "
                                "(1, '2025-06-10', 0, 50)"));
        c().exec(
            QStringLiteral("INSERT INTO Production_Des (Num_Pro, Ref, Qte_Prem, Qte_Acce, Qte_Dest) VALUES "
                           "(1, 'X', 1, 0, 0)"));
        c().exec(QStringLiteral(
            "INSERT INTO Production_Des_Lig (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, "
            "Qte) VALUES (1, 'X', '_', '3000-01-01', 10, 0, 1)"));
        c().exec(
            QStringLiteral("INSERT INTO Encaissement_Decaissement (Num, Valide, Categorie, Compte1, Montant, "
                           "Encaissement_Decaissement, Date_Op) VALUES (1, 0, 'Divers', 'CAISSE', 10, "
                           "'Encaissement', '2025-06-01')"));
        c().exec(QStringLiteral(
            "INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte) VALUES "
            "('X', '2025-07-02', 10, 11)"));
        c().exec(QStringLiteral("UPDATE Production SET Valide = 1"));
        c().exec(QStringLiteral("UPDATE Encaissement_Decaissement SET Valide = 1"));
        c().exec(QStringLiteral("SELECT P_Compta_Cloture_Fixer('compta', '2025-06-30')"));
    }

private slots:
    void initTestCase() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanupTestCase() { m_db.reset(); }
    void init() { m_case = std::make_unique<db::Transaction>(c()); }
    void cleanup() { m_case.reset(); }

    void guards_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refus");
        const QString op = QStringLiteral("50090 ") + kOperation;
        QTest::newRow("discount of a closed invoice")
            << "UPDATE Operation SET Remise = 5 WHERE F_C = 'F' AND Op = 'F' AND Num = 1" << op;
        QTest::newRow("observation of a closed invoice")
            << "UPDATE Operation SET Observation = 'vu' WHERE F_C = 'F' AND Op = 'F' AND Num = 1"
            << "";
        QTest::newRow("same discount is no change")
            << "UPDATE Operation SET Remise = Remise WHERE F_C = 'F' AND Op = 'F' AND Num = 1"
            << "";
        QTest::newRow("discount of the invoice of 07-01")
            << "UPDATE Operation SET Remise = 5 WHERE F_C = 'F' AND Op = 'F' AND Num = 2"
            << "";
        QTest::newRow("moving a closed invoice out of the period")
            << "UPDATE Operation SET Date_Op = '2025-07-05' WHERE F_C = 'F' AND Op = 'F' AND Num = 1" << op;
        QTest::newRow("moving an open invoice into the period")
            << "UPDATE Operation SET Date_Op = '2025-06-01' WHERE F_C = 'F' AND Op = 'F' AND Num = 2" << op;
        QTest::newRow("the VAT rate of a closed invoice")
            << "UPDATE Operation SET Taux_TVA = 9 WHERE F_C = 'F' AND Op = 'F' AND Num = 1" << op;
        QTest::newRow("a new validated invoice in the period")
            << "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES ('F', 'F', 3, 1, 1, "
               "'2025-03-01')"
            << op;
        QTest::newRow("a new draft in the period")
            << "INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op) VALUES ('F', 'F', 3, 1, 0, "
               "'2025-03-01')"
            << "";
        QTest::newRow("a line of a closed invoice")
            << "UPDATE Operation_Lig SET Qte = 6 WHERE F_C = 'F' AND Op = 'F' AND Num = 1" << op;
        QTest::newRow("a line added to a closed invoice")
            << "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) "
               "VALUES "
               "('F', 'F', 1, 2, 'X', 1, 0, 1)"
            << op;
        QTest::newRow("a line of the invoice of 07-01")
            << "UPDATE Operation_Lig SET Qte = 6 WHERE F_C = 'F' AND Op = 'F' AND Num = 2"
            << "";
        QTest::newRow("a lot movement of a closed invoice")
            << "UPDATE Operation_Lig_Lot SET Qte = 4 WHERE F_C = 'F' AND Op = 'F' AND Num = 1" << op;
        QTest::newRow("a miscellaneous entry dated 06-30")
            << "INSERT INTO Compta_OD (Date_Piece, Piece, Compte, Debit) VALUES ('2025-06-30 18:00', 'OD', "
               "'471', "
               "1)"
            << QStringLiteral("50090 ") + kEcriture;
        QTest::newRow("a miscellaneous entry dated 07-01")
            << "INSERT INTO Compta_OD (Date_Piece, Piece, Compte, Debit) VALUES ('2025-07-01', 'OD', '471', "
               "1)"
            << "";
        QTest::newRow("the amount of a closed cash movement")
            << "UPDATE Encaissement_Decaissement SET Montant = 11 WHERE Num = 1"
            << QStringLiteral("50090 ") + kMouvement;
        QTest::newRow("the motive of a closed cash movement")
            << "UPDATE Encaissement_Decaissement SET Motif = 'x' WHERE Num = 1"
            << "";
        QTest::newRow("taking back a closed production")
            << "UPDATE Production SET Valide = 0 WHERE Num_Pro = 1" << QStringLiteral("50090 ") + kProduction;
        QTest::newRow("a material of a closed production")
            << "UPDATE Production_Des_Lig SET Qte = 2 WHERE Num_Pro = 1"
            << QStringLiteral("50090 ") + kProduction;
        QTest::newRow("a manual stock change dated in the period")
            << "INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte) VALUES ('X', "
               "'2025-05-01', 10, 12)"
            << "50090 Exercice cloture : ce mouvement de stock ne peut plus etre modifie.";
        QTest::newRow("a manual stock change after the period")
            << "UPDATE Article_Modifier_Qte SET Nouveaux_Qte = 12 WHERE Ref = 'X'"
            << "";
        QTest::newRow("a costing method change dated in the period")
            << "INSERT INTO Methode_Changement (Date_Effet, Ancienne, Nouvelle) VALUES ('2025-01-01', 'Lot', "
               "'Prix Moyen')"
            << "50090 Exercice cloture : ce changement de methode ne peut plus etre modifie.";
    }
    void guards() {
        QFETCH(QString, sql);
        QFETCH(QString, refus);
        scene();
        QCOMPARE(essai(sql), refus);
    }

    // Taking back a closed document fails as a whole; nothing moves.
    void takingBackFailsWhole() {
        scene();
        QCOMPARE(
            essaiEcriture([&] { data::ValiderDocument(c(), QStringLiteral("F"), QStringLiteral("F"), 1); }),
            QStringLiteral("50090 ") + kOperation);
        QCOMPARE(
            test::DocFixture(c()).text(QStringLiteral(
                "SELECT Valide || ' ' || (SELECT Stocker FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' "
                "AND Num = 1) FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = 1")),
            QString("1 1"));
    }

    void nothingClosed() {
        c().exec(QStringLiteral(
            "INSERT INTO Compta_OD (Date_Piece, Piece, Compte, Debit) VALUES ('2000-01-01', 'OD', "
            "'471', 1)"));
        QCOMPARE(essai(QStringLiteral("DELETE FROM Compta_OD")), QString());
    }

    void closingRight_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("valide");
        QTest::addColumn<QString>("refus");
        const QString refus = QStringLiteral(
            "50092 Seul un utilisateur ayant le droit Comptabilite peut modifier la date de cloture.");
        QTest::newRow("with the accounting right") << "compta" << 1 << "";
        QTest::newRow("right withdrawn") << "vendeur" << 0 << refus;
        QTest::newRow("unknown user") << "" << -1 << refus;
    }
    void closingRight() {
        QFETCH(QString, user);
        QFETCH(int, valide);
        QFETCH(QString, refus);
        if (valide >= 0) droit(user, valide);
        QCOMPARE(essai(QStringLiteral("SELECT P_Compta_Cloture_Fixer(:u, '2025-12-31')"), {{"u", user}}),
                 refus);
        QCOMPARE(
            test::DocFixture(c()).text(QStringLiteral("SELECT Date_Cloture::date::text FROM Compta_Cloture")),
            QString(refus.isEmpty() ? "2025-12-31" : "NULL"));
        // Never behind the function's back.
        QCOMPARE(essai(QStringLiteral("UPDATE Compta_Cloture SET Date_Cloture = NULL")).left(5),
                 QString("50092"));
    }
};

QTEST_GUILESS_MAIN(TestComptaCloture)
#include "tst_compta_cloture.moc"
