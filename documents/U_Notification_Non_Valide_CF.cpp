#include "documents/U_Notification_Non_Valide_CF.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace korvel::documents {

TF_Notification_Non_Valide_CF::TF_Notification_Non_Valide_CF(db::Connection& c, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Notification_Non_Valide_CF"));
    setWindowTitle(QStringLiteral("Produits non validés"));
    auto* lay = new QVBoxLayout(this);
    Panel1 = new QLabel(QStringLiteral("PRODUIT NON VALIDER"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    QFont f = Panel1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    Panel1->setFont(f);
    lay->addWidget(Panel1);
    Client_F_Lig = new db::Dataset(this, &c);
    Client_F_Lig->setObjectName(QStringLiteral("Client_F_Lig"));
    Client_F_Lig->setSQL(QStringLiteral(
        "SELECT l.Ref, a.Designation, l.Qte, l.Prix_Vente, a.Qte AS Qte_Stock, "
        "(SELECT coalesce(sum(r.Qte), 0) FROM Operation_Lig r WHERE r.F_C = l.F_C AND r.Op = 'A' AND "
        "r.Ref = l.Ref AND r.Num_Achat_Vente = l.Num AND r.Stocker = 1) AS Qte_Retour, "
        "round(l.Qte * l.Prix_Vente, 4) AS Total_Vente "
        "FROM Operation_Lig l LEFT JOIN Article a ON a.Ref = l.Ref "
        "WHERE l.F_C = :F_C AND l.Op = :Op AND l.Num = :Num AND l.Stocker = 0 "
        "ORDER BY l.Date_CR, l.Ref, l.N_Lot"));
    G = new ui::Grid(this, QStringLiteral("G"));
    for (const auto& [field, caption] :
         {std::pair{"Ref", "Ref"}, std::pair{"Designation", "Désignation"}, std::pair{"Qte", "Qte"},
          std::pair{"Prix_Vente", "Prix Vente"}, std::pair{"Qte_Stock", "Qte Stock"},
          std::pair{"Qte_Retour", "Qte Retour"}, std::pair{"Total_Vente", "Total Vente"}})
        G->addColumn(QStringLiteral("Client_F_Lig") + QLatin1String(field), QLatin1String(field),
                     QString::fromUtf8(caption));
    G->setDataset(Client_F_Lig);
    lay->addWidget(G, 1);
    resize(760, 360);
}

void TF_Notification_Non_Valide_CF::Ouvrir(const QString& F_C, const QString& Op, int Num) {
    Client_F_Lig->Close();
    Client_F_Lig->ParamByName(QStringLiteral("F_C")).setValue(F_C);
    Client_F_Lig->ParamByName(QStringLiteral("Op")).setValue(Op);
    Client_F_Lig->ParamByName(QStringLiteral("Num")).setValue(Num);
    Client_F_Lig->Open();
}

void TF_Notification_Non_Valide_CF::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvel::documents
