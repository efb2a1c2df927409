#pragma once
// The sales frequency: the quantity sold of each article in a calendar month of every
// year (or over all time), divided by the number of distinct document dates of that
// month, with its stock, what clients have on order and, for the month, what to
// reorder; the margin per article over a period; the sales per family.
#include "platform/db/QueryPart.h"
#include <QDate>
#include <QStringList>

namespace korvel::accounting {

class TFrequance_Vente_Requetes {
public:
    // "Janvier".."Décembre", and the days each counts (February 29).
    static const QStringList& Mois();
    static int Nombre_Jour(int mois);
    // The words of the search over the article's texts: the first begins them unless
    // the search begins with a separator, the others occur anywhere; a text with an
    // empty column matches nothing. Parameters "fw1", "fw2"...
    static db::QueryPart Condition(const QString& recherche);
    // `mois` 1..12, or 0 for all time; `top` rows at most for a month.
    // `resume` false reads every line and document instead of the kept sums (to compare them).
    static db::QueryPart Frequence(int mois, const QString& recherche, qint64 top, bool resume = true);
    // All time's rows unsorted, for the grid that reads them a page at a time in the
    // order of Cles(): Frequence's fields, then Ordre (the frequency negated) and Cle
    // (the reference's lower case). Pied_Tous: the same rows with the article's
    // columns and the keys only, what the footer counts.
    static db::QueryPart Lignes_Tous(const QString& recherche, bool resume = true);
    static db::QueryPart Pied_Tous(const QString& recherche, bool resume = true);
    static QString Cles();
    static db::QueryPart Par_Famille();
    // [D1 at midnight, the day after D2 at midnight); a margin of 0 is left out.
    static db::QueryPart Benefice_Ref(const QDate& d1, const QDate& d2, bool resume = true);
    // Its rows unsorted, for the paged grid (order Cles(): Ordre, the margin negated, Cle).
    static db::QueryPart Lignes_Benefice(const QDate& d1, const QDate& d2, bool resume = true);
};

} // namespace korvel::accounting
