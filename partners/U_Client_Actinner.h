#pragma once
// The shareholders (TF_Client_Actinner): their profit percentage and their capital
// movements, at most one per shareholder and day; and the two small editing dialogs.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <functional>

namespace korvel::partners {

// A shareholder's name and percentage.
class TF_Client_Actinner_Modifier : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Client_Actinner_Modifier(QWidget* parent = nullptr);
    QLineEdit* NOM_PRENOM;
    QDoubleSpinBox* Taux;
    QPushButton* Valider;
    QPushButton* Annuler;
};

// A capital movement: its day, the capital brought in and the capital taken out.
class TF_Client_Actinner_Etat_Modifier : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Client_Actinner_Etat_Modifier(QWidget* parent = nullptr);
    QDateEdit* Date_Operation;
    QDoubleSpinBox* Entree;
    QDoubleSpinBox* Sortie;
    QPushButton* Valider;
    QPushButton* Annuler;
};

class TF_Client_Actinner : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Client_Actinner(QWidget* parent = nullptr);

    db::Dataset* Client_Actionnaire;
    db::Dataset* Client_Actionnaire_Etat;
    QTabWidget* PC;
    ui::Grid* G_Client;
    ui::Grid* G_Etat;
    QPushButton *B_Ajouter, *B_Modifier, *B_Supprimer;
    QPushButton *B_Ajouter_Etat, *B_Modifier_Etat, *B_Supprimer_Etat;
    QPushButton* Fermer;

    // Shows the dialog on the row being appended or edited; "Valider" posts. Tests
    // and the self-test replace the modal run.
    std::function<int(QDialog*)> executer;

public slots:
    void FormShow();
    void B_AjouterClick();
    void B_ModifierClick();
    void B_SupprimerClick();
    void B_Ajouter_EtatClick();
    void B_Modifier_EtatClick();
    void B_Supprimer_EtatClick();
    // The shareholders again, on the same shareholder and movement.
    void recharger();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    void buildClient(QWidget* page);
    void buildEtat(QWidget* page);
    void editerActionnaire();
    void editerMouvement();
    int lancer(QDialog* d);
    bool m_shown = false;
};

} // namespace korvel::partners
