#pragma once
// The guide photos of what a ribbon button opens.
#include <QString>

namespace korvel::selftest {

// Clicks the main window's ribbon button and, once its lists are read, photographs what it opened
// as guide/<photo>.bmp: the window in front, which is then closed (cancelled when
// modal), or the main window when the screen opened as a tab or nothing opened.
// A missing button is logged as "  bouton absent ".
void Guide_Voir(const QString& bouton, const QString& photo);

} // namespace korvel::selftest
