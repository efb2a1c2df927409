#pragma once
// One document line (Operation_Lig) as the editor's rules see it: the stored
// columns, null where the column may be null, and the read-only columns that the
// lines query computes. The document session converts its rows to and from it.
#include "platform/core/Money.h"
#include <QDate>
#include <QString>
#include <QVariantHash>
#include <array>
#include <functional>
#include <optional>

namespace korvel::documents {

using OptMoney = std::optional<Money>;
using PriceLevels = std::array<OptMoney, 10>; // Prix_01 .. Prix_10, or Marge_01 .. Marge_10

// Expiry of a line without lot.
QDate NoLotExpiry(); // 3000-01-01
// The lot of purchase lines without a chosen lot in lot mode.
inline const QString NoLotNumber = QStringLiteral("_");

struct DocLine {
    // Key (with N_Lot, Peremp, Prix_Achat, Taxe_tva).
    QString F_C, Op;
    int Num = 0;
    int Num_Achat_Vente = -1;
    // A line that holds only the document's key (the header a new line takes its key from).
    static DocLine entete(const QString& F_C, const QString& Op, int Num) {
        DocLine l;
        l.F_C = F_C;
        l.Op = Op;
        l.Num = Num;
        return l;
    }
    QString Ref;
    std::optional<QString> N_Lot;
    std::optional<QDate> Peremp;
    OptMoney Taxe_tva;
    OptMoney Prix_Achat;
    // Stored values.
    OptMoney Qte;
    OptMoney Prix_Vente;
    PriceLevels Prix{};
    PriceLevels Marge{};
    QString Rayon;
    int Stocker = 0;
    OptMoney Prix_Achat_AV_R, Remise_Achat, Remise_Vente;
    // Computed by the database or the lines query (read-only).
    OptMoney Total_Achat, Total_Vente;
    OptMoney Qte_Stock, Qte_Stock_Lot, Qte_Non_Valide, Qte_Min, Qte_Vente_Max, Qte_Retour, Qte_Vente,
        Qte_Achat, Prix_Stock;
    int Prix_Fixe = 0;
    QString Designation;

    Money qte() const { return Qte.value_or(Money()); }
    Money prixAchat() const { return Prix_Achat.value_or(Money()); }
    Money prixVente() const { return Prix_Vente.value_or(Money()); }

    // Column name -> value (nulls as invalid QVariant, money as Money, dates as QDate).
    QVariantHash toFields() const;
    // From column values; names are matched without regard to case, missing ones stay null.
    static DocLine fromFields(const QVariantHash& fields);
    // From a lookup of a column's value by its lower-case name (invalid when missing).
    static DocLine fromLookup(const std::function<QVariant(const QString&)>& value);

    bool operator==(const DocLine&) const = default;
};

// Name of price level i (1..10): "Prix_01"; of margin i: "Marge_01".
QString PrixField(int i);
QString MargeField(int i);

} // namespace korvel::documents
