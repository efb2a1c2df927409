#include "partners/U_Credit_Requetes.h"
#include "platform/db/Dataset.h"

namespace korvel::partners {

namespace {
// A partner's balance read from the documents as B1 (with tax once B1 is replaced).
QString creditB1(const QString& cote, const QString& code) {
    return QStringLiteral(
               "(SELECT (coalesce(p.Solde_Initial, 0) + coalesce((SELECT sum(CASE WHEN B1.Op = 'A' "
               "THEN coalesce(B1.Versement, 0) - coalesce(B1.Net_a_payer, 0) "
               "ELSE coalesce(B1.Net_a_payer, 0) - coalesce(B1.Versement, 0) END) FROM Operation as B1 "
               "WHERE B1.F_C = p.F_C AND B1.Code = p.Code AND B1.Valide = 1 AND B1.Op IN ('F', 'V', 'A')), "
               "0))::numeric(19,4) FROM Fournisseur_Client p WHERE p.F_C = %1 AND p.Code = %2)")
        .arg(cote, code);
}

// The netted balances: from the shared server functions, or, for balances with tax,
// the same rule over the documents with tax.
QString credits(bool ttc) {
    if (!ttc)
        return QStringLiteral(
            "CROSS JOIN LATERAL (SELECT credit_resultat(fc.F_C, fc.Code) AS Credit_Resultat, "
            "credit_relation(fc.F_C, fc.Code) AS Credit_Relation) c\n");
    const QString autre =
        QStringLiteral("(CASE WHEN upper(fc.F_C::text) = 'C' THEN 'F' ELSE 'C' END)::citext");
    return QStringLiteral(
               "CROSS JOIN LATERAL (SELECT %1 AS Credit, (CASE WHEN coalesce(fc.Code_Relation, -1) "
               "NOT IN (-1, 0) THEN %2 END) AS Credit_Relation) c0\n"
               "CROSS JOIN LATERAL (SELECT (CASE WHEN coalesce(fc.Code_Relation, -1) IN (-1, 0) THEN "
               "c0.Credit WHEN c0.Credit_Relation IS NULL THEN c0.Credit WHEN c0.Credit >= "
               "c0.Credit_Relation "
               "THEN c0.Credit - c0.Credit_Relation ELSE 0 END)::numeric(19,4) AS Credit_Resultat, "
               "c0.Credit_Relation) c\n")
        .arg(creditB1(QStringLiteral("fc.F_C"), QStringLiteral("fc.Code")),
             creditB1(autre, QStringLiteral("fc.Code_Relation")));
}

// The columns of both overdue lists; the caller adds its WHERE and ORDER BY.
QString listeBase(bool ttc) {
    return QStringLiteral(
               "SELECT fc.F_C, fc.Code, fc.Nom, fc.Ville, fc.Tel, fc.Mobile, fc.E_mail, fc.Categorie, "
               "fc.Solde_Initial, "
               "fc.Solde_Max, fc.Bloque, fc.Code_Relation, fc.Observation_Credit, c.Credit_Resultat, "
               "c.Credit_Relation, "
               "rel.Nom::text AS Relation, (current_date - dv.d) AS Dernier_Visite, "
               "(CASE upper(fc.Categorie::text) WHEN 'PRIX_01' THEN sp.l1 WHEN 'PRIX_02' THEN sp.l2 "
               "WHEN 'PRIX_03' THEN sp.l3 WHEN 'PRIX_04' THEN sp.l4 WHEN 'PRIX_05' THEN sp.l5 WHEN 'PRIX_06' "
               "THEN "
               "sp.l6 "
               "WHEN 'PRIX_07' THEN sp.l7 WHEN 'PRIX_08' THEN sp.l8 WHEN 'PRIX_09' THEN sp.l9 WHEN 'PRIX_10' "
               "THEN "
               "sp.l10 "
               "END) AS Categorie_Prix, t.Total_Net_Payer\n"
               "FROM Fournisseur_Client fc\n"
               "CROSS JOIN (SELECT coalesce(max(p.Nbr_Jours_Credit), 0) AS n, max(p.Libelle_Prix_01::text) "
               "AS l1, "
               "max(p.Libelle_Prix_02::text) AS l2, max(p.Libelle_Prix_03::text) AS l3, "
               "max(p.Libelle_Prix_04::text) AS l4, "
               "max(p.Libelle_Prix_05::text) AS l5, max(p.Libelle_Prix_06::text) AS l6, "
               "max(p.Libelle_Prix_07::text) AS l7, "
               "max(p.Libelle_Prix_08::text) AS l8, max(p.Libelle_Prix_09::text) AS l9, "
               "max(p.Libelle_Prix_10::text) AS l10 "
               "FROM F_Societe_Parametres() p) sp\n"
               "%1"
               "LEFT JOIN LATERAL (SELECT max(o.Date_Op)::date AS d FROM Operation o "
               "WHERE o.F_C = fc.F_C AND o.Code = fc.Code AND o.Valide = 1) dv ON true\n"
               "LEFT JOIN LATERAL (SELECT (coalesce(fc.Solde_Initial, 0) + coalesce(sum(CASE WHEN B1.Op = "
               "'A' "
               "THEN -coalesce(B1.Net_a_payer, 0) ELSE coalesce(B1.Net_a_payer, 0) END), 0))::numeric(19,4) "
               "AS "
               "Total_Net_Payer "
               "FROM Operation as B1 WHERE B1.F_C = fc.F_C AND B1.Code = fc.Code AND B1.Valide = 1 AND B1.Op "
               "IN ('F', 'V', "
               "'A')) t "
               "ON true\n"
               "LEFT JOIN Fournisseur_Client rel ON coalesce(fc.Code_Relation, -1) NOT IN (-1, 0) "
               "AND rel.F_C = (CASE WHEN upper(fc.F_C::text) = 'C' THEN 'F' ELSE 'C' END)::citext "
               "AND rel.Code = fc.Code_Relation\n")
        .arg(credits(ttc));
}

QString avecTTC(QString sql, const QString& operationTTC) {
    if (!operationTTC.isEmpty()) sql.replace(QStringLiteral("Operation as B1"), operationTTC);
    return sql;
}
} // namespace

QString TCredit_Requetes::SqlAvecCredit(const QString& operationTTC) {
    return avecTTC(
        listeBase(!operationTTC.isEmpty()) +
            QStringLiteral("WHERE fc.F_C = :F_C1 AND c.Credit_Resultat <> 0 AND (current_date - dv.d) > "
                           "sp.n\nORDER BY fc.Nom"),
        operationTTC);
}

QString TCredit_Requetes::SqlSansCredit(const QString& operationTTC) {
    return avecTTC(
        listeBase(!operationTTC.isEmpty()) +
            QStringLiteral("WHERE fc.F_C = 'C' AND c.Credit_Resultat > 0 AND (current_date - dv.d) >= sp.n "
                           "AND t.Total_Net_Payer >= 100000 AND coalesce(fc.Bloque, 0) = 0\n"
                           "ORDER BY t.Total_Net_Payer DESC"),
        operationTTC);
}

QString TCredit_Requetes::SqlCredit() {
    return QStringLiteral(
        "SELECT (CASE WHEN upper(fc.F_C::text) = 'F' THEN 'Fournisseur' ELSE 'Client' END) AS F_C, fc.Nom, "
        "fc.Code, "
        "fc.Code_Relation, credit_partenaire(fc.F_C, fc.Code) AS Credit, credit_relation(fc.F_C, fc.Code) AS "
        "Credit_Relation, credit_resultat(fc.F_C, fc.Code) AS Credit_Resultat FROM Fournisseur_Client fc "
        "ORDER BY fc.Nom");
}

QString TCredit_Requetes::ChampsCalcules() {
    return QStringLiteral(
        "Credit_Resultat;Credit_Relation;Relation;Dernier_Visite;Categorie_Prix;Total_Net_Payer");
}

bool TCredit_Requetes::ADestinataire(const QString& mobile, const Money& creditResultat) {
    return !mobile.trimmed().isEmpty() && creditResultat >= Money::fromInt(kCreditMinSms);
}

TCredit_Pivot::TCredit_Pivot(QObject* parent) : QAbstractItemModel(parent) {}

void TCredit_Pivot::setDataset(db::Dataset* ds) {
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) connect(ds, &db::Dataset::dataChanged, this, &TCredit_Pivot::reload);
    reload();
}

