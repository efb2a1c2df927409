// The built-in print of the purchase statement: the heading of the mode and the
// period, one row per line with its number, and the total before tax.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Achats.h"
#include "accounting/U_Rapport_Liste.h"
#include "platform/ui/Grid.h"

namespace korvel::accounting {

report::Report* TF_Etat_Achats::Construire_Rapport(QObject* owner) const {
    TRapportListe def;
    def.nom = QStringLiteral("R_Etat_Achats");
    def.nomDataset = QStringLiteral("B_Etat_Achats");
    def.titre = {QStringLiteral("[DATE]"), m_memo1, D1->text(), QStringLiteral(" Et "), D2->text()};
    def.colonnes = {{QString::fromUtf8("N°"), QStringLiteral("[LINE#]"), 1},
                    {QStringLiteral("Produit"), QStringLiteral("Produit"), 6},
                    {QStringLiteral("Qte"), QString::fromUtf8("Qantité"), 1.5, true},
                    {QStringLiteral("Prix_Achat_HT"), QStringLiteral("Prix_Achat_HT"), 2, true},
                    {QStringLiteral("Total_HT"), QStringLiteral("Total_HT"), 2, true}};
    def.libelleTotal = QStringLiteral("TOTAL HT");
    def.champTotal = QStringLiteral("Total_HT");
    // The footer's sum, as the screen shows it: one computation for both.
    def.total = G_Etat_Achats->summaryValue(QStringLiteral("G_Etat_AchatsTotal_HT"));
    return Construire_Rapport_Liste(def, Etat_Achats, owner);
}

} // namespace korvel::accounting
