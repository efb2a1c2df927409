#include "catalogue/U_Justif_Stock.h"
#include "platform/report/DisplayFormat.h"

#include <QDateTime>

namespace korvel::catalogue {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QChar Moins(0x2212);
const QChar Fleche(0x2192);

Money m(const db::Result& r, int row, const QString& col) {
    return Money::fromVariant(r.value(row, col));
}

// The movements of one article as document lines, productions and manual changes
// give them; `apres` limits them to those later than the moment :Quand.
QString mouvements(bool apres) {
    const QString opDate = apres ? QStringLiteral(" AND o.Date_Op > q.Quand") : QString();
    const QString prDate = apres ? QStringLiteral(" AND h.Date_Op > q.Quand") : QString();
    const QString maDate = apres ? QStringLiteral(" AND mq.Modification > q.Quand") : QString();
    const QString docs =
        apres ? QStringLiteral("FROM Operation_Lig l JOIN Operation o ON o.F_C = l.F_C AND o.Op = l.Op "
                               "AND o.Num = l.Num WHERE l.Ref = a.Ref AND l.Stocker = 1") +
                    opDate
              : QStringLiteral("FROM Operation_Lig l WHERE l.Ref = a.Ref AND l.Stocker = 1");
    return QStringLiteral(
               "coalesce(d.Achats, 0) AS Achats, coalesce(d.Retours, 0) AS Retours, "
               "coalesce(d.Ventes, 0) AS Ventes, coalesce(d.Avoirs, 0) AS Avoirs, "
               "(SELECT coalesce(sum(p.Qte_Prod), 0) FROM Production_Pro p JOIN Production h "
               "ON h.Num_Pro = p.Num_Pro WHERE p.Ref = a.Ref AND h.Valide = 1%1) AS Production, "
               "(SELECT coalesce(sum(ml.Qte), 0) FROM Production_Des_Lig ml JOIN Production h "
               "ON h.Num_Pro = ml.Num_Pro WHERE ml.Ref = a.Ref AND h.Valide = 1%1) AS Matieres, "
               "(SELECT coalesce(sum(coalesce(mq.Nouveaux_Qte, 0) - coalesce(mq.Ancien_Qte, 0)), 0) "
               "FROM Article_Modifier_Qte mq WHERE mq.Ref = a.Ref AND mq.genre <> 'Inventaire'%2) AS Manuel "
               "FROM Article a %3 CROSS JOIN LATERAL ("
               "SELECT sum(l.Qte) FILTER (WHERE l.F_C = 'F' AND l.Op = 'F') AS Achats, "
               "sum(l.Qte) FILTER (WHERE l.F_C = 'F' AND l.Op = 'A') AS Retours, "
               "sum(l.Qte) FILTER (WHERE l.F_C = 'C' AND l.Op = 'F') AS Ventes, "
               "sum(l.Qte) FILTER (WHERE l.F_C = 'C' AND l.Op = 'A') AS Avoirs %4) d "
               "WHERE a.Ref = :Ref")
        .arg(prDate, maDate, apres ? QStringLiteral("CROSS JOIN q") : QString(), docs);
}

} // namespace

QString TJustification::texte() const {
    if (vide()) return {};
    QString t = principal;
    if (!recent.isEmpty()) t += CRLF + recent;
    if (!total.isEmpty()) t += CRLF + total;
    return t;
}

QString TJustification::hint() const {
    QString h = texte();
    if (!historique.isEmpty())
        h += CRLF + CRLF + QStringLiteral("Derniers changements manuels et inventaires :") + historique;
    return h;
}

QString TJustif_Stock::Nombre(Money v) {
    return report::formatFloat(QStringLiteral("#,##0.##"), v.toDouble());
}

QString TJustif_Stock::Terme(const QString& nom, Money v) {
    if (v.isZero()) return {};
    if (v > Money()) return QStringLiteral("  + ") + nom + QLatin1Char(' ') + Nombre(v);
    return QStringLiteral("  ") + Moins + QLatin1Char(' ') + nom + QLatin1Char(' ') + Nombre(-v);
}

