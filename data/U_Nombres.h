#pragma once
// Decimal places of amounts (2 or 4, a company setting) and amounts in French words.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QString>
#include <functional>

namespace korvel::data {

// The number of decimals in force: 2 at start, only ever 2 or 4.
int NbDecimales();
void setNbDecimales(int n);

// Reads Societe_Parametres.Nb_Decimales (2 on any error). Nothing is read without an
// open connection. Loading 4 starts the follow-up that converts every screen
// (TSuivi, once) and calls the handler set below.
void LoadDecimalPlaces(db::Connection* c1);
void SaveDecimalPlaces(db::Connection& c1, int n);
void setQuatreDecimalesHandler(std::function<void()> handler);

// With 4 decimals in force, ".00" becomes ".0000", "%2.2n" "%2.4n" and "%2.2f" "%2.4f",
// unless the format already shows four decimals.
QString AdjustFormatForDecimals(const QString& format);

// "vingt et un", "quatre-vingts", "deux cents millions"; "zéro" for 0.
QString IntegerToFrenchWords(quint64 n);
QString HundredsToFrenchWords(int n, bool plural);
QString TensToFrenchWords(int n, bool plural);

// "Douze Dinars, et 50 cts." for 12.5 and " Dinars". An integer part of 10^15 or more
// is refused: `refused` receives "Valeur incorrecte " and the result is empty.
QString AmountToFrenchWords(const Decimal& amount, const QString& currency,
                            const std::function<void(const QString&)>& refused = {});
QString AmountToFrenchWords(Money amount, const QString& currency,
                            const std::function<void(const QString&)>& refused = {});

} // namespace korvel::data
