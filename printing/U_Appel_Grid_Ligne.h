#pragma once
// A supplier's price sheet shown in a plain grid, so that the user points at a cell and
// says which sheet columns hold the reference, designation, brand, price, quantity and
// OEM reference.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvel::printing {

class TF_Appel_Grid_Ligne : public QDialog {
    Q_OBJECT
public:
    explicit TF_Appel_Grid_Ligne(QWidget* parent = nullptr);

    QString Excel_Ext; // appended to ZOLI_DOC/R2
    QString Classeur() const;

    QTableWidget* StringGrid1;
    QLineEdit *Edit1, *Edit2;
    QLineEdit *REF, *DESIGNATION, *MARQUE, *PRIX_ACHAT, *QTE, *REf_OR;
    QPushButton *Sauvgarder, *Anuller, *Charger_File;
    QLabel* Erreur; // why the sheet could not be read

public slots:
    void Charger_FileClick();
    void StringGrid1Click(int ligne, int colonne);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildColonnes();
    void ajusterColonne(int c);
};

} // namespace korvel::printing
