#pragma once
// Printing keeps working with user-edited templates: missing named objects are
// re-created hidden, broken references are detected, and a template that cannot be
// prepared is set aside so that the next print uses the built-in one.
#include "platform/report/Report.h"
#include "platform/report/TemplateStore.h"

namespace korvel::printing {

using korvel::report::Report;
using korvel::report::TemplateStore;

inline const QString kMsgModeleRemis =
    QStringLiteral("Le modèle d'impression a été remis à son origine. Relancez l'impression.");
inline const QString kMsgNonPreparee = QStringLiteral("L'impression n'a pas pu être préparée.");
inline const QString kSuffixAncien = QStringLiteral("_ANCIEN");

// The built-in (design-time) templates of the print module, by name.
void RegisterReportTemplate(Report* designTime);
void UnregisterReportTemplate(Report* designTime);
Report* FindReportTemplate(const QString& name);

// The objects that code and template repairs rely on, in the order they are restored.
const QStringList& RequiredReportObjects();

void RestoreMissingReportObjects(Report& report, const QString& templateName);
// True when a memo refers to a field or an object that does not exist.
bool CheckReportExpressions(const Report& report);
// Sets the stored template aside as name + "_ANCIEN" (replacing an older copy).
void RestoreOriginalTemplate(TemplateStore& store, const QString& templateName);

// What SafePrepareReport needs to know of the print module.
struct SafePrintContext {
    TemplateStore* store = nullptr;
    const Report* workingReport = nullptr; // the print module's R
    QString imprissionName;                // the template loaded into R
    std::function<void(const QString&)> showMessage;
};
bool SafePrepareReport(Report& report, const SafePrintContext& ctx);

// Loading a stored template into a report, as the template store does for every print:
// a missing row is seeded from the built-in template, missing objects are restored, and
// a template with a broken reference (or unreadable text) is set aside and the built-in
// one loaded instead. False when no template of that name exists anywhere.
bool LoadReportTemplate(TemplateStore& store, const QString& name, Report& into, QString* error = nullptr);

} // namespace korvel::printing
