#pragma once
// What the print module's tests share: a connection of Data1 to a test database and
// seeded partners, articles and documents.
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

namespace fixture {

using namespace korvel;

inline void connectTo(data::TData1& d, test::TestDb& db) {
    test::useClusterForProgramLogin();
    QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
    QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
}

// A client (or supplier) and articles, for documents.
inline void partenaire(db::Connection& c, const QString& fc, int code, const QString& nom,
                       const QString& soldeInitial, const QString& soldeMax = "0", int relation = -1) {
    c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Solde_Max, Code_Relation) "
           "VALUES (:f, :c, :n, CAST(:s AS numeric), CAST(:m AS numeric), :r)",
           {{"f", fc}, {"c", code}, {"n", nom}, {"s", soldeInitial}, {"m", soldeMax}, {"r", relation}});
}

inline void article(db::Connection& c, const QString& ref, const QString& qte, const QString& poid = "0") {
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Poid) "
           "VALUES (:r, :d, CAST(:q AS numeric), 10, CAST(:p AS numeric))",
           {{"r", ref}, {"d", "Article " + ref}, {"q", qte}, {"p", poid}});
}

// A document of the partner; returns its Num.
inline int document(db::Connection& c, const QString& fc, const QString& op, int code) {
    const int n = c.scalar("SELECT Insert_Operation(:f, :o, 'Admin')", {{"f", fc}, {"o", op}}).toInt();
    c.exec("UPDATE Operation SET Code = :c WHERE F_C = :f AND Op = :o AND Num = :n",
           {{"c", code}, {"f", fc}, {"o", op}, {"n", n}});
    return n;
}

inline void ligne(db::Connection& c, const QString& fc, const QString& op, int num, const QString& ref,
                  const QString& qte, const QString& prix, int stocker = 0, int numAchatVente = 0) {
    c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
           "Prix_01, "
           "Stocker) VALUES (:f, :o, :n, :nav, :r, CAST(:q AS numeric), 10, CAST(:p AS numeric), "
           "CAST(:p AS numeric), :s)",
           {{"f", fc},
            {"o", op},
            {"n", num},
            {"nav", numAchatVente},
            {"r", ref},
            {"q", qte},
            {"p", prix},
            {"s", stocker}});
}

} // namespace fixture
