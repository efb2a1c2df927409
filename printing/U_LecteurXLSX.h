#pragma once
// The first sheet of an Excel workbook read by the program itself (beside its writer):
// the workbook's parts taken from the ZIP with the platform's reader, shared and inline
// strings, numbers as the sheet holds them, every cell put at its own address.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korvel::printing {

class ELectureXLSX : public std::runtime_error {
public:
    explicit ELectureXLSX(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct TFeuilleXLSX {
    QList<QStringList> Lignes;                   // row r, column c: the cell (r + 1, c + 1), "" when empty
    int NbLignes = 0;                            // the last used row
    int NbColonnes = 0;                          // the last used column
    QString Texte(int ligne, int colonne) const; // 1-based; "" outside
};

// Throws ELectureXLSX with the reason shown to the user. A part larger than
// `partieMax` bytes once inflated is refused.
TFeuilleXLSX Lire_XLSX(const QString& fichier, qint64 partieMax = 64 * 1024 * 1024);

namespace xlsx {
// "B12" -> column 2 (1-based), row 12; false when it is no cell address.
bool Adresse(const QString& ref, int& colonne, int& ligne);
} // namespace xlsx

} // namespace korvel::printing
