#pragma once
// The mail passwords of the settings row are stored encrypted (AES-256-GCM) with a
// key of this installation, kept in the program's settings file (readable by its
// owner only) and made at first use. The database, its backups and the other
// workstations see only the encrypted text.
#include <QByteArray>
#include <QString>

namespace korvel::data {

// The stored form: "ENC1:" and Base64 of nonce, cipher text and tag. An empty text stays empty.
QString ChiffrerSecret(const QString& clair);
// The clear text of a stored value; a value without the mark (an older row) comes back as it is.
// A value this installation's key cannot open gives an empty text.
QString DechiffrerSecret(const QString& stocke);
bool EstChiffre(const QString& stocke);
// The longest clear text, in UTF-8 bytes, that the 100-character columns hold once encrypted.
constexpr int SecretLongueurMax = 40;

} // namespace korvel::data
