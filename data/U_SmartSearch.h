#pragma once
// Turns what a user types in an article search box into the WHERE and ORDER BY of
// an article query over Article aliased A, every typed word a bound parameter.
// A screen keeps one instance for its request numbers, so that the rows of a
// search the user has already replaced by typing on are dropped.
#include "platform/db/Connection.h"
#include "platform/db/QueryPart.h"
#include <QString>
#include <QStringList>
#include <QVector>

namespace korvel::db {
class Dataset;
}

namespace korvel::data {

struct TSearchTerm {
    QString Word;
    bool AnchorsDesignation = false; // matched as the beginning of Designation only
};

// The arguments of a search. ABaseSQL, AExtraFilter and AOrderBy are the screen's
// own SQL text, never typed text.
struct TSmartSearchArgs {
    QString ABaseSQL;
    QString ASearchText;
    qint64 ATopRows = 0; // 0: no limit
    bool AIncludeZeroStock = false;
    QString AExtraFilter;
    QString AOrderBy;
    bool AExpandRefOR = false;
    bool ADirectMatch = false;
    QString AExcludeColumns;
    bool AOnlyZeroStockWithStockedEquivalent = false;
    // The database orders text by code point: the default order is then written on the
    // lower-case designation, whose index gives the rows already in that order. Prepare
    // sets it from the query's connection.
    bool ACodePointOrder = false;
};

class TSmartSearch {
public:
    // Closes the query, gives it BuildSQL's text and the parameters it names. The caller opens it.
    static void Prepare(db::Dataset& AQuery, const TSmartSearchArgs& a);
    static QString BuildSQL(const TSmartSearchArgs& a);
    // BuildSQL's text and BuildParams' values from one split of the typed words.
    static db::QueryPart Build(const TSmartSearchArgs& a);
    // The parameter values of BuildSQL's text (LIKE wildcards of the words escaped).
    static db::Params BuildParams(const TSmartSearchArgs& a);

private:
    static QString BuildSQL(const TSmartSearchArgs& a, const QVector<TSearchTerm>& terms);
    static db::Params BuildParams(const TSmartSearchArgs& a, const QVector<TSearchTerm>& terms);

public:
    static QString ColonnesRecherche(bool barcodeMode, const QString& ADefaut);
    static QString ExcludeAllBut(const QString& AKeep);
    static QString SQLRecherche(const QString& ASQL, bool AQteFCVisible);

    // The searched columns of Article, in order.
    static const QStringList& SearchColumns();
    // The usual sets of searched columns, each with its own trigram index in the schema
    // (the text below, character for character): all seven, and the three left when the
    // related references are not searched.
    static const QList<QStringList>& IndexedColumnSets();
    // The lower-case text of those columns, blank-separated: a word (which holds no
    // blank) is in one of the columns exactly when it is in this text.
    static QString ColumnsText(const QString& prefix, const QStringList& columns);

    qint64 BeginRequest() { return ++FLatestSeq; }
    bool IsSuperseded(qint64 ASeq) const { return ASeq != FLatestSeq; }

private:
    qint64 FLatestSeq = 0;
};

// Splits at blanks and "*"; the first term is anchored unless the text starts with one.
QVector<TSearchTerm> SplitTerms(const QString& text, bool* anchoredMode = nullptr);
bool IsColumnExcluded(const QString& column, const QString& excludeList);
QString ColumnsCondition(const QString& paramName, const QString& prefix, const QString& excludeList);
// A typed word as a LIKE pattern part: "\", "%" and "_" escaped.
QString EscapeLike(const QString& word);

} // namespace korvel::data
