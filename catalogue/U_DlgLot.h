#pragma once
// "Modifier le lot": the dialog of the article list's lot grid, built in code. It
// shows one lot's number, expiry, VAT, cost and quantity, and its own sale prices
// when prices are kept per lot; OK writes them through the lot procedures.
#include "catalogue/U_Lot_Prix.h"
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"
#include <QDate>
#include <QDialog>
#include <array>
#include <optional>

namespace korvel::catalogue {

class TDlgLot : public QDialog {
    Q_OBJECT
public:
    // ALots is the lot dataset on the lot's row: its price fields give the price rows.
    static TDlgLot* CreerDlg(QWidget* AOwner, const QString& ALot, const QDate& APeremp, Money ATVA,
                             Money APrix, Money AQte, bool APrixVisible, const db::Dataset* ALots);

    QLineEdit* E_Lot;
    QDateEdit* E_Peremp;
    QLineEdit* E_TVA;
    QLineEdit* E_Prix;
    QLineEdit* E_Qte;
    std::array<QLineEdit*, 10> E_Vente{}; // null for a level without a row
    QPushButton* B_Valider;
    QPushButton* B_Annuler;

    // What the dialog holds, as the lot procedures take it.
    QString Lot() const;
    QDate Peremption() const;
    Money TVA() const;
    Money Prix() const;
    Money Qte() const;
    // -1 (keep), none (the lot follows the article) or the typed price, for level i (1..10).
    std::optional<Money> Vente(int i) const;
    bool Ventes_Changees() const;
    std::array<std::optional<Money>, 10> Ventes() const;

    static QDate sansPeremption() { return QDate(3000, 1, 1); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit TDlgLot(QWidget* parent);
    std::array<Money, 10> m_ventesLues{};
};

// Runs the dialog on the lot dataset's current row and writes what OK gives, in one
// transaction; then the lots and the article are read again. False when cancelled.
bool ModifierLot(QWidget* owner, db::Dataset* lots, db::Dataset* article);

} // namespace korvel::catalogue