void TCredit_Pivot::reload() {
    beginResetModel();
    m_groupes.clear();
    for (Money& t : m_total)
        t = Money();
    if (m_ds && m_ds->Active()) {
        const int iCote = m_ds->FieldByName(QStringLiteral("F_C"))->index();
        const int iNom = m_ds->FieldByName(QStringLiteral("Nom"))->index();
        const int iCode = m_ds->FieldByName(QStringLiteral("Code"))->index();
        const int iRel = m_ds->FieldByName(QStringLiteral("Code_Relation"))->index();
        const int iv[3] = {m_ds->FieldByName(QStringLiteral("Credit"))->index(),
                           m_ds->FieldByName(QStringLiteral("Credit_Relation"))->index(),
                           m_ds->FieldByName(QStringLiteral("Credit_Resultat"))->index()};
        for (int r = 0; r < m_ds->RecordCount(); ++r) {
            const QString cote = m_ds->valueAt(r, iCote).toString();
            auto g = std::find_if(m_groupes.begin(), m_groupes.end(),
                                  [&](const Groupe& x) { return x.cote == cote; });
            if (g == m_groupes.end()) {
                m_groupes.push_back(Groupe{cote, {}, {}});
                g = m_groupes.end() - 1;
            }
            Ligne l;
            l.nom = m_ds->valueAt(r, iNom).toString();
            l.code = m_ds->valueAt(r, iCode);
            l.relation = m_ds->valueAt(r, iRel);
            for (int k = 0; k < 3; ++k) {
                const QVariant v = m_ds->valueAt(r, iv[k]);
                l.nul[k] = v.isNull();
                l.v[k] = l.nul[k] ? Money() : Money::fromVariant(v);
                g->somme[k] = g->somme[k] + l.v[k];
                m_total[k] = m_total[k] + l.v[k];
            }
            g->lignes.push_back(l);
        }
        std::sort(m_groupes.begin(), m_groupes.end(),
                  [](const Groupe& a, const Groupe& b) { return a.cote > b.cote; });
    }
    endResetModel();
}

