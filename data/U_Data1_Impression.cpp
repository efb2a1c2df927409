#include "data/U_Data1_Impression.h"
#include "data/U_Data1.h"
#include "data/U_Decimales.h"
#include "data/U_Impression_Module.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Nombres.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/MessageBox.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QUrl>
#include <stdexcept>

namespace korvel::data {

namespace {

IData_Imprission*& lien() {
    static IData_Imprission* m = nullptr;
    return m;
}

std::function<void()>& createur() {
    static std::function<void()> c;
    return c;
}

QWidget* fenetre() {
    IMainWindowLink* link = mainWindowLink();
    return link ? link->mainWidget() : nullptr;
}

bool estTicket(const QString& impr) {
    return impr.compare(QLatin1String("Ticket"), Qt::CaseInsensitive) == 0;
}

bool estNormal(const QString& model) {
    return model.compare(QLatin1String("Normal_1"), Qt::CaseInsensitive) == 0 ||
           model.compare(QLatin1String("Normal_2"), Qt::CaseInsensitive) == 0;
}

bool estRapportDeTravail(const report::Report& r) {
    const auto& f = printModuleLink().rapportDeTravail;
    return f && f() == &r;
}

// Prepared without errors; the print module tells the user why not.
bool preparer(report::Report& r) {
    if (const auto& f = printModuleLink().preparerSurement) return f(r);
    const bool silent = r.silentMode;
    r.silentMode = true;
    r.errors.clear();
    const bool ok = r.prepare() && r.errors.isEmpty();
    r.silentMode = silent;
    if (!ok) ui::ShowError(QStringLiteral("L'impression n'a pas pu être préparée."), fenetre());
    return ok;
}

void imprimerSansDialogue(report::Report& r) {
    r.showPrintDialog = false;
    QString err;
    const bool ok = report::printReport(r, &err);
    r.showPrintDialog = true;
    if (!ok) throw std::runtime_error(err.toStdString());
    emit r.afterPrintReport();
}

void etiquette(report::Report& r, double prix, int qte, bool prixVisible) {
    if (report::View* p = r.findView(QStringLiteral("Prix"))) {
        p->Text = Texte_Prix_Etiquette(prix);
        p->Visible = prixVisible;
    }
    if (report::View* l = r.findView(QStringLiteral("L_Prix"))) l->Visible = prixVisible;
    r.copies = qte;
}

} // namespace

PrintModuleLink& printModuleLink() {
    static PrintModuleLink l;
    return l;
}

PrinterCheck& printerCheck() {
    static PrinterCheck check = &Verifier_Imprimante;
    return check;
}

bool Verifier_Imprimante(const QString& printerName) {
    const QString name = printerName.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : printerName;
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        ui::ShowWarning(QStringLiteral("Imprimante introuvable : %1").arg(printerName.trimmed()),
                        QStringLiteral("Imprimante"), fenetre());
        return false;
    }
    if (info.state() == QPrinter::Error) {
        ui::ShowWarning(QStringLiteral("Imprimante en erreur : %1").arg(name), QStringLiteral("Imprimante"),
                        fenetre());
        return false;
    }
    return true;
}

bool Format_Au_Choix(const QString& ANom) {
    const QString n = ANom.toUpper();
    return !n.contains(QLatin1String("TICKET")) && !n.contains(QLatin1String("BARRE")) &&
           !n.contains(QLatin1String("XLSX"));
}

void Regler_Impression_A5(report::Report& r, bool on) {
    for (const auto& p : r.pages()) {
        if (on) {
            p->printMode = report::PrintMode::Scale;
            p->printOnSheet = kPaperA5;
        } else {
            if (p->printMode == report::PrintMode::Scale) p->printMode = report::PrintMode::Default;
            p->printOnSheet = 0;
        }
    }
}

void Ajuster_Pages_A4(report::Report& r, const QString& name) {
    if (!Format_Au_Choix(name)) return;
    for (const auto& p : r.pages()) {
        if (p->paperSize == kPaperA4 || p->paperWidth < 150) continue;
        const bool paysage = p->orientation == report::Orientation::Landscape;
        const double W = paysage ? 297 : 210;
        const double w = p->paperWidth - p->leftMargin - p->rightMargin;
        p->paperSize = kPaperA4;
        p->paperWidth = W;
        p->paperHeight = paysage ? 210 : 297;
        if (W - p->leftMargin - p->rightMargin < w && w < W) {
            p->leftMargin = (W - w) / 2;
            p->rightMargin = (W - w) / 2;
        }
    }
}

QString Texte_Prix_Etiquette(double prix) {
    return report::formatFloat(QStringLiteral("### ### ### ###.00  "), prix);
}

IData_Imprission* Data_Imprission_Lien() {
    return lien();
}

void setData_Imprission_Lien(IData_Imprission* m) {
    lien() = m;
}

void setCreateurModuleImpression(std::function<void()> creator) {
    createur() = std::move(creator);
}

void Creer_Module_Impression() {
    if (!lien() && createur()) createur()();
}

// --- TData1 ---

bool TData1::Format_Au_Choix(const QString& ANom) {
    return data::Format_Au_Choix(ANom);
}

