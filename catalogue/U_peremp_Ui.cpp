// The expiry screen's panels: one tab per list.
#include "catalogue/U_peremp.h"
#include "platform/ui/Grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::catalogue {

QWidget* TF_peremp::buildOnglet(const QString& nom, ui::Grid*& g, QPushButton*& excel, QPushButton*& imprimer,
                                bool horizon) {
    auto* page = new QWidget(PC);
    page->setObjectName(nom);
    auto* v = new QVBoxLayout(page);
    auto* h = new QHBoxLayout;
    if (horizon) {
        auto* l = new QLabel(QStringLiteral("Produits qui vont se périmés dans"), page);
        l->setObjectName(QStringLiteral("L_Mois"));
        Mois = new QSpinBox(page);
        Mois->setObjectName(QStringLiteral("Mois"));
        Mois->setRange(0, 1200);
        auto* lm = new QLabel(QStringLiteral("Mois"), page);
        lm->setObjectName(QStringLiteral("L_Mois_2"));
        B_Mois = new QPushButton(QStringLiteral("OK"), page);
        B_Mois->setObjectName(QStringLiteral("B_Mois"));
        B_Mois_2 = new QPushButton(QStringLiteral("Actualiser"), page);
        B_Mois_2->setObjectName(QStringLiteral("B_Mois_2"));
        for (QWidget* w : {static_cast<QWidget*>(l), static_cast<QWidget*>(Mois), static_cast<QWidget*>(lm),
                           static_cast<QWidget*>(B_Mois), static_cast<QWidget*>(B_Mois_2)})
            h->addWidget(w);
    }
    h->addStretch(1);
    imprimer = new QPushButton(QStringLiteral("Imprimer"), page);
    imprimer->setObjectName(horizon ? QStringLiteral("B_Imprimer_3") : QStringLiteral("B_Imprimer"));
    imprimer->setAutoDefault(false);
    h->addWidget(imprimer);
    excel = new QPushButton(QStringLiteral("Excel"), page);
    excel->setObjectName(horizon ? QStringLiteral("B_Excel_3") : QStringLiteral("B_Excel"));
    excel->setAutoDefault(false);
    h->addWidget(excel);
    v->addLayout(h);
    g = new ui::Grid(page, horizon ? QStringLiteral("G_peremp_3") : QStringLiteral("G_peremp"));
    const QString p = g->objectName();
    for (const auto& [champ, titre] :
         QList<QPair<QString, QString>>{{QStringLiteral("Ref"), QStringLiteral("Ref")},
                                        {QStringLiteral("Designation"), QStringLiteral("Designation")},
                                        {QStringLiteral("N_Lot"), QStringLiteral("N° lot")},
                                        {QStringLiteral("Peremp"), QStringLiteral("Péremption")},
                                        {QStringLiteral("Prix_Achat"), QStringLiteral("Prix achat")},
                                        {QStringLiteral("Qte"), QStringLiteral("Qte")},
                                        {QStringLiteral("Montant"), QStringLiteral("Montant")}}) {
        ui::GridColumn* c = g->addColumn(p + champ, champ, titre);
        c->setReadOnly(true);
    }
    g->column(p + QStringLiteral("Ref"))->setSummary(ui::SummaryKind::Count);
    g->column(p + QStringLiteral("Montant"))->setSummary(ui::SummaryKind::Sum);
    g->column(p + QStringLiteral("Designation"))->setWidth(260);
    g->setFooterVisible(true);
    g->setRowSelect(true);
    v->addWidget(g, 1);
    return page;
}

} // namespace korvel::catalogue
