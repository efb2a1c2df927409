#pragma once
// The fourteen general accounting statements: their codes, captions and sources, the
// captions of their result columns, which columns are totalled, and the report that
// prints a statement, built in code from the statement's columns.
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel::db {
class Dataset;
}
namespace korvel::report {
class Report;
}

namespace korvel::accounting {

struct TEtatCompta {
    QChar code;
    const char* caption;
};
// In list order, "TVA par taux" (V) included.
const QList<TEtatCompta>& EtatsCompta();
// The visible codes, in order: V only under the lot method or once the method changed.
QString ComptaStatementCodes(bool modeLots, bool methodeChangee);
QString CaptionEtat(QChar code);

// The query of a code; tables are read as they stand, the others come from the engine.
QString SqlEtat(QChar code);
// Statements whose rows the user edits, adds (A, D, O) or only changes (K, P).
bool Editable(QChar code);
bool LignesAjoutees(QChar code);
// The eight headings of the G50 amounts the program cannot compute.
const QStringList& RubriquesG50();
// Accounts that a category is never posted to.
const QStringList& ComptesExclusCategories();

// The statement's order and row key: columns neither shown nor printed.
inline bool ColonneInterne(const QString& name) {
    return name.compare(QLatin1String("Ordre"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0;
}
// The caption of a result column (case ignored; any other name is shown as it stands).
QString CaptionColonne(const QString& name);
bool IsSummableColumn(QChar code, const QString& name, bool numeric);
// Printed width weight of a column.
double PoidsColonne(const QString& name, bool numeric);

// The printed statement: one page, a title with the company, the column headers, one
// row per record of `Q` (dataset "Q") and the totals.
struct TEnTeteCompta {
    QString societe, ligne2, identifiants;
    QString periode; // "Période du ... au ..." (empty for tables)
};
void BuildStatementReport(report::Report& R, QChar code, db::Dataset* Q, const TEnTeteCompta& entete);

} // namespace korvel::accounting
