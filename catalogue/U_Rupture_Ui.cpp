// The shortage screen's panels: the tool bar and the list.
#include "catalogue/U_Rupture.h"
#include "platform/ui/Grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

void TF_Rupture::buildOutils() {
    auto* h = new QHBoxLayout;
    Recherche = new QLineEdit(this);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    Recherche->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Recherche->setMinimumWidth(260);
    Radion = new QComboBox(this);
    Radion->setObjectName(QStringLiteral("Radion"));
    Radion->addItems(
        {QStringLiteral("Stock Min Null"), QStringLiteral("Stock Min"), QStringLiteral("Stock Zéro")});
    Excel = new QPushButton(QStringLiteral("Excel"), this);
    Excel->setObjectName(QStringLiteral("Excel"));
    Excel->setAutoDefault(false);
    h->addWidget(Recherche);
    h->addWidget(Radion);
    h->addStretch(1);
    h->addWidget(Excel);
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

void TF_Rupture::buildGrille() {
    G_Rupture = new ui::Grid(this, QStringLiteral("G_Rupture"));
    const QString v = G_Rupture->objectName();
    for (const auto& [champ, titre] :
         QList<QPair<QString, QString>>{{QStringLiteral("Ref"), QStringLiteral("Ref")},
                                        {QStringLiteral("Ref_OR"), QStringLiteral("Ref OR")},
                                        {QStringLiteral("Designation"), QStringLiteral("Designation")},
                                        {QStringLiteral("Marque"), QStringLiteral("Marque")},
                                        {QStringLiteral("Famille"), QStringLiteral("Famille")},
                                        {QStringLiteral("Classe"), QStringLiteral("Classe")},
                                        {QStringLiteral("Qte_Min"), QStringLiteral("Qte_Min")},
                                        {QStringLiteral("Qte"), QStringLiteral("Qte Stock")}})
        G_Rupture->addColumn(v + champ, champ, titre)->setReadOnly(true);
    G_Rupture->columnOfField(QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    G_Rupture->columnOfField(QStringLiteral("Designation"))->setWidth(280);
    G_Rupture->setFooterVisible(true);
    G_Rupture->setRowSelect(true);
    layout()->addWidget(G_Rupture);
}

} // namespace korvel::catalogue
