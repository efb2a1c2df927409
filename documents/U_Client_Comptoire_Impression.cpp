// Printing the counter's sale: the print dialog's choices of a client invoice and the ticket.
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "documents/Commandes.h"
#include "documents/ImpressionChoix.h"
#include "documents/ImpressionModule.h"
#include "documents/U_Client_Comptoire.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include <QAbstractButton>
#include <QDialog>

namespace korvel::documents {

// ---- Printing ----

void TF_Client_Comptoire::B_Imprimer_CFClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    data::IData_Imprission& m = ModuleImpression();
    m.Preparer_Operation(F_C, Op, Num);
    std::unique_ptr<QDialog> dlg = DialogueParNom(QStringLiteral("TF_Imprimer"), this);
    if (!dlg) return;
    QObject* ss = dlg->findChild<QObject*>(QStringLiteral("ss"));
    if (!ss) throw db::DbError(QStringLiteral("TF_Imprimer sans choix"));
    QStringList items = {
        QStringLiteral("BL"),         QStringLiteral("BL Sans Solde"), QStringLiteral("BL Son Ref"),
        QStringLiteral("Déstockage"), QStringLiteral("Facture Route"), QStringLiteral("Bon de Commande"),
        QStringLiteral("Facture")};
    ss->setProperty("Items", items);
    if (m_modeLots) QMetaObject::invokeMethod(dlg.get(), "Ajouter_Facture_Speciale");
    TEnteteImpression ouvert(m);
    if (dlg->exec() != QDialog::Accepted) return;
    const int i = ss->property("ItemIndex").toInt();
    const QList<TChoixImpression> choix = ChoixImpression(omCF);
    const TChoixImpression c = i >= 0 && i < choix.size() ? choix.at(i) : ChoixFactureSpeciale();
    if (c.action == TActionImpression::BL_Credit) {
        const Money max = MontantImpression(m.Fournisseur_Client(), "Solde_Max");
        if (SoldeMaxDepasse(max, MontantImpression(m.Operation(), "Nouveau_Solde"))) {
            ui::ShowMessage(MessageSoldeMax(max), this);
            return;
        }
    }
    ImprimerProcedure(m, c.procedure);
}

void TF_Client_Comptoire::B_TicketClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    ImprimerTicket(this, F_C, Op, Num, [this] {
        if (Fournisseur_Client->Active()) Fournisseur_Client->Refresh();
    });
}

} // namespace korvel::documents
