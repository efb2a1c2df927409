#pragma once
// The article commands of the editor's and the counter's menus, for one reference: its
// last purchase, its supplier order, its documents, its card. An empty reference does
// nothing; a screen no layer registered says so.
#include "platform/ui/ScreenTypes.h"
#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>

namespace korvel::documents {

// The three commands a list of articles offers on its rows, under their names and keys:
// order it (Ctrl+Z), its history (F10), its last purchase (Ctrl+E). `action(name, text,
// key)` makes one where the screen shows them (its menu, its grid), in that order.
template <class MakeAction> std::tuple<QAction*, QAction*, QAction*> CommandesArticle(MakeAction action) {
    QAction* commander =
        action(QStringLiteral("Commander"), QStringLiteral("Commander"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* historique = action(QStringLiteral("Historique_Article"), QStringLiteral("Historique Article"),
                                 QKeySequence(Qt::Key_F10));
    QAction* derniere = action(QStringLiteral("Derniere_Entree"), QStringLiteral("Dernière Entrée"),
                               QKeySequence(Qt::CTRL | Qt::Key_E));
    return {commander, historique, derniere};
}

void DerniereEntreeArticle(QWidget* owner, const QString& ref);
void CommanderArticle(QWidget* owner, const QString& ref);
void HistoriqueArticle(QWidget* owner, const QString& ref);
// The article card, new (`nouveau`) or on `ref`.
void ModifierArticle(QWidget* owner, bool nouveau, const QString& ref);

// A shared side window of the main window by its component name; created through the
// factory the first time when `creer` and its class exists.
QWidget* FenetreLaterale(const QString& name, const QString& className, bool creer);
// Binds a side window to the rows it follows, and its quantity field.
void LierFenetre(QWidget* w, db::Dataset* ds, const QString& champQte = {});
// The article card side window, shown on the current row of `ds`.
void MontrerInfoArticle(QWidget* owner, db::Dataset* ds);
// The grid's rows exported to a workbook named `nom`.
void ExporterGrille(QWidget* owner, ui::Grid* g, const QString& nom);

// The search sites saved in `sites`, one item of `menu` each (read again by the screen
// before); `choisi` takes the caption of the item chosen.
void RemplirSites(QMenu* menu, db::Dataset* sites, QObject* contexte,
                  const std::function<void(const QString& caption)>& choisi);
// The pages of the site captioned `caption` for the references `refs` (the empty ones
// left out), opened once the menu is gone.
void OuvrirSite(db::Dataset* sites, const QString& caption, const QStringList& refs, QObject* contexte);

} // namespace korvel::documents
