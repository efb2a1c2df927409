#pragma once
// The accounting screens that the main window opens from its ribbon buttons: the
// accounting layer registers the opener at start-up. It answers false for a button
// that is not one of its own, and nothing opens when no layer registered it.
#include <QString>
#include <functional>

namespace korvel::data {

using OuvrirCompta = std::function<bool(const QString& bouton)>;
OuvrirCompta& ouvrirCompta();

} // namespace korvel::data
