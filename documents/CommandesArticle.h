#pragma once
// The article commands of the editor's and the counter's menus, for one reference: its
// last purchase, its supplier order, its documents, its card. An empty reference does
// nothing; a screen no layer registered says so.
#include <QString>

class QWidget;

namespace korvel::documents {

void DerniereEntreeArticle(QWidget* owner, const QString& ref);
void CommanderArticle(QWidget* owner, const QString& ref);
void HistoriqueArticle(QWidget* owner, const QString& ref);
// The article card, new (`nouveau`) or on `ref`.
void ModifierArticle(QWidget* owner, bool nouveau, const QString& ref);

} // namespace korvel::documents
