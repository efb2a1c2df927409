#pragma once
// The data module's part of the start-up registration: what every opened screen
// gets from it (the decimals in force, its grid layouts in Sauvgarde_Grid).
namespace korvel::ui {
class GridLayoutStore;
}

namespace korvel::data {

void registerModule();
// The layout store on Data1's company connection, as it is at each save or load.
ui::GridLayoutStore& gridLayoutStore();

} // namespace korvel::data
