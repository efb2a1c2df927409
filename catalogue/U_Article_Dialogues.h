#pragma once
// Two small dialogs of the article list, built in code: the count of barcode labels
// (with the price level and whether the price shows) and the document lines that
// keep an article from being deleted.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::catalogue {

// Caption " Nombres ": the count preset to the article's stock, the price level and
// "Afficher le Prix".
class TDlgEtiquette : public QDialog {
    Q_OBJECT
public:
    // `niveaux`: the levels in use, each with its label.
    TDlgEtiquette(QWidget* parent, int nombre, const QStringList& niveaux);
    QLineEdit* Nombre;
    QComboBox* Categorie;
    QCheckBox* Afficher_Prix;
    QPushButton* OK;
    QPushButton* Annuler;
    // "Prix_01".."Prix_10" of the chosen level.
    QString Champ_Prix() const;
};

// The lines of `lignes` (Operation1, Num, Qte), modal; Escape closes it.
class TF_Avont_Supprimer_Article : public QDialog {
    Q_OBJECT
public:
    TF_Avont_Supprimer_Article(QWidget* parent, db::Dataset* lignes);
    ui::Grid* Grid;
};

} // namespace korvel::catalogue
