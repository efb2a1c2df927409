#include "printing/U_Arrivage_XLSX.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"

#include <memory>

namespace korvel::printing {

namespace {
std::unique_ptr<TDonneesXLSX>& garde() {
    static std::unique_ptr<TDonneesXLSX> d;
    return d;
}
} // namespace

void Capturer_Arrivage_XLSX(db::Dataset* ADataSet, const TColonnesXLSX& AColonnes) {
    garde().reset();
    if (!ADataSet || !ADataSet->Active()) return;
    auto d = std::make_unique<TDonneesXLSX>();
    d->Capturer(ADataSet, AColonnes);
    garde() = std::move(d);
}

const TDonneesXLSX* Arrivage_XLSX() {
    return garde().get();
}

bool Ecrire_Arrivage_XLSX(const QString& AFichier) {
    if (!garde() || garde()->EstVide()) return false;
    try {
        garde()->Ecrire(QStringLiteral("Arrivage"), AFichier, 98);
    } catch (const EExportXLSX& e) {
        ui::ShowMessage(QStringLiteral("Export Excel: ") + e.message());
        return false;
    } catch (const std::exception& e) {
        ui::ShowMessage(QStringLiteral("Export Excel: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace korvel::printing
