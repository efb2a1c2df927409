#pragma once
// The external analysis tool: where it lives, its signature checked before every start,
// its run as a process given an argument list (never a shell line) with its time limit,
// and its download beside a detached signature.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

namespace korvel::documents {

struct TOutilPerlion {
    QString chemin;         // PERLION/Perlion.exe beside the program
    QByteArray clePublique; // raw Ed25519 key that signs the tool
    int delaiMs = 180000;
    QString ca; // trusted roots of the download; empty: the system's
};
// The installed tool and the key of the maker's releases.
TOutilPerlion OutilParDefaut();
// The maker's download endpoint (the update server of the settings), empty when none.
QString SiteOutilParDefaut();
QString DossierPerlion();                        // PERLION
QString DossierSorties();                        // ZOLI_DOC/Perlion
QString FichierApprentissage();                  // PERLION/learned_headers.json
QString NomSignatureOutil(const QString& outil); // outil + ".sig"
// A new output base: ZOLI_DOC/Perlion/Perlion_yyyyMMdd_hhmmsszzz.csv
QString NouvelleBaseSortie();

// Empty when the tool's file carries the maker's signature; else the refusal.
QString VerifierSignatureOutil(const QString& outil, const QByteArray& cle);

struct TLancementOutil {
    bool ok = false;
    QString resultat; // the verdict file's text
    QString erreur;
};
// Runs the tool and waits for it, the events of the program going on meanwhile.
TLancementOutil LancerOutil(const TOutilPerlion& outil, const QString& fichier, const QString& base,
                            const QString& overrides, bool lots);

// Fetches `url` into `dest` ("" on success, else the reason; "annule" when cancelled).
using ProgresOutil = std::function<void(qint64 recu, qint64 total)>;
QString TelechargerVers(const QString& url, const QString& dest, const ProgresOutil& progres,
                        const std::atomic<bool>* annuler, int connectMs = 15000, int lectureMs = 60000,
                        const QString& caFile = {});

} // namespace korvel::documents
