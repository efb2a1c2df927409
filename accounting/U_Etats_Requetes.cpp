#include "accounting/U_Etats_Requetes.h"

#include <QTime>

namespace korvel::accounting {

QString NomComptaTab(TComptaTab t) {
    static const char* const noms[] = {"ctStocks",    "ctVentes",    "ct104",
                                       "ctJournalFV", "ctJournalFA", "ctJournalAV",
                                       "ctJournalAA", "ctBalance",   "ctGenerale"};
    return QString::fromLatin1(noms[int(t)]);
}

QDateTime FinDePeriode(const QDate& d) {
    return QDateTime(d, QTime(23, 59, 59));
}

QString Nom_Excel_Periode(const QString& base, const QString& db, const QString& d1, const QString& d2) {
    QString n = base + db + QStringLiteral("_ENTRE_") + d1 + QStringLiteral("_ET_") + d2;
    return n.replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString Nom_Excel_Non_Valide(const QString& db, const QString& d2) {
    QString n = QStringLiteral("FACTURE_AVOIR_NON_VALIDE_") + db + QStringLiteral("_INFERIEUR_DE_") + d2;
    return n.replace(QLatin1Char('/'), QLatin1Char('-'));
}

const TJournalDef& JournalDef(TJournalMode m) {
    static const TJournalDef defs[] = {
        {"F", "F", "JOURNAL DES FACTURES DE ACHATS", "TF_JOURNAL_FACTURES_ACHATS", "JOURNAL_ACHATS",
         "R_JOURNAL_ACHATS", "B_JOURNAL_ACHATS"},
        {"F", "A", "JOURNAL DES AVOIRS DE ACHATS", "TF_JOURNAL_AVOIR_ACHATS", "JOURNAL_AVOIR_ACHATS",
         "R_JOURNAL_AVOIR_ACHATS", "B_JOURNAL_AVOIR_ACHATS"},
        {"C", "F", "JOURNAL DES FACTURES DE VENTES", "TF_JOURNAL_FACTURES_VENTES", "JOURNAL_VENTES",
         "R_JOURNAL_VENTES", "B_JOURNAL_VENTES"},
        {"C", "A", "JOURNAL DES AVOIRS DE VENTES", "TF_JOURNAL_AVOIR_VENTES", "JOURNAL_AVOIR_VENTES",
         "R_JOURNAL_AVOIR_VENTES", "B_JOURNAL_AVOIR_VENTES"},
    };
    return defs[int(m)];
}

QString Nom_Excel_Journal(TJournalMode m, const QString& db, const QString& d1, const QString& d2,
                          bool nonValide) {
    QString n = Nom_Excel_Periode(JournalDef(m).excel + QLatin1Char('_'), db, d1, d2);
    if (nonValide) n.replace(n.indexOf(QLatin1Char('_')), 1, QStringLiteral("_NON_VALIDE_"));
    return n;
}

namespace requetes {

// A document's amounts, its stamp duty on the date and its total with tax.
static const char* const montants = R"(
  CROSS JOIN LATERAL F_Op_Montants(o.f_c::text, o.op::text, o.num) m
  CROSS JOIN LATERAL (SELECT F_Timbre(o.date_op, m.ttc, o.mode_reglement::text)::numeric(38,6) AS timbre) t)";

QString Journal() {
    return QStringLiteral(R"(SELECT o.num AS "Num", o.num_fact AS "Num_Fact", o.date_op::date AS "Date_Op",
  o.f_c AS "F_C", o.code AS "Code", o.mode_reglement AS "Mode_Reglement", o.observation AS "Observation",
  p.nom_registre AS "Nom_du_Client", p.adresse AS "Adresse", p.activite AS "Activite", p.n_rc AS "N_RC",
  p.code_fiscal AS "Code_Fiscal", p.n_article AS "N_Article",
  m.ht AS "Montant_HT", coalesce(o.remise, 0) AS "Montant_Remise", m.tva AS "Montant_TVA",
  t.timbre AS "Timbre", (m.ht + m.tva + t.timbre - coalesce(o.remise, 0))::numeric(38,6) AS "Montant_TTC"
FROM operation o)") +
           QString::fromLatin1(montants) + QStringLiteral(R"(
  LEFT JOIN fournisseur_client p ON p.f_c = o.f_c AND p.code = o.code
WHERE o.f_c = :F_C AND o.op = :Op AND coalesce(o.valide, 0) = :Valide AND o.date_op BETWEEN :D1 AND :D2
ORDER BY o.date_op, o.num)");
}

QString Etat_104() {
    return QStringLiteral(R"(SELECT o.code AS "Code", max(p.nom_registre::text) AS "Nom_de_Client",
  max(p.adresse) AS "Adresse", max(p.activite::text) AS "Activite", max(p.n_rc) AS "N_RC",
  max(p.code_fiscal) AS "Code_Fiscal", max(p.n_article) AS "N_Article", max(p.nin) AS "NIN",
  max(p.inspection) AS "Inspection", o.mode_reglement AS "Mode_Reglement",
  sum(m.ht) AS "Montant_HT", sum(coalesce(o.remise, 0)) AS "Montant_Remise", sum(m.tva) AS "Montant_TVA",
  sum(t.timbre) AS "Timbre",
  (sum(m.ht) - sum(coalesce(o.remise, 0)) + sum(m.tva) + sum(t.timbre))::numeric(38,6) AS "Montant_TTC"
FROM operation o)") +
           QString::fromLatin1(montants) + QStringLiteral(R"(
  LEFT JOIN fournisseur_client p ON p.f_c = 'C' AND p.code = o.code
WHERE o.f_c = 'C' AND o.op = 'F' AND coalesce(o.valide, 0) = :Valide AND o.date_op BETWEEN :D1 AND :D2
GROUP BY o.code, o.mode_reglement
ORDER BY max(p.nom_registre::text) NULLS FIRST, o.code, o.mode_reglement)");
}

QString Etat_vente() {
    return QStringLiteral(R"(WITH o AS (
  SELECT o.f_c, o.op, o.num, o.code, nullif(btrim(o.num_fact::text), '') AS num_fact
    FROM operation o
   WHERE o.f_c = 'C' AND o.op = 'F' AND coalesce(o.valide, 0) = :Valide AND o.date_op BETWEEN :D1 AND :D2
), l AS (
  SELECT o.code, sum(l.qte) AS qte, sum(l.total_vente) AS total
    FROM o JOIN operation_lig l ON l.f_c = o.f_c AND l.op = o.op AND l.num = o.num
   GROUP BY o.code
), n AS (
  SELECT o.code, string_agg(DISTINCT left(o.num_fact, 10), ' , ') AS num_fact
    FROM o WHERE o.num_fact IS NOT NULL GROUP BY o.code
)
SELECT p.code AS "Code", p.nom AS "Nom", p.nom_registre AS "Nom_Registre", p.adresse AS "Adresse",
  p.ville AS "Ville", p.tel AS "Tel", p.mobile AS "Mobile", p.n_rc AS "N_RC", p.code_fiscal AS "Code_Fiscal",
  p.n_article AS "N_Article", p.nis AS "NIS", p.nif AS "NIF", p.nin AS "NIN", p.inspection AS "Inspection",
  p.activite AS "Activite", p.categorie AS "Categorie",
  coalesce(l.qte, 0) AS "Qte_Vente", coalesce(l.total, 0) AS "Total_Vente", n.num_fact AS "Num_Fact"
FROM fournisseur_client p
  LEFT JOIN l ON l.code = p.code
  LEFT JOIN n ON n.code = p.code
WHERE p.f_c = 'C'
ORDER BY p.nom_registre, p.code)");
}

QString ETAT_STOCKS() {
    // k: the document kind; s: its sign on the stock (purchases and client returns add).
    return QStringLiteral(R"(WITH l AS (
  SELECT l.ref, (o.f_c::text || o.op::text) AS k, o.date_op, coalesce(l.qte, 0) AS qte,
         l.total_achat, l.total_vente,
         CASE (o.f_c::text || o.op::text) WHEN 'FF' THEN 1 WHEN 'CA' THEN 1 ELSE -1 END AS s
    FROM operation_lig l JOIN operation o ON o.f_c = l.f_c AND o.op = l.op AND o.num = l.num
   WHERE l.stocker = 1 AND o.op IN ('F', 'A')
), a AS (
  SELECT l.ref,
         sum(l.s * l.qte) AS tout,
         sum(CASE WHEN l.date_op < :D1 THEN l.s * l.qte ELSE 0 END) AS avant,
         sum(CASE WHEN p AND k = 'FF' THEN l.qte ELSE 0 END) AS qa,
         sum(CASE WHEN p AND k = 'FA' THEN l.qte ELSE 0 END) AS qaa,
         sum(CASE WHEN p AND k = 'CF' THEN l.qte ELSE 0 END) AS qv,
         sum(CASE WHEN p AND k = 'CA' THEN l.qte ELSE 0 END) AS qva,
         sum(CASE WHEN p AND k = 'FF' THEN l.total_achat ELSE 0 END) AS ta,
         sum(CASE WHEN p AND k = 'FA' THEN l.total_achat ELSE 0 END) AS taa,
         sum(CASE WHEN p AND k = 'CF' THEN l.total_vente ELSE 0 END) AS tv,
         sum(CASE WHEN p AND k = 'CA' THEN l.total_vente ELSE 0 END) AS tva
    FROM (SELECT l.*, l.date_op BETWEEN :D1 AND :D2 AS p FROM l) l
   GROUP BY l.ref
), j AS (
  SELECT d.ref, string_agg(to_char(d.jour, 'DD/MM/YYYY'), ' , ' ORDER BY d.jour) AS jours
    FROM (SELECT DISTINCT l.ref, l.date_op::date AS jour FROM l
           WHERE l.k = 'FF' AND l.date_op BETWEEN :D1 AND :D2) d
   GROUP BY d.ref
), e AS (
  SELECT r.*, coalesce(r.qte, 0) - coalesce(a.tout, 0) + coalesce(a.avant, 0) AS ini,
         a.qa, a.qaa, a.qv, a.qva, a.ta, a.taa, a.tv, a.tva, j.jours
    FROM article r LEFT JOIN a ON a.ref = r.ref LEFT JOIN j ON j.ref = r.ref
)
SELECT e.ref AS "Ref", e.designation AS "Designation", e.marque AS "Marque", e.famille AS "Famille",
  e.jours AS "Date_Achat", e.ini AS "Qte_Stock_Ini",
  coalesce(e.qa, 0) AS "Qte_Achat", coalesce(e.qaa, 0) AS "Qte_Achat_Avoir",
  coalesce(e.qv, 0) AS "Qte_Vente", coalesce(e.qva, 0) AS "Qte_Vente_Avoir",
  e.ini + coalesce(e.qa, 0) - coalesce(e.qaa, 0) - coalesce(e.qv, 0) + coalesce(e.qva, 0) AS "Qte_Strock",
  coalesce(e.ta, 0) AS "Total_Achat", coalesce(e.taa, 0) AS "Total_Achat_Avoir",
  coalesce(e.tv, 0) AS "Total_Vente", coalesce(e.tva, 0) AS "Total_Vente_Avoir"
FROM e
ORDER BY e.designation, e.ref)");
}

