#include "catalogue/U_Commande_Fournisseur_Existe.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"

#include <QLabel>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

QString TF_Commande_Fournisseur_Existe::SqlTable_Commande() {
    return QStringLiteral(
        "SELECT L.Num, O.Code, F.Nom AS Fournisseur, L.Qte, L.Ref, A.Designation "
        "FROM Operation_Lig L JOIN Operation O ON O.F_C = L.F_C AND O.Op = L.Op AND O.Num = L.Num "
        "JOIN Article A ON A.Ref = L.Ref "
        "LEFT JOIN Fournisseur_Client F ON F.F_C = 'F' AND F.Code = O.Code "
        "WHERE L.F_C = 'F' AND L.Op = 'C' AND L.Ref = :Ref1 ORDER BY L.Num");
}

TF_Commande_Fournisseur_Existe::TF_Commande_Fournisseur_Existe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Commande_Fournisseur_Existe"));
    setWindowTitle(QStringLiteral("Commandes Fournisseur"));
    resize(520, 320);
    m_table = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    m_table->setObjectName(QStringLiteral("Table_Commande"));
    m_table->setSQL(SqlTable_Commande());
    auto* v = new QVBoxLayout(this);
    Ref = new QLabel(this);
    Ref->setObjectName(QStringLiteral("Ref"));
    Designation = new QLabel(this);
    Designation->setObjectName(QStringLiteral("Designation"));
    QFont gras = Ref->font();
    gras.setBold(true);
    Ref->setFont(gras);
    v->addWidget(Ref);
    v->addWidget(Designation);
    G_Table_Commande = new ui::Grid(this, QStringLiteral("G_Table_Commande"));
    const std::pair<const char*, const char*> colonnes[] = {
        {"Num", "N° Commande"}, {"Fournisseur", "Fournisseur"}, {"Qte", "Qte"}};
    for (const auto& [champ, titre] : colonnes) {
        ui::GridColumn* c =
            G_Table_Commande->addColumn(QStringLiteral("Table_Commande") + QLatin1String(champ),
                                        QLatin1String(champ), QString::fromUtf8(titre));
        c->setReadOnly(true);
    }
    G_Table_Commande->setRowSelect(true);
    G_Table_Commande->setDataset(m_table);
    v->addWidget(G_Table_Commande, 1);
    connect(G_Table_Commande->view(), &QTableView::doubleClicked, this, [this] {
        if (m_table->Active() && !m_table->IsEmpty()) accept();
    });
}

void TF_Commande_Fournisseur_Existe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || !m_table->Active() || m_table->IsEmpty()) return;
    Ref->setText(m_table->FieldByName(QStringLiteral("Ref"))->AsString());
    Designation->setText(m_table->FieldByName(QStringLiteral("Designation"))->AsString());
}

} // namespace korvel::catalogue
