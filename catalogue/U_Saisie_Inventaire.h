#pragma once
// The count of one article or lot (TF_Saisie_Inventaire), modal, created by the
// inventory screen for its focused row. "Valider" records the count; the price
// editors write only what the user's rights allow.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QPointer>

namespace korvel::catalogue {

class TF_Liste_Inventaire;

class TF_Saisie_Inventaire : public QDialog {
    Q_OBJECT
public:
    explicit TF_Saisie_Inventaire(QWidget* parent = nullptr);

    QPointer<TF_Liste_Inventaire> Owner_Liste;

    QFrame* Panel;
    QLabel* Ref;
    QLabel* Designation;
    QLabel* Rayon;
    QLineEdit* Qte_Stock;
    QCheckBox* Bloque;
    QCheckBox* Edite;
    QLineEdit* Qte;
    QFrame* Panel_Prix;
    QLineEdit* Prix_Achat;
    QLineEdit* Prix[10];
    QLabel* L_Prix[10];
    QPushButton* Valider;
    QPushButton* Modifier;
    QPushButton* Fermer;

    // Fills the dialog from the owner's focused row (Edite, Qte, caption, prices).
    void Preparer();

public slots:
    void ValiderClick();
    void ModifierClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildEntete();
    void buildPrix(int niveaux);
    void buildBas();
    // The price editors' values as loaded, to write only what was changed.
    QString m_prixAchat0;
    QString m_prix0[10];
};

} // namespace korvel::catalogue
