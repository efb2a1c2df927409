#pragma once
// The accounting dashboard: a main-window tab that holds the nine statements (the four
// journals, sales, stock, stock balance, clients 104 and the general accounting) as
// tabs under one shared period. A statement's form is created on the first view of
// its tab and computed again only when the period changed or on "OK"; a tab is
// offered only to a user whose ribbon button of that statement is enabled.
#include "accounting/U_Compta_Types.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>
#include <array>
#include <functional>

namespace korvel::accounting {

class TDateBox;

class TF_Comptabilite : public QWidget, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Comptabilite(QWidget* parent = nullptr);

    // Opens the dashboard as the main-window tab "Comptabilité" on that statement.
    static void Ouvrir(TComptaTab T);
    // The ribbon button of each statement, and whether it is enabled for the user
    // (by default read from the main window; without one, every statement is offered).
    static QString BoutonDe(TComptaTab T);
    static std::function<bool(const QString& bouton)>& boutonActif();
    static void setPendingTab(TComptaTab T);

    void Montrer(TComptaTab T);

    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    QPushButton* B_PDF;
    QPushButton* B_Excel;
    QLabel* L_Titre;
    QTabWidget* secPC;

    bool FReady = false;
    std::array<QWidget*, NbComptaTabs> FForms{};
    std::array<QString, NbComptaTabs> FLoaded;
    QWidget* Sheet(TComptaTab T) const { return m_sheets[int(T)]; }
    // The statement shown on the active tab, nullptr when none.
    QWidget* FormeActive() const;
    bool TabOffert(TComptaTab T) const;
    QString PeriodKey() const;

public slots:
    void FormShow();
    void ValiderClick();
    void B_PDFClick();
    void B_ExcelClick();
    void secPCChange();

protected:
    void showEvent(class QShowEvent* e) override;

private:
    void creerForme(TComptaTab T);
    void calculer(TComptaTab T);
    void appliquerLook(QWidget* form);
    void ajusterColonnes(QWidget* form);
    void ouvrirLigne(ui::Grid* g);
    int tabIndex(TComptaTab T) const;
    std::array<QWidget*, NbComptaTabs> m_sheets{};
    bool m_shown = false;
    static TComptaTab s_pending;
};

} // namespace korvel::accounting