QString TJustif_Stock::SqlTotaux() {
    return QStringLiteral("SELECT coalesce(a.Qte, 0) AS Stock, ") +
           mouvements(false).replace(
               QStringLiteral(" AS Manuel "),
               QStringLiteral(
                   " AS Manuel, (SELECT coalesce(sum(coalesce(i.Qte_Inventaire, 0) - "
                   "coalesce(i.Qte_Stock, 0)), 0) FROM Liste_Inventaire_Lig i WHERE i.Ref = a.Ref) "
                   "AS Inventaire "));
}

QString TJustif_Stock::SqlDepuisInventaire() {
    // The last count: the group of the latest Datep; its moment is the latest Date_CR of it.
    return QStringLiteral("WITH g AS (SELECT i.Datep, max(i.Date_CR) AS Cr, sum(coalesce(i.Qte_Inventaire, "
                          "0)) AS Compte "
                          "FROM Liste_Inventaire_Lig i WHERE i.Ref = :Ref GROUP BY i.Datep ORDER BY i.Datep "
                          "DESC LIMIT 1), "
                          "q AS (SELECT coalesce(g.Cr, g.Datep) AS Quand, g.Compte FROM g) "
                          "SELECT q.Quand, q.Compte, coalesce(a.Qte, 0) AS Stock, ") +
           mouvements(true);
}

QString TJustif_Stock::SqlRecents() {
    return QStringLiteral(
        "SELECT * FROM ("
        "SELECT m.Modification AS Quand, 'Manuel' AS Genre, coalesce(m.Ancien_Qte, 0) AS Avant, "
        "coalesce(m.Nouveaux_Qte, 0) AS Apres, coalesce(m.utilisateur::text, '') AS Qui "
        "FROM Article_Modifier_Qte m WHERE m.Ref = :Ref AND m.genre <> 'Inventaire' "
        "AND coalesce(m.Ancien_Qte, 0) <> coalesce(m.Nouveaux_Qte, 0) "
        "UNION ALL "
        "SELECT i.Datep, 'Inventaire', sum(coalesce(i.Qte_Stock, 0)), sum(coalesce(i.Qte_Inventaire, 0)), '' "
        "FROM Liste_Inventaire_Lig i WHERE i.Ref = :Ref GROUP BY i.Datep "
        "HAVING sum(coalesce(i.Qte_Stock, 0)) <> sum(coalesce(i.Qte_Inventaire, 0))"
        ") r ORDER BY r.Quand DESC LIMIT 15");
}

QString TJustif_Stock::SqlQteIni() {
    return QStringLiteral("SELECT CAST(t.Stock - (t.Achats - t.Retours - t.Ventes + t.Avoirs + t.Production "
                          "- t.Matieres + t.Manuel + t.Inventaire) AS decimal(23,4)) AS Qte_Ini FROM (") +
           SqlTotaux() + QStringLiteral(") t");
}

