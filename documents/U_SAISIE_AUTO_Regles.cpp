#include "documents/U_SAISIE_AUTO_Regles.h"
#include "data/U_SmartSearch.h"
#include "platform/db/Retry.h"

#include <algorithm>
#include <cmath>

namespace korvel::documents {

namespace {

QString niveau(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A whole unit, halves to even.
QString entierPair(const QString& x) {
    return QStringLiteral(
               "(sign(%1) * CASE WHEN abs(%1) - trunc(abs(%1)) = 0.5 AND mod(trunc(abs(%1)), 2) = 0 "
               "THEN trunc(abs(%1)) ELSE round(abs(%1)) END)")
        .arg(x);
}

// The ten levels and margins of a line, by the document's side and "Avec les Prix".
QString prixEtMarges() {
    QStringList prix, marges;
    const QString pa = QStringLiteral("s.Prix_Achat_Four");
    for (int n = 1; n <= 10; ++n) {
        const QString i = niveau(n);
        const QString mp = QStringLiteral("coalesce(p.Marge_Prix_%1, 0)").arg(i);
        prix << QStringLiteral("CASE WHEN :fc = 'F' AND :avec = 1 THEN CASE WHEN %1 <= :nb THEN %2 END "
                               "ELSE a.Prix_%3 END")
                    .arg(n)
                    .arg(entierPair(pa + QStringLiteral(" * (1 + ") + mp + QStringLiteral(" / 100)")), i);
        marges << QStringLiteral(
                      "CASE WHEN :fc <> 'F' THEN NULL WHEN :avec = 1 THEN CASE WHEN %1 <= :nb THEN "
                      "p.Marge_Prix_%2 END WHEN %3 <> 0 THEN round((a.Prix_%2 - %3) * 100 / %3, 2) END")
                      .arg(n)
                      .arg(i, pa);
    }
    return prix.join(QStringLiteral(", ")) + QStringLiteral(", ") + marges.join(QStringLiteral(", "));
}

QString colonnesNiveaux(const char* prefixe) {
    QStringList l;
    for (int n = 1; n <= 10; ++n)
        l << QString::fromLatin1(prefixe) + niveau(n);
    return l.join(QStringLiteral(", "));
}

// The client's level: the article's price of the partner's category.
QString prixDuClient() {
    QStringList w;
    for (int n = 1; n <= 10; ++n)
        w << QStringLiteral("WHEN 'PRIX_%1' THEN a.Prix_%1").arg(niveau(n));
    return QStringLiteral("CASE upper(coalesce(fc.Categorie::text, 'Prix_01')) ") + w.join(QLatin1Char(' ')) +
           QStringLiteral(" ELSE a.Prix_01 END");
}

} // namespace

db::QueryPart TSaisie_Auto::SqlFacture_1(const QString& utilisateur, const QString& recherche,
                                         bool stockNull) {
    bool ancre = false;
    const QVector<data::TSearchTerm> termes = data::SplitTerms(recherche, &ancre);
    db::QueryPart q;
    QStringList w{QStringLiteral("s.utilisateur = :utilisateur")};
    const QString texte =
        QStringLiteral("lower(coalesce(A.Designation::text, '') || ' ' || "
                       "coalesce(s.Designation_Four::text, '') || ' ' || s.Ref_Four::text)");
    for (int i = 0; i < termes.size(); ++i) {
        const QString p = QStringLiteral("sa%1").arg(i + 1);
        w << texte + QStringLiteral(" LIKE lower(:") + p + QLatin1Char(')');
        q.params.append({p, (i == 0 && ancre ? QString() : QStringLiteral("%")) +
                                data::EscapeLike(termes[i].Word) + QLatin1Char('%')});
    }
    if (!stockNull) w << QStringLiteral("A.Qte > 0");
    q.params.append({QStringLiteral("utilisateur"), utilisateur});
    q.sql =
        QStringLiteral("SELECT s.utilisateur, s.Ref_Four, s.Designation_Four, s.Marque_Four, s.Qte_Four, "
                       "s.Prix_Achat_Four, s.Ref_OR_Four, s.N_Lot, s.Taxe_tva, s.Date_heur, s.Date_CR, "
                       "s.Qte_Four * s.Prix_Achat_Four AS Montant, A.Ref, A.Designation, A.Ref_OR, A.Marque, "
                       "A.Qte AS Qte_Stock, A.Prix_Achat AS Prix_Achat_Stock, ") +
        colonnesNiveaux("A.Prix_") +
        QStringLiteral(
            ", A.Rayon, A.Bloque FROM Facture_SAISIE_AUTO s LEFT JOIN Article A ON A.Ref = s.Ref_Four "
            "WHERE ") +
        w.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY s.Date_CR, s.Ref_Four");
    return q;
}

int TSaisie_Auto::AjouterTous(db::Connection& c, const QString& utilisateur) {
    int faits = 0;
    db::runTransaction(c, [&] {
        const db::Result r = c.exec(
            QStringLiteral("INSERT INTO Article (Ref, Designation, Marque, Ref_OR, Famille, Ref_OX, Ref_OB, "
                           "Code_Barre, Rayon, "
                           "Qte, Qte_Min, Prix_Achat, ") +
                colonnesNiveaux("Prix_") +
                QStringLiteral(
                    ", Prix_Fixe, Bloque, Qte_Vente_Max, Poid, Bloque_1, Bloque_2, Bloque_3, Bloque_4) "
                    "SELECT DISTINCT ON (s.Ref_Four) s.Ref_Four, btrim(s.Designation_Four), "
                    "btrim(s.Marque_Four), "
                    "btrim(s.Ref_OR_Four), '', '', '', '', '', 0, "
                    "(SELECT p.Default_Stock_Min FROM F_Societe_Parametres() p), 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                    "0, 0, "
                    "0, 0, 10000, 0, 0, 0, 0, 0 FROM Facture_SAISIE_AUTO s WHERE s.utilisateur = :u "
                    "AND btrim(s.Ref_Four) <> '' AND NOT EXISTS (SELECT 1 FROM Article a WHERE a.Ref = "
                    "s.Ref_Four) "
                    "ORDER BY s.Ref_Four, s.Date_CR ON CONFLICT (Ref) DO NOTHING"),
            {{QStringLiteral("u"), utilisateur}});
        faits = int(r.affectedRows());
    });
    return faits;
}

QString TSaisie_Auto::Transferer(db::Connection& c, const QString& utilisateur, const TCible& cible) {
    QString refus;
    const db::Params p{{QStringLiteral("fc"), cible.f_c},
                       {QStringLiteral("op"), cible.op},
                       {QStringLiteral("num"), cible.num},
                       {QStringLiteral("u"), utilisateur},
                       {QStringLiteral("lots"), cible.lots ? 1 : 0},
                       {QStringLiteral("avec"), cible.avecPrix ? 1 : 0},
                       {QStringLiteral("nb"), std::clamp(cible.prixUtilises, 1, 10)}};
    db::runTransaction(c, [&] {
        refus.clear();
        const db::Result v =
            c.exec(QStringLiteral("SELECT coalesce(Valide, 0) FROM Operation WHERE F_C = :fc AND "
                                  "Op = :op AND Num = :num FOR UPDATE"),
                   {p[0], p[1], p[2]});
        if (v.rowCount() == 0 || v.value(0, 0).toInt() == 1) {
            refus = QStringLiteral("Facture D'achat Num %1 Est Valider").arg(cible.num);
            return;
        }
        c.exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = :fc AND Op = :op AND Num = :num AND "
                              "coalesce(Stocker, 0) = 0"),
               {p[0], p[1], p[2]});
        c.exec(
            QStringLiteral(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, N_Lot, Taxe_tva, Qte, "
                "Prix_Achat, Prix_Vente, ") +
                colonnesNiveaux("Prix_") + QStringLiteral(", ") + colonnesNiveaux("Marge_") +
                QStringLiteral(
                    ", Rayon, Stocker) SELECT :fc, :op, :num, -1, a.Ref, "
                    "CASE WHEN :fc = 'F' AND :lots = 1 THEN coalesce(nullif(btrim(s.N_Lot::text), ''), '_') "
                    "ELSE '' END, CASE WHEN :fc = 'F' AND :lots = 1 THEN coalesce(s.Taxe_tva, 0) ELSE 0 END, "
                    "s.Qte_Four, CASE WHEN :fc = 'F' THEN s.Prix_Achat_Four ELSE coalesce(a.Prix_Achat, 0) "
                    "END, "
                    "CASE WHEN :fc = 'F' THEN a.Prix_01 ELSE ") +
                prixDuClient() + QStringLiteral(" END, ") + prixEtMarges() +
                QStringLiteral(", a.Rayon, 0 FROM Facture_SAISIE_AUTO s JOIN Article a ON a.Ref = s.Ref_Four "
                               "CROSS JOIN F_Societe_Parametres() p "
                               "LEFT JOIN Operation o ON o.F_C = :fc AND o.Op = :op AND o.Num = :num "
                               "LEFT JOIN Fournisseur_Client fc ON fc.F_C = o.F_C AND fc.Code = o.Code "
                               "WHERE s.utilisateur = :u AND s.Qte_Four > 0 ORDER BY s.Date_CR, s.Ref_Four"),
            p);
        // A client order also takes the linked article of each line, at quantity 0.
        if (cible.f_c.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 &&
            cible.op.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
            c.exec(QStringLiteral(
                       "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, N_Lot, Taxe_tva, "
                       "Qte, Prix_Achat, Prix_Vente, ") +
                       colonnesNiveaux("Prix_") +
                       QStringLiteral(
                           ", Rayon, Stocker) SELECT DISTINCT ON (b.Ref) :fc, :op, :num, -1, b.Ref, '', 0, "
                           "0, coalesce(b.Prix_Achat, 0), b.Prix_01, ") +
                       colonnesNiveaux("b.Prix_") +
                       QStringLiteral(
                           ", b.Rayon, 0 FROM Facture_SAISIE_AUTO s JOIN Article a ON a.Ref = s.Ref_Four "
                           "JOIN Article b ON b.Ref = a.Ref_OB WHERE s.utilisateur = :u AND "
                           "s.Qte_Four > 0 ON CONFLICT DO NOTHING"),
                   {p[0], p[1], p[2], p[3]});
    });
    return refus;
}

QString TSaisie_Auto::Lier(db::Connection& c, const QString& utilisateur, const QString& refFour,
                           const QString& lot, const QString& nouvelle) {
    const QString n = nouvelle.trimmed();
    if (n.isEmpty()) return QStringLiteral("Ref Four obligatoire");
    if (n.compare(refFour, Qt::CaseInsensitive) == 0) return {};
    const db::Params p{{QStringLiteral("u"), utilisateur},
                       {QStringLiteral("r"), refFour},
                       {QStringLiteral("l"), lot},
                       {QStringLiteral("n"), n}};
    if (c.scalar(QStringLiteral(
                     "SELECT count(*) FROM Facture_SAISIE_AUTO WHERE utilisateur = :u AND Ref_Four = :n "
                     "AND N_Lot = :l"),
                 {p[0], p[2], p[3]})
            .toLongLong() > 0)
        return QStringLiteral("Ce article déjà inséré");
    c.exec(QStringLiteral(
               "UPDATE Facture_SAISIE_AUTO SET Ref_Four = :n WHERE utilisateur = :u AND Ref_Four = :r AND "
               "N_Lot = :l"),
           p);
    return {};
}

double TSaisie_Auto::Diff(double netAPayer, double total, double remise) {
    return netAPayer - total + remise;
}

bool TSaisie_Auto::DiffJuste(double diff) {
    return std::fabs(diff) < 0.01 - 1e-9;
}

void TSaisie_Auto::Vider(db::Connection& c, const QString& utilisateur) {
    c.exec(QStringLiteral("DELETE FROM Facture_SAISIE_AUTO WHERE utilisateur = :utilisateur"),
           {{QStringLiteral("utilisateur"), utilisateur}});
}

db::QueryPart TSaisie_Auto::SqlListeArticles(const QString& texte, bool parDesignation) {
    QStringList mots;
    if (parDesignation) {
        for (const data::TSearchTerm& t : data::SplitTerms(texte))
            if (!t.Word.trimmed().isEmpty()) mots << t.Word.trimmed();
    } else if (!texte.trimmed().isEmpty()) {
        mots << texte.trimmed();
    }
    db::QueryPart q;
    const QString champ = parDesignation ? QStringLiteral("Designation") : QStringLiteral("Ref");
    QStringList w;
    for (int i = 0; i < mots.size(); ++i) {
        const QString p = QStringLiteral("P%1").arg(i);
        w << QStringLiteral("lower(coalesce(%1::text, '')) LIKE lower(:%2)").arg(champ, p);
        q.params.append({p, QLatin1Char('%') + data::EscapeLike(mots[i]) + QLatin1Char('%')});
    }
    if (w.isEmpty()) w << QStringLiteral("false");
    q.sql = QStringLiteral("SELECT Ref, Designation FROM Article WHERE ") + w.join(QStringLiteral(" AND ")) +
            QStringLiteral(" ORDER BY ") + champ + QStringLiteral(" LIMIT 50");
    return q;
}

QString TSaisie_Auto::RefDeDesignation(const QList<QPair<QString, QString>>& liste,
                                       const QString& designation) {
    for (const auto& [ref, des] : liste)
        if (des.compare(designation.trimmed(), Qt::CaseInsensitive) == 0) return ref;
    return {};
}

QString TSaisie_Auto::SqlFF() {
    return QStringLiteral(
        "SELECT o.Num, o.Date_Op, fc.Nom, l.Qte, l.Prix_Achat, l.Qte * l.Prix_Achat AS Total FROM "
        "Operation_Lig l "
        "JOIN Operation o ON o.F_C = l.F_C AND o.Op = l.Op AND o.Num = l.Num LEFT JOIN Fournisseur_Client fc "
        "ON "
        "fc.F_C = o.F_C AND fc.Code = o.Code WHERE l.Ref = :Ref AND l.F_C = 'F' AND l.Op = 'F' "
        "ORDER BY o.Date_Op DESC, o.Num DESC");
}

QString TSaisie_Auto::SqlCF() {
    return QStringLiteral(
        "SELECT o.Date_Op, fc.Nom, l.Qte FROM Operation_Lig l JOIN Operation o ON o.F_C = l.F_C AND o.Op = "
        "l.Op "
        "AND o.Num = l.Num LEFT JOIN Fournisseur_Client fc ON fc.F_C = o.F_C AND fc.Code = o.Code "
        "WHERE l.Ref = :Ref AND l.F_C = 'C' AND l.Op = 'F' ORDER BY o.Date_Op DESC, o.Num DESC");
}

QString TSaisie_Auto::SqlArticle_OR() {
    return QStringLiteral("SELECT Ref, Marque, Prix_Achat, Qte FROM Article WHERE "
                          "btrim(coalesce(CAST(:Ref_OR AS text), '')) <> '' AND "
                          "Ref_OR = :Ref_OR ORDER BY Ref");
}

} // namespace korvel::documents
