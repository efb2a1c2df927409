// The panels of the articles sold: the period and its buttons, the grid and its menu.
#include "accounting/U_Articles_Vendu.h"
#include "accounting/U_Compta_Date.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Articles_Vendu::buildEntete() {
    resize(1000, 600);
    auto* lay = new QVBoxLayout(this);
    QHBoxLayout* h =
        lignePeriode(this, D1, D2, Valider, QStringLiteral("Date du "), QStringLiteral("Date Au "));
    B_Export_XLS = ui::button(this, QStringLiteral("B_Export_XLS"), QStringLiteral("Transfert"));
    h->addWidget(B_Export_XLS);
    lay->addLayout(h);
}

void TF_Articles_Vendu::buildGrille() {
    using S = ui::SummaryKind;
    G = new ui::Grid(this, QStringLiteral("G"));
    colonnesEtat(G, QStringLiteral("G"),
                 {{"Op", "Op", 't'},
                  {"Ref", "Ref", 't', S::Count},
                  {"Designation", "Designation", 't'},
                  {"Prix_Achat", "Prix Achat", 'm'},
                  {"Prix_Vente", "Prix Vente", 'm'},
                  {"Qte_", "Qte", 'q', S::Sum},
                  {"Qte_Stock", "Qte Stock", 'q'},
                  {"Qte_Min", "Qte Min", 'q'}});
    G->setDataset(Q);
    layout()->addWidget(G);
}

void TF_Articles_Vendu::buildMenu() {
    auto action = [this](const QString& name, const QString& text, const QKeySequence& k, auto slot) {
        QAction* a = ui::gridAction(G, name, text, k);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    using F = TF_Articles_Vendu;
    Commander = action(QStringLiteral("Commander"), QStringLiteral("Commander"), {}, &F::CommanderClick);
    Historique_Article = action(QStringLiteral("Historique_Article"), QStringLiteral("Historique Article"),
                                QKeySequence(Qt::Key_F10), &F::Historique_ArticleClick);
    Derniere_Entree = action(QStringLiteral("Derniere_Entree"), QStringLiteral("Dernière Entrée"),
                             QKeySequence(Qt::CTRL | Qt::Key_E), &F::Derniere_EntreeClick);
    Photo = action(QStringLiteral("Photo"), QStringLiteral("Photo"), QKeySequence(Qt::CTRL | Qt::Key_H),
                   &F::PhotoClick);
    Ajouter_Article = action(QStringLiteral("Ajouter_Article"), QStringLiteral("Ajouter Article"), {},
                             &F::Ajouter_ArticleClick);
    Modifier_Article = action(QStringLiteral("Modifier_Article"), QStringLiteral("Modifier Article"),
                              QKeySequence(Qt::CTRL | Qt::Key_A), &F::Modifier_ArticleClick);
    Exporter_Excel =
        action(QStringLiteral("Exporter_Excel"), QStringLiteral("Exporter Excel"), {}, &F::B_Export_XLSClick);
}

} // namespace korvel::accounting
