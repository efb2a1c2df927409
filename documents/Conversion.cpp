#include "documents/Conversion.h"
#include "data/U_Document_Serveur.h"
#include "documents/Commandes.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"
#include <stdexcept>

namespace korvel::documents {

bool ConversionPermise(TOpMode source, TOpMode cible) {
    return (source == omCC && (cible == omCP || cible == omCF)) || (source == omCP && cible == omCF) ||
           (source == omFC && cible == omFF);
}

TConversion Convertir(db::Connection& c, TOpMode source, TOpMode cible, int Num, const QString& utilisateur) {
    if (!ConversionPermise(source, cible))
        throw std::invalid_argument("Conversion impossible de " + OpModeCodes[source].toStdString() + " en " +
                                    OpModeCodes[cible].toStdString());
    const QString fc = F_COf(source), op = OpOf(source), cop = OpOf(cible);
    const bool annuel = fc == QLatin1String("C");
    TConversion r;
    db::runTransaction(c, [&] {
        r = {};
        const db::Params k{{"f", fc}, {"o", op}, {"n", Num}};
        const QVariant valide = c.scalar(
            QStringLiteral("SELECT Valide FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n FOR UPDATE"),
            k);
        if (valide.isNull())
            throw std::runtime_error("Document introuvable : " + fc.toStdString() + op.toStdString() + " " +
                                     std::to_string(Num));
        if (valide.toInt() != 0) {
            // Taken back first, and the history says so.
            data::ValiderDocument(c, fc, op, Num);
            data::AjouterHistorique(c, fc, op, Num, QStringLiteral("Modifier"), utilisateur);
        }
        // The new kind's numbers are taken under its lock, as every new document's are,
        // and only now, so that the kind waits for this conversion no longer than its last
        // statements; the yearly number is read from the end of its index.
        c.exec(QStringLiteral("SELECT korvel_verrou_numero(:f, :o)"), {{"f", fc}, {"o", cop}});
        const db::Result n =
            c.exec(QStringLiteral(
                       "SELECT (SELECT coalesce(max(Num), 0) + 1 FROM Operation WHERE F_C = :f AND Op = :o), "
                       "coalesce((SELECT x.Num_Annee FROM Operation x WHERE x.F_C = :f AND x.Op = :o AND "
                       "extract(year FROM x.Date_Op) = extract(year FROM localtimestamp) AND x.Num_Annee IS "
                       "NOT NULL ORDER BY x.Num_Annee DESC LIMIT 1), 0) + 1, extract(year FROM "
                       "localtimestamp)::int"),
                   {{"f", fc}, {"o", cop}});
        r.Num = n.value(0, 0).toInt();
        if (annuel) {
            r.Num_Annee = n.value(0, 1).toInt();
            r.Num_Fact = NumFact(n.value(0, 2).toInt(), r.Num_Annee);
            c.exec(QStringLiteral("UPDATE Operation SET Op = :c, Num = :nn, Date_Op = localtimestamp(3), "
                                  "Num_Annee = :y, Num_Fact = :nf WHERE F_C = :f AND Op = :o AND Num = :n"),
                   {{"c", cop},
                    {"nn", r.Num},
                    {"y", r.Num_Annee},
                    {"nf", r.Num_Fact},
                    {"f", fc},
                    {"o", op},
                    {"n", Num}});
        } else {
            c.exec(
                QStringLiteral("UPDATE Operation SET Op = :c, Num = :nn, Date_Op = localtimestamp(3) WHERE "
                               "F_C = :f AND Op = :o AND Num = :n"),
                {{"c", cop}, {"nn", r.Num}, {"f", fc}, {"o", op}, {"n", Num}});
        }
    });
    return r;
}

} // namespace korvel::documents
