#pragma once
// Loyalty cards: the routines the sale screens and the print path call, and the
// sale-side window that puts a card on an open sale and spends its points.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QString>

namespace korvel::report {
class Report;
}

namespace korvel::partners {

// The current user holds that task with valide = 1.
bool UserHasTask(db::Connection& c, const QString& user, const QString& task);
bool UserHasTask(const QString& task);

// False for a code of 0 or less; else the client holds an active card.
bool HasActiveLoyaltyCard(db::Connection& c, int code);
bool HasActiveLoyaltyCard(int code);

// Before a client invoice is validated: false (after telling the user) when its
// loyalty discount is above its total; with payInFull, a card holder's open invoice
// is paid in full.
bool CheckLoyaltyDiscount(db::Connection& c, int num, bool payInFull, QWidget* parent = nullptr);
bool CheckLoyaltyDiscount(int num, bool payInFull);

// The LIKE pattern of a search box: blanks become "%", "%" at both ends, and the
// user's own "%", "_" and "\" stand for themselves.
QString LoyaltySearchPattern(const QString& text);

// An amount as the loyalty texts show it ("#,##0.00", four decimals when the
// company works with four).
QString LoyaltyAmount(double v);

// Gives the client a card: the typed number (trimmed), or a new one when empty.
// False, after telling the user, when a card already holds that number.
bool AssignLoyaltyCard(db::Connection& c, int code, const QString& typed, const QString& user,
                       QString* given = nullptr, QWidget* parent = nullptr);

// The ticket's loyalty text for a client document, empty without an active card
// or with loyalty off.
QString LoyaltyTicketText(db::Connection& c, int code, int num, const QString& op);
// Adds the loyalty block "Fidelite_Solde" to a client ticket, once.
void LoyaltyTicketBalance(report::Report& r, db::Connection& c);
void LoyaltyTicketBalance(report::Report& r);

// The sale-side window, modal; true when the card or the points of the sale changed.
bool ShowLoyaltySale(int num, bool comptoir);

class TF_Fidelite_Vente : public QDialog {
    Q_OBJECT
public:
    TF_Fidelite_Vente(QWidget* owner, db::Connection& c, int num, bool comptoir, const QString& user);
    static TF_Fidelite_Vente* Creer(QWidget* owner, int num, bool comptoir);

    int FNum;
    bool FComptoir;
    bool FChange = false;
    bool FDroit = false;
    QLineEdit* E_Carte;
    QLineEdit* E_Points;
    QLabel* L_Client;
    QLabel* L_Solde;
    QLabel* L_Vente;
    QPushButton* B_Utiliser;
    QPushButton* B_Annuler;
    QPushButton* B_Retirer;
    QPushButton* B_Fermer;

public slots:
    void Afficher_Etat();
    void Affecter(const QString& carte);
    void Depenser(int points);
    void B_UtiliserClick();
    void B_AnnulerClick();
    void B_RetirerClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The state again once the window is translated: its labels are live texts.
    void showEvent(QShowEvent* e) override;

private:
    // Runs one statement; a server error is shown and the action stops.
    bool executer(const std::function<void()>& action);

    db::Connection& m_c;
    QString m_user;
};

} // namespace korvel::partners
