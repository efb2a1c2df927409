#pragma once
// "Recherche Client" / "Recherche Fournisseur": picks a partner of side F_C that has
// no counterpart yet. The partners are read without waiting; on OK the list query
// stands on the chosen partner.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::partners {

class TF_Recherche_Fournisseur_Client : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Recherche_Fournisseur_Client(QWidget* parent = nullptr);

    QString F_C = QStringLiteral("C");
    db::Dataset* Fournisseur_Client; // parameter F_C2; columns Code, Nom, Code_Nom
    QLabel* Titre;
    QComboBox* Nom1;
    QPushButton* OK;
    QPushButton* Annuler;

    // The partners' text offered in the name box: code, two blanks, name.
    static QString SqlListe();

public slots:
    void FormShow();
    void OKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The name box from the partners read.
    void remplir();
};

} // namespace korvel::partners
