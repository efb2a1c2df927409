// The users screen's panels: the users, their rights, their families, the bottom bar.
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/ScreenKit.h"
#include "shell/U_Utilisateur.h"
#include "shell/U_Utilisateur_Droits.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::shell {

namespace {

QHBoxLayout* corps(QDialog* d) {
    if (auto* v = qobject_cast<QVBoxLayout*>(d->layout()))
        return static_cast<QHBoxLayout*>(v->itemAt(0)->layout());
    auto* v = new QVBoxLayout(d);
    auto* h = new QHBoxLayout;
    v->addLayout(h, 1);
    return h;
}

} // namespace

void TF_Utilisateur::buildUtilisateurs() {
    auto* g = new QGroupBox(QStringLiteral("Utilisateurs"), this);
    g->setObjectName(QStringLiteral("GB_Utilisateurs"));
    auto* v = new QVBoxLayout(g);
    G_user1 = new ui::Grid(g, QStringLiteral("G_user1"));
    G_user1utilisateur = G_user1->addColumn(QStringLiteral("G_user1utilisateur"),
                                            QStringLiteral("utilisateur"), QStringLiteral("Utilisateur"));
    G_user1utilisateur->setReadOnly(true);
    G_user1utilisateur->setWidth(150);
    G_user1pass = G_user1->addColumn(QStringLiteral("G_user1pass"), QStringLiteral("pass"),
                                     QStringLiteral("Mot de Passe"));
    G_user1pass->setWidth(110);
    v->addWidget(G_user1, 1);
    auto* h = new QHBoxLayout;
    B_Ajouter = ui::button(g, "B_Ajouter", QStringLiteral("Ajouter"));
    B_Modifier = ui::button(g, "B_Modifier", QStringLiteral("Modifier"));
    B_Supprimer = ui::button(g, "B_Supprimer", QStringLiteral("Supprimé"));
    h->addWidget(B_Ajouter);
    h->addWidget(B_Modifier);
    h->addWidget(B_Supprimer);
    v->addLayout(h);
    corps(this)->addWidget(g, 3);
}

void TF_Utilisateur::buildDroits() {
    auto* g = new QGroupBox(QStringLiteral("Les Droits"), this);
    g->setObjectName(QStringLiteral("GB_Droits"));
    auto* v = new QVBoxLayout(g);
    G_TACHE = new ui::Grid(g, QStringLiteral("G_TACHE"));
    G_TACHEvalide = G_TACHE->addColumn(QStringLiteral("G_TACHEvalide"), QStringLiteral("valide"),
                                       QStringLiteral("Select"));
    G_TACHEvalide->setWidth(60);
    G_TACHEvalide->setReadOnly(true);
    G_TACHEtache = G_TACHE->addColumn(QStringLiteral("G_TACHEtache"), QStringLiteral("tache"),
                                      QStringLiteral("Les Droits"));
    G_TACHEtache->setReadOnly(true);
    G_TACHEtache->setWidth(260);
    G_TACHEtache->ContentStyle = [this](int row) -> const ui::GridStyle* {
        const QString t =
            utilisateur_tache->valueAt(row, utilisateur_tache->FieldByName(QStringLiteral("tache"))->index())
                .toString();
        return TUtilisateur_Droits::tacheImportante(t)
                   ? ui::sharedGridStyle(QStringLiteral("Style_Prix_Fixe"))
                   : nullptr;
    };
    G_TACHEbutton_AR = G_TACHE->addColumn(QStringLiteral("G_TACHEbutton_AR"), QStringLiteral("button_ar"),
                                          QStringLiteral("Explication"));
    G_TACHEbutton_AR->setReadOnly(true);
    G_TACHEbutton_AR->setWidth(240);
    G_TACHE->setFooterVisible(true);
    G_TACHEtache->setSummary(ui::SummaryKind::Count);
    v->addWidget(G_TACHE, 1);
    B_ADD_Tache = ui::button(g, "B_ADD_Tache", QStringLiteral("Ajouter Tous les Droits"));
    v->addLayout(ui::buttonRow({B_ADD_Tache}));
    corps(this)->addWidget(g, 6);
}

void TF_Utilisateur::buildFamilles() {
    auto* g = new QGroupBox(QStringLiteral("Familles"), this);
    g->setObjectName(QStringLiteral("GB_Familles"));
    auto* v = new QVBoxLayout(g);
    G_Famille = new ui::Grid(g, QStringLiteral("G_Famille"));
    G_FamilleFamille = G_Famille->addColumn(QStringLiteral("G_FamilleFamille"), QStringLiteral("famille"),
                                            QStringLiteral("Famille"));
    G_FamilleFamille->setReadOnly(true);
    G_FamilleFamille->setWidth(180);
    v->addWidget(G_Famille, 1);
    auto* h = new QHBoxLayout;
    B_Ajouter_Famille = ui::button(g, "B_Ajouter_Famille", QStringLiteral("Ajouter"));
    B_Supprimer_Famille = ui::button(g, "B_Supprimer_Famille", QStringLiteral("Supprimé"));
    h->addWidget(B_Ajouter_Famille);
    h->addWidget(B_Supprimer_Famille);
    v->addLayout(h);
    corps(this)->addWidget(g, 2);
}

void TF_Utilisateur::buildBas() {
    B_Fermer = ui::button(this, "B_Fermer", QStringLiteral("Fermer"));
    static_cast<QVBoxLayout*>(layout())->addLayout(ui::buttonRow({B_Fermer}));
}

} // namespace korvel::shell
