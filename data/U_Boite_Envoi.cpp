#include "data/U_Boite_Envoi.h"
#include "data/U_Sms_Texte.h"
#include "platform/db/Arrays.h"
#include "platform/db/Transaction.h"
#include "platform/os/MachineId.h"

namespace korvel::data {

const QString kInterrompu =
    QStringLiteral("Envoi interrompu (programme arrêté) : résultat inconnu, non renvoyé automatiquement.");
const QString kPrecedentEchoue = QStringLiteral("Non envoyé : un message précédent du même envoi a échoué.");

namespace {
QString& posteForce() {
    static QString p;
    return p;
}
} // namespace

QString Poste_Envoi() {
    if (!posteForce().isEmpty()) return posteForce();
    static const QString poste = os::firstAdapterMacAddress();
    return poste;
}

void setPoste_EnvoiPourTest(const QString& poste) {
    posteForce() = poste;
}

qint64 Ajouter_Lot(db::Connection& c, const QString& canal, const QList<TMessage_Sortant>& messages,
                   const QString& utilisateur) {
    QStringList dest, texte, modele, langue, sujet, pieces, codage, parties, exp, port, copies, entete;
    for (const TMessage_Sortant& m : messages) {
        dest << m.destinataire;
        texte << m.texte;
        modele << m.modele;
        langue << m.langue;
        sujet << m.sujet;
        pieces << m.pieces.join(QLatin1Char('\n'));
        exp << m.expediteur;
        port << QString::number(m.port);
        copies << m.copies.join(QLatin1Char('\n'));
        entete << m.enteteA;
        if (canal == QLatin1String("SMS")) {
            const TCodageSms k = CodageSms(Texte_Message_Sms(m.texte));
            codage << k.codage;
            parties << QString::number(k.parties);
        } else {
            codage << QString();
            parties << QStringLiteral("0");
        }
    }
    db::Transaction tx(c);
    const qint64 lot = c.scalar(QStringLiteral("SELECT nextval('boite_envoi_lot')")).toLongLong();
    if (!messages.isEmpty())
        c.exec(
            QStringLiteral(
                "INSERT INTO boite_envoi (lot, canal, destinataire, texte, modele, langue, sujet, "
                "pieces_jointes, codage, parties, expediteur, port, copies_cachees, entete_a, utilisateur, "
                "poste) "
                "SELECT :lot, :canal, u.d, u.t, nullif(u.m, ''), nullif(u.l, ''), nullif(u.s, ''), "
                "CASE WHEN u.p = '' THEN NULL ELSE string_to_array(u.p, E'\\n') END, nullif(u.k, ''), "
                "u.n::integer, nullif(u.e, ''), nullif(u.r, '0')::integer, CASE WHEN u.c = '' THEN NULL ELSE "
                "string_to_array(u.c, E'\\n') END, nullif(u.h, ''), :utilisateur, :poste "
                "FROM unnest(:d::text[], :t::text[], :m::text[], :l::text[], :s::text[], :p::text[], "
                ":k::text[], :n::text[], :e::text[], :r::text[], :c::text[], :h::text[]) WITH ORDINALITY AS "
                "u(d, t, m, l, s, p, k, n, e, r, c, h, o) ORDER BY u.o"),
            {{QStringLiteral("lot"), lot},
             {QStringLiteral("canal"), canal},
             {QStringLiteral("d"), db::textArray(dest)},
             {QStringLiteral("t"), db::textArray(texte)},
             {QStringLiteral("m"), db::textArray(modele)},
             {QStringLiteral("l"), db::textArray(langue)},
             {QStringLiteral("s"), db::textArray(sujet)},
             {QStringLiteral("p"), db::textArray(pieces)},
             {QStringLiteral("k"), db::textArray(codage)},
             {QStringLiteral("n"), db::textArray(parties)},
             {QStringLiteral("e"), db::textArray(exp)},
             {QStringLiteral("r"), db::textArray(port)},
             {QStringLiteral("c"), db::textArray(copies)},
             {QStringLiteral("h"), db::textArray(entete)},
             {QStringLiteral("utilisateur"), utilisateur},
             {QStringLiteral("poste"), Poste_Envoi()}});
    tx.commit();
    return lot;
}

std::optional<TLigne_Envoi> Prendre_Suivant(db::Connection& c, const QString& canal, qint64 lot) {
    const db::Result r =
        c.exec(QStringLiteral(
                   "UPDATE boite_envoi SET etat = 'sending', tentatives = tentatives + 1, "
                   "essaye = clock_timestamp() WHERE id = (SELECT id FROM boite_envoi WHERE canal = :canal "
                   "AND poste = :poste AND etat = 'queued' AND (:lot = 0 OR lot = :lot) ORDER BY id LIMIT 1 "
                   "FOR UPDATE SKIP LOCKED) RETURNING id, lot, destinataire, texte, coalesce(sujet, ''), "
                   "coalesce(array_to_string(pieces_jointes, E'\\n'), ''), coalesce(expediteur, ''), "
                   "coalesce(port, 0), coalesce(array_to_string(copies_cachees, E'\\n'), ''), "
                   "coalesce(entete_a, '')"),
               {{QStringLiteral("canal"), canal},
                {QStringLiteral("poste"), Poste_Envoi()},
                {QStringLiteral("lot"), lot}});
    if (r.rowCount() == 0) return std::nullopt;
    TLigne_Envoi l;
    l.id = r.value(0, 0).toLongLong();
    l.lot = r.value(0, 1).toLongLong();
    l.destinataire = r.value(0, 2).toString();
    l.texte = r.value(0, 3).toString();
    l.sujet = r.value(0, 4).toString();
    const QString p = r.value(0, 5).toString();
    if (!p.isEmpty()) l.pieces = p.split(QLatin1Char('\n'));
    l.expediteur = r.value(0, 6).toString();
    l.port = r.value(0, 7).toInt();
    const QString k = r.value(0, 8).toString();
    if (!k.isEmpty()) l.copies = k.split(QLatin1Char('\n'));
    l.enteteA = r.value(0, 9).toString();
    return l;
}

void Marquer_Envoye(db::Connection& c, qint64 id, const QString& reponse) {
    c.exec(QStringLiteral("UPDATE boite_envoi SET etat = 'sent', reponse = :r, envoye = clock_timestamp() "
                          "WHERE id = :id AND etat = 'sending'"),
           {{QStringLiteral("r"), reponse}, {QStringLiteral("id"), id}});
}

void Marquer_Echec(db::Connection& c, const TLigne_Envoi& l, const QString& raison, bool toutLeLot) {
    db::Transaction tx(c);
    c.exec(QStringLiteral(
               "UPDATE boite_envoi SET etat = 'failed', reponse = :r WHERE id = :id AND etat = 'sending'"),
           {{QStringLiteral("r"), raison}, {QStringLiteral("id"), l.id}});
    c.exec(QStringLiteral("UPDATE boite_envoi SET etat = 'failed', reponse = :r WHERE lot = :lot AND "
                          "(:tout OR destinataire = :d) AND id > :id AND etat = 'queued'"),
           {{QStringLiteral("r"), kPrecedentEchoue},
            {QStringLiteral("lot"), l.lot},
            {QStringLiteral("d"), l.destinataire},
            {QStringLiteral("tout"), toutLeLot},
            {QStringLiteral("id"), l.id}});
    tx.commit();
}

void Rendre(db::Connection& c, qint64 id) {
    c.exec(QStringLiteral("UPDATE boite_envoi SET etat = 'queued', tentatives = greatest(tentatives - 1, 0) "
                          "WHERE id = :id AND etat = 'sending'"),
           {{QStringLiteral("id"), id}});
}

int Reprendre_Interrompus(db::Connection& c, const QString& canal) {
    const db::Result r =
        c.exec(QStringLiteral("UPDATE boite_envoi SET etat = 'failed', reponse = :r WHERE canal = "
                              ":canal AND poste = :poste AND etat = 'sending' RETURNING id"),
               {{QStringLiteral("r"), kInterrompu},
                {QStringLiteral("canal"), canal},
                {QStringLiteral("poste"), Poste_Envoi()}});
    return r.rowCount();
}

int Renvoyer(db::Connection& c, const QList<qint64>& ids) {
    QStringList t;
    for (qint64 id : ids)
        t << QString::number(id);
    const db::Result r = c.exec(
        QStringLiteral("UPDATE boite_envoi SET etat = 'queued', reponse = NULL, poste = :poste WHERE id = "
                       "ANY(:ids::bigint[]) AND etat = 'failed' RETURNING id"),
        {{QStringLiteral("ids"), QLatin1Char('{') + t.join(QLatin1Char(',')) + QLatin1Char('}')},
         {QStringLiteral("poste"), Poste_Envoi()}});
    return r.rowCount();
}

int En_File(db::Connection& c, const QString& canal) {
    return c
        .scalar(QStringLiteral(
                    "SELECT count(*) FROM boite_envoi WHERE canal = :canal AND poste = :poste AND etat IN "
                    "('queued', 'sending')"),
                {{QStringLiteral("canal"), canal}, {QStringLiteral("poste"), Poste_Envoi()}})
        .toInt();
}

TBilan_Lot Bilan_Lot(db::Connection& c, qint64 lot) {
    // One line per recipient: failed when any of its rows failed, waiting when one is still to go.
    const db::Result r =
        c.exec(QStringLiteral(
                   "SELECT destinataire, bool_or(etat = 'failed'), bool_or(etat IN ('queued', 'sending')), "
                   "coalesce(string_agg(reponse, ' ; ' ORDER BY id) FILTER (WHERE etat = 'failed' AND "
                   "reponse <> :suite), '') FROM boite_envoi WHERE lot = :lot GROUP BY destinataire ORDER "
                   "BY min(id)"),
               {{QStringLiteral("lot"), lot}, {QStringLiteral("suite"), kPrecedentEchoue}});
    TBilan_Lot b;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString d = r.value(i, 0).toString();
        if (r.value(i, 1).toBool()) {
            b.echecs << d;
            b.raisons << r.value(i, 3).toString();
        } else if (r.value(i, 2).toBool())
            b.enAttente << d;
        else
            b.envoyes << d;
    }
    return b;
}

} // namespace korvel::data
