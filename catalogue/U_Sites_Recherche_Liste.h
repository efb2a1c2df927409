#pragma once
// Web sites on which a reference is looked up: a site is a row of Sauvgarde_Grid
// (Forme "Site") whose Configuration is the address of a result page with the
// looked-up reference replaced by "REF_RECHERCHER". Only http and https addresses
// are stored and opened, and the reference goes into them percent-encoded.
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace korvel::catalogue {

class TSites_Recherche {
public:
    static inline const QString Marque = QStringLiteral("REF_RECHERCHER");
    static inline const QString Exemple = QStringLiteral("21930-25400");

    // The typed result address with every occurrence of the sample reference
    // (case ignored) replaced by the marker.
    static QString Modele(const QString& adresse, const QString& exemple = Exemple);
    // The template up to and including its third "/", or all of it.
    static QString Nom(const QString& modele);
    // An http or https address with a host.
    static bool Adresse_Permise(const QString& adresse);
    // The address that looks `ref` up: the marker (case ignored) replaced by the
    // trimmed reference, percent-encoded; an empty URL when it is not http or https.
    static QUrl Adresse(const QString& modele, const QString& ref);
    // Stores a site; false when the address is refused or a site of that name
    // already exists (nothing changes then).
    static bool Ajouter(db::Connection& c, const QString& adresse, const QString& exemple = Exemple);
    // Opens the site for `ref` in the browser; false when the address is refused.
    static bool Ouvrir(const QString& modele, const QString& ref);
    // The names of the stored sites, the dataset of the sites read again first; none
    // when it has no open connection.
    static QStringList Noms(db::Dataset* sites);
    // Replaces the browser (tests).
    static std::function<bool(const QUrl&)>& Navigateur();
};

} // namespace korvel::catalogue
