// The article list's printing and export: the list in Excel, the parcel ticket, the
// barcode labels and the stock statement at the price chosen.
#include "catalogue/U_Article.h"
#include "catalogue/U_Article_Dialogues.h"
#include "catalogue/U_Article_Liste.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Layouts.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <optional>
#include <stdexcept>

namespace korvel::catalogue {

namespace {

// The print module's report with template `nom` (the stored one, or the one shipped), its
// article dataset pointed at `article`.
report::Report* rapportArticle(const QString& nom, db::Dataset* article) {
    data::TData1& d1 = *data::Data1;
    data::Creer_Module_Impression();
    data::IData_Imprission* module = data::Data_Imprission_Lien();
    report::Report* R = module ? module->R() : nullptr;
    if (!R) throw std::runtime_error("Module d'impression absent");
    const std::optional<QString> texte =
        data::Imprission_Load_Or_Seed(d1.C1, nom, false, [](const QString& n) -> std::optional<QString> {
            QFile f(QStringLiteral(":/printing/templates/") + n + QStringLiteral(".xml"));
            if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
            return QString::fromUtf8(f.readAll());
        });
    if (!texte) throw std::runtime_error(("Modèle d'impression absent : " + nom).toStdString());
    QString erreur;
    if (!R->loadFromXml(*texte, &erreur)) throw std::runtime_error(erreur.toStdString());
    R->templateName = nom;
    d1.Imprission_Name = nom;
    if (auto* b = qobject_cast<report::DbReportDataset*>(R->findDataset(QStringLiteral("B_Article"))))
        b->setDataset(article);
    return R;
}

} // namespace

void TF_Article::exporter(const QString& nom) {
    if (!data::Data1 || !data::Data1->Export_XLS) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX", Q_ARG(QString, nom),
                                  Q_ARG(korvel::ui::Grid*, G_Article));
}

void TF_Article::B_Export_XLSClick() {
    exporter(QStringLiteral("Le_STock"));
}

void TF_Article::Exporter_ExcelClick() {
    exporter(QStringLiteral("Article"));
}

void TF_Article::Imprimer_ColisClick() {
    if (!data::Data1) return;
    Synchroniser();
    if (!Article->Active() || Article->IsEmpty()) return;
    data::TData1& d1 = *data::Data1;
    report::Report* R = rapportArticle(QStringLiteral("R_Ticket_Colis"), Article);
    d1.Imprimer_model_ALL(*R, false, QStringLiteral("Normal_1"));
}

void TF_Article::Imprimer_Code_BarreClick() {
    etiquette(false);
}

void TF_Article::Imprimer_Code_Barre_GClick() {
    etiquette(true);
}

void TF_Article::etiquette(bool grande) {
    if (!data::Data1) return;
    Synchroniser();
    if (!Article->Active() || Article->IsEmpty()) return;
    data::TData1& d1 = *data::Data1;
    rapportArticle(grande ? QStringLiteral("R_BARRE_CODE_Roul_G") : QStringLiteral("R_BARRE_CODE_Roul"),
                   Article);
    const data::TParametres_Societe par(d1.Societe_Parametres);
    QStringList niveaux;
    for (int i = 1; i <= par.Nombre_Prix(); ++i)
        niveaux << par.Libelle_Prix(i);
    const int qte = int(Article->FieldByName(QStringLiteral("Qte"))->AsFloat());
    TDlgEtiquette dlg(this, qte, niveaux);
    ui::FinishForm(&dlg);
    if (dlg.exec() != QDialog::Accepted) return;
    bool ok = false;
    const int nombre = dlg.Nombre->text().trimmed().toInt(&ok);
    if (!ok)
        return ui::ShowError(QStringLiteral("'%1' n'est pas un nombre entier.").arg(dlg.Nombre->text()),
                             this);
    const double prix = Article->FieldByName(dlg.Champ_Prix())->AsFloat();
    const QString ref = Article->FieldByName(QStringLiteral("Ref"))->AsString();
    const QString code = Article->FieldByName(QStringLiteral("Code_Barre"))->AsString();
    const bool visible = dlg.Afficher_Prix->isChecked();
    if (grande)
        d1.imprimer_code_a_barre_roul_G(ref, Article->FieldByName(QStringLiteral("Designation"))->AsString(),
                                        prix, code, nombre, QString(), visible);
    else
        d1.imprimer_code_a_barre_roul(ref, prix, code, nombre, QString(), visible);
}

void TF_Article::ImprimerClick() {
    if (!data::Data1 || m_recherche.sql.isEmpty()) return;
    data::TData1& d1 = *data::Data1;
    const QString champ = L_Prix_Vente->currentData().toString();
    // The rows of the current result, with the price chosen.
    db::Dataset lignes(nullptr, &d1.C1);
    lignes.setObjectName(QStringLiteral("Stocks"));
    lignes.setSQL(m_recherche.sql);
    for (const auto& [name, value] : m_recherche.params)
        if (lignes.hasParam(name)) lignes.ParamByName(name).setValue(value);
    lignes.Open();
    Money total;
    for (lignes.First(); !lignes.Eof(); lignes.Next())
        total += lignes.FieldByName(QStringLiteral("Qte"))->AsMoney() * lignes.FieldByName(champ)->AsMoney();
    report::Report R;
    QString erreur;
    if (!R.loadFromXml(TArticle_Liste::R_Stocks(champ, L_Prix_Vente->currentText()), &erreur))
        throw std::runtime_error(erreur.toStdString());
    R.setObjectName(QStringLiteral("R_Stocks"));
    report::DbReportDataset b(QStringLiteral("B_Stocks"), &lignes);
    R.addDataset(&b);
    if (report::View* v = R.findView(QStringLiteral("Date")))
        v->Text = QStringLiteral("Le : ") +
                  d1.GetDateHeureServer_MSSQL().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (report::View* v = R.findView(QStringLiteral("Total")))
        v->Text = ui::formatGridNumber(total.toDouble(), QStringLiteral("### ### ### ### ###.00 "));
    d1.Imprimer_model(R, QStringLiteral("Normal_1"));
}

} // namespace korvel::catalogue
