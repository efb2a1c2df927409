#pragma once
// The request to the AI service that reads a supplier file, and the reading of its
// answer. The service key travels in a request header, never in the address, a log or
// an error text; the file sent is capped; an answer the service cut short is an error.
#include <QByteArray>
#include <QString>
#include <atomic>

namespace korvel::documents {

struct TServiceIA {
    QString endpoint; // "https://host[:port]", a setting
    QString modele;   // GEMINI_MODEL, its default when NULL
    QString cle;      // the key, in clear only in memory
    int connectTimeoutMs = 10000;
    int readTimeoutMs = 150000;
    qint64 tailleMax = 15 * 1024 * 1024; // the file before Base64
    QString caFile;                      // trusted roots; empty: the system's
};

QString ModeleIAParDefaut();
QString MimeDuFichier(const QString& chemin);
QString InstructionIA(bool lots);
// The body: instruction and file, characters below 32 and above 127 escaped.
QByteArray CorpsRequeteIA(const QByteArray& fichier, const QString& mime, bool lots);
// The address without the key.
QString AdresseIA(const TServiceIA& s);

struct TEnvoiIA {
    bool ok = false;
    bool retry = false; // failed by a connect or read time-out
    QString erreur;
    QByteArray reponse;
    int essais = 0;
};
// One POST; blocking, for the worker.
TEnvoiIA EnvoyerRequete(const QString& fichier, const TServiceIA& s, bool lots,
                        const std::atomic<bool>* cancel = nullptr);
// At most two tries, the second only after a time-out.
TEnvoiIA AnalyserParIA(const QString& fichier, const TServiceIA& s, bool lots,
                       const std::atomic<bool>* cancel = nullptr);

// The first non-blank text of candidates[0]; empty with `erreur` set when the answer is
// not an object, holds no text, or was cut short by the service.
QString TexteReponseIA(const QByteArray& reponse, QString& erreur);

} // namespace korvel::documents
