#include "accounting/U_TOP_TAUX_CLIENT.h"
#include "accounting/U_Graphe.h"
#include "accounting/U_TOP_TAUX_CLIENT_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "printing/U_T_EXEL.h"

#include <QPushButton>

namespace korvel::accounting {

TF_TOP_TAUX_CLIENT::TF_TOP_TAUX_CLIENT(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_TOP_TAUX_CLIENT"));
    setWindowTitle(QStringLiteral("   TOP TAUX CLIENT    FOURNISSEUR     "));
    Q_Cli = requete(QStringLiteral("Q_Cli"));
    Q_Four = requete(QStringLiteral("Q_Four"));
    setTexteChargement(QStringLiteral("Chargement...."));
    buildPanels();
    connect(B_Export_Cli, &QPushButton::clicked, this, &TF_TOP_TAUX_CLIENT::B_Export_CliClick);
    connect(B_Export_Four, &QPushButton::clicked, this, &TF_TOP_TAUX_CLIENT::B_Export_FourClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &TF_Stat_Base::Calcule, this, &TF_TOP_TAUX_CLIENT::dessiner);
}

void TF_TOP_TAUX_CLIENT::FormShow() {
    lancer({{Q_Cli, TTOP_TAUX_CLIENT_Requetes::Partenaires(QStringLiteral("C"))},
            {Q_Four, TTOP_TAUX_CLIENT_Requetes::Partenaires(QStringLiteral("F"))}});
}

void TF_TOP_TAUX_CLIENT::dessiner() {
    const QStringList categorie{QStringLiteral("Client"), QStringLiteral("Annee")};
    const QStringList valeurs{QStringLiteral("Ventes"), QStringLiteral("Benefices")};
    const int n = TTOP_TAUX_CLIENT_Requetes::BarresGraphe;
    const auto t = [](const char* cle, const char* fr) {
        return ui::Texte(QStringLiteral("TF_TOP_TAUX_CLIENT"), QLatin1String(cle), QString::fromUtf8(fr));
    };
    Graph_Cli->dessiner(*Q_Cli, categorie, valeurs,
                        {t("Graph_Ventes", "Ventes"), t("Graph_Benefices", "Benefices")}, n);
    Graph_Four->dessiner(*Q_Four, categorie, valeurs,
                         {t("Graph_Achats", "Achats"), t("Graph_Benefices", "Benefices")}, n);
    Q_Cli->First();
    Q_Four->First();
}

void TF_TOP_TAUX_CLIENT::B_Export_CliClick() {
    if (!Q_Cli->Active()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(QStringLiteral("TOP_TAUX_CLIENT"), G_Cli);
}

void TF_TOP_TAUX_CLIENT::B_Export_FourClick() {
    if (!Q_Four->Active()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(QStringLiteral("TOP_TAUX_FOURNISSEUR"), G_Four);
}

} // namespace korvel::accounting
