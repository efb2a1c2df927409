#include "documents/U_Versement_Sur_Operation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QLineEdit* montant(QWidget* parent, const char* name, bool lecture) {
    auto* e = named(new QLineEdit(parent), name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(lecture);
    return e;
}
QLabel* etiquette(QWidget* parent, const char* name, const char* text) {
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}
} // namespace

void TF_Versement_Sur_Operation::buildChamps() {
    auto* lay = new QVBoxLayout(this);
    L_Nom = named(new QLabel(this), "L_Nom");
    QFont f = L_Nom->font();
    f.setBold(true);
    f.setPixelSize(16);
    L_Nom->setFont(f);
    lay->addWidget(L_Nom);
    P_Champs = named(new QWidget(this), "P_Champs");
    auto* form = new QFormLayout(P_Champs);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight);
    Net_a_payer = montant(P_Champs, "Net_a_payer", true);
    Versement1 = montant(P_Champs, "Versement1", false);
    Remise1 = montant(P_Champs, "Remise1", false);
    Ancien_Solde = montant(P_Champs, "Ancien_Solde", true);
    Nouveau_Solde2 = montant(P_Champs, "Nouveau_Solde2", true);
    Dernier_Visite = named(new QLabel(P_Champs), "Dernier_Visite");
    L_Versement = named(new QLabel(QStringLiteral("Versement"), P_Champs), "L_Versement");
    form->addRow(etiquette(P_Champs, "L_Net_a_payer", "Net à Payer"), Net_a_payer);
    form->addRow(etiquette(P_Champs, "L_Remise", "Remise"), Remise1);
    form->addRow(L_Versement, Versement1);
    form->addRow(etiquette(P_Champs, "L_Ancien_Solde", "Ancien Solde"), Ancien_Solde);
    form->addRow(etiquette(P_Champs, "L_Nouveau_Solde", "Nouveau Solde"), Nouveau_Solde2);
    form->addRow(etiquette(P_Champs, "L_Dernier_Visite", "Dernière Visite"), Dernier_Visite);
    lay->addWidget(P_Champs);
    B_Sauvgarder = named(new QPushButton(QStringLiteral("Valider"), this), "B_Sauvgarder");
    Fermer = named(new QPushButton(QStringLiteral("Fermer"), this), "Fermer");
    auto* h = new QHBoxLayout;
    for (QPushButton* b : {B_Sauvgarder, Fermer}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(34);
        h->addWidget(b);
    }
    lay->addLayout(h);
    for (QLineEdit* e : {Versement1, Remise1})
        e->installEventFilter(this);
}

} // namespace korvel::documents
