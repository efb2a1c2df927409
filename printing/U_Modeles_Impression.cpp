#include "printing/U_Modeles_Impression.h"
#include "data/U_Nombres.h"
#include "platform/core/Money.h"
#include "platform/report/Expression.h"
#include "printing/U_Impression_Sure.h"
#include <QFile>
#include <memory>
#include <vector>

static void initSeedResources() {
    Q_INIT_RESOURCE(modeles_impression);
}

namespace korvel::printing {

namespace {
const QString kFolder = QStringLiteral(":/printing/templates/");

std::vector<std::unique_ptr<Report>>& designTime() {
    static std::vector<std::unique_ptr<Report>> reports;
    return reports;
}
} // namespace

const QStringList& SeedTemplateNames() {
    static const QStringList names = [] {
        initSeedResources();
        QStringList out;
        QFile list(kFolder + QStringLiteral("modeles.txt"));
        if (list.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString& line : QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts))
                if (!line.trimmed().isEmpty()) out << line.trimmed();
        return out;
    }();
    return names;
}

QString SeedTemplateXml(const QString& name) {
    for (const QString& n : SeedTemplateNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            QFile f(kFolder + n + QStringLiteral(".xml"));
            if (!f.open(QIODevice::ReadOnly)) return {};
            return QString::fromUtf8(f.readAll());
        }
    return {};
}

std::optional<QString> ModeleOrigine(const QString& name) {
    QString xml = SeedTemplateXml(name);
    if (xml.isEmpty()) return std::nullopt;
    return xml;
}

bool LoadSeedTemplate(const QString& name, Report& into, QString* error) {
    const QString xml = SeedTemplateXml(name);
    if (xml.isEmpty()) {
        if (error) *error = QStringLiteral("Modèle d'impression introuvable : %1").arg(name);
        return false;
    }
    if (!into.loadFromXml(xml, error)) return false;
    into.templateName = into.objectName();
    return true;
}

void RegisterSeedTemplates() {
    auto& reports = designTime();
    if (!reports.empty()) return;
    for (const QString& name : SeedTemplateNames()) {
        auto r = std::make_unique<Report>();
        QString err;
        // A seed that does not load is a build fault: the tests load every one.
        if (!LoadSeedTemplate(name, *r, &err)) continue;
        RegisterReportTemplate(r.get());
        reports.push_back(std::move(r));
    }
}

void RegisterReportFunctions() {
    report::registerReportFunction(
        QStringLiteral("EN_LETTRES"), [](const QVariantList& args, QString& error) -> QVariant {
            if (args.isEmpty()) {
                error = QStringLiteral("un montant est attendu");
                return {};
            }
            if (!args[0].isValid() || args[0].isNull()) return QString();
            const QString currency = args.size() > 1 ? args[1].toString() : QStringLiteral(" Dinars");
            QString refused;
            // Through the decimal text: an amount too large for money is refused, not overflowed.
            const QVariant& v = args[0];
            Decimal amount;
            if (v.metaType() == QMetaType::fromType<Decimal>())
                amount = v.value<Decimal>();
            else if (v.metaType() == QMetaType::fromType<Money>())
                amount = Decimal{v.value<Money>().toString(4)};
            else if (report::isNumber(v))
                amount = Decimal{QString::number(report::toNumber(v), 'f', 4)};
            else
                amount = Decimal{v.toString().trimmed()};
            const QString words =
                data::AmountToFrenchWords(amount, currency, [&](const QString& m) { refused = m; });
            if (!refused.isEmpty()) error = refused.trimmed();
            return words;
        });
}

} // namespace korvel::printing
