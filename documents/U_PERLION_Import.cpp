#include "documents/U_PERLION_Import.h"
#include "platform/db/Arrays.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"

#include <stdexcept>

namespace korvel::documents {

namespace {

QString nombres(const QList<TFactureLigne>& l, double TFactureLigne::*champ) {
    QStringList t;
    for (const TFactureLigne& x : l)
        t << QString::number(x.*champ, 'f', 4);
    return db::textArray(t);
}

QString textes(const QList<TFactureLigne>& l, QString TFactureLigne::*champ, int longueur) {
    QStringList t;
    for (const TFactureLigne& x : l)
        t << (x.*champ).left(longueur);
    return db::textArray(t);
}

} // namespace

QString TableCiblePerlion(const QString& table) {
    if (table.compare(QLatin1String("Facture_SAISIE_AUTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Facture_SAISIE_AUTO");
    if (table.compare(QLatin1String("Fournisseur_Article"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Fournisseur_Article");
    throw std::invalid_argument("table cible inconnue");
}

bool EstSaisieAuto(const QString& table) {
    return table.compare(QLatin1String("Facture_SAISIE_AUTO"), Qt::CaseInsensitive) == 0;
}

qint64 LignesExistantes(db::Connection& c, const QString& table, const QString& utilisateur) {
    return c
        .scalar(QStringLiteral("SELECT count(*) AS N FROM ") + TableCiblePerlion(table) +
                    QStringLiteral(" WHERE utilisateur = :utilisateur"),
                {{QStringLiteral("utilisateur"), utilisateur}})
        .toLongLong();
}

void ImporterLignes(db::Connection& c, const TImportPerlion& p, const QList<TFactureLigne>& lignes) {
    const QString table = TableCiblePerlion(p.table);
    const db::Params tableaux{{QStringLiteral("ref"), textes(lignes, &TFactureLigne::Ref, 50)},
                              {QStringLiteral("ror"), textes(lignes, &TFactureLigne::Ref_OR, 50)},
                              {QStringLiteral("des"), textes(lignes, &TFactureLigne::Designation, 150)},
                              {QStringLiteral("mar"), textes(lignes, &TFactureLigne::Marque, 50)},
                              {QStringLiteral("qte"), nombres(lignes, &TFactureLigne::Qte)},
                              {QStringLiteral("prix"), nombres(lignes, &TFactureLigne::PrixAchat)},
                              {QStringLiteral("lot"), textes(lignes, &TFactureLigne::N_Lot, 50)},
                              {QStringLiteral("tva"), nombres(lignes, &TFactureLigne::Taxe_Tva)}};
    db::runTransaction(c, [&] {
        if (p.supprimer && EstSaisieAuto(table))
            c.exec(QStringLiteral("DELETE FROM Facture_SAISIE_AUTO WHERE utilisateur = :utilisateur"),
                   {{QStringLiteral("utilisateur"), p.utilisateur}});
        db::Params params = tableaux;
        params.append({QStringLiteral("utilisateur"), p.utilisateur});
        if (EstSaisieAuto(table)) {
            params.append({QStringLiteral("lots"), p.lots ? 1 : 0});
            c.exec(
                QStringLiteral(
                    "INSERT INTO Facture_SAISIE_AUTO (utilisateur, Date_heur, Date_CR, Ref_Four, "
                    "Ref_OR_Four, "
                    "Designation_Four, Marque_Four, Qte_Four, Prix_Achat_Four, N_Lot, Taxe_tva) "
                    "SELECT :utilisateur, localtimestamp, localtimestamp + make_interval(secs => u.i / "
                    "1000.0), "
                    "u.ref, u.ror, u.des, u.mar, u.qte, u.prix, "
                    "CASE WHEN :lots = 1 THEN u.lot ELSE '' END, CASE WHEN :lots = 1 THEN u.tva ELSE 0 END "
                    "FROM unnest(:ref::text[], :ror::text[], :des::text[], :mar::text[], :qte::numeric[], "
                    ":prix::numeric[], :lot::text[], :tva::numeric[]) WITH ORDINALITY "
                    "AS u(ref, ror, des, mar, qte, prix, lot, tva, i)"),
                params);
        } else {
            params.append({QStringLiteral("code"), p.code});
            c.exec(QStringLiteral(
                       "INSERT INTO Fournisseur_Article (F_C, Code, Ref_Four, Designation_Four, Marque_Four, "
                       "Qte_Four, Prix_Achat_Four, Ref_OR_Four, Date_CR, utilisateur) "
                       "SELECT 'F', :code, u.ref, u.des, u.mar, u.qte, u.prix, u.ror, localtimestamp, "
                       ":utilisateur "
                       "FROM unnest(:ref::text[], :ror::text[], :des::text[], :mar::text[], :qte::numeric[], "
                       ":prix::numeric[], :lot::text[], :tva::numeric[]) "
                       "AS u(ref, ror, des, mar, qte, prix, lot, tva)"),
                   params);
        }
    });
}

} // namespace korvel::documents
