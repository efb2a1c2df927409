#include "printing/U_Impression_Sure.h"
#include "platform/report/ReportData.h"
#include <QPointer>
#include <QRegularExpression>

namespace korvel::printing {

using namespace korvel::report;

namespace {
QList<QPointer<Report>>& registry() {
    static QList<QPointer<Report>> r;
    return r;
}

bool fieldPresent(const ReportDataset& ds, const QString& field) {
    if (!ds.hasUnderlying() || ds.fieldNames().isEmpty()) return true;
    if (ds.hasUnderlyingField(field)) return true;
    for (auto it = ds.aliases().cbegin(); it != ds.aliases().cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0 ||
            it.value().compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool loadText(TemplateStore& store, const QString& name, Report& into, QString* error) {
    std::optional<QString> text = store.load(name);
    if (!text) {
        // First use: the built-in template becomes the stored one.
        store.remove(name);
        if (Report* design = FindReportTemplate(name)) store.save(name, design->toXml());
        text = store.load(name);
    }
    if (!text) {
        if (error) *error = QStringLiteral("Modèle d'impression introuvable : %1").arg(name);
        return false;
    }
    Report tmp;
    QString err;
    if (!tmp.loadFromXml(*text, &err)) {
        if (error) *error = err;
        return false;
    }
    into.clear();
    into.assignFrom(tmp);
    into.setObjectName(name);
    into.templateName = name;
    RestoreMissingReportObjects(into, name);
    return true;
}
} // namespace

void RegisterReportTemplate(Report* designTime) {
    if (designTime && !registry().contains(designTime)) registry().append(designTime);
}

void UnregisterReportTemplate(Report* designTime) {
    registry().removeAll(designTime);
}

Report* FindReportTemplate(const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (const auto& r : registry())
        if (r && r->objectName().compare(name, Qt::CaseInsensitive) == 0) return r;
    return nullptr;
}

const QStringList& RequiredReportObjects() {
    static const QStringList names = {"AA",
                                      "Achat_Vente",
                                      "B__Etat_Fichier_LigMode_reg",
                                      "B_OperationNum_Fact",
                                      "C1_Famille",
                                      "C1_Marque",
                                      "C1_Photo",
                                      "D1",
                                      "D11",
                                      "D2",
                                      "D22",
                                      "D3",
                                      "D4",
                                      "Date_Facture",
                                      "Desination",
                                      "Fidelite_Solde",
                                      "Four_Cli",
                                      "HT",
                                      "L_Marque",
                                      "L_Photo",
                                      "L_Prix",
                                      "L_Qte",
                                      "L_Ref",
                                      "L_Ref_OR",
                                      "Marque",
                                      "Memo1",
                                      "Memo32",
                                      "Memo33",
                                      "Memo7",
                                      "Memo8",
                                      "Montant",
                                      "Num_Facture",
                                      "Photo",
                                      "Prix",
                                      "Prix_Vente",
                                      "QR1",
                                      "Qte",
                                      "Ref",
                                      "Ref_OR",
                                      "Remise",
                                      "ReportSummary1",
                                      "Somme",
                                      "Timbre",
                                      "TOTAL",
                                      "TTC",
                                      "TVA_19",
                                      "TVA_9",
                                      "TVA_nom",
                                      "TVA_xx"};
    return names;
}

void RestoreMissingReportObjects(Report& report, const QString& templateName) {
    Report* design = FindReportTemplate(templateName);
    if (!design || design == &report || report.pageCount() == 0) return;
    Page* page = report.page(0);
    for (const QString& name : RequiredReportObjects()) {
        try {
            const ObjectRef d = design->findObject(name);
            if (!d || (!d.view && !d.band) || report.nameTaken(name)) continue;
            if (!d.view) {
                auto b = std::make_unique<Band>(d.band->kind, name);
                b->Visible = false;
                b->Height = 1;
                page->addBand(std::move(b));
                continue;
            }
            Band* owner = page->bandCount() > 0 ? page->band(0) : nullptr;
            if (!owner) {
                auto holder = std::make_unique<Band>(BandKind::ReportTitle, report.uniqueName("ReportTitle"));
                holder->Visible = false;
                owner = page->addBand(std::move(holder));
            }
            auto v = std::make_unique<View>(d.view->kind, name);
            v->Visible = false;
            v->Left = 0;
            v->Top = 0;
            v->Width = 1;
            v->Height = 1;
            owner->addView(std::move(v));
        } catch (...) {
            // one object that cannot be made does not stop the others
        }
    }
}

bool CheckReportExpressions(const Report& report) {
    try {
        static const QRegularExpression fieldRef(QStringLiteral("[\\[<](\\w+)\\.\"([^\"]+)\""),
                                                 QRegularExpression::UseUnicodePropertiesOption);
        static const QRegularExpression objRef(QStringLiteral("\\[(\\w+)\\.(Text|Value)\\]"),
                                               QRegularExpression::UseUnicodePropertiesOption);
        for (const View* v : report.allViews()) {
            if (v->kind != ViewKind::Memo) continue;
            for (auto it = fieldRef.globalMatch(v->Text); it.hasNext();) {
                const auto m = it.next();
                const ReportDataset* ds = report.findDataset(m.captured(1));
                if (!ds || !ds->isDatabaseDataset()) continue;
                const QString field = m.captured(2);
                if (!fieldPresent(*ds, field) && field.compare("Caisse", Qt::CaseInsensitive) != 0)
                    return true;
            }
            for (auto it = objRef.globalMatch(v->Text); it.hasNext();) {
                const auto m = it.next();
                if (!report.nameTaken(m.captured(1))) return true;
            }
        }
        return false;
    } catch (...) {
        return false;
    }
}

void RestoreOriginalTemplate(TemplateStore& store, const QString& templateName) {
    if (templateName.isEmpty()) return;
    const QString backup = templateName + kSuffixAncien;
    // An older copy is dropped only when there is a current row to take its place.
    if (store.exists(templateName)) store.remove(backup);
    store.rename(templateName, backup);
}

bool SafePrepareReport(Report& report, const SafePrintContext& ctx) {
    const bool silent = report.silentMode;
    report.silentMode = true;
    report.errors.clear();
    bool ok = false;
    bool templateFault = false;
    try {
        ok = report.prepare() && report.errors.isEmpty();
        templateFault = !ok && !report.errors.isEmpty() && !report.hasDataErrors();
    } catch (...) {
        ok = false;
    }
    report.silentMode = silent;
    if (ok) return true;
    // Only a fault of the template itself sets the user's template aside: a closed
    // dataset or a lost connection would fail the built-in template just the same.
    if (templateFault && &report == ctx.workingReport && ctx.store &&
        FindReportTemplate(ctx.imprissionName)) {
        RestoreOriginalTemplate(*ctx.store, ctx.imprissionName);
        if (ctx.showMessage) ctx.showMessage(kMsgModeleRemis);
    } else if (ctx.showMessage) {
        ctx.showMessage(kMsgNonPreparee);
    }
    return false;
}

bool LoadReportTemplate(TemplateStore& store, const QString& name, Report& into, QString* error) {
    QString err;
    const bool loaded = loadText(store, name, into, &err);
    if (loaded && !CheckReportExpressions(into)) return true;
    if (!loaded && !store.exists(name)) {
        if (error) *error = err;
        return false;
    }
    // Broken or unreadable: set it aside; the next load stores the built-in one.
    RestoreOriginalTemplate(store, name);
    if (!loadText(store, name, into, &err)) {
        if (error) *error = err;
        return false;
    }
    return true;
}

} // namespace korvel::printing
