#pragma once
// The grid side of the price rules: the ten lot sale prices as columns of a lots
// grid, the levels a client buys at, the two informative purchase prices beside the
// purchase price, and the splitter beside a lots grid. The settings come from the
// settings row (Data1's Societe_Parametres).
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/SplitterBar.h"
#include <QPointer>

namespace korvel::data {

// PRIX_VENTE_PAR_LOT = 1: lots carry their own sale prices.
bool Prix_Vente_Par_Lot(const db::Dataset& parametres);
// The yellow style of the price column of the costing method in use.
const ui::GridStyle* Prix_Info_Style();

// 25 pixels plus the widths of the visible columns become the grid's width.
void Ajuster_Largeur_Grille(ui::Grid* AVue);

// The columns "Prix_01".."Prix_10" of lots grid AVue (added once, before "Qte"), with
// the levels' labels, shown when lots carry prices and the level is in use. A closed
// ALots without those fields gets them as money fields.
void Colonnes_Prix_Lot(ui::Grid* AVue, db::Dataset* ALots, const db::Dataset& parametres);
// The lot price columns a client of category ACategorie may see: the levels in use,
// only the category's own level when it names one.
void Prix_Lot_Client(ui::Grid* AVue, const QString& ACategorie, const db::Dataset& parametres);
// Grille_Layout (the layout menu and the stored layout), then Prix_Lot_Client.
void Lot_Layout(ui::Grid* AVue, ui::GridLayoutStore* store, const QString& ANom, const QString& ACle,
                const QString& ACategorie, const db::Dataset& parametres);

// The columns "Prix_Dernier" ("Dernier prix") and "Prix_CMUP" ("Prix moyen") after
// "Prix_Achat" in grid V over query Q, whose text (and the model query's, when given)
// is widened with them; Q reopens when it was open. Nothing when a text cannot be
// widened or the grid has them already.
void Prix_Info_Grille(db::Dataset* Q, ui::Grid* V, db::Dataset* AModele, const db::Dataset& parametres);

// Once the lots grid shows, a splitter bar on its left edge (kept in APanel) lets the
// user share the room; the grid takes 35 % of a parent wider than 600 pixels. The bar
// shows exactly when the grid does.
void Separateur_Lot(ui::Grid* AGrille, QPointer<ui::SplitterBar>& APanel);

} // namespace korvel::data
