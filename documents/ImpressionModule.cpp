#include "documents/ImpressionModule.h"
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "documents/Commandes.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include <QAbstractButton>
#include <QDialog>
#include <memory>

namespace korvel::documents {

data::IData_Imprission& ModuleImpression() {
    data::Creer_Module_Impression();
    data::IData_Imprission* m = data::Data_Imprission_Lien();
    if (!m) throw db::DbError(QStringLiteral("Module d'impression absent"));
    return *m;
}

void ImprimerProcedure(data::IData_Imprission& m, const QString& procedure) {
    if (!m.Imprimer(procedure))
        throw db::DbError(QStringLiteral("Procédure d'impression inconnue : ") + procedure);
}

TEnteteImpression::TEnteteImpression(data::IData_Imprission& m) : m_m(m) {
    m_m.Operation()->Open();
    m_m.Operation_Lig()->Open();
}

TEnteteImpression::~TEnteteImpression() {
    m_m.Operation()->Close();
    m_m.Operation_Lig()->Close();
}

void ImprimerTicket(QWidget* owner, const QString& F_C, const QString& Op, int Num,
                    const std::function<void()>& avantChoix) {
    data::IData_Imprission& m = ModuleImpression();
    m.Operation()->Close();
    m.Operation_Lig()->Close();
    m.Preparer_Operation(F_C, Op, Num);
    std::unique_ptr<QDialog> dlg = DialogueParNom(QStringLiteral("TF_Ticket"), owner);
    if (!dlg) return;
    TEnteteImpression ouvert(m);
    if (avantChoix) avantChoix();
    if (dlg->exec() != QDialog::Accepted) return;
    QObject* ss = dlg->findChild<QObject*>(QStringLiteral("ss"));
    const int choix = ss ? ss->property("ItemIndex").toInt() : 0;
    m.Imprission_save_Store(QStringLiteral("Store"),
                            choix == 1 ? QStringLiteral("R_Ticket_N") : QStringLiteral("R_Ticket_S"));
    QObject* d = dlg->findChild<QObject*>(QStringLiteral("Imprimer_Direct"));
    auto* b = qobject_cast<QAbstractButton*>(d);
    const bool direct = b ? b->isChecked() : d && d->property("checked").toBool();
    data::Data1->Imprimer_model_ALL(*m.R(), direct, QStringLiteral("Ticket"));
}

Money MontantImpression(db::Dataset* ds, const char* field) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    db::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsMoney() : Money();
}

} // namespace korvel::documents
