#include "accounting/U_Stat_Vente_Jour.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Stat_Vente_Jour_Requetes.h"

#include <QPushButton>

namespace korvel::accounting {

TF_Stat_Vente_Jour::TF_Stat_Vente_Jour(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Stat_Vente_Jour"));
    setWindowTitle(QStringLiteral("Stat Vente Jour     "));
    Q = requete(QStringLiteral("Q"));
    Frais = requete(QStringLiteral("Frais"));
    buildEntete();
    buildGrilles();
    connect(Valider, &QPushButton::clicked, this, &TF_Stat_Vente_Jour::ValiderClick);
}

void TF_Stat_Vente_Jour::FormShow() {
    D1->setDate(QDate::currentDate());
    ValiderClick();
}

void TF_Stat_Vente_Jour::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    lancer({{Q, TStat_Vente_Jour_Requetes::Mouvement(D1->date())},
            {Frais, TStat_Vente_Jour_Requetes::Frais(D1->date())}});
}

} // namespace korvel::accounting
