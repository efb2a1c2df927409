#include "catalogue/U_Saisie_Inventaire.h"
#include "catalogue/U_Liste_Inventaire.h"
#include "catalogue/U_Liste_Inventaire_Regles.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

QString champPrix(int i) {
    return QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
}

int niveauxUtilises() {
    const data::TParametres_Societe par = data::Parametres();
    return par.Lu() ? par.Nombre_Prix() : 4;
}

QString texteMontant(const db::Field* f) {
    if (!f || f->IsNull()) return {};
    return Money::fromVariant(f->Value()).toString(2);
}

} // namespace

TF_Saisie_Inventaire::TF_Saisie_Inventaire(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Saisie_Inventaire"));
    setWindowTitle(QStringLiteral("Saisie Inventaire"));
    auto* lay = new QVBoxLayout(this);
    buildEntete();
    buildPrix(niveauxUtilises());
    buildBas();
    connect(Valider, &QPushButton::clicked, this, &TF_Saisie_Inventaire::ValiderClick);
    connect(Modifier, &QPushButton::clicked, this, &TF_Saisie_Inventaire::ModifierClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    Q_UNUSED(lay);
}

void TF_Saisie_Inventaire::buildEntete() {
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setAutoFillBackground(true);
    auto* g = new QGridLayout(Panel);
    auto etiquette = [this, g](int row, const QString& texte, QWidget* w) {
        auto* l = new QLabel(texte, Panel);
        l->setObjectName(QStringLiteral("L_") + w->objectName());
        g->addWidget(l, row, 0);
        g->addWidget(w, row, 1);
    };
    Ref = new QLabel(Panel);
    Ref->setObjectName(QStringLiteral("Ref"));
    Designation = new QLabel(Panel);
    Designation->setObjectName(QStringLiteral("Designation"));
    Rayon = new QLabel(Panel);
    Rayon->setObjectName(QStringLiteral("Rayon"));
    Qte_Stock = new QLineEdit(Panel);
    Qte_Stock->setObjectName(QStringLiteral("Qte_Stock"));
    Qte_Stock->setReadOnly(true);
    Bloque = new QCheckBox(QStringLiteral("Bloqué"), Panel);
    Bloque->setObjectName(QStringLiteral("Bloque"));
    Bloque->setEnabled(false);
    Edite = new QCheckBox(QStringLiteral("Edité"), Panel);
    Edite->setObjectName(QStringLiteral("Edite"));
    Qte = new QLineEdit(Panel);
    Qte->setObjectName(QStringLiteral("Qte"));
    // Digits, one sign, "," or "." as the decimal separator.
    Qte->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]*)?")), Qte));
    QFont f = Qte->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    Qte->setFont(f);
    // What they show is the row's, not a text to translate.
    for (QLabel* l : {Ref, Designation, Rayon})
        ui::MarkDataText(l);
    etiquette(0, QStringLiteral("Ref"), Ref);
    etiquette(1, QStringLiteral("Désignation"), Designation);
    etiquette(2, QStringLiteral("Rayon"), Rayon);
    etiquette(3, QStringLiteral("Qte Stock"), Qte_Stock);
    g->addWidget(Bloque, 4, 1);
    g->addWidget(Edite, 5, 1);
    etiquette(6, QStringLiteral("Qte"), Qte);
    layout()->addWidget(Panel);
}

void TF_Saisie_Inventaire::buildPrix(int niveaux) {
    Panel_Prix = new QFrame(this);
    Panel_Prix->setObjectName(QStringLiteral("Panel_Prix"));
    auto* g = new QGridLayout(Panel_Prix);
    g->setVerticalSpacing(4);
    auto* la = new QLabel(QStringLiteral("Prix Achat"), Panel_Prix);
    la->setObjectName(QStringLiteral("L_Prix_Achat"));
    Prix_Achat = new QLineEdit(Panel_Prix);
    Prix_Achat->setObjectName(QStringLiteral("Prix_Achat"));
    g->addWidget(la, 0, 0);
    g->addWidget(Prix_Achat, 0, 1);
    const data::TParametres_Societe par = data::Parametres();
    for (int i = 0; i < 10; ++i) {
        // Named after the setting that gives its text.
        L_Prix[i] = new QLabel(par.Lu() ? par.Libelle_Prix(i + 1) : champPrix(i + 1), Panel_Prix);
        L_Prix[i]->setObjectName(QStringLiteral("Libelle_Prix_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        ui::MarkDataText(L_Prix[i]);
        Prix[i] = new QLineEdit(Panel_Prix);
        Prix[i]->setObjectName(QStringLiteral("Prix_%1").arg(i + 1));
        const bool utilise = i < niveaux;
        L_Prix[i]->setVisible(utilise);
        Prix[i]->setVisible(utilise);
        g->addWidget(L_Prix[i], i + 1, 0);
        g->addWidget(Prix[i], i + 1, 1);
    }
    auto* v =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]*)?")), this);
    Prix_Achat->setValidator(v);
    for (QLineEdit* e : Prix)
        e->setValidator(v);
    layout()->addWidget(Panel_Prix);
}

