#pragma once
// Price levels, purchase-price methods, document totals with VAT and stamp duty,
// and the VAT of documents priced per lot. TData1 forwards to these functions with
// its settings row and its connection C1, so that every screen computes the same figures.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QDateTime>
#include <QString>
#include <array>

namespace korvel::db {
class Dataset;
}

namespace korvel::data {

// The ten sale-price levels of an article, level 1 first.
using TPrixVente = std::array<Money, 10>;

struct TLotFacture {
    Money HT, TVA, T9, T19;
    bool TTC = false; // the lot prices include VAT
    QString Taux;     // "TVA 9% + 19%"
};

// Totals of a document as TTC gives them.
struct TTotauxTTC {
    Money HT, Remise1, TVA, TIMBRE1, TTC;
};

// "%.2d".
QString Format_Deux_Chiffres(int i);

// The purchase-price method ("Dernier Prix", "Prix Moyen", "Lot") of Societe_Parametres.
bool Mode_Lots(const QString& methode);
QString Libelle_Valorisation(const QString& methode);
QString Nom_Methode(const QString& methode);
QString Prix_Info_Utilise(const QString& methode);

// Nombre_Prix kept within 1..10.
int Prix_Utilises(int nombrePrix);
int Prix_Utilises(const db::Dataset& parametres);
// The label of level i from the settings row: the trimmed Libelle_Prix_ii, else "Prix_ii".
QString Libelle_Prix(const db::Dataset& parametres, int i);
QString Libelle_Prix(const QString& libelle, int i);
// The level a partner's category names ("Prix_03", " prix_3 "), 0 when none.
int Num_Prix(const QString& categorie);
// The money values of APrefixe + "01".."10" of the current row; 0 for a missing or null field.
TPrixVente Prix_De(const db::Dataset& ds, const QString& prefixe);

long double Get_Golden_Ratio_Derect();
long double Get_Golden_Ratio();
// The n-th Fibonacci number (0, 1, 1, 2...); 0 for n <= 0.
qint64 Get_Fibonacci(int n);

// Stamp duty on a cash payment from 1 January 2025.
Money Droit_Timbre(Money montant);
// The stamp of a base (net + VAT) paid by `mode` on `date`, as the client computes it.
Money Timbre(Money base, const QString& mode, const QDate& date);
// Totals of a document: HT, discount, VAT at the company rate, stamp and TTC.
// Throws std::overflow_error when a total lies past what an amount can hold.
TTotauxTTC TTC(Money netAPayer, Money remise, Money taxeTva, const QString& modeReglement,
               const QDateTime& dateOp);

// The VAT breakdown of a document whose lines carry lot prices; false when the
// document lies outside the lot periods (then L is cleared).
bool Lot_Facture(db::Connection& c1, const QString& f_c, const QString& op, int num, Money remise,
                 TLotFacture& L, bool tvaArticle = false);
// Totals from Lot_Facture; false (outputs unchanged) when it gives nothing.
bool TTC_Lot(db::Connection& c1, const QString& f_c, const QString& op, int num, Money remise,
             const QString& mode, const QDateTime& date, TTotauxTTC& out);

// The derived table B1 of document headers with VAT, stamp and net to pay.
QString Operation_TTC_Design();
// The text TData1 keeps in Operation_TTC: the design text, or, in lot mode or once
// the method has ever changed, the same with the server's VAT of lot-priced documents.
QString Appliquer_TTC_Lot(db::Connection& c1, const QString& methode);

// In lot mode with lot sale prices, the levels of the lot that leaves stock first
// replace those of P, and Vente takes the level of the category.
void Appliquer_Prix_Lot(db::Connection& c1, const QString& methode, bool prixVenteParLot, const QString& ref,
                        const QString& categorie, TPrixVente& P, Money& Vente);

// The query text of a grid widened with the two informative purchase prices;
// an empty string when the text cannot be widened (unchanged when it has them).
QString Prix_Info_Elargir(const QString& sql);

} // namespace korvel::data
