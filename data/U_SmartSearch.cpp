#include "data/U_SmartSearch.h"
#include "platform/db/Dataset.h"
#include <QRegularExpression>

namespace korvel::data {

namespace {

// The designation as the index of the anchored word and of the default order holds it:
// lowered as the database lowers, compared byte by byte (so a prefix is a range of it).
const QString kDesignationBas = QStringLiteral("(lower(%1Designation::text) COLLATE \"C\")");

bool estSeparateur(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('*');
}

// Columns are citext; comparing their text with ILIKE keeps the search blind to case
// and lets the trigram indexes on (column::text) answer it.
QString compare(const QString& prefix, const QString& column, const QString& param) {
    return prefix + column + QStringLiteral("::text ILIKE :") + param;
}

// A term anchors on Designation only while Designation is searched (not in barcode mode).
bool ancre(const TSearchTerm& t, const TSmartSearchArgs& a) {
    return t.AnchorsDesignation && !IsColumnExcluded(QStringLiteral("Designation"), a.AExcludeColumns);
}

QString remplacerTop(QString sql, qint64 top) {
    sql.replace(QStringLiteral(":TOP_Ligne"), QString::number(top), Qt::CaseInsensitive);
    return sql;
}

} // namespace

const QStringList& TSmartSearch::SearchColumns() {
    static const QStringList cols = {QStringLiteral("Designation"), QStringLiteral("Ref"),
                                     QStringLiteral("Code_Barre"),  QStringLiteral("Marque"),
                                     QStringLiteral("Ref_OR"),      QStringLiteral("Ref_OB"),
                                     QStringLiteral("Ref_OX")};
    return cols;
}

const QList<QStringList>& TSmartSearch::IndexedColumnSets() {
    static const QList<QStringList> sets = {
        SearchColumns(), {QStringLiteral("Designation"), QStringLiteral("Ref"), QStringLiteral("Marque")}};
    return sets;
}

QString TSmartSearch::ColumnsText(const QString& prefix, const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("coalesce(%1%2::text, '')").arg(prefix, c);
    return QStringLiteral("lower(") + parts.join(QStringLiteral(" || ' ' || ")) + QLatin1Char(')');
}

QString EscapeLike(const QString& word) {
    QString r;
    r.reserve(word.size() + 4);
    for (QChar c : word) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QVector<TSearchTerm> SplitTerms(const QString& text, bool* anchoredMode) {
    const bool anchored = !text.isEmpty() && !estSeparateur(text.front());
    if (anchoredMode) *anchoredMode = anchored;
    QVector<TSearchTerm> terms;
    QString cur;
    auto flush = [&]() {
        if (cur.isEmpty()) return;
        terms.push_back({cur, anchored && terms.isEmpty()});
        cur.clear();
    };
    for (QChar c : text.trimmed()) {
        if (estSeparateur(c))
            flush();
        else
            cur += c;
    }
    flush();
    return terms;
}

bool IsColumnExcluded(const QString& column, const QString& excludeList) {
    if (excludeList.isEmpty()) return false;
    return (QLatin1Char(',') + excludeList.toUpper() + QLatin1Char(','))
        .contains(QLatin1Char(',') + column.toUpper() + QLatin1Char(','));
}

QString ColumnsCondition(const QString& paramName, const QString& prefix, const QString& excludeList) {
    // A usual set of columns: one lowering of one text per row, served by one trigram index.
    QStringList cherchees;
    for (const QString& c : TSmartSearch::SearchColumns())
        if (!IsColumnExcluded(c, excludeList)) cherchees << c;
    if (TSmartSearch::IndexedColumnSets().contains(cherchees))
        return QLatin1Char('(') + TSmartSearch::ColumnsText(prefix, cherchees) +
               QStringLiteral(" LIKE lower(:") + paramName + QStringLiteral("))");
    QStringList parts;
    for (const QString& c : TSmartSearch::SearchColumns())
        if (!IsColumnExcluded(c, excludeList)) parts << compare(prefix, c, paramName);
    // Every column left out: the term can match nothing.
    if (parts.isEmpty()) return QStringLiteral("(FALSE)");
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString TSmartSearch::ExcludeAllBut(const QString& AKeep) {
    QStringList r;
    for (const QString& c : SearchColumns())
        if (c.compare(AKeep, Qt::CaseInsensitive) != 0) r << c;
    return r.join(QLatin1Char(','));
}

QString TSmartSearch::ColonnesRecherche(bool barcodeMode, const QString& ADefaut) {
    return barcodeMode ? ExcludeAllBut(QStringLiteral("Code_Barre")) : ADefaut;
}

QString TSmartSearch::BuildSQL(const TSmartSearchArgs& a) {
    return BuildSQL(a, SplitTerms(a.ASearchText));
}

db::Params TSmartSearch::BuildParams(const TSmartSearchArgs& a) {
    return BuildParams(a, SplitTerms(a.ASearchText));
}

db::QueryPart TSmartSearch::Build(const TSmartSearchArgs& a) {
    const QVector<TSearchTerm> terms = SplitTerms(a.ASearchText);
    return {BuildSQL(a, terms), BuildParams(a, terms)};
}

QString TSmartSearch::BuildSQL(const TSmartSearchArgs& a, const QVector<TSearchTerm>& terms) {
    QString order = a.AOrderBy.trimmed();
    // SELECT DISTINCT may only be ordered by what it selects: its order stays the column's.
    static const QRegularExpression distinct(QStringLiteral("^\\s*SELECT\\s+DISTINCT\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (order.isEmpty())
        order = a.ACodePointOrder && !distinct.match(a.ABaseSQL).hasMatch()
                    ? kDesignationBas.arg(QStringLiteral("A.")) + QStringLiteral(" ASC")
                    : QStringLiteral("A.Designation ASC");
    // Without equivalents, "A.Ref IN (SELECT Ref FROM Article WHERE ...)" selects the very
    // rows of A that meet the conditions (Ref is the key): the conditions go on A itself,
    // where the indexes serve them and the order, which the planner would not see through
    // the subquery.
    bool expansion = false;
    if (a.AExpandRefOR && !a.ADirectMatch)
        for (const TSearchTerm& t : terms)
            expansion = expansion || t.Word.size() > 3;
    const bool direct = a.ADirectMatch || !expansion;
    const QString prefix = direct ? QStringLiteral("A.") : QString();
    const bool expand = expansion;
    const QString base = remplacerTop(a.ABaseSQL, a.ATopRows);

    QString F;
    if (a.AOnlyZeroStockWithStockedEquivalent)
        F = QStringLiteral("(A.Qte <= 0 AND A.Ref_OR IS NOT NULL AND LTRIM(RTRIM(A.Ref_OR)) <> ") +
            QStringLiteral("''") + QStringLiteral(" AND EXISTS (SELECT 1 FROM Article e") +
            QStringLiteral(" WHERE e.Ref_OR = A.Ref_OR AND e.Qte > 0))");
    else if (!a.AIncludeZeroStock)
        F = QStringLiteral("A.Qte > 0");
    const QString extra = a.AExtraFilter.trimmed();
    if (!extra.isEmpty()) {
        if (!F.isEmpty()) F += QStringLiteral(" AND ");
        F += QLatin1Char('(') + extra + QLatin1Char(')');
    }

    QString sql;
    if (terms.isEmpty()) {
        sql = base;
        if (!F.isEmpty()) sql += QStringLiteral(" WHERE ") + F;
    } else {
        QStringList w, e;
        for (int i = 0; i < terms.size(); ++i) {
            const QString n = QString::number(i + 1);
            if (ancre(terms[i], a))
                w << QLatin1Char('(') + kDesignationBas.arg(prefix) + QStringLiteral(" LIKE lower(:s") + n +
                         QStringLiteral("p))");
            else
                w << ColumnsCondition(QLatin1Char('s') + n + 'c', prefix, a.AExcludeColumns);
            if (expand && terms[i].Word.size() > 3)
                e << QLatin1Char('(') +
                         compare(QString(), QStringLiteral("Ref"), QLatin1Char('s') + n + "rc") +
                         QStringLiteral(" OR ") +
                         compare(QString(), QStringLiteral("Ref_OR"), QLatin1Char('s') + n + "rc") +
                         QLatin1Char(')');
        }
        const QString W = w.join(QStringLiteral(" AND "));
        const QString E = e.join(QStringLiteral(" OR "));
        if (direct) {
            sql = base + QStringLiteral(" WHERE ") + W;
        } else if (E.isEmpty()) {
            sql = base + QStringLiteral(" WHERE A.Ref IN ") +
                  QStringLiteral("(SELECT Ref FROM Article WHERE ") + W + QLatin1Char(')');
        } else {
            sql = base + QStringLiteral(" WHERE A.Ref IN ") +
                  QStringLiteral("(SELECT Ref FROM Article WHERE ") + W + QStringLiteral(" UNION ") +
                  QStringLiteral(" SELECT x.Ref FROM Article x WHERE x.Ref_OR IN (") +
                  QStringLiteral("   SELECT Ref_OR FROM Article WHERE ") + W + QStringLiteral(" AND (") + E +
                  QLatin1Char(')') +
                  QStringLiteral("     AND Ref_OR IS NOT NULL AND LTRIM(RTRIM(Ref_OR)) <> ''))");
        }
        if (!F.isEmpty()) sql += QStringLiteral(" AND ") + F;
    }
    sql += QStringLiteral(" ORDER BY ") + order;
    if (a.ATopRows > 0) sql += QStringLiteral(" LIMIT ") + QString::number(a.ATopRows);
    return sql;
}

db::Params TSmartSearch::BuildParams(const TSmartSearchArgs& a, const QVector<TSearchTerm>& terms) {
    db::Params p;
    bool expand = false;
    if (a.AExpandRefOR && !a.ADirectMatch)
        for (const TSearchTerm& t : terms)
            expand = expand || t.Word.size() > 3;
    for (int i = 0; i < terms.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString w = EscapeLike(terms[i].Word);
        if (ancre(terms[i], a))
            p.append({QLatin1Char('s') + n + 'p', w + QLatin1Char('%')});
        else
            p.append({QLatin1Char('s') + n + 'c', QLatin1Char('%') + w + QLatin1Char('%')});
        if (expand && terms[i].Word.size() > 3)
            p.append({QLatin1Char('s') + n + "rc", QLatin1Char('%') + w + QLatin1Char('%')});
    }
    return p;
}

void TSmartSearch::Prepare(db::Dataset& AQuery, const TSmartSearchArgs& args) {
    TSmartSearchArgs a = args;
    db::Connection* c = AQuery.connection();
    a.ACodePointOrder = c && c->isOpen() && c->sortsTextByCodePoint();
    AQuery.Close();
    const db::QueryPart part = Build(a);
    AQuery.setSQL(part.sql);
    for (const auto& [name, value] : part.params)
        if (AQuery.hasParam(name)) AQuery.ParamByName(name).setValue(value);
}

QString TSmartSearch::SQLRecherche(const QString& ASQL, bool AQteFCVisible) {
    static const QString phrase = QStringLiteral("AS OL ON OL.Ref = A.Ref");
    if (AQteFCVisible) return ASQL;
    const int fin = ASQL.indexOf(phrase, 0, Qt::CaseInsensitive);
    if (fin < 0) return ASQL;
    const int debut = ASQL.lastIndexOf(QStringLiteral("LEFT JOIN"), fin, Qt::CaseInsensitive);
    if (debut < 0) return ASQL;
    QString r = ASQL;
    r.remove(debut, fin + phrase.size() - debut);
    r.replace(QStringLiteral("OL.Qte_C_FC"), QStringLiteral("CAST(NULL AS numeric(19,4)) AS Qte_C_FC"),
              Qt::CaseInsensitive);
    r.replace(QStringLiteral("OL.Qte_F_FC"), QStringLiteral("CAST(NULL AS numeric(19,4)) AS Qte_F_FC"),
              Qt::CaseInsensitive);
    return r;
}

} // namespace korvel::data
