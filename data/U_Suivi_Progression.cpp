#include "data/U_Suivi_Progression.h"
#include <memory>

namespace korvel::data {

TSuivi_Progression::TSuivi_Progression(db::Connection& AConnexion, QString ATitre,
                                       std::function<void(const QString&)> setText, QObject* parent)
    : QThread(parent), FSpid(AConnexion.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt()),
      FTitre(std::move(ATitre)), FParams(AConnexion.params().withDatabase(QStringLiteral("postgres"))),
      m_setText(std::move(setText)) {
    start();
}

TSuivi_Progression::~TSuivi_Progression() {
    stop();
    wait();
}

QString TSuivi_Progression::texte(const QString& titre, const QVariant& percent) {
    if (percent.isNull()) return {};
    const int v = percent.toInt();
    if (v >= 100) return titre + QStringLiteral("  100 % - finalisation, patientez...");
    if (v >= 1) return titre + QStringLiteral("  %1 %").arg(v);
    return {};
}

QVariant TSuivi_Progression::pourcentage(db::Connection& c, int spid) {
    // Each progress view of the server gives done and total for one kind of command.
    static const QString sql = QStringLiteral(
        "SELECT CAST(max(p) AS int) FROM ("
        " SELECT CASE WHEN blocks_total > 0 THEN 100.0 * blocks_done / blocks_total END AS p"
        "   FROM pg_stat_progress_create_index WHERE pid = :s"
        " UNION ALL SELECT CASE WHEN heap_blks_total > 0 THEN 100.0 * heap_blks_scanned / heap_blks_total END"
        "   FROM pg_stat_progress_vacuum WHERE pid = :s"
        " UNION ALL SELECT CASE WHEN heap_blks_total > 0 THEN 100.0 * heap_blks_scanned / heap_blks_total END"
        "   FROM pg_stat_progress_cluster WHERE pid = :s"
        " UNION ALL SELECT CASE WHEN sample_blks_total > 0 THEN 100.0 * sample_blks_scanned / "
        "sample_blks_total "
        "END FROM pg_stat_progress_analyze WHERE pid = :s"
        " UNION ALL SELECT CASE WHEN bytes_total > 0 THEN 100.0 * bytes_processed / bytes_total END"
        "   FROM pg_stat_progress_copy WHERE pid = :s) x");
    return c.scalar(sql, {{QStringLiteral("s"), spid}});
}

void TSuivi_Progression::run() {
    try {
        db::Connection c;
        c.open(FParams);
        while (!m_stop) {
            const QString t = texte(FTitre, pourcentage(c, FSpid));
            if (!t.isEmpty() && m_setText) m_setText(t);
            for (int i = 0; i < 7 && !m_stop; ++i)
                msleep(100);
        }
    } catch (...) {
        // A follower that fails simply stops following.
    }
}

void Avec_Progression(db::Connection& conn, const QString& titre, const std::function<void()>& func,
                      const std::function<void(const QString&)>& setText) {
    if (setText) setText(titre);
    std::unique_ptr<TSuivi_Progression> suivi;
    try {
        suivi = std::make_unique<TSuivi_Progression>(conn, titre, setText);
    } catch (...) {
        suivi.reset();
    }
    // The follower ends with this scope whatever func does.
    func();
}

} // namespace korvel::data
