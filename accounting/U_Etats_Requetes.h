#pragma once
// The queries and workbook names of the journals and the period statements. They
// take :D1 and :D2 (the end at 23:59:59 of its day) and, where they list validated or
// not-validated documents, :Valide; the journals also :F_C and :Op.
#include "accounting/U_Compta_Types.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace korvel::accounting {

// The end of a statement's period: 23:59:59 of that day.
QDateTime FinDePeriode(const QDate& d);

// base + "_" ... : base name, the database, "_ENTRE_", the start as typed, "_ET_",
// the end as typed, every "/" as "-". The base carries its own trailing "_" when
// it has one ("ETAT_104_").
QString Nom_Excel_Periode(const QString& base, const QString& db, const QString& d1, const QString& d2);
// "FACTURE_AVOIR_NON_VALIDE_" + db + "_INFERIEUR_DE_" + end.
QString Nom_Excel_Non_Valide(const QString& db, const QString& d2);

struct TJournalDef {
    QString F_C, Op, titre, section, excel, rapport, dataset;
};
const TJournalDef& JournalDef(TJournalMode m);
// The validated journal's workbook; the not-validated one has "_NON_VALIDE_" in place
// of the first "_".
QString Nom_Excel_Journal(TJournalMode m, const QString& db, const QString& d1, const QString& d2,
                          bool nonValide);

namespace requetes {
QString Journal();
QString Etat_104();
QString Etat_vente();
QString ETAT_STOCKS();
QString BALANCE_STOCKS();
// Documents not validated up to :D2; `balance` computes the amounts from the headers.
QString FACTURE_AVOIR_NON_VALIDE(bool balance);
} // namespace requetes

} // namespace korvel::accounting