// Internal id: 0 for a top-level row, group number + 1 for a partner row.
QModelIndex TCredit_Pivot::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= NbColonnes || row < 0) return {};
    if (!parent.isValid())
        return row <= m_groupes.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.row() >= m_groupes.size()) return {};
    if (row >= m_groupes[parent.row()].lignes.size()) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TCredit_Pivot::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TCredit_Pivot::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return m_groupes.isEmpty() ? 0 : int(m_groupes.size()) + 1;
    if (parent.internalId() != 0 || parent.column() != 0 || parent.row() >= m_groupes.size()) return 0;
    return int(m_groupes[parent.row()].lignes.size());
}

int TCredit_Pivot::columnCount(const QModelIndex&) const {
    return NbColonnes;
}

QVariant TCredit_Pivot::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int c = index.column();
    const bool montant = c >= Credit;
    if (role == Qt::TextAlignmentRole && montant) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    auto valeur = [&](const Money& m) -> QVariant {
        return role == Qt::EditRole ? QVariant::fromValue(m) : QVariant(m.toString(2));
    };
    if (index.internalId() == 0) {
        if (index.row() == m_groupes.size()) {
            if (c == Libelle) return QStringLiteral("Total");
            return montant ? valeur(m_total[c - Credit]) : QVariant();
        }
        const Groupe& g = m_groupes[index.row()];
        if (c == Libelle) return g.cote;
        return montant ? valeur(g.somme[c - Credit]) : QVariant();
    }
    const Ligne& l = m_groupes[int(index.internalId() - 1)].lignes[index.row()];
    switch (c) {
    case Libelle:
        return l.nom;
    case Code:
        return l.code;
    case Code_Relation:
        return l.relation;
    default:
        return l.nul[c - Credit] ? QVariant() : valeur(l.v[c - Credit]);
    }
}

QVariant TCredit_Pivot::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* titres[] = {
        "Nom", "Code", "Code Relation", "Credit", "Crédit Relation", "Crédit Résultat"};
    return section >= 0 && section < NbColonnes ? QString::fromUtf8(titres[section]) : QVariant();
}

Money TCredit_Pivot::total(const QString& cote, Colonne c) const {
    if (c < Credit) return {};
    if (cote.isEmpty()) return m_total[c - Credit];
    for (const Groupe& g : m_groupes)
        if (g.cote == cote) return g.somme[c - Credit];
    return {};
}

} // namespace korvel::partners
