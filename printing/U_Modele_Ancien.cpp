#include "printing/U_Modele_Ancien.h"
#include "data/U_Layouts.h"

namespace korvel::printing {

std::optional<QString> Base_Du_Serveur(db::Connection& c, const QString& name) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT datname FROM pg_database WHERE upper(datname) = upper(:n) "
                              "AND datallowconn ORDER BY datname = :n DESC LIMIT 1"),
               {{QStringLiteral("n"), name}});
    if (r.rowCount() == 0) return std::nullopt;
    return r.value(0, 0).toString();
}

std::optional<TModeleStocke> Modele_Sans_TVA_Autre_Base(db::Connection& c, const QString& base,
                                                        const QString& modele) {
    db::Connection autre;
    autre.open(c.params().withDatabase(base));
    const db::Result r =
        autre.exec(QStringLiteral("SELECT Configuration, Configuration_Dorigine FROM Sauvgarde_Grid "
                                  "WHERE Forme = 'Impression' AND Name_Grid = :n "
                                  "AND strpos(coalesce(Configuration, ''), '[L_TVA]') = 0 "
                                  "AND strpos(lower(coalesce(Configuration, '')), '[taxe_tva]') = 0"),
                   {{QStringLiteral("n"), modele}});
    autre.close();
    if (r.rowCount() != 1) return std::nullopt;
    return TModeleStocke{data::Texte_Du_Champ(r.value(0, 0).toString()),
                         data::Texte_Du_Champ(r.value(0, 1).toString())};
}

void Copier_Modele(db::Connection& c, const QString& modele, const TModeleStocke& m) {
    c.exec(QStringLiteral("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, "
                          "Configuration_Dorigine) VALUES ('Impression', :n, :c, :o) "
                          "ON CONFLICT (Forme, Name_Grid) DO UPDATE SET "
                          "Configuration = EXCLUDED.Configuration, "
                          "Configuration_Dorigine = EXCLUDED.Configuration_Dorigine"),
           {{QStringLiteral("n"), modele},
            {QStringLiteral("c"), m.Configuration},
            {QStringLiteral("o"), m.Configuration_Dorigine}});
}

} // namespace korvel::printing
