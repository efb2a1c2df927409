#pragma once
// The article search of the document editor without its window: what the user
// typed becomes the article list's query, opened without waiting. A newer search
// replaces the running one, which is cancelled on the server and whose rows never
// reach the list; a transient server error is tried again 40 ms later, and the
// third one in a row is reported. A scanned barcode adds an article only when it
// names exactly one.
#include "data/U_SmartSearch.h"
#include "platform/db/DbError.h"
#include <QObject>
#include <QString>
#include <QVariantMap>

class QTimer;

namespace korvel::db {
class Dataset;
}

namespace korvel::documents {

class TOperationRecherche : public QObject {
    Q_OBJECT
public:
    static constexpr int EssaisMax = 3;
    static constexpr int AttenteEssaiMs = 40;

    // `article`: the list's dataset, on a connection of its own.
    TOperationRecherche(db::Dataset* article, QObject* parent = nullptr);
    ~TOperationRecherche() override;

    // The kind's search base over Article aliased A, and the screen's own filter.
    void setBaseSQL(const QString& sql) { m_base = sql; }
    const QString& baseSQL() const { return m_base; }
    void setExtraFilter(const QString& f) { m_filtre = f; }
    // The article columns the words are not looked for in (comma-separated).
    void setExcludedColumns(const QString& c) { m_exclues = c; }
    // A parameter of the base (the partner of the return kinds), given to every search.
    void setParametre(const QString& name, const QVariant& value) { m_parametres[name] = value; }

    // A search for `text`: `topRows` rows at most (0: no limit), articles without
    // stock included or not. Returns the request's number.
    // `onlyEquivalents`: only articles without stock whose equivalent (same Ref_OR) has some.
    qint64 RunArticleSearch(const QString& text, qint64 topRows, bool includeZeroStock,
                            bool onlyEquivalents = false);
    // The article whose barcode is `text` (two rows at most are read).
    qint64 SearchByBarcode(const QString& text);
    // What SearchByBarcode appends to the search's base query, with the parameter :cb:
    // written as the barcodes' unique index is, so that one scan reads one index entry.
    static QString FiltreCodeBarre();
    // Gives up the running search.
    void Abandonner();

    bool searching() const { return m_enCours != 0; }
    qint64 latestRequest() const { return m_dernier; }
    // Errors tried again since the last search began.
    int retries() const { return m_reprises; }

    // The text of "-326" and its like in the server's words: a refusal that the same
    // statement may not meet if run again.
    static bool IsTransientDriverError(const db::DbError& e);

signals:
    // The list holds the rows of request `seq`.
    void searchFinished(qint64 seq, int rows);
    // The barcode named exactly one article: the list stands on it.
    void barcodeMatched(qint64 seq);
    // A scan that found no article, or several.
    void barcodeMissed(qint64 seq, int rows);
    // The search could not run (not transient, or the last try).
    void searchFailed(qint64 seq, const korvel::db::DbError& error);

private:
    qint64 lancer(const QString& sql, const db::Params& params, bool barcode);
    void opened();
    void refused(const db::DbError& e);

    db::Dataset* m_article;
    data::TSmartSearch m_search;
    QString m_base, m_filtre, m_exclues;
    QVariantMap m_parametres;
    qint64 m_dernier = 0; // the latest request
    qint64 m_enCours = 0; // the request whose rows are awaited, 0 when none
    bool m_barcode = false;
    int m_essai = 0;
    int m_reprises = 0;
    QTimer* m_reessai;
};

} // namespace korvel::documents
