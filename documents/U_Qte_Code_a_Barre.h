#pragma once
// How many barcode labels to print, and whether they show a price and of which level.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::documents {

class TF_Qte_Code_a_Barre : public QDialog {
    Q_OBJECT
public:
    explicit TF_Qte_Code_a_Barre(QWidget* parent = nullptr);

    QLineEdit* Qte;
    QCheckBox* Affiche_Prix;
    QComboBox* Categorie1;
    QPushButton* OK;
    QPushButton* Annuler;
    db::Dataset* Categorie; // in memory: Categorie ("Prix_01"...), Libelle

    // The levels in use and their labels; without the data module, what the caller gives.
    void setNiveaux(int prixUtilises, const QStringList& libelles);
    // The chosen category ("Prix_03").
    QString categorie() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void remplir();
    int m_niveaux = 0;
    QStringList m_libelles;
};

} // namespace korvel::documents
