#include "printing/Module.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Impression_Module.h"
#include "documents/U_Date_de_Commande.h"
#include "documents/U_PERLION.h"
#include "partners/U_Styles_Partenaire.h"
#include "platform/report/Designer.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "printing/U_Appel_Grid_Ligne.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Imprimer.h"
#include "printing/U_LecteurXLSX.h"
#include "printing/U_Modeles_Impression.h"
#include "printing/U_Nombre_Ticket.h"
#include "printing/U_Restore_Imprission.h"
#include "printing/U_Style_Impression.h"
#include "printing/U_T_EXEL.h"
#include "printing/U_Ticket.h"
#include <QCoreApplication>

namespace korvel::printing {

void registerModule() {
    RegisterReportFunctions();
    // The print module's built-in templates are the seeds of printing/templates.
    TData_Imprission::setSourceModeles([](const QString& name) -> std::optional<QString> {
        const QString xml = SeedTemplateXml(name);
        if (xml.isEmpty()) return std::nullopt;
        return xml;
    });
    ui::registerFormClass(QStringLiteral("TF_Appel_Grid_Ligne"),
                          [](QWidget* p) { return new TF_Appel_Grid_Ligne(p); });
    // The analysis window's preview of a workbook reads it here.
    documents::setLecteurTableur([](const QString& fichier, QString& erreur) {
        QList<QStringList> lignes;
        try {
            const TFeuilleXLSX f = Lire_XLSX(fichier);
            for (int r = 1; r <= f.NbLignes; ++r) {
                QStringList l;
                for (int c = 1; c <= f.NbColonnes; ++c)
                    l << f.Texte(r, c);
                lignes << l;
            }
        } catch (const ELectureXLSX& e) {
            erreur = e.message();
        }
        return lignes;
    });
    ui::registerFormClass(QStringLiteral("TF_T_EXEL"), [](QWidget* p) { return new TF_T_EXEL(p); });
    ui::registerFormClass(QStringLiteral("TF_Date_de_Commande"),
                          [](QWidget* p) { return new documents::TF_Date_de_Commande(p); });
    // The print module lives as long as the application, once Data1 exists.
    data::setCreateurModuleImpression([] {
        if (!Data_Imprission && data::Data1) new TData_Imprission(QCoreApplication::instance());
    });
    ui::registerFormClass(QStringLiteral("TF_Imprimer"), [](QWidget* p) { return new TF_Imprimer(p); });
    ui::registerFormClass(QStringLiteral("TF_Ticket"), [](QWidget* p) { return new TF_Ticket(p); });
    ui::registerFormClass(QStringLiteral("TF_Nombre_Ticket"),
                          [](QWidget* p) { return new TF_Nombre_Ticket(p); });
    ui::registerFormClass(QStringLiteral("TF_Restore_Imprission"),
                          [](QWidget* p) { return new TF_Restore_Imprission(p); });
    // The style chooser of every report preview.
    InstallerApercuStyles();
    // The partner editor's style box.
    partners::lienStyles() = {
        [] {
            QStringList l;
            Remplir_Noms_Styles(l);
            return l;
        },
        [] { return Style_Par_Defaut(); },
        [](const QString& fc, int code) { return Style_Partenaire_Ou_Defaut(fc, code); },
        [](const QString& fc, int code, int s) { Enregistrer_Style_Partenaire(fc, code, s); }};
    // The preview's "Designer" button opens the visual designer on the working report.
    report::setDesignerFinish([](QWidget* w) { ui::FinishForm(w); });
    TData_Imprission::ouvrirDesigner() = [](report::Report& r, const QString& name,
                                            std::function<void(const QString&)> save) {
        report::openDesigner(r, name, [save](const QString&, const QString& xml) { save(xml); });
    };
    Enregistrer_Envoi_Mail();
    // The common print path applies the style resolved for the template in use.
    data::printModuleLink().appliquerStyle = [](report::Report& r, const QString& name) {
        ApplyStyleToReport(r, ResolveDocumentStyle(name));
    };
}

} // namespace korvel::printing
