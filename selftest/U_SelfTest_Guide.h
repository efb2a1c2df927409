#pragma once
// The guide photos of what a ribbon button opens.
#include <QString>

namespace korvel::selftest {

// Clicks the main window's ribbon button and, once its lists are read, photographs what it opened
// as guide/<photo>.bmp: the window in front, which is then closed (cancelled when
// modal), or the main window when the screen opened as a tab or nothing opened.
// A missing button is logged as "  bouton absent ".
// A screen not in this release ("Écran non disponible...") gives the photo of its button
// on the ribbon.
void Guide_Voir(const QString& bouton, const QString& photo);

// The runs of the step "Guide captures": the default one, "guide_lignes", "guide_param"
// and "guide_neuf"; one document with three lines of the sample articles, photographed.
void GuideWalk();
void GuideDocumentsAndProduction();
void GuideSettings();
void Guide_Neuf();
void GuideDocument(const QString& fc, const QString& photo, bool prixVente);

} // namespace korvel::selftest
