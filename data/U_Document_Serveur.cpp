#include "data/U_Document_Serveur.h"

namespace korvel::data {

namespace {
QVariant nullText(const QString& s) {
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}
} // namespace

DocumentValide ValiderDocument(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                               const QString& methode, int attendu, const HistoriqueValidation& historique) {
    const QVariant obs = historique.observation.isValid() && !historique.observation.isNull()
                             ? QVariant(historique.observation.toString())
                             : QVariant(QMetaType::fromType<QString>());
    const db::Result r =
        c.exec(QStringLiteral("SELECT num_document, valide_document FROM Valider_Document(:f, :o, :n, :m, "
                              ":a, :h, :u, :obs, true)"),
               {{QStringLiteral("f"), F_C},
                {QStringLiteral("o"), Op},
                {QStringLiteral("n"), Num},
                {QStringLiteral("m"), nullText(methode)},
                {QStringLiteral("a"), attendu < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(attendu)},
                {QStringLiteral("h"), nullText(historique.modification)},
                {QStringLiteral("u"), nullText(historique.utilisateur)},
                {QStringLiteral("obs"), obs}});
    // The stamps and notices of what the transaction wrote, once it is committed: its
    // commit then waits for no other workstation's.
    c.afterCommit(QStringLiteral("SELECT korvel_ev_publier()"));
    DocumentValide d;
    if (r.rowCount() > 0) {
        d.Num = r.value(0, 0).toInt();
        d.Valide = r.value(0, 1).toInt();
    }
    return d;
}

QDateTime AjouterHistorique(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                            const QString& modification, const QString& utilisateur,
                            const QVariant& observation) {
    const QVariant obs = observation.isValid() && !observation.isNull()
                             ? QVariant(observation.toString())
                             : QVariant(QMetaType::fromType<QString>());
    return c
        .scalar(QStringLiteral("SELECT P_Historique_Ajouter(:f, :o, :n, :m, :u, :obs)"),
                {{QStringLiteral("f"), F_C},
                 {QStringLiteral("o"), Op},
                 {QStringLiteral("n"), Num},
                 {QStringLiteral("m"), modification},
                 {QStringLiteral("u"), utilisateur},
                 {QStringLiteral("obs"), obs}})
        .toDateTime();
}

} // namespace korvel::data
