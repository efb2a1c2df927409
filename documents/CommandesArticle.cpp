#include "documents/CommandesArticle.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "documents/Commandes.h"
#include "platform/ui/MessageBox.h"
#include <QDialog>
#include <memory>

namespace korvel::documents {

void DerniereEntreeArticle(QWidget* owner, const QString& ref) {
    if (ref.isEmpty()) return;
    std::unique_ptr<QDialog> d = DialogueParNom(QStringLiteral("TF_Derniere_Entree"), owner);
    if (!d) return;
    d->setProperty("Ref1", ref);
    d->exec();
}

void CommanderArticle(QWidget* owner, const QString& ref) {
    if (ref.isEmpty() || !EcranDisponible(QStringLiteral("TF_Commande_Fournisseur_Existe"), owner)) return;
    data::Data1->Commander_Qte(ref, QString(), true);
}

void HistoriqueArticle(QWidget* owner, const QString& ref) {
    if (ref.isEmpty() || !EcranDisponible(QStringLiteral("TF_Article_Operation"), owner)) return;
    data::Data1->Article_Operation(ref, false);
}

void ModifierArticle(QWidget* owner, bool nouveau, const QString& ref) {
    if (!data::navigation().ajouterModifierArticle) {
        ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TF_Article")), owner);
        return;
    }
    data::Data1->Ajouter_Modifier_Article(nouveau, ref);
}

} // namespace korvel::documents
