#pragma once
// Who may use the login window's administrator tools, asked before any of them acts.
// Runs on any thread: it opens connections of its own.
#include <QString>

namespace korvel::shell {

// The right that makes a user an administrator of a company database.
inline const QString DroitAdministration = QStringLiteral("B_Utilisateur");

// True when `password` is that of `user`, a user of database `base` on `host` who
// holds the administration right; or, when `user` is the program's database login
// (the server has no company database yet), when the server accepts that login with
// that password. Never throws: anything that fails is a refusal.
bool AdminAccepte(const QString& host, const QString& base, const QString& user, const QString& password);

} // namespace korvel::shell
