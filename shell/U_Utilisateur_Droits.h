#pragma once
// The rules of the users screen that need no widget: the full list of rights, the
// protected "admin", the password shown as "A ressaisir", and the writes that give,
// copy and remove rights, each in one transaction.
#include "platform/db/Connection.h"
#include <QString>
#include <QStringList>

namespace korvel::shell {

class TUtilisateur_Droits {
public:
    static inline const QString ARessaisir = QStringLiteral("A ressaisir");

    // The nine rights B_ADD_Tache adds after the data module's list.
    static const QStringList& tachesAjoutees();
    // The data module's list, then the nine: every right a user can hold.
    static QStringList toutesLesTaches();
    // The rights drawn with the highlight style.
    static bool tacheImportante(const QString& tache);

    // "admin" in any spelling is never deleted nor renamed.
    static bool estAdmin(const QString& user);
    // A stored password (a hash or a value of an older release) is never shown.
    static QString texteMdp(const QVariant& stored);

    // Gives `user` a row (valide 0) for every right it lacks; rows it has keep their
    // valide. Returns the number of rows added.
    static int Ajouter_Taches(db::Connection& c, const QString& user);
    // Replaces the rights of `utilisateur1` by a copy of those of `utilisateur2`.
    static void Update_Tache(db::Connection& c, const QString& utilisateur1, const QString& utilisateur2);
    // Deletes the user with its rights and families; a later user of that name inherits nothing.
    static void Supprimer(db::Connection& c, const QString& user);
    // The stored form of a new password, computed by the server.
    static QString Hacher(db::Connection& c, const QString& mdp);
};

} // namespace korvel::shell
