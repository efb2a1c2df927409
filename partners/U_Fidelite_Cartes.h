#pragma once
// The loyalty cards window, its new-card, movements and settings dialogs, and the
// printed card.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::report {
class Report;
}

namespace korvel::partners {

// The printed card of the client, built in code; nothing when he has no card.
// Returns whether a card was found (filled into r).
bool BuildLoyaltyCard(db::Connection& c, int code, report::Report& r);
void PrintLoyaltyCard(int code);

class TF_Fidelite : public QDialog {
    Q_OBJECT
public:
    explicit TF_Fidelite(QWidget* parent = nullptr, db::Connection* c = nullptr);

    db::Dataset* Q;
    ui::Grid* V;
    QLineEdit* E_Recherche;
    QPushButton* B_Nouvelle;
    QPushButton* B_Imprimer;
    QPushButton* B_Mouvements;
    QPushButton* B_Activer;
    QPushButton* B_Reglages;

    int codeCourant() const; // the focused card's client, 0 when none

public slots:
    void Actualiser(int code = 0);
    void Voir_Mouvements();
    void B_NouvelleClick();
    void B_ImprimerClick();
    void B_ActiverClick();
    void B_ReglagesClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    db::Connection& m_c;
    int m_cible = 0;
};

// The new-card dialog: a client chosen in the list, a number typed or left empty.
class TChoix_Client : public QDialog {
    Q_OBJECT
public:
    TChoix_Client(QWidget* parent, db::Connection& c);

    db::Dataset* Q;
    ui::Grid* V;
    QLineEdit* E_Nom;
    QLineEdit* E_Carte;
    QPushButton* B_Creer;
    QPushButton* B_Fermer;
    int Code = 0; // the client that got the card

public slots:
    void Chercher();
    void B_CreerClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    db::Connection& m_c;
};

// "Réglages de la fidélité".
class TFidelite_Reglages : public QDialog {
    Q_OBJECT
public:
    TFidelite_Reglages(QWidget* parent, db::Connection& c);

    QCheckBox* E_Actif;
    QLineEdit* E_Taux;
    QLineEdit* E_Valeur;
    QLineEdit* E_Min;
    QLineEdit* E_Validite;
    QPushButton* B_Enregistrer;
    QPushButton* B_Annuler;

public slots:
    void B_EnregistrerClick();

private:
    db::Connection& m_c;
    double m_taux = 0;
};

} // namespace korvel::partners
