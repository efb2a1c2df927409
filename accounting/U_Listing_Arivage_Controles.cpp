#include "accounting/U_Listing_Arivage_Controles.h"
#include "data/U_Parametres_Societe.h"
#include <QSignalBlocker>

namespace korvel::accounting {

void Remplir_Prix_Vente(QComboBox* box) {
    const QSignalBlocker b(box);
    box->clear();
    const data::TParametres_Societe par = data::Parametres();
    for (int i = 1; i <= par.Nombre_Prix(); ++i)
        box->addItem(par.Libelle_Prix(i), TListing_Arivage::Colonne_Prix(i));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

} // namespace korvel::accounting
