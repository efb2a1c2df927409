#include "printing/U_Modeles_Base.h"
#include "data/U_Layouts.h"

namespace korvel::printing {

namespace {
const QString kImpression = QStringLiteral("Impression");
}

std::optional<QString> TStoreModeles::load(const QString& name) {
    return data::Imprission_Load(m_c1, name, false);
}

std::optional<QString> TStoreModeles::loadOriginal(const QString& name) {
    return data::Imprission_Load(m_c1, name, true);
}

void TStoreModeles::save(const QString& name, const QString& xml) {
    data::Imprission_Save(m_c1, name, xml);
}

bool TStoreModeles::exists(const QString& name) {
    return data::Layout_Exists(m_c1, name);
}

void TStoreModeles::remove(const QString& name) {
    data::Del_sav(m_c1, kImpression, name);
}

void TStoreModeles::rename(const QString& from, const QString& to) {
    m_c1.exec(
        QStringLiteral("UPDATE Sauvgarde_Grid SET Name_Grid = :to WHERE Forme = :f AND Name_Grid = :from"),
        {{QStringLiteral("to"), to}, {QStringLiteral("f"), kImpression}, {QStringLiteral("from"), from}});
}

void TStoreModeles::restoreOriginal(const QString& name) {
    m_c1.exec(QStringLiteral("UPDATE Sauvgarde_Grid SET Configuration = Configuration_Dorigine "
                             "WHERE Forme = :f AND Name_Grid = :n"),
              {{QStringLiteral("f"), kImpression}, {QStringLiteral("n"), name}});
}

} // namespace korvel::printing
