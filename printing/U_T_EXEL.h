#pragma once
// Export of any grid, as displayed, to an .xlsx workbook through the workbook
// writer. The list screens create the form for the call and free it; it is never shown.
#include <QString>
#include <QWidget>

class QFileDialog;

namespace korvel::ui {
class Grid;
}

namespace korvel::printing {

// The grid's visible columns in their order, with their captions and widths, and
// every row it shows; numbers stay numbers, lookups and dates as shown, pictures
// in their cells. Errors of the writer propagate.
void Exporter_Grid_XLSX(ui::Grid* grid, const QString& titre, const QString& fichier);
// The chosen name with its extension set to ".xlsx" ("liste.xls" gives "liste.xlsx").
QString Nom_XLSX(const QString& fichier);

class TF_T_EXEL : public QWidget {
    Q_OBJECT
public:
    explicit TF_T_EXEL(QWidget* owner = nullptr);

    QFileDialog* SaveDialog1;

public slots:
    // In the self-test straight to captures/<AFileName>.xlsx; otherwise through the
    // save dialog, then offers to open the file.
    void sam_ExportGridToXLSX(const QString& AFileName, korvel::ui::Grid* d1);
};

} // namespace korvel::printing
