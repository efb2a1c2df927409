#pragma once
// The movements of one cash account over a period (TFicheMouvements), with a running
// balance, totals, printing and Excel export; OpenAccountMovements opens it modally.
// HookAccountsGrid makes a double click on an account of a list open its movements.
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <functional>

namespace korvel::report {
class Report;
}

namespace korvel::accounting {

// The queries and texts of the window without it.
class TMouvements_Compte {
public:
    // Date_Op, Origine, Piece, De, Vers, Mode, Entree, Sortie, Solde of the account
    // (parameters Compte, Compte_Solde, Du, Au_Suivant: the day after the last day). The
    // running balance counts every movement before the period from the opening balance.
    static QString SqlMouvements();
    // Parameters for the account and the two days.
    static void Parametrer(db::Dataset& q, const QString& compte, const QDate& du, const QDate& au);
    // The opening balance plus every movement, whatever the period (parameters A, B).
    static QString SqlSoldeActuel();
    static QString TexteTotaux(const QString& compte, Money entrees, Money sorties, Money soldeActuel);
    // Empty and "STOCKS" have no movements window.
    static bool AMouvements(const QString& compte);
};

class TFicheMouvements : public QDialog {
    Q_OBJECT
public:
    // Ouvrir: the window of an account, given by name.
    explicit TFicheMouvements(const QString& compte, QWidget* parent = nullptr);
    ~TFicheMouvements() override;

    QString FCompte;
    db::Dataset* Q;
    db::Dataset* Q_Solde;
    QDateEdit* D1;
    QDateEdit* D2;
    ui::Grid* Grille;
    QLabel* LTotaux;
    QPushButton* B_Afficher;
    QPushButton* B_Imprimer;
    QPushButton* B_Excel;

    // Excel: the proposed file name; a test sets where the file goes.
    QString fichierExcel;

public slots:
    void AfficherClick();
    void ImprimerClick();
    void ExcelClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void majTotaux();
    void connecterListes();
    int m_relectures = 0;
};

// Opens the movements of an account modally (nothing for an empty name or "STOCKS").
void OpenAccountMovements(const QString& compte);

// The movements of an account between two days as a report owned by `owner`.
report::Report* Construire_Rapport_Mouvements(const QString& compte, QObject* owner, const QDate& du,
                                              const QDate& au);

// A double click on an account of the form's lists bound to `query` (field COMPTE)
// opens its movements.
class TBranchement : public QObject {
    Q_OBJECT
public:
    TBranchement(QWidget* form, db::Dataset* query);
    QPointer<db::Dataset> FQuery;
    // What the double click runs (OpenAccountMovements unless a test says otherwise).
    static std::function<void(const QString&)>& ouvrir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
void HookAccountsGrid(QWidget* form, db::Dataset* query);

} // namespace korvel::accounting
