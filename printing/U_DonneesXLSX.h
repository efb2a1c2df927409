#pragma once
// A one-sheet Excel workbook written by the program itself: the rows of a dataset
// for a list of columns, article photos placed in their cells, packed with the
// platform's ZIP writer. The captured data stay until the next capture, so one
// capture can be written several times.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace korvel::db {
class Dataset;
}

namespace korvel::printing {

enum class TAlignementXLSX { alDefaut, alGauche, alCentre, alDroite };
// The date, date-time and boolean formats write the field's value as a cell of that type.
enum class TFormatXLSX { fnDecimal, fnEntier, fnDate, fnDateHeure, fnBooleen };

struct TColonneXLSX {
    QString Titre;      // header text
    QString Champ;      // field name; empty gives an always-empty column
    int Largeur = 64;   // pixels
    bool Photo = false; // the field holds a picture
    TAlignementXLSX Alignement = TAlignementXLSX::alDefaut;
    TFormatXLSX Format = TFormatXLSX::fnDecimal; // for numeric, date and boolean fields
};
using TColonnesXLSX = QList<TColonneXLSX>;

TColonneXLSX Colonne_XLSX(const QString& Titre, const QString& Champ, int Largeur, bool Photo = false,
                          TAlignementXLSX Alignement = TAlignementXLSX::alDefaut,
                          TFormatXLSX Format = TFormatXLSX::fnDecimal);

// One picture placed in a cell.
struct TImageExportee {
    QByteArray Donnees; // bytes of the image file
    QString Extension;  // "jpeg" or "png"
    int Largeur = 0;    // pixels
    int Hauteur = 0;
    int Ligne = 0;   // 0-based sheet row (the header is row 0)
    int Colonne = 0; // 0-based column
};

class EExportXLSX : public std::runtime_error {
public:
    explicit EExportXLSX(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class TDonneesXLSX {
public:
    bool EstVide() const { return FNbLignes == 0; }
    // Replaces the captured data by the rows of `ADataSet` for these columns; the
    // dataset's current row is restored afterwards.
    void Capturer(db::Dataset* ADataSet, const TColonnesXLSX& AColonnes);
    // Writes the workbook; `ATitre` names the sheet, `AHauteurLigne` is the height
    // of every data row in pixels. The target is replaced only once complete.
    void Ecrire(const QString& ATitre, const QString& AFichier, int AHauteurLigne) const;

    int NbLignes() const { return FNbLignes; }
    int NbImages() const { return FNbImages; }
    const TColonnesXLSX& Colonnes() const { return FColonnes; }
    const TImageExportee& Image(int i) const { return FImages[i]; }
    QString Texte(int ligne, int colonne) const { return FTextes[ligne][colonne]; }
    bool Numerique(int colonne) const { return FNumerique[colonne]; }

private:
    void ajouterImage(TImageExportee&& image);

    TColonnesXLSX FColonnes;
    QList<QStringList> FTextes; // rows x columns
    QList<bool> FNumerique;     // per column: written as a number
    QList<TImageExportee> FImages;
    int FNbLignes = 0;
    int FNbImages = 0;
};

// The pieces of the workbook, reachable without a dataset.
namespace xlsx {

// Bijective base 26: 0 is "A", 25 "Z", 26 "AA".
QString Lettres_Colonne(int index);
// XML text in one pass; control characters other than tab, LF and CR become a blank.
QString Echapper(const QString& text);
// Index of the cell format of a column.
int Style_Cellule(const TColonneXLSX& colonne, bool numerique);
// A real as the sheet writes it: "." as separator, at most 15 significant digits.
QString Reel(double v);
// The number text of a numeric field's value; empty when it has none.
QString Nombre(const QVariant& v);

struct Placement {
    int x = 0, y = 0; // offsets in the cell, pixels
    int w = 0, h = 0; // drawn size, pixels
};
// A picture of w x h pixels centred in a cell of `largeur` x `hauteur` pixels,
// scaled down to leave 2 pixels on each side.
Placement Placer_Image(int w, int h, int largeur, int hauteur);
// The picture of a blob: JPEG and PNG keep their bytes and have their size read from
// their headers; other formats are decoded and re-encoded as PNG. None when it cannot
// be read or sized.
std::optional<TImageExportee> Lire_Image(const QByteArray& blob);

struct Contenu {
    const TColonnesXLSX* colonnes;
    const QList<QStringList>* textes;
    const QList<bool>* numerique;
    const QList<TImageExportee>* images;
    int nbLignes;
    int nbImages;
    int hauteurLigne;
};
QByteArray Partie_Types(bool images);
QByteArray Partie_Rels();
QByteArray Partie_Classeur(const QString& titre);
QByteArray Partie_Classeur_Rels();
QByteArray Partie_Styles();
QByteArray Partie_Feuille(const Contenu& c);
QByteArray Partie_Feuille_Rels();
QByteArray Partie_Dessin(const Contenu& c);
QByteArray Partie_Dessin_Rels(const Contenu& c);
QString Nom_Image(const TImageExportee& image, int numero);

} // namespace xlsx

} // namespace korvel::printing
