// The partner editor's panels: the title band, the boxes and the photo, the bottom bar.
#include "catalogue/U_Photo_Box.h"
#include "partners/U_Ajouter_Fournisseur_Client.h"
#include "platform/ui/ScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {

// A list to pick from, not to type into.
QComboBox* liste(QWidget* parent, const QString& name) {
    auto* c = ui::named(new QComboBox(parent), name);
    c->setMaxVisibleItems(15);
    return c;
}

} // namespace

void TF_Ajouter_Fournisseur_Client::buildTitre(QVBoxLayout* lay) {
    const ui::TitleBand titre = ui::titleBand(this, QStringLiteral("Banniere"), QStringLiteral("Client  "));
    Banniere = titre.title;
    Ajouter = ui::button(titre.band, QStringLiteral("Ajouter"), QStringLiteral("Ajouter"));
    titre.layout->addWidget(Ajouter);
    lay->addWidget(titre.band);

    // Another workstation changed it while the user was typing.
    const ui::ChangedElsewhereBanner ailleurs =
        ui::changedElsewhereBanner(this, QStringLiteral("Ce partenaire a été modifié sur un autre poste."));
    P_Change_Ailleurs = ailleurs.frame;
    L_Change_Ailleurs = ailleurs.text;
    B_Recharger = ailleurs.reload;
    lay->addWidget(P_Change_Ailleurs);
}

void TF_Ajouter_Fournisseur_Client::buildCorps(QVBoxLayout* lay) {
    auto* corps = new QWidget(this);
    corps->setObjectName(QStringLiteral("P_Corps"));
    auto* g = new QGridLayout(corps);
    g->setContentsMargins(10, 8, 10, 8);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(5);

    creerChamps(corps);

    placerColonnes(corps, g);

    auto* cases = new QHBoxLayout;
    Bloque1 = new QCheckBox(QStringLiteral("Bloque"), corps);
    Bloque1->setObjectName(QStringLiteral("Bloque1"));
    Bloque_Email1 = new QCheckBox(QStringLiteral("Bloque (Email / SMS)"), corps);
    Bloque_Email1->setObjectName(QStringLiteral("Bloque_Email1"));
    Favori1 = new QCheckBox(QStringLiteral("Favori"), corps);
    Favori1->setObjectName(QStringLiteral("Favori1"));
    cases->addWidget(Bloque1);
    cases->addWidget(Bloque_Email1);
    cases->addWidget(Favori1);
    cases->addStretch(1);
    g->addLayout(cases, 12, 0, 1, 4);

    auto* lObs = ui::label(corps, QStringLiteral("L_Observation1"), QStringLiteral("Observation"));
    Observation1 = new QPlainTextEdit(corps);
    Observation1->setObjectName(QStringLiteral("Observation1"));
    Observation1->setFixedHeight(70);
    lObs->setBuddy(Observation1);
    g->addWidget(lObs, 13, 0);
    g->addWidget(Observation1, 13, 1, 1, 3);

    // The picture and its camera button, beside the boxes.
    Photo1 = new catalogue::TPhoto_Box(QStringLiteral("Photo1"), corps);
    Photo1->setFixedSize(180, 180);
    Photo1->setFrameShape(QFrame::StyledPanel);
    B_Capture = ui::button(corps, QStringLiteral("B_Capture"), QStringLiteral("Caméra"));
    auto* photo = new QVBoxLayout;
    photo->addWidget(Photo1);
    photo->addWidget(B_Capture);
    photo->addStretch(1);
    g->addLayout(photo, 0, 4, 12, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // A company's name or address reads whole, whatever room the captions take.
    const int texte =
        Nom_1->fontMetrics().horizontalAdvance(QStringLiteral("SARL PIECES ATLAS DISTRIBUTION 00")) + 16;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Nom_1, Nom_Registre1, Activite1, Adresse1, E_mail1, Inspection1})
        w->setMinimumWidth(texte);
    lay->addWidget(corps, 1);
}

