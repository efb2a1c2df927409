// The shelf settings' panels: the search bar and the grid.
#include "catalogue/U_Reglage_Rayon.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace korvel::catalogue {

void TF_Reglage_Rayon::buildOutils() {
    auto* h = new QHBoxLayout;
    Recherche = new QLineEdit(this);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    Recherche->setPlaceholderText(QStringLiteral("RECHERCHER..."));
    Recherche->setMinimumWidth(260);
    Stock_Null = new QCheckBox(QStringLiteral("Stock Null"), this);
    Stock_Null->setObjectName(QStringLiteral("Stock_Null"));
    Stock_Null->setChecked(true);
    auto* l = new QLabel(QStringLiteral("Top Ligne"), this);
    l->setObjectName(QStringLiteral("L_Top_Ligne"));
    Top_Ligne = new QLineEdit(this);
    Top_Ligne->setObjectName(QStringLiteral("Top_Ligne"));
    Top_Ligne->setMaximumWidth(80);
    Top_Ligne->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Top_Ligne));
    h->addWidget(Recherche);
    h->addWidget(Stock_Null);
    h->addWidget(l);
    h->addWidget(Top_Ligne);
    h->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

void TF_Reglage_Rayon::buildGrille() {
    G_Rayon = new ui::Grid(this, QStringLiteral("G_Rayon"));
    const QString v = G_Rayon->objectName();
    for (const char* champ : {"Ref", "Designation", "Rayon", "Marque", "Classe", "Famille"}) {
        const QString c = QString::fromLatin1(champ);
        G_Rayon->addColumn(v + c, c, c)->setReadOnly(c != QLatin1String("Rayon"));
    }
    G_Rayon->columnOfField(QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    G_Rayon->columnOfField(QStringLiteral("Designation"))->setWidth(300);
    G_Rayon->setFooterVisible(true);
    G_Rayon->setMultiSelect(true);
    layout()->addWidget(G_Rayon);
}

} // namespace korvel::catalogue
