#include "data/U_Document_Serveur.h"

namespace korvel::data {

namespace {
QVariant nullText(const QString& s) {
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}
} // namespace

void ValiderDocument(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                     const QString& methode, int attendu) {
    c.exec(QStringLiteral("SELECT Validation(:f, :o, :n, :m, :a)"),
           {{QStringLiteral("f"), F_C},
            {QStringLiteral("o"), Op},
            {QStringLiteral("n"), Num},
            {QStringLiteral("m"), nullText(methode)},
            {QStringLiteral("a"), attendu < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(attendu)}});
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
