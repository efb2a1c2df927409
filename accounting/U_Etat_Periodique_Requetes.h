#pragma once
// The queries of the periodic statement: the validated documents of each kind ticked,
// the receipts and payments of the cash desk, and the money moved per account, over a
// period [D1, D2 + 1 day).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvel::accounting {

class TEtat_Periodique_Requetes {
public:
    // The items of the check list, in order, and the dataset of each.
    static const QStringList& Elements();
    static const QStringList& Datasets();
    // A document kind's query (F_C, Op): partner named "Fournisseur" or "Client".
    // Parameters D1 and D2 (the end, excluded).
    static QString SqlDocuments(const QString& fc, const QString& op);
    // "Encaissement" or "Decaissement".
    static QString SqlCaisse(const QString& sens);
    // The per-account totals: Q_Achat and Q_Vente ("Versement"), Q_all ("Total_Versement").
    static QString SqlAchat();
    static QString SqlVente();
    static QString SqlTout();
    // The documents read from the documents with tax instead of "Operation as B1".
    static QString AvecTTC(const QString& sql, const QString& operationTTC);
    // The bounds of the period: D1 at midnight, the day after D2 at midnight.
    static QDateTime Debut(const QDate& d1);
    static QDateTime Fin(const QDate& d2);
};

} // namespace korvel::accounting
