#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Periodique.h"
#include "accounting/U_Etat_Periodique_Requetes.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Etat_Periodique::buildPanel() {
    resize(640, 200);
    auto* lay = new QVBoxLayout(this);
    Panel1 = new QLabel(QStringLiteral("État Périodiques  "), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    QFont titre = Panel1->font();
    titre.setBold(true);
    titre.setPixelSize(20);
    Panel1->setFont(titre);
    lay->addWidget(Panel1);

    auto* dates = new QGridLayout;
    L_D1 = new QLabel(QStringLiteral("Date du "), this);
    L_D1->setObjectName(QStringLiteral("L_D1"));
    L_D2 = new QLabel(QStringLiteral("Date Au "), this);
    L_D2->setObjectName(QStringLiteral("L_D2"));
    D1 = new TDateBox(this, QStringLiteral("D1"));
    D2 = new TDateBox(this, QStringLiteral("D2"));
    Valider = new QPushButton(QStringLiteral("OK"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setMinimumWidth(110);
    dates->addWidget(L_D1, 0, 0);
    dates->addWidget(D1, 0, 1);
    dates->addWidget(L_D2, 0, 2);
    dates->addWidget(D2, 0, 3);
    dates->addWidget(Valider, 0, 4);
    dates->setColumnStretch(5, 1);
    lay->addLayout(dates);

    // Three columns of check boxes.
    CH = new QListWidget(this);
    CH->setObjectName(QStringLiteral("CH"));
    CH->setFlow(QListView::TopToBottom);
    CH->setWrapping(true);
    CH->setResizeMode(QListView::Adjust);
    // Three rows high, so that the eight items wrap into three columns.
    CH->setGridSize(QSize(205, 26));
    CH->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CH->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CH->setFixedHeight(3 * 26 + 2 * CH->frameWidth() + 2);
    for (const QString& t : TEtat_Periodique_Requetes::Elements()) {
        auto* it = new QListWidgetItem(t, CH);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    lay->addWidget(CH);
    lay->addStretch(1);
    connect(Valider, &QPushButton::clicked, this, &TF_Etat_Periodique::ValiderClick);
}

} // namespace korvel::accounting
