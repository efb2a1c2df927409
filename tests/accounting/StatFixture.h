#pragma once
// The small history the statistics tests share, each figure worked out by hand in
// the test that reads it. The day is 10/03/2026; lines are (ref, qte, purchase, sale).
//
// Client invoice 1 (Client Un, 10:00): A1 2 x 25 (cost 10), A2 3 x 6 (cost 4), discount 5,
//   paid 40 into BANQUE: sale 68, cost 32, net 63.
// Client invoice 2 (Client Deux, 23:59:59.5): A1 1 x 30 (cost 10): net 30, unpaid.
// Client invoice 3 (Client Un, 11/03 00:00:00): A1 4 x 25: the next day.
// Client invoice 4 (Client Un, 12:00): A1 100 x 25, never validated.
// Client return 1 (Client Un, 15:00): A2 1 x 6 (cost 4), paid back 6 in cash.
// Client payment 1 (Client Deux, 16:00): 20 in cash, discount 1.
// Client order 1 (Client Un, 12:30): A1 5 x 25 (cost 10), validated.
// Supplier invoice 1 (Frs Un, 09:00): A1 10 x cost 10, discount 3.
// Supplier return 1 (Frs Un, 11:00): A1 2 x cost 10, discount 1.
// Client invoice 5 (Client Deux, 05/01/2025 10:00): A2 10 x 6 (cost 4).
// Receipts and payments of the day: "Frais de transport" paid 15, "FRAIS divers"
// received 7, "Loyer" paid 50, and a "Frais" of 99 not validated.
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QStringList>

namespace korvel::test {

struct LigneStat {
    const char* ref;
    int qte;
    double achat;
    double vente;
};

// A return names in `vente` the invoice its lines come from (Num_Achat_Vente).
inline void documentStat(db::Connection& c, const char* fc, const char* op, int num, int code,
                         const QString& quand, const QList<LigneStat>& lignes, double remise = 0,
                         double versement = 0, const char* compte = "CAISSE", bool valider = true,
                         int vente = 0) {
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur, remise, versement, "
           "compte1) VALUES (:fc, :op, :num, :code, 0, :d::timestamp, 'Admin', :r, :v, :k)",
           {{"fc", fc},
            {"op", op},
            {"num", num},
            {"code", code},
            {"d", quand},
            {"r", remise},
            {"v", versement},
            {"k", compte}});
    int n = 0;
    for (const LigneStat& l : lignes)
        c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, prix_vente, "
               "stocker) VALUES (:fc, :op, :num, :n, :ref, :q, :pa, :pv, 0)",
               {{"fc", fc},
                {"op", op},
                {"num", num},
                {"n", vente > 0 ? vente : ++n},
                {"ref", l.ref},
                {"q", l.qte},
                {"pa", l.achat},
                {"pv", l.vente}});
    if (!valider) return;
    // A payment has no lines to move; the others go through the validation, which
    // accepts their lines into stock.
    if (QByteArray(op) == "V")
        c.exec("UPDATE operation SET valide = 1 WHERE f_c = :fc AND op = :op AND num = :num",
               {{"fc", fc}, {"op", op}, {"num", num}});
    else
        c.exec("SELECT Validation(:fc, :op, :num)", {{"fc", fc}, {"op", op}, {"num", num}});
}

inline void remplirStatistiques(db::Connection& c) {
    c.exec("INSERT INTO comptes (compte1, type1, date_creation, solde_initial) VALUES "
           "('BANQUE', 'Banque', '2000-01-01', 0) ON CONFLICT DO NOTHING");
    c.exec("INSERT INTO fournisseur_client (f_c, code, nom) VALUES ('C', 1, 'Client Un'), "
           "('C', 2, 'Client Deux'), ('F', 1, 'Frs Un')");
    c.exec(
        "INSERT INTO article (ref, designation, marque, famille, classe, qte, qte_min, prix_achat, bloque) "
        "VALUES ('A1', 'ARTICLE UN', 'BOSCH', 'FILTRE', 'X', 1000, 5, 10, 0), "
        "('A2', 'ARTICLE DEUX', 'NGK', 'ALLUMAGE', 'Y', 1000, 2, 4, 0)");
    documentStat(c, "F", "F", 1, 1, "2026-03-10 09:00", {{"A1", 10, 10, 0}}, 3);
    documentStat(c, "F", "A", 1, 1, "2026-03-10 11:00", {{"A1", 2, 10, 0}}, 1, 0, "CAISSE", true, 1);
    documentStat(c, "C", "F", 1, 1, "2026-03-10 10:00", {{"A1", 2, 10, 25}, {"A2", 3, 4, 6}}, 5, 40,
                 "BANQUE");
    documentStat(c, "C", "F", 2, 2, "2026-03-10 23:59:59.5", {{"A1", 1, 10, 30}});
    documentStat(c, "C", "F", 3, 1, "2026-03-11 00:00:00", {{"A1", 4, 10, 25}});
    documentStat(c, "C", "F", 4, 1, "2026-03-10 12:00", {{"A1", 100, 10, 25}}, 0, 0, "CAISSE", false);
    documentStat(c, "C", "A", 1, 1, "2026-03-10 15:00", {{"A2", 1, 4, 6}}, 0, 6, "CAISSE", true, 1);
    documentStat(c, "C", "V", 1, 2, "2026-03-10 16:00", {}, 1, 20);
    documentStat(c, "C", "C", 1, 1, "2026-03-10 12:30", {{"A1", 5, 10, 25}});
    documentStat(c, "C", "F", 5, 2, "2025-01-05 10:00", {{"A2", 10, 4, 6}});
    c.exec("INSERT INTO encaissement_decaissement (num, valide, categorie, motif, compte1, montant, "
           "encaissement_decaissement, date_op) VALUES "
           "(1, 1, 'Frais de transport', 'Transport', 'CAISSE', 15, 'Decaissement', '2026-03-10 13:00'), "
           "(2, 1, 'FRAIS divers', 'Recu', 'CAISSE', 7, 'Encaissement', '2026-03-10 14:00'), "
           "(3, 1, 'Loyer', 'Loyer mars', 'CAISSE', 50, 'Decaissement', '2026-03-10 08:00'), "
           "(4, 0, 'Frais', 'Brouillon', 'CAISSE', 99, 'Decaissement', '2026-03-10 09:30')");
}

} // namespace korvel::test
