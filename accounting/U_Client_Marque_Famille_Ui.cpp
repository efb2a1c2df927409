// The panels of a client's purchases of a brand: the client, the brand, the period
// and the buttons; the grid.
#include "accounting/U_Client_Marque_Famille.h"
#include "accounting/U_Compta_Date.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Client_Marque_Famille::buildEntete() {
    resize(900, 560);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    Nom1 = ui::typedCombo(this, QStringLiteral("Nom1"), 120);
    Nom1->completer()->setFilterMode(Qt::MatchContains);
    Nom1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    Nom1->setMinimumWidth(280);
    Marque1 = ui::named(new QComboBox(this), QStringLiteral("Marque1"));
    Marque1->setMinimumWidth(180);
    D1 = new TDateBox(this, QStringLiteral("D1"));
    D2 = new TDateBox(this, QStringLiteral("D2"));
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    B_Imprime = ui::button(this, QStringLiteral("B_Imprime"), QStringLiteral("Imprimer"));
    B_Imprime->setToolTip(QStringLiteral("Imprimer"));
    B_Excel = ui::button(this, QStringLiteral("B_Excel"), QStringLiteral("Excel"));
    B_Excel->setToolTip(QStringLiteral("Transfert vers Excel"));
    const QList<QPair<QString, QWidget*>> champs{{QStringLiteral("Nom"), Nom1},
                                                 {QStringLiteral("Marque"), Marque1},
                                                 {QStringLiteral("Date du "), D1},
                                                 {QStringLiteral("Date Au "), D2}};
    int c = 0;
    for (const auto& [texte, w] : champs) {
        auto* l = ui::label(this, QStringLiteral("L_") + w->objectName(), texte);
        l->setBuddy(w);
        g->addWidget(l, c / 2, (c % 2) * 2);
        g->addWidget(w, c / 2, (c % 2) * 2 + 1);
        ++c;
    }
    g->addWidget(OK, 0, 4);
    g->addWidget(B_Imprime, 1, 4);
    g->addWidget(B_Excel, 1, 5);
    g->setColumnStretch(6, 1);
    lay->addLayout(g);
}

void TF_Client_Marque_Famille::buildGrille() {
    using S = ui::SummaryKind;
    G_Q = new ui::Grid(this, QStringLiteral("G_Q"));
    colonnesEtat(G_Q, QStringLiteral("G_Q"),
                 {{"Date_Op", "Date", 'd', S::Count},
                  {"Designation", "Designation", 't'},
                  {"Marque", "Marque", 't'},
                  {"Qte", "Qte", 'q'},
                  {"Prix_Vente", "Prix Vente", 'm'},
                  {"Total", "Total", 'm', S::Sum}});
    G_Q->setFindPanelVisible(true);
    G_Q->setDataset(Q);
    layout()->addWidget(G_Q);
}

} // namespace korvel::accounting
