#include "accounting/U_Etat_Base.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etats_Requetes.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_T_EXEL.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

namespace korvel::accounting {

TF_Etat_Base::TF_Etat_Base(QWidget* parent) : QWidget(parent) {
    Haut = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Bas = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    buildHaut();
    buildGrilles();
    connect(Valider, &QPushButton::clicked, this, &TF_Etat_Base::ValiderClick);
    connect(B_Imprime, &QPushButton::clicked, this, &TF_Etat_Base::B_ImprimeClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_Etat_Base::B_ExcelClick);
    connect(cxButton1, &QPushButton::clicked, this, &TF_Etat_Base::cxButton1Click);
    connect(Fermer, &QPushButton::clicked, this, &TF_Etat_Base::FermerClick);
    connect(Haut, &db::Dataset::opened, this, [this] {
        if (m_enCours) ouvrirBas();
    });
    connect(Bas, &db::Dataset::opened, this, [this] {
        if (m_enCours) finir();
    });
    for (db::Dataset* ds : {Haut, Bas})
        connect(ds, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
            m_enCours = false;
            ui::HideSplash();
            ui::ShowError(e.message(), this);
        });
}

TF_Etat_Base::~TF_Etat_Base() {
    if (m_enCours) ui::HideSplash();
}

QString TF_Etat_Base::NomBase() {
    return data::Data1 ? data::Data1->C1.params().database : QString();
}

void TF_Etat_Base::definirRequetes(const QString& nomHaut, const QString& sqlHaut, const QString& nomBas,
                                   const QString& sqlBas) {
    Haut->setObjectName(nomHaut);
    Haut->setSQL(sqlHaut);
    Bas->setObjectName(nomBas);
    Bas->setSQL(sqlBas);
    G1->setDataset(Haut);
    G2->setDataset(Bas);
}

void colonnesEtat(ui::Grid* g, const QString& viewName, const QList<TColonneEtat>& cols) {
    g->view()->setObjectName(viewName);
    for (const TColonneEtat& c : cols) {
        const QString field = QString::fromUtf8(c.field);
        ui::GridColumn* col = g->addColumn(viewName + QString::fromUtf8(c.nom ? c.nom : c.field), field,
                                           QString::fromUtf8(c.caption));
        col->setReadOnly(true);
        switch (c.kind) {
        case 'm':
        case 'q':
            col->setCurrencyProperties({2, QStringLiteral("### ### ### ##0.00")});
            col->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case 'd':
        case 'i':
            col->setAlignment(Qt::AlignCenter);
            break;
        default:
            break;
        }
        if (c.summary != ui::SummaryKind::None)
            col->setSummary(c.summary, c.summary == ui::SummaryKind::Count
                                           ? QString()
                                           : QStringLiteral("### ### ### ##0.00"));
    }
    g->setFooterVisible(true);
}

void TF_Etat_Base::definirColonnes(ui::Grid* g, const QString& viewName, const QList<TColonneEtat>& cols) {
    colonnesEtat(g, viewName, cols);
}

void TF_Etat_Base::parametres(db::Dataset* ds, bool) {
    if (ds->hasParam(QStringLiteral("D1")))
        ds->ParamByName(QStringLiteral("D1")).setValue(QDateTime(D1->date(), QTime(0, 0)));
    if (ds->hasParam(QStringLiteral("D2")))
        ds->ParamByName(QStringLiteral("D2")).setValue(FinDePeriode(D2->date()));
}

void TF_Etat_Base::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    if (!m_embedded) FormShow();
}

void TF_Etat_Base::FormShow() {
    const QDate today = QDate::currentDate();
    D1->setDate(QDate(today.year(), 1, 1));
    D2->setDate(today);
    ValiderClick();
}

void TF_Etat_Base::closeEvent(QCloseEvent* e) {
    // Embedded in the dashboard, the form cannot close itself.
    if (m_embedded) return e->ignore();
    QWidget::closeEvent(e);
}

bool TF_Etat_Base::calcule() const {
    return m_calcule && !m_enCours;
}

void TF_Etat_Base::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    if (!Haut->connection()) return;
    m_calcule = false;
    m_enCours = true;
    ui::ShowSplash(QStringLiteral("Chargement "));
    parametres(Haut, true);
    Haut->OpenAsync();
}

void TF_Etat_Base::ouvrirBas() {
    parametres(Bas, false);
    Bas->OpenAsync();
}

void TF_Etat_Base::finir() {
    m_enCours = false;
    m_calcule = true;
    ui::HideSplash();
    emit Calcule();
}

void TF_Etat_Base::attendre() {
    if (!m_enCours) return;
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (!m_enCours) loop.quit();
    });
    poll.start(20);
    loop.exec();
}

void TF_Etat_Base::B_ImprimeClick() {
    attendre();
    if (!Haut->Active()) return;
    printing::TData_Imprission* dm = printing::Data_Imprission;
    if (!dm || !data::Data1) throw std::runtime_error("Module d'impression absent");
    Haut->CheckBrowseMode();
    // The grid lets go of the rows while the report walks them, and takes them back after.
    G1->setDataset(nullptr);
    report::DbReportDataset source(m_datasetRapport, Haut);
    for (const auto& [champ, nom] : m_alias)
        source.setAlias(champ, nom);
    report::Report& R = *dm->R_;
    struct Rendre {
        TF_Etat_Base* f;
        report::Report& R;
        report::DbReportDataset* s;
        ~Rendre() {
            R.removeDataset(s);
            f->G1->setDataset(f->Haut);
            f->Haut->First();
            ui::HideSplash();
        }
    } rendre{this, R, &source};
    dm->Imprission_save_Store(QStringLiteral("Store"), m_modele);
    if (report::ReportDataset* ancien = R.findDataset(m_datasetRapport)) R.removeDataset(ancien);
    R.addDataset(&source);
    const QString annee1 = QString::number(D1->date().year());
    const QString annee2 = QString::number((m_anneeD2 ? D2->date() : D1->date()).year());
    if (report::View* v = R.findView(QStringLiteral("D1"))) v->Text = QStringLiteral("01/01/") + annee1;
    if (report::View* v = R.findView(QStringLiteral("D2"))) v->Text = QStringLiteral("31/12/") + annee2;
    if (report::View* v = R.findView(QStringLiteral("D3"))) v->Text = D1->text();
    if (report::View* v = R.findView(QStringLiteral("D4"))) v->Text = D2->text();
    avantImpression(R);
    data::Data1->Imprimer_model_ALL(R, false, QStringLiteral("Normal_1"));
}

void TF_Etat_Base::exporter(ui::Grid* g, const QString& nom) {
    attendre();
    if (!g->dataset() || !g->dataset()->Active()) return;
    g->dataset()->CheckBrowseMode();
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(nom, g);
}

void TF_Etat_Base::B_ExcelClick() {
    exporter(G1, NomExcelHaut());
}

void TF_Etat_Base::cxButton1Click() {
    exporter(G2, NomExcelBas());
}

void TF_Etat_Base::FermerClick() {
    close();
}

} // namespace korvel::accounting
