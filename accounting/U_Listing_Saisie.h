#pragma once
// What the two article listings' option panels share: a search box that writes in
// capitals as the user types, and the price label of a chosen client's category.
#include <QString>

class QLineEdit;

namespace korvel::db {
class Dataset;
}

namespace korvel::accounting {

void majusculesEnTapant(QLineEdit* e);
// The label of the price level of the client on row `row` of `clients` (its field
// Categorie), empty when it has none.
QString libellePrixClient(db::Dataset* clients, int row);

} // namespace korvel::accounting
