#pragma once
// The print styles the partner editor offers, kept by the print module: it fills
// this link at start-up. Without it the style box stays empty and nothing is kept.
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel::partners {

struct TLien_Styles {
    std::function<QStringList()> noms;                         // Remplir_Noms_Styles
    std::function<int()> parDefaut;                            // Style_Par_Defaut
    std::function<int(const QString&, int)> duPartenaire;      // Style_Partenaire_Ou_Defaut
    std::function<void(const QString&, int, int)> enregistrer; // Enregistrer_Style_Partenaire
};
TLien_Styles& lienStyles();

} // namespace korvel::partners
