#pragma once
// The price-query opener of the step "Requetes des prix : toutes ouvertes".
#include <QString>
#include <QStringList>

namespace korvel::selftest {

struct RequetesDesPrix {
    int ouvertes = 0, erreurs = 0;
    // CR LF, four blanks and "<class>.<query> : <error>" for each failure.
    QString lignes;
};

// Creates each screen of these classes (not shown) and opens once every statement of it
// that reads a price or margin level, with neutral parameters; classes not in this
// version are passed over.
RequetesDesPrix OuvrirRequetesDesPrix(const QStringList& classes);

} // namespace korvel::selftest
