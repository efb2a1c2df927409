// The panels of the article movements: the period and its buttons, one tab per
// grouping with its grid, and the menu of the article grid.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Satat_Mouvement_Article.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Satat_Mouvement_Article::buildEntete() {
    resize(1100, 640);
    auto* lay = new QVBoxLayout(this);
    QHBoxLayout* h =
        lignePeriode(this, D1, D2, Valider, QStringLiteral("Date du "), QStringLiteral("Date Au "));
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    h->addWidget(Fermer);
    lay->addLayout(h);
}

void TF_Satat_Mouvement_Article::buildOnglets() {
    using S = ui::SummaryKind;
    PAGE = ui::named(new QTabWidget(this), QStringLiteral("PAGE"));
    const QList<TColonneEtat> sommes{{"Qte_Vendu", "Qte Vendu", 'q', S::Sum},
                                     {"Benefice", "Benefice", 'm', S::Sum},
                                     {"Total_Achat", "Total Achat", 'm', S::Sum},
                                     {"Total_Vente", "Total Vente", 'm', S::Sum}};
    const QList<QList<TColonneEtat>> colonnes{
        QList<TColonneEtat>{{"Ref", "Ref", 't', S::Count},
                            {"Designation", "Designation", 't'},
                            {"Ref_OR", "Ref OR", 't'},
                            {"Marque", "Marque", 't'},
                            {"Famille", "Famille", 't'},
                            {"Classe", "Classe", 't'},
                            {"Qte_Stock", "Qte Stock", 'q'}} +
            sommes,
        {{"Ref_OR", "Ref OR", 't', S::Count},
         {"Famille", "Famille", 't'},
         {"Classe", "Classe", 't'},
         {"Designation", "Designation", 't'},
         {"Qte_Stock", "Qte Stock", 'q'},
         {"Qte_Vendu", "Qte Vendu", 'q'},
         {"Total_Achat", "Total Achat", 'm', S::Sum},
         {"Total_Vente", "Total Vente", 'm', S::Sum}},
        QList<TColonneEtat>{{"Marque", "Marque", 't', S::Count}} + sommes,
        QList<TColonneEtat>{{"Famille", "Famille", 't', S::Count}} + sommes,
        QList<TColonneEtat>{{"Classe", "Classe", 't', S::Count}} + sommes};
    const QStringList titres{QStringLiteral("Ref"), QStringLiteral("Ref OR"), QStringLiteral("Marques"),
                             QStringLiteral("Famille"), QStringLiteral("Classe")};
    for (int i = 0; i < titres.size(); ++i) {
        auto* page = ui::named(new QWidget(PAGE), QStringLiteral("Tab_") + Requetes[i]->objectName().mid(2));
        auto* v = new QVBoxLayout(page);
        if (i < 2) {
            auto* h = new QHBoxLayout;
            h->addStretch(1);
            QPushButton*& b = i == 0 ? cxButton1 : cxButton2;
            b = ui::button(page, QStringLiteral("cxButton%1").arg(i + 1), QStringLiteral("Transfert"));
            h->addWidget(b);
            v->addLayout(h);
        }
        const QString nom = QStringLiteral("GG%1").arg(i + 1);
        auto* g = new ui::Grid(page, QStringLiteral("G_") + Requetes[i]->objectName());
        colonnesEtat(g, nom, colonnes[i]);
        g->setDataset(Requetes[i]);
        v->addWidget(g);
        Grilles << g;
        PAGE->addTab(page, titres[i]);
    }
    PAGE->setCurrentIndex(1); // "Ref OR"
    layout()->addWidget(PAGE);
}

void TF_Satat_Mouvement_Article::buildMenu() {
    ui::Grid* g = Grilles[0];
    auto action = [this, g](const QString& name, const QString& text, const QKeySequence& k, auto slot) {
        QAction* a = ui::gridAction(g, name, text, k);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    using F = TF_Satat_Mouvement_Article;
    Historique_Article = action(QStringLiteral("Historique_Article"), QStringLiteral("Historique Article"),
                                {}, &F::Historique_ArticleClick);
    Derniere_Entree = action(QStringLiteral("Derniere_Entree"), QStringLiteral("Dernière Entrée"),
                             QKeySequence(Qt::CTRL | Qt::Key_E), &F::Derniere_EntreeClick);
    Modifier_Article = action(QStringLiteral("Modifier_Article"), QStringLiteral("Modifier Article"), {},
                              &F::Modifier_ArticleClick);
    Exporter_Excel_Ref = action(QStringLiteral("Exporter_Excel_Ref"), QStringLiteral("Exporter Excel Ref"),
                                {}, [this] { exporter(0, QStringLiteral("Mouvement_Articles")); });
    Exporter_Excel_Ref_OR =
        action(QStringLiteral("Exporter_Excel_Ref_OR"), QStringLiteral("Exporter Excel Ref OR"), {},
               [this] { exporter(1, QStringLiteral("Mouvement_Articles")); });
}

} // namespace korvel::accounting
