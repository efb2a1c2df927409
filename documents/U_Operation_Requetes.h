#pragma once
// The SQL texts of the document editor's datasets, kind by kind, and their links.
// Every value reaches the server as a bound ":Name" parameter; the texts hold no
// user input. Lot mode changes the lines texts (stock of the line's lot, returned
// and sold quantities per lot) and never the others; the return kinds' article
// lists always carry the lot of each earlier invoice line.
#include "documents/DocKind.h"
#include <QString>
#include <QStringList>

namespace korvel::documents {

// How a dataset follows another one of the editor.
struct TLienRequete {
    QString Maitre;        // "Operation", "Operation_Lig", "Article"; empty: no master
    QString ChampsMaitre;  // "F_C;Op;Num": the master's fields that give the parameters
    bool Detachee = false; // the kind detaches it: closed, opened by its handlers only
};

// One dataset of the editor in one kind.
struct TRequeteEditeur {
    QString Nom; // "Operation_Lig"
    QString SQL; // empty for the in-memory list of payment modes
    TLienRequete Lien;
};

namespace Requetes {

// Every dataset of the editor in the order of its design.
const QStringList& Noms();

// A dataset as a kind reads it (lot mode changes the lines texts only).
TRequeteEditeur Requete(TOpMode mode, const QString& nom, bool modeLots);
// Every dataset of a kind.
QList<TRequeteEditeur> Toutes(TOpMode mode, bool modeLots);

// The header with its partner's name and balances (parameters F_C1, Op1, Num1).
// The texts of CF, CA, FF and FA read "Operation as B1", which the show handler
// replaces with the header text with tax when SOLDE_TTC is set.
QString Operation(TOpMode mode);
// The lines of the document (parameters F_C, Op, Num and, where declared, Rapide1).
QString Operation_Lig(TOpMode mode, bool modeLots);
// The quick-entry pair of the client invoice's lines text.
QString Rapide(bool modeLots);
QString Non_Rapide(bool modeLots);
QString Fournisseur_Client(TOpMode mode);
// The list shown before the first search, and the search base given to TSmartSearch.
QString Article(TOpMode mode);
QString Q_Rech(TOpMode mode);
QString Article_OR(TOpMode mode);
QString Article_OR_C();
QString Article_Lot();
QString Ref_OB(TOpMode mode);
QString Photo();
QString Dernier_Visite();
QString Max_Prix();
QString Commande_Existe();
QString Article_Prix_Qte();
QString Qte_D();
QString Operation_Modification();
QString Produit_Qte_Inf();
QString Commande_Article();
QString Del_ZERO();
QString Del_Commande_FC();
QString Max_CF();
QString Max_FF();
QString Max_CP();
// Next yearly number of the client invoices ("F") or proformas ("P") of the year of
// Date_Op1, five digits; "00001" for a year that has none yet.
QString Num_Annee(const QString& op);
QString Facture_Route();
QString Sites_Recherche();

// The six payment modes of the in-memory list mode_reglement, in their order.
const QStringList& ModesReglement();

} // namespace Requetes

} // namespace korvel::documents