void TData1::Appliquer_Format_A5(report::Report& R, const QString& ANom) {
    Regler_Impression_A5(R, Format_A5 && data::Format_Au_Choix(ANom));
}

TData1::ImprimantePoste TData1::Imprimante_Du_Poste(const QString& model) {
    ImprimantePoste out;
    Imprimante->Close();
    Imprimante->ParamByName(QStringLiteral("Forme")).Value = QStringLiteral("Code_Zoli");
    Imprimante->ParamByName(QStringLiteral("Name_Grid")).Value = GetFirstAdapterMacAddress();
    Imprimante->Open();
    // Without a row for the model the dataset stays on the workstation's first row.
    out.trouvee = Imprimante->Locate(QStringLiteral("Model_Imprimante"), {model}, true);
    if (!Imprimante->IsEmpty()) {
        out.imprimante = Imprimante->FieldByName(QStringLiteral("Imprimante"))->AsString().trimmed();
        out.apercu = Imprimante->FieldByName(QStringLiteral("Apercu"))->AsString();
    }
    Imprimante->Close();
    return out;
}

void TData1::Imprimer_model(report::Report& R_Rapport, const QString& model) {
    const ImprimantePoste poste = Imprimante_Du_Poste(model);
    R_Rapport.printerName = poste.imprimante;
    if (estNormal(model))
        if (const auto& style = printModuleLink().appliquerStyle) style(R_Rapport, Imprission_Name);
    Appliquer_Format_A5(R_Rapport, estRapportDeTravail(R_Rapport) ? Imprission_Name : R_Rapport.objectName());
    if (!preparer(R_Rapport)) return;
    if (IMainWindowLink* link = mainWindowLink()) link->HideSplash();
    if (poste.apercu == QLatin1String("Oui")) {
        R_Rapport.showPrintDialog = true;
        report::ShowReportPreview(R_Rapport, fenetre());
        return;
    }
    if (printerCheck()(R_Rapport.printerName)) imprimerSansDialogue(R_Rapport);
}

void TData1::Imprimer_model_ALL(report::Report& R_Rapport, bool Imprimer_Direct, const QString& Impr) {
    Ajuster_Pages_A4(R_Rapport, Imprission_Name);
    Regler_Impression_A5(R_Rapport, Format_A5 && data::Format_Au_Choix(Imprission_Name));
    const PrintModuleLink& link = printModuleLink();
    if (!estTicket(Impr)) {
        if (link.appliquerStyle) link.appliquerStyle(R_Rapport, Imprission_Name);
    } else if (estRapportDeTravail(R_Rapport) && link.soldeFideliteTicket) {
        link.soldeFideliteTicket(R_Rapport);
    }
    if (NbDecimales() == 4) ApplyDecimalsToReport(R_Rapport);
    if (link.ajouterCaisse) link.ajouterCaisse(R_Rapport);
    if (link.ajouterQrMarchandises) link.ajouterQrMarchandises(R_Rapport);
    if (!preparer(R_Rapport)) return;
    if (IMainWindowLink* w = mainWindowLink()) w->HideSplash();
    if (Sortie_PDF) {
        Rapport_PDF(R_Rapport);
    } else if (Imprimer_Direct) {
        R_Rapport.printerName = Imprimante_Du_Poste(Impr).imprimante;
        if (printerCheck()(R_Rapport.printerName)) imprimerSansDialogue(R_Rapport);
        R_Rapport.showPrintDialog = true;
    } else {
        R_Rapport.showPrintDialog = true;
        report::ShowReportPreview(R_Rapport, fenetre());
    }
}

void TData1::Rapport_PDF(report::Report& R) {
    const bool autotest = os::IsSelfTestRun();
    QString path;
    if (autotest) {
        path =
            QDir(os::dataFolder(QStringLiteral("captures"))).filePath(QStringLiteral("rapport_direct.pdf"));
    } else {
        const QString propose =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QStringLiteral("Comptabilite_") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + ".pdf");
        path = QFileDialog::getSaveFileName(fenetre(), QStringLiteral("PDF"), propose,
                                            QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) return;
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    }
    QString err;
    if (!report::exportPdf(R, path, &err)) throw std::runtime_error(err.toStdString());
    if (!autotest) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TData1::imprimer_code_a_barre_roul(const QString&, double prix1, const QString&, int Qte1,
                                        const QString&, bool Prix_Visible) {
    // The product, barcode and expiry are carried by the report's data.
    IData_Imprission* m = Data_Imprission_Lien();
    if (!m || !m->R()) throw std::runtime_error("Module d'impression absent");
    etiquette(*m->R(), prix1, Qte1, Prix_Visible);
    Imprimer_model(*m->R(), QStringLiteral("Code a Barre"));
}

void TData1::imprimer_code_a_barre_roul_G(const QString&, const QString&, double prix1, const QString&,
                                          int Qte1, const QString&, bool Prix_Visible) {
    IData_Imprission* m = Data_Imprission_Lien();
    if (!m || !m->R()) throw std::runtime_error("Module d'impression absent");
    etiquette(*m->R(), prix1, Qte1, Prix_Visible);
    Imprimer_model(*m->R(), QStringLiteral("Code a Barre"));
}

} // namespace korvel::data