TJustification TJustif_Stock::Calculer(db::Connection& c, const QString& ref) {
    TJustification j;
    const QString r = ref.trimmed();
    if (r.isEmpty()) return j;
    const db::Params p{{QStringLiteral("Ref"), r}};

    const db::Result t = c.exec(SqlTotaux(), p);
    if (t.rowCount() == 0) return j;
    const Money stock = m(t, 0, "Stock"), achats = m(t, 0, "Achats"), retours = m(t, 0, "Retours"),
                ventes = m(t, 0, "Ventes"), avoirs = m(t, 0, "Avoirs"), production = m(t, 0, "Production"),
                matieres = m(t, 0, "Matieres"), manuel = m(t, 0, "Manuel"),
                inventaire = m(t, 0, "Inventaire");
    const Money depart =
        stock - (achats - retours - ventes + avoirs + production - matieres + manuel + inventaire);
    QString debut =
        QStringLiteral("Stock ") + Nombre(stock) + QStringLiteral("  =  Départ ") + Nombre(depart) +
        Terme(QStringLiteral("Achats"), achats) + Terme(QStringLiteral("Retours fourn."), -retours) +
        Terme(QStringLiteral("Ventes"), -ventes) + Terme(QStringLiteral("Avoirs clients"), avoirs) +
        Terme(QStringLiteral("Production"), production) + Terme(QStringLiteral("Matières"), -matieres) +
        Terme(QStringLiteral("Manuel"), manuel) + Terme(QStringLiteral("Inventaire"), inventaire);

    const db::Result i = c.exec(SqlDepuisInventaire(), p);
    if (i.rowCount() > 0) {
        const Money compte = m(i, 0, "Compte"), s = m(i, 0, "Stock"), ia = m(i, 0, "Achats"),
                    ir = m(i, 0, "Retours"), iv = m(i, 0, "Ventes"), iav = m(i, 0, "Avoirs"),
                    ip = m(i, 0, "Production"), im = m(i, 0, "Matieres"), iman = m(i, 0, "Manuel");
        const Money autres = s - (compte + ia - ir - iv + iav + ip - im + iman);
        j.total = QStringLiteral("Total : ") + debut;
        j.principal = QStringLiteral("Stock ") + Nombre(s) + QStringLiteral("  =  Inventaire du ") +
                      i.value(0, "Quand").toDateTime().toString(QStringLiteral("dd/MM/yy")) +
                      QStringLiteral(" : ") + Nombre(compte) + Terme(QStringLiteral("Achats"), ia) +
                      Terme(QStringLiteral("Retours fourn."), -ir) + Terme(QStringLiteral("Ventes"), -iv) +
                      Terme(QStringLiteral("Avoirs clients"), iav) + Terme(QStringLiteral("Production"), ip) +
                      Terme(QStringLiteral("Matières"), -im) + Terme(QStringLiteral("Manuel"), iman) +
                      Terme(QStringLiteral("Autres"), autres);
    } else {
        j.principal = debut;
    }

    const db::Result h = c.exec(SqlRecents(), p);
    QString recent;
    for (int k = 0; k < h.rowCount(); ++k) {
        const QDateTime quand = h.value(k, "Quand").toDateTime();
        const QString genre = h.value(k, "Genre").toString();
        const QString avant = Nombre(m(h, k, "Avant")), apres = Nombre(m(h, k, "Apres"));
        const QString qui = h.value(k, "Qui").toString();
        j.historique += CRLF + quand.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral("   ") +
                        genre + QStringLiteral("   ") + avant + QLatin1Char(' ') + Fleche + QLatin1Char(' ') +
                        apres + QStringLiteral("   ") + qui;
        if (k < 2) {
            recent += QStringLiteral("     ") + genre + QLatin1Char(' ') +
                      quand.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" : ") + avant +
                      QLatin1Char(' ') + Fleche + QLatin1Char(' ') + apres;
            if (!qui.isEmpty()) recent += QStringLiteral(" (") + qui + QLatin1Char(')');
        }
    }
    j.recent = recent.trimmed();
    return j;
}

std::optional<Money> TJustif_Stock::Qte_Ini(db::Connection& c, const QString& ref) {
    const QString r = ref.trimmed();
    if (r.isEmpty()) return std::nullopt;
    const db::Result q = c.exec(SqlQteIni(), {{QStringLiteral("Ref"), r}});
    if (q.rowCount() == 0) return std::nullopt;
    return Money::fromVariant(q.value(0, 0));
}

QString TJustif_Stock::Changement_Qte(const QString& justif, Money ancien, const QString& saisie) {
    const std::optional<Money> nouveau = Money::tryParse(saisie.trimmed());
    if (!nouveau || *nouveau == ancien) return justif;
    const Money ecart = *nouveau - ancien;
    return QStringLiteral("Changement manuel : ") + Nombre(ancien) + QLatin1Char(' ') + Fleche +
           QLatin1Char(' ') + Nombre(*nouveau) + QStringLiteral("  (") +
           (ecart > Money() ? QString(QLatin1Char('+')) : QString(Moins)) + Nombre(ecart.abs()) +
           QStringLiteral(")  noté à la validation") + CRLF + justif;
}

} // namespace korvel::catalogue
