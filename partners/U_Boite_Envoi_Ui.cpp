#include "partners/U_Boite_Envoi.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::partners {

void TF_Boite_Envoi::construire() {
    setWindowTitle(QStringLiteral("Boîte d'envoi"));
    auto* v = new QVBoxLayout(this);
    G_Boite_Envoi = new ui::Grid(this, QStringLiteral("G_Boite_Envoi"));
    const std::pair<const char*, const char*> cols[] = {{"Cree", "Date"},
                                                        {"Canal", "Canal"},
                                                        {"Destinataire", "Destinataire"},
                                                        {"Modele", "Modèle"},
                                                        {"Langue", "Langue"},
                                                        {"Texte", "Texte"},
                                                        {"Codage", "Codage"},
                                                        {"Parties", "Parties"},
                                                        {"Etat_Texte", "État"},
                                                        {"Reponse", "Réponse"},
                                                        {"Tentatives", "Essais"},
                                                        {"Envoye", "Envoyé le"},
                                                        {"Utilisateur", "Utilisateur"}};
    for (const auto& [f, caption] : cols)
        ui::readOnlyColumn(G_Boite_Envoi, QStringLiteral("G_Boite_Envoi") + QString::fromLatin1(f),
                           QString::fromLatin1(f), QString::fromUtf8(caption),
                           QByteArray(f) == "Texte" || QByteArray(f) == "Reponse" ? 220 : 90);
    G_Boite_Envoi->column(QStringLiteral("G_Boite_EnvoiDestinataire"))->setSummary(ui::SummaryKind::Count);
    G_Boite_Envoi->setFooterVisible(true);
    G_Boite_Envoi->setMultiSelect(true);
    G_Boite_Envoi->setRowSelect(true);
    v->addWidget(G_Boite_Envoi, 1);
    auto* b = new QHBoxLayout;
    CK_Echecs =
        ui::named(new QCheckBox(QStringLiteral("Échecs seulement"), this), QStringLiteral("CK_Echecs"));
    B_Renvoyer = ui::button(this, QStringLiteral("B_Renvoyer"), QStringLiteral("Renvoyer les échecs"));
    B_Actualiser = ui::button(this, QStringLiteral("B_Actualiser"), QStringLiteral("Actualiser"));
    B_Fermer = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer"));
    b->addWidget(CK_Echecs);
    b->addStretch();
    b->addWidget(B_Renvoyer);
    b->addWidget(B_Actualiser);
    b->addWidget(B_Fermer);
    v->addLayout(b);
    resize(980, 520);
}

} // namespace korvel::partners
