#pragma once
// Cell styles of grids and the shared styles every screen uses by name.
#include <QColor>
#include <QFont>
#include <QString>

namespace korvel::ui {

struct GridStyle {
    QString name;
    QColor background; // invalid: the grid's own
    QColor text;       // invalid: the grid's own
    QFont font;
    bool hasFont = false;
};

// The shared styles: Style_Relation, Style_Bloque, Style_Etat_Non_Valider,
// Style_Etat_Valider, Style_Etat_Verifier, Style_Livre, Style_Quantite_Zero,
// Style_Quantite_Zero_0, Style_Quantite_Inf, Style_Prix_Fixe,
// Style_Depassement_Prix, Style_Default, BACK_GROUND, Head_Blue, Row_Blue,
// Footer_Blue, FindPanel_Blue. nullptr for another name.
const GridStyle* sharedGridStyle(const QString& name);
QStringList sharedGridStyleNames();

} // namespace korvel::ui