void TF_Saisie_Inventaire::buildBas() {
    auto* h = new QHBoxLayout;
    Modifier = ui::button(this, QStringLiteral("Modifier"), QStringLiteral("Modifier"));
    Valider = ui::button(this, QStringLiteral("Valider"), QStringLiteral("Valider"));
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    h->addWidget(Modifier);
    h->addStretch(1);
    h->addWidget(Valider);
    h->addWidget(Fermer);
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

void TF_Saisie_Inventaire::Preparer() {
    if (!Owner_Liste) return;
    const db::Dataset* a = Owner_Liste->Article;
    if (!a->Active() || a->IsEmpty()) return;
    Ref->setText(a->FieldByName(QStringLiteral("Ref"))->AsString());
    Designation->setText(a->FieldByName(QStringLiteral("Designation"))->AsString());
    Rayon->setText(a->FieldByName(QStringLiteral("Rayon"))->AsString());
    Qte_Stock->setText(Money::fromVariant(a->FieldValues(QStringLiteral("Qte"))).toString(2));
    Bloque->setChecked(a->FieldByName(QStringLiteral("Bloque"))->AsInteger() == 1);
    const bool compte = !a->FieldByName(QStringLiteral("Ref_1"))->AsString().trimmed().isEmpty();
    Edite->setChecked(compte);
    Qte->setText(compte ? QStringLiteral("0")
                        : Money::fromVariant(a->FieldValues(QStringLiteral("Qte"))).toPlainString());
    if (compte)
        if (const ui::GridStyle* s = ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"))) {
            QPalette p = Panel->palette();
            p.setColor(QPalette::Window, s->background);
            Panel->setPalette(p);
        }
    if (Owner_Liste->FLots)
        setWindowTitle(windowTitle() + QStringLiteral(" : Lot ") +
                       a->FieldByName(QStringLiteral("N_Lot"))->AsString() + QStringLiteral("  ") +
                       a->FieldByName(QStringLiteral("Peremp"))
                           ->Value()
                           .toDate()
                           .toString(QStringLiteral("dd/MM/yyyy")));

    const data::TData1* d = data::Data1;
    m_prixAchat0 = texteMontant(a->FieldByName(QStringLiteral("Prix_Achat")));
    Prix_Achat->setText(m_prixAchat0);
    // The lot's cost is part of its key: it is not changed from a count.
    Prix_Achat->setReadOnly(Owner_Liste->FLots || !d || !d->Modifier_Prix_Achat);
    Prix_Achat->setVisible(d && d->Afficher_Prix_Achat);
    findChild<QLabel*>(QStringLiteral("L_Prix_Achat"))->setVisible(d && d->Afficher_Prix_Achat);
    for (int i = 0; i < 10; ++i) {
        m_prix0[i] = texteMontant(a->FieldByName(champPrix(i + 1)));
        Prix[i]->setText(m_prix0[i]);
        Prix[i]->setReadOnly(!d || !d->Modifier_Les_Prix);
    }
}

void TF_Saisie_Inventaire::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        Qte->setFocus();
        Qte->selectAll();
    }
}

void TF_Saisie_Inventaire::ValiderClick() {
    if (!Owner_Liste) {
        ui::ShowError(QStringLiteral("Erreur interne: formulaire inventaire introuvable."), this);
        return;
    }
    const db::Dataset* a = Owner_Liste->Article;
    if (!a->Active() || a->IsEmpty() || !data::Data1) return;
    const std::optional<Money> q = TInventaire::Quantite(Qte->text());
    if (!q) {
        ui::ShowError(Qte->text(), this);
        return;
    }
    if (!Qte->text().trimmed().isEmpty() && *q < Money() && !Edite->isChecked()) {
        ui::ShowMessage(QStringLiteral("Quantité négative interdite."), this);
        return;
    }
    data::TData1& d = *data::Data1;
    TLotInventaire lot;
    lot.Ref = a->FieldByName(QStringLiteral("Ref"))->AsString();
    if (Owner_Liste->FLots) {
        lot.N_Lot = a->FieldByName(QStringLiteral("N_Lot"))->AsString();
        lot.Peremp = a->FieldByName(QStringLiteral("Peremp"))->Value().toDate();
        lot.Prix_Achat = Money::fromVariant(a->FieldValues(QStringLiteral("Prix_Achat")));
        lot.Taxe_tva = Money::fromVariant(a->FieldValues(QStringLiteral("Taxe_tva")));
    }
    // Only the prices the user changed, each under its right.
    TPrixInventaire prix;
    if (!Owner_Liste->FLots && Prix_Achat->text() != m_prixAchat0)
        prix.Prix_Achat = TInventaire::Quantite(Prix_Achat->text());
    for (int i = 0; i < 10; ++i)
        if (Prix[i]->isVisible() && Prix[i]->text() != m_prix0[i])
            prix.Prix[i] = TInventaire::Quantite(Prix[i]->text());
    const Money prixLigne = Owner_Liste->FLots ? lot.Prix_Achat
                            : prix.Prix_Achat && d.Modifier_Prix_Achat
                                ? *prix.Prix_Achat
                                : Money::fromVariant(a->FieldValues(QStringLiteral("Prix_Achat")));
    db::runTransaction(d.C1, [&] {
        TInventaire::EcrirePrix(d.C1, lot.Ref, prix, d.Modifier_Prix_Achat, d.Modifier_Les_Prix);
        TInventaire::Saisie(d.C1, Owner_Liste->FLots, Owner_Liste->DatepCourant(), lot, *q,
                            Edite->isChecked(), prixLigne, d.currentUser());
    });
    Owner_Liste->Relire();
    accept();
}

void TF_Saisie_Inventaire::ModifierClick() {
    if (!Owner_Liste) return;
    const db::Dataset* a = Owner_Liste->Article;
    if (!a->Active() || a->IsEmpty()) return;
    Edite->setChecked(!a->FieldByName(QStringLiteral("Ref_1"))->AsString().trimmed().isEmpty());
    ui::ShowMessage(Money::fromVariant(a->FieldValues(QStringLiteral("Qte"))).toPlainString(), this);
}

} // namespace korvel::catalogue
