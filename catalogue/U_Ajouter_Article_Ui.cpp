// The article editor's panels: the title band, the body with the price levels
// and the photo, the bottom bar.
#include "catalogue/U_Ajouter_Article.h"
#include "catalogue/U_Photo_Box.h"
#include "platform/ui/ScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

QLineEdit* nombre(QWidget* parent, const QString& name) {
    QLineEdit* e = ui::edit(parent, name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QCheckBox* caseACocher(QWidget* parent, const QString& name, const QString& text) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

void TF_Ajouter_Article::buildTitre(QVBoxLayout* lay) {
    const ui::TitleBand titre =
        ui::titleBand(this, QStringLiteral("L_Titre"), QStringLiteral("Ajouter / Modifier Article"));
    Ajoutter = ui::button(titre.band, QStringLiteral("Ajoutter"), QStringLiteral("Ajouter"));
    titre.layout->addWidget(Ajoutter);
    lay->addWidget(titre.band);

    // Another workstation changed it while the user was typing.
    const ui::ChangedElsewhereBanner ailleurs =
        ui::changedElsewhereBanner(this, QStringLiteral("Cet article a été modifié sur un autre poste."));
    P_Change_Ailleurs = ailleurs.frame;
    L_Change_Ailleurs = ailleurs.text;
    B_Recharger = ailleurs.reload;
    lay->addWidget(P_Change_Ailleurs);
}

void TF_Ajouter_Article::buildCorps(QVBoxLayout* lay) {
    m_corps = new QWidget(this);
    m_corps->setObjectName(QStringLiteral("P_Corps"));
    auto* g = new QGridLayout(m_corps);
    g->setContentsMargins(10, 8, 10, 4);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    QWidget* p = m_corps;

    creerChamps(p);

    auto put = [&](int row, int col, const QString& lname, const QString& text, QWidget* w, int span = 1) {
        QLabel* l = ui::label(p, lname, text);
        l->setBuddy(w);
        g->addWidget(l, row, col);
        g->addWidget(w, row, col + 1, 1, span);
        return l;
    };
    put(0, 0, QStringLiteral("L_Ref"), QStringLiteral("Ref"), Ref1);
    put(0, 2, QStringLiteral("L_Designation"), QStringLiteral("Désignation"), Designation1, 3);
    put(1, 0, QStringLiteral("L_Unite"), QStringLiteral("Unité"), Unite11);
    put(1, 2, QStringLiteral("L_Marque"), QStringLiteral("Marque"), Marque1);
    put(1, 4, QStringLiteral("L_Famille"), QStringLiteral("Famille"), Famille1);
    put(2, 0, QStringLiteral("L_Classe"), QStringLiteral("Classe"), Classe1);
    put(2, 2, QStringLiteral("L_Rayon"), QStringLiteral("Rayon"), Rayon1);
    put(2, 4, QStringLiteral("L_Poid"), QStringLiteral("Poids"), Poid1);
    put(3, 0, QStringLiteral("L_Ref_OR"), QStringLiteral("Ref OR"), Ref_OR1, 3);
    g->addWidget(ui::label(p, QStringLiteral("L_Original"), QStringLiteral("O R I G I N A L")), 3, 4, 1, 2);
    put(4, 0, QStringLiteral("L_Ref_OX"), QStringLiteral("Ref OX"), Ref_OX1, 3);
    g->addWidget(ui::label(p, QStringLiteral("L_Auxiliaire"), QStringLiteral("A U X I L I A I R E")), 4, 4, 1,
                 2);
    put(5, 0, QStringLiteral("L_Ref_OB"), QStringLiteral("Ref OB"), Ref_OB1, 3);
    g->addWidget(ui::label(p, QStringLiteral("L_Obligatoire"), QStringLiteral("O B L I G A T O I R")), 5, 4,
                 1, 2);

    g->addWidget(buildPrixInfo(p), 6, 1, 1, 5);

    auto* cb = new QWidget(p);
    auto* cbh = new QHBoxLayout(cb);
    cbh->setContentsMargins(0, 0, 0, 0);
    cbh->addWidget(Code_Barre1, 1);
    cbh->addWidget(cxButton1);
    put(7, 0, QStringLiteral("L_Code_Barre"), QStringLiteral("Code Barre"), cb, 3);
    Code_Barre1->setParent(cb);
    put(7, 4, QStringLiteral("L_Qte_Initial"), QStringLiteral("Qte Initial"), cxDBTextEdit1);
    put(8, 0, QStringLiteral("L_Qte"), QStringLiteral("Qte"), Qte1);
    put(8, 2, QStringLiteral("L_Qte_Min"), QStringLiteral("Qte Min"), Qte_Min1);
    put(8, 4, QStringLiteral("L_Qte_Vente_Max"), QStringLiteral("Qte Vente Max"), Qte_Vente_Max1);
    L_Prix_Achat = put(9, 0, QStringLiteral("L_Prix_Achat"), QStringLiteral("Prix Achat"), Prix_Achat1);
    L_TVA = put(9, 2, QStringLiteral("L_TVA"), QStringLiteral("TVA"), Taxe_Tva1);
    auto* cases = new QWidget(p);
    auto* ch = new QHBoxLayout(cases);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(Prix_Fixe1);
    ch->addWidget(Bloque1);
    Prix_Fixe1->setParent(cases);
    Bloque1->setParent(cases);
    g->addWidget(cases, 9, 4, 1, 2);

    buildPrix(g, 10);

    QLabel* lo = ui::label(p, QStringLiteral("L_Observation"), QStringLiteral("Observation"));
    lo->setBuddy(Observation1);
    g->addWidget(lo, 11, 0, Qt::AlignTop);
    g->addWidget(Observation1, 11, 1, 1, 6);

    buildPhoto(g);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 2);
    g->setRowStretch(12, 1);
    lay->addWidget(m_corps, 1);
}

void TF_Ajouter_Article::creerChamps(QWidget* p) {
    Ref1 = ui::edit(p, QStringLiteral("Ref1"), 50);
    Designation1 = ui::typedCombo(p, QStringLiteral("Designation1"), 150);
    Unite11 = ui::typedCombo(p, QStringLiteral("Unite11"), 10);
    Marque1 = ui::typedCombo(p, QStringLiteral("Marque1"), 50);
    Famille1 = ui::typedCombo(p, QStringLiteral("Famille1"), 50);
    Classe1 = ui::typedCombo(p, QStringLiteral("Classe1"), 50);
    Ref_OR1 = ui::edit(p, QStringLiteral("Ref_OR1"), 50);
    Ref_OX1 = ui::edit(p, QStringLiteral("Ref_OX1"), 150);
    Ref_OB1 = ui::edit(p, QStringLiteral("Ref_OB1"), 50);
    Code_Barre1 = ui::edit(p, QStringLiteral("Code_Barre1"), 20);
    cxButton1 = ui::button(p, QStringLiteral("cxButton1"), QStringLiteral("Générer"));
    cxDBTextEdit1 = nombre(p, QStringLiteral("cxDBTextEdit1"));
    cxDBTextEdit1->setEnabled(false);
    Qte1 = nombre(p, QStringLiteral("Qte1"));
    Qte_Min1 = nombre(p, QStringLiteral("Qte_Min1"));
    Qte_Vente_Max1 = nombre(p, QStringLiteral("Qte_Vente_Max1"));
    Prix_Achat1 = nombre(p, QStringLiteral("Prix_Achat1"));
    Taxe_Tva1 = nombre(p, QStringLiteral("Taxe_Tva1"));
    Prix_Fixe1 = caseACocher(p, QStringLiteral("Prix_Fixe1"), QStringLiteral("Prix Fixe"));
    Bloque1 = caseACocher(p, QStringLiteral("Bloque1"), QStringLiteral("Bloque"));
    Bloque1->setEnabled(false);
    Rayon1 = ui::edit(p, QStringLiteral("Rayon1"), 50);
    Poid1 = nombre(p, QStringLiteral("Poid1"));
    Observation1 = new QPlainTextEdit(p);
    Observation1->setObjectName(QStringLiteral("Observation1"));
    Observation1->setTabChangesFocus(true);
    Observation1->setFixedHeight(54);
}

// The purchase-price information, between the references and the barcode.
QWidget* TF_Ajouter_Article::buildPrixInfo(QWidget* p) {
    auto* info = new QWidget(p);
    info->setObjectName(QStringLiteral("P_Prix_Info"));
    auto* ih = new QHBoxLayout(info);
    ih->setContentsMargins(0, 0, 0, 0);
    ih->setSpacing(10);
    const QString noms[2] = {QStringLiteral("L_Prix_Dernier"), QStringLiteral("L_Prix_CMUP")};
    const QString textes[2] = {QStringLiteral("Dernier prix : -"), QStringLiteral("Prix moyen : -")};
    for (int i = 0; i < 2; ++i) {
        FPrixInfo[i] = ui::label(info, noms[i], textes[i]);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(12 * logicalDpiY() / 96);
        FPrixInfo[i]->setFont(f);
        FPrixInfo[i]->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
        FPrixInfo[i]->setAutoFillBackground(true);
        FPrixInfo[i]->setContentsMargins(4, 1, 4, 1);
        ih->addWidget(FPrixInfo[i]);
    }
    ih->addStretch(1);
    return info;
}

void TF_Ajouter_Article::buildPrix(QGridLayout* g, int row) {
    auto* box = new QGroupBox(QStringLiteral("Les Prix Vente"), m_corps);
    box->setObjectName(QStringLiteral("G_Prix_Vente"));
    auto* pg = new QGridLayout(box);
    pg->setObjectName(QStringLiteral("L_Grille_Prix"));
    pg->setContentsMargins(8, 4, 8, 6);
    pg->setVerticalSpacing(2);
    QLineEdit** edits[4] = {&Prix_11, &Prix_22, &Prix_33, &Prix_44};
    QCheckBox** bloques[4] = {&Bloque_11, &Bloque_22, &Bloque_33, &Bloque_44};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        L_Prix[i] = ui::label(box, QStringLiteral("L_Prix_") + n, QStringLiteral("Prix_0") + n);
        *edits[i] = nombre(box, QStringLiteral("Prix_") + n + n);
        *bloques[i] = caseACocher(box, QStringLiteral("Bloque_") + n + n, QStringLiteral("Bloque"));
        L_Prix[i]->setBuddy(*edits[i]);
        pg->addWidget(L_Prix[i], 0, i);
        pg->addWidget(*edits[i], 1, i);
        pg->addWidget(*bloques[i], 2, i);
        pg->setColumnStretch(i, 1);
    }
    g->addWidget(box, row, 0, 1, 7);
}

