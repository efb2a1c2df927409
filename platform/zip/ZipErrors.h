#pragma once
// Errors of the ZIP codec. Format, password and checksum faults are EZipMdp with
// one of the texts below, which callers show as they stand; input/output failures
// are plain std::runtime_error with the system's reason.
#include <QString>
#include <stdexcept>

namespace korvel::zip {

class EZipMdp : public std::runtime_error {
public:
    explicit EZipMdp(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Raises an input/output failure naming the file and the system's reason.
[[noreturn]] void throwIo(const QString& what, const QString& file, const QString& reason);

namespace msg {
inline QString fichierTropVolumineux() {
    return QStringLiteral("Fichier trop volumineux pour une archive zip (4 Go maximum).");
}
inline QString archiveTropVolumineuse() {
    return QStringLiteral("Archive trop volumineuse (4 Go maximum).");
}
inline QString illisible() {
    return QStringLiteral("Archive zip illisible.");
}
inline QString methodeNonGeree() {
    return QStringLiteral("Methode de compression non geree (chiffrement AES ?). Utiliser un zip standard.");
}
inline QString motDePasseIncorrect() {
    return QStringLiteral("Mot de passe de l'archive incorrect.");
}
inline QString tronquee() {
    return QStringLiteral("Archive zip tronquee.");
}
inline QString corrompue() {
    return QStringLiteral("Archive zip corrompue (CRC incorrect).");
}
inline QString tailleDepassee() {
    return QStringLiteral("Archive zip corrompue (contenu plus long que la taille annoncée).");
}
// An entry whose name would not stay inside the target folder.
inline QString nomInvalide() {
    return QStringLiteral("Nom de fichier invalide dans l'archive zip.");
}
inline QString espaceInsuffisant(const QString& folder, quint64 needed, qint64 available) {
    return QStringLiteral("Espace disque insuffisant dans %1 : %2 octets nécessaires, %3 disponibles.")
        .arg(folder)
        .arg(needed)
        .arg(available);
}
} // namespace msg

} // namespace korvel::zip
