#include "shell/U_Connecter_Admin_Regles.h"
#include "data/U_Connexion_Programme.h"
#include "platform/db/Connection.h"
#include "platform/os/Settings.h"

namespace korvel::shell {

namespace {

db::ConnectionParams paramsAdmin(const QString& host, const QString& database) {
    return data::paramsProgramme(host, database, 5, QStringLiteral("ZOLI_KORVEL administration"));
}

} // namespace

bool AdminAccepte(const QString& host, const QString& base, const QString& user, const QString& password) {
    if (user.trimmed().isEmpty() || password.isEmpty()) return false;
    try {
        if (user.trimmed() == os::programLogin().user) {
            // The server itself checks its login's password.
            db::ConnectionParams p = paramsAdmin(host, QStringLiteral("postgres"));
            p.password = password;
            db::Connection c;
            c.open(p);
            return true;
        }
        if (base.trimmed().isEmpty()) return false;
        db::Connection c;
        c.open(paramsAdmin(host, base));
        return c.scalar(
                    QStringLiteral("SELECT count(*) FROM utilisateur u WHERE u.utilisateur = :u AND "
                                   "u.pass IS NOT NULL AND F_Mdp_Valide(u.pass, :m) = 1 AND EXISTS (SELECT "
                                   "1 FROM utilisateur_tache t WHERE t.utilisateur = u.utilisateur AND "
                                   "t.tache = :d AND t.valide = 1)"),
                    {{QStringLiteral("u"), user.trimmed()},
                     {QStringLiteral("m"), password},
                     {QStringLiteral("d"), DroitAdministration}})
                   .toInt() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace korvel::shell
