#pragma once
// The built-in print of a statement's rows: a title line of texts, a header row,
// one framed row per record, the sum of one column in the summary and the page
// number at the foot. The report reads the dataset it is given under `nomDataset`.
#include <QList>
#include <QString>
#include <QVariant>

class QObject;

namespace korvel::db {
class Dataset;
}
namespace korvel::report {
class Report;
}

namespace korvel::accounting {

struct TColonneRapport {
    QString titre;
    QString expression; // "[LINE#]", or a field of the dataset ("Produit")
    double poids;
    bool montant = false;
};

struct TRapportListe {
    QString nom;        // the report's name ("R_Etat_Achats")
    QString nomDataset; // "B_Etat_Achats"
    QStringList titre;  // the texts of the title line, left to right
    QList<TColonneRapport> colonnes;
    QString libelleTotal; // "TOTAL HT"
    QString champTotal;   // the field summed
    QVariant total;       // that sum already computed (a footer's), shown as it stands
    QString format = QStringLiteral("### ### ### ###.00");
    double marges = 10;
};

report::Report* Construire_Rapport_Liste(const TRapportListe& def, db::Dataset* ds, QObject* owner);

} // namespace korvel::accounting
