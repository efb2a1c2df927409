#pragma once
// Global article changes (TF_Changer_Article_Global), "Changer Article Global": rename
// a brand, family or class everywhere, remove brands from designations, give the
// equivalent articles their OEM article's designation, and set the brand, family,
// unit or class of the articles whose designation holds a text. Escape closes it.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

class QButtonGroup;

namespace korvel::catalogue {

class TF_Changer_Article_Global : public QDialog {
    Q_OBJECT
public:
    explicit TF_Changer_Article_Global(QWidget* parent = nullptr);

    QTabWidget* PageControl;
    QButtonGroup* Radion;
    QLineEdit* Old;
    QLineEdit* New;
    QPushButton* B_Remplacer;
    db::Dataset* Q;
    ui::Grid* G_Q;
    db::Dataset* Marque_Existe_Designation;
    ui::Grid* G_Marque_Existe_Designation;
    QPushButton* B_Supprimer;
    QPushButton* B_Reglage_Designation;
    QButtonGroup* Radion2;
    QLineEdit* Des;
    QLabel* L_M_F;
    QComboBox* MARQUE_FAMILLE;
    QPushButton* B_Changer;
    db::Dataset* Q1;
    ui::Grid* G_Q1;

public slots:
    void FormShow();
    void RadionClick();
    void OldChange();
    void RemplacerClick();
    void SupprimerClick();
    void Reglage_Designation_OriginalClick();
    void Radion2Click();
    void DesChange();
    void ChangerClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void construirePageRemplacer();
    void construirePageMarques();
    void construirePageReglage();
    void connecter();
    ui::Grid* grille(QWidget* parent, const QString& name, db::Dataset* d, bool unite);
    void ouvrir(db::Dataset* d);
};

} // namespace korvel::catalogue