QString BALANCE_STOCKS() {
    return QStringLiteral(R"(SELECT b.* FROM P_Balance_Stocks_SCF(:D1, :D2) b)");
}

QString FACTURE_AVOIR_NON_VALIDE(bool balance) {
    const QString amounts = balance ? QStringLiteral(R"(
  CROSS JOIN LATERAL (SELECT CASE WHEN o.f_c = 'F' THEN coalesce(o.total_achat, 0)
                                  ELSE coalesce(o.total_vente, 0) END AS ht) h
  CROSS JOIN LATERAL (SELECT h.ht,
      round((h.ht - coalesce(o.remise, 0))
            * coalesce(o.taux_tva, (SELECT s.taxe_tva FROM F_Societe_Parametres() s), 0) / 100, 2) AS tva) v
  CROSS JOIN LATERAL (SELECT h.ht AS ht, v.tva AS tva, (h.ht - coalesce(o.remise, 0) + v.tva) AS ttc) m
  CROSS JOIN LATERAL (SELECT F_Timbre(o.date_op, m.ttc, o.mode_reglement::text)::numeric(38,6) AS timbre) t)")
                                    : QString::fromLatin1(montants);
    return QStringLiteral(R"(SELECT o.f_c AS "F_C", o.op AS "Op", o.num AS "Num", o.num_fact AS "Num_Fact",
  o.date_op::date AS "Date_Op", o.code AS "Code", p.nom_registre AS "Nom_du_Client",
  o.mode_reglement AS "Mode_Reglement", m.ht AS "Montant_HT", coalesce(o.remise, 0) AS "Montant_Remise",
  m.tva AS "Montant_TVA", t.timbre AS "Timbre",
  (m.ht + m.tva + t.timbre - coalesce(o.remise, 0))::numeric(38,6) AS "Montant_TTC",
  o.observation AS "Observation"
FROM operation o)") +
           amounts + QStringLiteral(R"(
  LEFT JOIN fournisseur_client p ON p.f_c = o.f_c AND p.code = o.code
WHERE o.op IN ('F', 'A') AND coalesce(o.valide, 0) = 0 AND o.date_op <= :D2
ORDER BY o.date_op, o.f_c, o.op, o.num)");
}

} // namespace requetes

} // namespace korvel::accounting
