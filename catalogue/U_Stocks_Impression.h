#pragma once
// The printed stock lists: a list report styled for its own name, put to A5 when the
// company prints so, prepared and shown in preview.
#include <QString>

class QWidget;

namespace korvel::db {
class Dataset;
}

namespace korvel::catalogue {

// Prints the rows of `lignes` with the report `xml` (named `nom`, reading the dataset
// `dataset`): its memo "Date" takes the server's date and time. The grids of `lignes`
// stay still while the report reads it; its current row is kept.
void Imprimer_Liste(const QString& xml, const QString& nom, const QString& dataset, db::Dataset& lignes,
                    QWidget* parent);

} // namespace korvel::catalogue