void TF_Ajouter_Fournisseur_Client::creerChamps(QWidget* corps) {
    Code1 = ui::edit(corps, QStringLiteral("Code1"), 10);
    Code1->setReadOnly(true);
    Nom_1 = ui::edit(corps, QStringLiteral("Nom_1"), 150);
    Nom_Registre1 = ui::edit(corps, QStringLiteral("Nom_Registre1"), 150);
    Activite1 = ui::edit(corps, QStringLiteral("Activite1"), 150);
    Adresse1 = ui::edit(corps, QStringLiteral("Adresse1"), 255);
    Ville1 = ui::typedCombo(corps, QStringLiteral("Ville1"), 50);
    Tel1 = ui::edit(corps, QStringLiteral("Tel1"), 20);
    Mobile1 = ui::edit(corps, QStringLiteral("Mobile1"), 20);
    NIF1 = ui::edit(corps, QStringLiteral("NIF1"), 50);
    Fax1 = ui::edit(corps, QStringLiteral("Fax1"), 20);
    Code_Fiscal1 = ui::edit(corps, QStringLiteral("Code_Fiscal1"), 50);
    N_RC1 = ui::edit(corps, QStringLiteral("N_RC1"), 50);
    N_Article1 = ui::edit(corps, QStringLiteral("N_Article1"), 50);
    NIN1 = ui::edit(corps, QStringLiteral("NIN1"), 50);
    Inspection1 = ui::edit(corps, QStringLiteral("Inspection1"), 255);
    N_Compte1 = ui::edit(corps, QStringLiteral("N_Compte1"), 50);
    NIS1 = ui::edit(corps, QStringLiteral("NIS1"), 50);
    E_mail1 = ui::edit(corps, QStringLiteral("E_mail1"), 150);
    Famille1 = ui::typedCombo(corps, QStringLiteral("Famille1"), 50);
    Categorie1 = liste(corps, QStringLiteral("Categorie1"));
    Solde_Max1 = ui::edit(corps, QStringLiteral("Solde_Max1"), 24);
    Solde_Initial1 = ui::edit(corps, QStringLiteral("Solde_Initial1"), 24);
    for (QLineEdit* e : {Solde_Max1, Solde_Initial1})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Jour_Consultation1 = liste(corps, QStringLiteral("Jour_Consultation1"));
    Jour_Consultation1->addItems(TPartenaire_Fiche::Jours());
    Style_Impression1 = liste(corps, QStringLiteral("Style_Impression1"));
}

// Left column: identity and address; right column: registers and credit.
void TF_Ajouter_Fournisseur_Client::placerColonnes(QWidget* corps, QGridLayout* g) {
    const std::pair<QWidget*, const char*> gauche[] = {
        {Code1, "Code"},         {Nom_1, "Nom "},       {Nom_Registre1, "Nom Registre"},
        {Activite1, "Activité"}, {Adresse1, "Adresse"}, {Ville1, "Ville"},
        {Tel1, "Tel"},           {Mobile1, "Mobile 1"}, {NIF1, "Mobile 2"},
        {Fax1, "Fax"},           {E_mail1, "E-mail"},   {Famille1, "Famille"}};
    const std::pair<QWidget*, const char*> droite[] = {{Code_Fiscal1, "N.I.F"},
                                                       {N_RC1, "N° RC"},
                                                       {N_Article1, "N° Article"},
                                                       {NIN1, "N.I.N"},
                                                       {Inspection1, "Inspection"},
                                                       {N_Compte1, "N° Compte"},
                                                       {NIS1, "NIS"},
                                                       {Categorie1, "Catégorie"},
                                                       {Solde_Max1, "Solde Max"},
                                                       {Solde_Initial1, "Solde Initial HT"},
                                                       {Jour_Consultation1, "Consultation"},
                                                       {Style_Impression1, "Style Impression"}};
    int row = 0;
    for (const auto& [w, texte] : gauche) {
        auto* l = ui::label(corps, QStringLiteral("L_") + w->objectName(), QString::fromUtf8(texte));
        l->setBuddy(w);
        g->addWidget(l, row, 0);
        g->addWidget(w, row, 1);
        ++row;
    }
    row = 0;
    for (const auto& [w, texte] : droite) {
        auto* l = ui::label(corps, QStringLiteral("L_") + w->objectName(), QString::fromUtf8(texte));
        l->setBuddy(w);
        g->addWidget(l, row, 2);
        g->addWidget(w, row, 3);
        ++row;
    }
    L_Categorie = corps->findChild<QLabel*>(QStringLiteral("L_Categorie1"));
    L_Solde_Max = corps->findChild<QLabel*>(QStringLiteral("L_Solde_Max1"));
    L_Solde_Initial = corps->findChild<QLabel*>(QStringLiteral("L_Solde_Initial1"));
}

void TF_Ajouter_Fournisseur_Client::buildBas(QVBoxLayout* lay) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Bas"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(10, 4, 10, 8);
    Valider = ui::button(panel, QStringLiteral("Valider"), QStringLiteral("Valider (F12)"));
    Fermer = ui::button(panel, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    h->addStretch(1);
    h->addWidget(Valider);
    h->addWidget(Fermer);
    lay->addWidget(panel);
}

} // namespace korvel::partners
