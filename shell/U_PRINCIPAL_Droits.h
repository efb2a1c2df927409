#pragma once
// The rights of the logged-in user that are fields of the data module, the family
// filter of the article lists, and the documents behind the work area's tab captions.
#include <QString>
#include <QStringList>

namespace korvel::data {
class TData1;
}

namespace korvel::shell {

// Sets the field of `d` named by one of the 27 field rights; false for other names.
bool AppliquerDroitData1(data::TData1& d, const QString& tache, int valide);
const QStringList& DroitsData1();

// "Famille='A' OR Famille='B'" from the user's families; blanks are left out.
QString FiltreFamilles(const QStringList& familles);

struct DocumentOnglet {
    bool estDocument = false;
    bool numeroValide = false;
    QString F_C, Op;
    int Num = 0;
};
// "Vente Facture N° 12" is the client invoice 12.
DocumentOnglet DocumentDeLOnglet(const QString& caption);

} // namespace korvel::shell
