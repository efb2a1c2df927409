#pragma once
// The document search's rules that need no window: the kinds chosen in the boxes,
// the list's statement with its bound values, the period as a half-open range, the
// commands each set of kinds allows, and the check of a multi-row selection.
#include "platform/db/Connection.h"
#include <QDate>
#include <QString>
#include <QStringList>

namespace korvel::documents {

// CF, CA, CC, CP, CV, FF, FA, FC, FV: the kinds in the order of their boxes.
const QStringList& Types_Recherche();

struct TRecherche_Criteres {
    QStringList Types; // kinds chosen (F_C + Op); any order, the fixed order is used
    int Code = 0;      // 0: every partner
    bool Periode = true;
    QDate D1, D2; // both days included
    bool SoldeTTC = false;
};

// F_C when every chosen kind is of one side (else empty); Op when one kind is chosen.
QString Cote_Des_Types(const QStringList& types);
QString Op_Des_Types(const QStringList& types);

struct TRecherche_Requete {
    QString sql;
    db::Params params;
};

// The list: documents of the chosen kinds, of the partner, dated from D1 (00:00)
// up to, not including, D2 + 1 day, so that a document at midnight belongs to
// exactly one of two adjacent periods. Without the period: every date.
// Undelivered first, then newest first.
TRecherche_Requete Requete_Liste(const TRecherche_Criteres& c);

// The kinds condition alone, with its values added to `params`.
QString Condition_Types(const QStringList& types, db::Params& params);

// The commands shown for the chosen kinds.
enum class TCommande {
    Regroupement,
    Grouper_Route,
    Imprimer_Rapide,
    Supprimer,
    Transfert,
    Modifier_Versement,
    Multi_Selection
};
bool Commande_Permise(TCommande c, const QStringList& types);

// The selection check: every selected kind must be the same and allowed. Empty
// message and the kind on success; the French message otherwise.
struct TSelection_Verdict {
    QString type;
    QString message;
    bool ok() const { return message.isEmpty(); }
};
TSelection_Verdict Verifier_Selection(const QStringList& typesSelectionnes, const QStringList& permis);

// The text looked up by the find-by-number dialog: year + "/" + number on at least five digits.
QString Num_Fact_Recherche(int annee, const QString& numero);

} // namespace korvel::documents
