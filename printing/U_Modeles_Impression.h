#pragma once
// The built-in report templates of the print module. Each is the seed of the stored
// template of the same name: a missing row of Sauvgarde_Grid is stored from it, and
// the safe preparation restores missing objects and broken templates from it.
#include "platform/report/Report.h"
#include <QStringList>
#include <optional>

namespace korvel::printing {

using korvel::report::Report;

// The names of the built-in templates, in a fixed order.
const QStringList& SeedTemplateNames();
// The template text, empty when no built-in template has that name (case ignored).
QString SeedTemplateXml(const QString& name);
// The same, none when there is no such template: the source of the print module's
// design-time templates.
std::optional<QString> ModeleOrigine(const QString& name);
// Loads a built-in template into a report, which takes the template's name.
bool LoadSeedTemplate(const QString& name, Report& into, QString* error = nullptr);
// Makes one design-time report per built-in template and registers it for
// FindReportTemplate. Calling it again changes nothing.
void RegisterSeedTemplates();

// The functions the templates call: EN_LETTRES(amount) gives the amount in French
// words followed by " Dinars" ("Douze Dinars, et 50 cts.").
void RegisterReportFunctions();

} // namespace korvel::printing
