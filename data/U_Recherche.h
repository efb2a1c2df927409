#pragma once
// The search condition of the words a user types, over the text of an article, and
// the company option that widens article searches to the related references.
#include "platform/db/Connection.h"
#include "platform/db/QueryPart.h"
#include <QObject>
#include <QString>

namespace korvel::data {

// A condition and the values of the parameters it names.
using ConditionRecherche = db::QueryPart;

// The separators of search words: the blank and "*".
bool Est_Sep_Recherche(QChar c);

// The article text of alias `table` (its eight columns, a NULL one counting as empty).
QString Texte_Article(const QString& table);
// Designation and reference only (aTous false) or every column, folded so that case,
// accents and Arabic letter forms do not count.
QString Texte_Article_Plie(const QString& table, bool aTous);
// The same folding for a parameter or any text expression.
QString Plier(const QString& expression);

// The words of `recherche1` over the article text of alias `table1`: the first word
// begins the text unless the search begins with a separator, the others occur anywhere.
// Empty when there is no word. Parameters are named "rs1", "rs2"...
ConditionRecherche REch_S(const QString& recherche1, const QString& table1);

// The SQL of a server-mode grid over Article aliased A: Q_Rech with ":TOP_Ligne" replaced,
// the folded word condition (every column when A is "T", else designation and reference),
// the stock filter unless Stock_Null, and the user's article filter.
ConditionRecherche REch_SERVER(const QString& recherche1, const QString& Q_Rech, const QString& A,
                               bool Stock_Null, qint64 TOP_Ligne, const QString& Filter_Article_user);

// The trigram indexes that serve REch_SERVER.
QStringList REch_SERVER_IndexDDL();

// The company option Societe_Parametres.OCR, cached.
class TRechRefOR {
public:
    bool Rech_Ref_OR() const { return FRechRefOR; }
    // Re-reads the option; any error leaves it on.
    bool Relire_Rech_Ref_OR(db::Connection& c1);
    // The article columns left out of searches.
    QString Colonnes_Exclues_Recherche() const;
    // Shows or hides the component "G2" of each form as the option says.
    void Appliquer(const QList<QObject*>& forms) const;

private:
    bool FRechRefOR = true;
};

} // namespace korvel::data