void TF_Ajouter_Article::Creer_Prix_Plus() {
    auto* box = findChild<QGroupBox*>(QStringLiteral("G_Prix_Vente"));
    auto* pg = static_cast<QGridLayout*>(box->layout());
    const int h = Hauteur_Ligne_Prix();
    for (int i = 5; i <= 10; ++i) {
        auto* cell = new QWidget(box);
        cell->setObjectName(QStringLiteral("P_Prix_Plus_%1").arg(i));
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        QLabel* l = ui::label(cell, QStringLiteral("L_Prix_Plus_%1").arg(i),
                              QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0')));
        QLineEdit* e = nombre(cell, QStringLiteral("Prix_Plus_%1").arg(i));
        e->setText(QStringLiteral("0"));
        l->setBuddy(e);
        v->addWidget(l);
        v->addWidget(e);
        cell->setFixedHeight(h - 4);
        pg->addWidget(cell, 3 + (i - 5) / 4, (i - 5) % 4);
        cell->hide();
        FLibPlus << l;
        FPrixPlus << e;
    }
}

void TF_Ajouter_Article::buildPhoto(QGridLayout* g) {
    auto* panel = new QWidget(m_corps);
    panel->setObjectName(QStringLiteral("P_Photo"));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    Photo1 = new TPhoto_Box(QStringLiteral("Photo1"), panel);
    Photo1->setFixedSize(200, 200);
    Photo1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    B_Capture = ui::button(panel, QStringLiteral("B_Capture"), QStringLiteral("Capture"));
    B_Autre_Photos = ui::button(panel, QStringLiteral("B_Autre_Photos"), QStringLiteral("Autre Photos"));
    v->addWidget(Photo1);
    v->addWidget(B_Capture);
    v->addWidget(B_Autre_Photos);
    v->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        Photos[i] = new TPhoto_Box(QStringLiteral("Photo_%1").arg(i + 1), panel);
        Photos[i]->hide();
    }
    g->addWidget(panel, 0, 6, 10, 1, Qt::AlignTop);
}

void TF_Ajouter_Article::buildBas(QVBoxLayout* lay) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Bas"));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(8, 4, 10, 8);
    Valider = ui::button(panel, QStringLiteral("Valider"), QStringLiteral("Valider (F12)"));
    Valider->setMinimumHeight(40);
    Fermer = ui::button(panel, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    Fermer->setMinimumHeight(40);
    // The justification takes the room left of the buttons.
    auto* room = new QWidget(panel);
    room->setObjectName(QStringLiteral("P_Justif"));
    room->setMinimumHeight(96);
    h->addWidget(room, 1);
    h->addWidget(Valider, 0, Qt::AlignBottom);
    h->addWidget(Fermer, 0, Qt::AlignBottom);
    lay->addWidget(panel);
}

} // namespace korvel::catalogue
