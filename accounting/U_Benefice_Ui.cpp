// The panels of the profit: the period and its buttons, the six figures.
#include "accounting/U_Benefice.h"
#include "accounting/U_Compta_Date.h"
#include "platform/ui/ScreenKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::accounting {

void TF_Benefice::buildEntete() {
    resize(460, 330);
    auto* lay = new QVBoxLayout(this);
    QHBoxLayout* h =
        lignePeriode(this, D1, D2, Valider, QStringLiteral("Date du "), QStringLiteral("Date Au "));
    lay->addLayout(h);
}

void TF_Benefice::buildFigures() {
    Panel_Figures = ui::named(new QWidget(this), QStringLiteral("Panel_Figures"));
    auto* form = new QFormLayout(Panel_Figures);
    const auto figure = [this, form](const QString& nom, const QString& libelle) {
        auto* e = ui::edit(Panel_Figures, nom);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMinimumWidth(180);
        auto* l = ui::label(Panel_Figures, QStringLiteral("L_") + nom, libelle);
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    Benefice_Vente = figure(QStringLiteral("Benefice_Vente"), QStringLiteral("Bénéfice Vente"));
    Remise_Vente = figure(QStringLiteral("Remise_Vente"), QStringLiteral("Remise Vente"));
    Remise_Achat = figure(QStringLiteral("Remise_Achat"), QStringLiteral("Remise Achat"));
    Frais = figure(QStringLiteral("Frais"), QStringLiteral("Frais"));
    Total_Benefice = figure(QStringLiteral("Total_Benefice"), QStringLiteral("Total Bénéfice"));
    BB = figure(QStringLiteral("BB"), QStringLiteral("Rest"));
    // Nothing is typed there; the figures stay as legible as the rest.
    Panel_Figures->setEnabled(false);
    Panel_Figures->setStyleSheet(
        QStringLiteral("QLineEdit:disabled, QLabel:disabled { color: palette(window-text); }"));
    layout()->addWidget(Panel_Figures);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    h->addWidget(Fermer);
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

} // namespace korvel::accounting
