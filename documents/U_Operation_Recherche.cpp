#include "documents/U_Operation_Recherche.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include <QStringList>
#include <QTimer>

namespace korvel::documents {

TOperationRecherche::TOperationRecherche(db::Dataset* article, QObject* parent)
    : QObject(parent), m_article(article) {
    m_reessai = new QTimer(this);
    m_reessai->setSingleShot(true);
    m_reessai->setInterval(AttenteEssaiMs);
    connect(m_reessai, &QTimer::timeout, this, [this] {
        if (m_enCours) m_article->OpenAsync();
    });
    connect(m_article, &db::Dataset::opened, this, &TOperationRecherche::opened);
    connect(m_article, &db::Dataset::openFailed, this, &TOperationRecherche::refused);
}

TOperationRecherche::~TOperationRecherche() = default;

bool TOperationRecherche::IsTransientDriverError(const db::DbError& e) {
    const QString m = e.message().toUpper();
    for (const char* s : {"-326", "-308", "FUNCTION SEQUENCE ERROR", "PREVIOUS ACTION IS IN PROGRESS"})
        if (m.contains(QLatin1String(s))) return true;
    // The server's own: given up for another transaction, a lock not granted at once,
    // too many connections for a moment, a server starting up.
    static const QStringList etats = {"40001", "40P01", "55P03", "53300", "57P03"};
    return db::isRetryable(e) || etats.contains(e.sqlState());
}

qint64 TOperationRecherche::RunArticleSearch(const QString& text, qint64 topRows, bool includeZeroStock,
                                             bool onlyEquivalents) {
    data::TSmartSearchArgs a;
    a.AOnlyZeroStockWithStockedEquivalent = onlyEquivalents;
    a.ABaseSQL = m_base;
    a.ASearchText = text;
    a.ATopRows = topRows;
    a.AIncludeZeroStock = includeZeroStock;
    a.AExtraFilter = m_filtre;
    a.AExcludeColumns = m_exclues;
    const db::QueryPart part = data::TSmartSearch::Build(a);
    return lancer(part.sql, part.params, false);
}

qint64 TOperationRecherche::SearchByBarcode(const QString& text) {
    const QString cb = text.trimmed();
    if (cb.isEmpty()) return 0;
    return lancer(m_base + FiltreCodeBarre(), {{QStringLiteral("cb"), cb}}, true);
}

QString TOperationRecherche::FiltreCodeBarre() {
    // Letter case and blanks aside, as the index tells barcodes apart.
    return QStringLiteral(" WHERE lower(btrim(A.Code_Barre::text)) = lower(btrim(:cb)) "
                          "AND btrim(A.Code_Barre::text) <> '' LIMIT 2");
}

qint64 TOperationRecherche::lancer(const QString& sql, const db::Params& params, bool barcode) {
    m_reessai->stop();
    m_dernier = m_search.BeginRequest();
    m_enCours = m_dernier;
    m_barcode = barcode;
    m_essai = 1;
    m_reprises = 0;
    m_article->setSQL(sql);
    for (auto it = m_parametres.cbegin(); it != m_parametres.cend(); ++it)
        if (m_article->hasParam(it.key())) m_article->ParamByName(it.key()).setValue(it.value());
    for (const auto& [name, value] : params)
        if (m_article->hasParam(name)) m_article->ParamByName(name).setValue(value);
    // The running request, if any, is cancelled on the server by the dataset.
    m_article->OpenAsync();
    return m_dernier;
}

void TOperationRecherche::Abandonner() {
    m_reessai->stop();
    m_enCours = 0;
    m_article->CancelOpen();
}

void TOperationRecherche::opened() {
    const qint64 seq = m_enCours;
    if (!seq || m_search.IsSuperseded(seq)) return;
    m_enCours = 0;
    const int rows = m_article->RecordCount();
    if (m_barcode) {
        if (rows == 1)
            emit barcodeMatched(seq);
        else
            emit barcodeMissed(seq, rows);
    }
    emit searchFinished(seq, rows);
}

void TOperationRecherche::refused(const db::DbError& e) {
    const qint64 seq = m_enCours;
    if (!seq || m_search.IsSuperseded(seq)) return;
    if (IsTransientDriverError(e) && m_essai < EssaisMax) {
        ++m_essai;
        ++m_reprises;
        m_reessai->start();
        return;
    }
    m_enCours = 0;
    emit searchFailed(seq, e);
}

} // namespace korvel::documents
