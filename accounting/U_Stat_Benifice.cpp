#include "accounting/U_Stat_Benifice.h"
#include "accounting/U_Graphe.h"
#include "accounting/U_Stat_Benifice_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Translate.h"

#include <QPushButton>

namespace korvel::accounting {

TF_Stat_Benifice::TF_Stat_Benifice(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Stat_Benifice"));
    setWindowTitle(QString::fromUtf8("Stat Bénéfice"));
    setTexteChargement(QStringLiteral("Chargement...."));
    Q = requete(QStringLiteral("Q"));
    Frais = requete(QStringLiteral("Frais"));
    buildPanels();
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &TF_Stat_Base::Calcule, this, &TF_Stat_Benifice::dessiner);
}

void TF_Stat_Benifice::FormShow() {
    lancer({{Q, TStat_Benifice_Requetes::Benefice()}, {Frais, TStat_Benifice_Requetes::Frais()}});
}

void TF_Stat_Benifice::dessiner() {
    // The charts show the months: the days of all time would not fit.
    const auto niveau = [](int n) {
        return [n](db::Dataset& d) { return d.FieldByName(QStringLiteral("Niveau"))->AsInteger() == n; };
    };
    // The legends say what the grids' columns say, in the screen's language.
    const auto t = [](const char* cle, const char* fr) {
        return ui::Texte(QStringLiteral("TF_Stat_Benifice"), QLatin1String(cle), QString::fromUtf8(fr));
    };
    Graph_Benefice->dessiner(
        *Q, {QStringLiteral("Libelle")},
        {QStringLiteral("Benefice"), QStringLiteral("Frais"), QStringLiteral("Reste_Benefice")},
        {t("PV1Benefice", "Bénéfice"), t("PV1Frais", "Frais"), t("PV1Reste_Benefice", "Reste")}, 0,
        niveau(2));
    Graph_Frais->dessiner(*Frais, {QStringLiteral("Encaissement_Decaissement"), QStringLiteral("Libelle")},
                          {QStringLiteral("Montant")}, {t("PV2Montant", "Montant")}, 0, niveau(1));
    Q->First();
    Frais->First();
}

} // namespace korvel::accounting
