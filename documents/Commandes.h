#pragma once
// The rules behind the editor's commands that need no widget: grouping equivalent
// articles under one reference, the search-site pages of a reference, deleting a
// whole document, registering a purchase invoice as a road invoice, moving a sale
// invoice into a missing yearly number; and the dialogs of other screens reached by
// their class name.
#include "documents/DocKind.h"
#include "platform/ui/ScreenTypes.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace korvel::documents {

// ---- Screens of other parts of the program ----

// The text shown when a command's screen is not part of the program yet.
QString MessageEcranAbsent(const QString& className);
// Whether a screen of that class exists; otherwise the user is told so.
bool EcranDisponible(const QString& className, QWidget* owner);
// A dialog of that class, finished (translation, decimals); nullptr once the user is
// told that it does not exist.
std::unique_ptr<QDialog> DialogueParNom(const QString& className, QWidget* owner);

// ---- Grouping of equivalent articles ----

struct TArticleGroupe {
    QString Ref, Ref_OR, Ref_OX;
};

struct TGroupement {
    QString refus;                  // the message that stops the grouping; empty when it applies
    QString tete;                   // the group head's reference
    QList<TArticleGroupe> articles; // the selected articles with their new references
};

// `Ref_OX` without the given references, as whole words and ignoring case: "_" reads
// as a blank and "-" is dropped first; the words left are joined by one blank.
QString RetirerReferences(const QString& Ref_OX, const QStringList& refs);
// The new references of the selected articles: the head is the last selected article
// whose Ref_OR is its own Ref; every article gets its Ref as Ref_OR.
TGroupement Grouper(const QList<TArticleGroupe>& selection);
// Writes the grouping in one transaction; with photos, every article gets the head's five.
void EcrireGroupement(db::Connection& c, const TGroupement& g, bool avecPhoto);

// ---- Search sites ----

inline constexpr const char* kMarqueReference = "REF_RECHERCHER";
// The page of a site's address template for a reference: every marker (case ignored)
// replaced by the trimmed reference, percent-encoded. Anything but an http or https
// address gives an invalid url, which is never opened.
QUrl PageRecherche(const QString& modele, const QString& ref);
// The public image search of a text.
QUrl PageRecherchePhoto(const QString& texte);
// What opens a web page (the system's browser; tests put their own).
std::function<void(const QUrl&)>& ouvrirPageWeb();

// ---- Deleting a document ----

// Deletes an unvalidated document none of whose lines is posted to stock, in one
// transaction; returns the refusal ("Produit Non Supprimer"), or empty when deleted, or
// "-" when there was nothing to do (validated meanwhile, or gone).
QString SupprimerBon(db::Connection& c, const QString& F_C, const QString& Op, int Num);

// ---- Road invoices and yearly numbers ----

// Registers a validated purchase invoice as a road invoice; returns the message to show
// ("Charger Numéro de Facture", "Facture Existe", "Facturation Terminer").
QString EnregistrerFactureRoute(db::Connection& c, int Num);
// The yearly numbers of client invoices missing in a year (below the largest one).
QList<int> NumerosManquants(db::Connection& c, int annee);
// Gives an unvalidated sale invoice a missing yearly number of its year, under the
// invoice number lock; returns the refusal, empty when done.
QString DeplacerNumeroFacture(db::Connection& c, int Num, int Num_Annee);
// "YYYY/00001"
QString NumFact(int annee, int numAnnee);

} // namespace korvel::documents
