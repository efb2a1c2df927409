#pragma once
// The brand list without its window: the statements it runs and how a brand's
// picture is stored (its own PNG bytes in Marque.Photo).
#include "platform/db/Connection.h"
#include <QByteArray>
#include <QString>

class QImage;

namespace korvel::catalogue {

class TMarque_Liste {
public:
    // Adds every brand typed in an article that Marque lacks; brands are compared
    // without case, so "bosch" is not added beside "BOSCH".
    static QString SqlAjouterMarques();
    // The list: every brand, or those holding `recherche` (case ignored).
    static QString SqlListe(const QString& recherche);
    static db::Params ParamsListe(const QString& recherche);
    // `text` with the LIKE wildcards taken literally, between two "%".
    static QString MotifContient(const QString& text);
    // The bytes stored for a picture; empty for a null image.
    static QByteArray Photo(const QImage& image);
};

} // namespace korvel::catalogue
