#include "accounting/U_Jounales.h"
#include "accounting/U_Compta_Date.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"

#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

QString TF_Jounales::Requete(bool soldeTTC, const QString& operationTTC) {
    QString sql = QStringLiteral(R"(SELECT B1.*,
  CASE WHEN B1.op = 'A' THEN -B1.net_a_payer ELSE B1.net_a_payer END AS "Net_a_payer1",
  CASE WHEN B1.op = 'A' THEN -B1.remise ELSE B1.remise END AS "Remise1",
  CASE WHEN B1.op = 'A' THEN -B1.versement ELSE B1.versement END AS "Versement1",
  p.nom AS "Nom", F_Caisse(B1.f_c::text, B1.op::text, B1.num) AS "Caisse"
FROM Operation as B1
  LEFT JOIN fournisseur_client p ON p.f_c = B1.f_c AND p.code = B1.code
WHERE B1.valide = 1 AND B1.f_c = :F_C AND B1.op IN ('F', 'V', 'A') AND B1.date_op BETWEEN :D1 AND :D2
ORDER BY B1.date_op, B1.op, B1.num)");
    if (soldeTTC) sql.replace(QStringLiteral("Operation as B1"), operationTTC);
    return sql;
}

namespace {

// The journal's columns, read only, with the count and the sums in the footer.
void colonnesJournal(ui::Grid* G1) {
    const struct {
        const char *f, *c;
        ui::SummaryKind s;
    } cols[] = {{"F_C", "F/C", ui::SummaryKind::Count},
                {"Op", "Op", ui::SummaryKind::None},
                {"Num", "N°", ui::SummaryKind::None},
                {"Num_Fact", "N° Fact", ui::SummaryKind::None},
                {"Date_Op", "Date", ui::SummaryKind::None},
                {"Code", "Code", ui::SummaryKind::None},
                {"Nom", "Nom", ui::SummaryKind::None},
                {"Mode_Reglement", "Mode Règlement", ui::SummaryKind::None},
                {"Net_a_payer1", "Net a payer", ui::SummaryKind::Sum},
                {"Versement1", "Versement", ui::SummaryKind::Sum},
                {"Remise1", "Remise", ui::SummaryKind::Sum},
                {"Caisse", "Caisse", ui::SummaryKind::None},
                {"Observation", "Observation", ui::SummaryKind::None}};
    for (const auto& c : cols) {
        ui::GridColumn* col = G1->addColumn(QStringLiteral("G_Operation") + QString::fromLatin1(c.f),
                                            QString::fromLatin1(c.f), QString::fromUtf8(c.c));
        col->setReadOnly(true);
        if (c.s != ui::SummaryKind::None)
            col->setSummary(c.s,
                            c.s == ui::SummaryKind::Sum ? QStringLiteral("### ### ### ##0.00") : QString());
    }
}

} // namespace

TF_Jounales::TF_Jounales(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Jounales"));
    setWindowTitle(QStringLiteral("Les Journaux"));
    resize(1100, 650);
    M_O = new db::Dataset(this);
    M_O->setObjectName(QStringLiteral("M_O"));
    M_O->addField(QStringLiteral("Code"), QMetaType(QMetaType::QString));
    M_O->addField(QStringLiteral("Labelle"), QMetaType(QMetaType::QString));
    M_O->CreateDataSet();
    for (const auto& [c, l] :
         {std::pair{"F", "Historique Fournisseur"}, std::pair{"C", "Historique Client"}}) {
        M_O->Append();
        M_O->FieldByName(QStringLiteral("Code"))->setValue(QString::fromLatin1(c));
        M_O->FieldByName(QStringLiteral("Labelle"))->setValue(QString::fromLatin1(l));
        M_O->Post();
    }
    M_O->First();
    Operation = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Operation->setObjectName(QStringLiteral("Operation"));

    auto* lay = new QVBoxLayout(this);
    auto* haut = new QWidget(this);
    auto* h = new QHBoxLayout(haut);
    Historique_Client = new QCheckBox(QStringLiteral("Historique Client"), haut);
    Historique_Client->setObjectName(QStringLiteral("Historique_Client"));
    Historique_Fournisseur = new QCheckBox(QStringLiteral("Historique Fournisseur"), haut);
    Historique_Fournisseur->setObjectName(QStringLiteral("Historique_Fournisseur"));
    Historique_Fournisseur->setChecked(true);
    D1 = new TDateBox(haut, QStringLiteral("D1"));
    D2 = new TDateBox(haut, QStringLiteral("D2"));
    auto* l1 = new QLabel(QStringLiteral("Date du "), haut);
    l1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QLabel(QStringLiteral("Date Au "), haut);
    l2->setObjectName(QStringLiteral("Label2"));
    Valider = new QPushButton(QStringLiteral("OK"), haut);
    Valider->setObjectName(QStringLiteral("Valider"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Historique_Client, Historique_Fournisseur, l1, D1, l2, D2, Valider})
        h->addWidget(w);
    h->addStretch(1);
    lay->addWidget(haut);
    G1 = new ui::Grid(this, QStringLiteral("G1"));
    G1->view()->setObjectName(QStringLiteral("G_Operation"));
    colonnesJournal(G1);
    G1->setFooterVisible(true);
    G1->setRowSelect(true);
    G1->setDataset(Operation);
    G1->RowStyle = [this](int row) -> const ui::GridStyle* {
        const QVariant op = Operation->valueAt(row, Operation->FieldByName(QStringLiteral("Op"))->index());
        if (op.toString() == QLatin1String("F"))
            return ui::sharedGridStyle(QStringLiteral("Style_Etat_Valider"));
        if (op.toString() == QLatin1String("A")) return ui::sharedGridStyle(QStringLiteral("Style_Livre"));
        return ui::sharedGridStyle(QStringLiteral("Style_Default"));
    };
    lay->addWidget(G1, 1);
    auto* bas = new QWidget(this);
    auto* b = new QHBoxLayout(bas);
    Consulter = new QPushButton(QStringLiteral("Consulter"), bas);
    Consulter->setObjectName(QStringLiteral("Consulter"));
    Menu = new QPushButton(QStringLiteral("Menu"), bas);
    Menu->setObjectName(QStringLiteral("Menu"));
    Fermer = new QPushButton(QStringLiteral("Fermer"), bas);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    for (QPushButton* p : {Valider, Consulter, Menu, Fermer})
        p->setAutoDefault(false);
    b->addStretch(1);
    b->addWidget(Consulter);
    b->addWidget(Menu);
    b->addWidget(Fermer);
    lay->addWidget(bas);

    connect(Valider, &QPushButton::clicked, this, &TF_Jounales::ValiderClick);
    connect(Consulter, &QPushButton::clicked, this, &TF_Jounales::ConsulterClick);
    connect(Menu, &QPushButton::clicked, this, &TF_Jounales::MenuClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(Historique_Client, &QCheckBox::clicked, this, &TF_Jounales::Historique_ClientClick);
    connect(Historique_Fournisseur, &QCheckBox::clicked, this, &TF_Jounales::Historique_FournisseurClick);
    connect(G1->view(), &QTableView::doubleClicked, this, &TF_Jounales::ConsulterClick);
}

void TF_Jounales::Ouvrir() {
    if (!data::Data1) return;
    TF_Jounales f;
    ui::FinishForm(&f);
    if (f.exec() != QDialog::Accepted) return;
    auto entier = [&f](const char* n) {
        bool ok = false;
        const int v = f.Operation->FieldByName(QString::fromLatin1(n))->AsString().toInt(&ok);
        return ok ? v : -1;
    };
    const QString tab = f.Operation->FieldByName(QStringLiteral("F_C"))->AsString() +
                        f.Operation->FieldByName(QStringLiteral("Op"))->AsString();
    data::Data1->Appel_Tab(true, tab, entier("Num"), entier("Code"));
}

void TF_Jounales::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Jounales::FormShow() {
    const data::TParametres_Societe par = data::Parametres();
    const bool soldeTTC = par.SOLDE_TTC();
    const QString methode = par.Methode_Prix_Achat();
    Operation->setSQL(Requete(soldeTTC, soldeTTC && Operation->connection()
                                            ? data::Appliquer_TTC_Lot(*Operation->connection(), methode)
                                            : QString()));
    if (soldeTTC) G1->column(QStringLiteral("G_OperationNet_a_payer1"))->setCaption(QStringLiteral("TTC"));
    const QDate d =
        data::Data1 && data::Data1->C1.isOpen() ? data::Data1->GetDateServer_MSSQL() : QDate::currentDate();
    D1->setDate(d);
    D2->setDate(d);
}

QString TF_Jounales::Cote() const {
    return M_O->FieldByName(QStringLiteral("Code"))->AsString();
}

void TF_Jounales::choisirCote(const QString& code) {
    M_O->Locate(QStringLiteral("Code"), {code});
    if (Operation->Active()) ValiderClick();
}

void TF_Jounales::Historique_ClientClick() {
    const QSignalBlocker b1(Historique_Client), b2(Historique_Fournisseur);
    Historique_Client->setChecked(true);
    Historique_Fournisseur->setChecked(false);
    choisirCote(QStringLiteral("C"));
}

void TF_Jounales::Historique_FournisseurClick() {
    const QSignalBlocker b1(Historique_Client), b2(Historique_Fournisseur);
    Historique_Fournisseur->setChecked(true);
    Historique_Client->setChecked(false);
    choisirCote(QStringLiteral("F"));
}

void TF_Jounales::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    Operation->ParamByName(QStringLiteral("F_C")).setValue(Cote());
    Operation->ParamByName(QStringLiteral("D1")).setValue(QDateTime(D1->date(), QTime(0, 0)));
    Operation->ParamByName(QStringLiteral("D2")).setValue(QDateTime(D2->date().addDays(1), QTime(0, 0)));
    Operation->OpenAsync();
    G1->view()->setFocus();
}

void TF_Jounales::ConsulterClick() {
    constexpr int mrAbort = 3;
    done(Operation->Active() && !Operation->IsEmpty() ? QDialog::Accepted : mrAbort);
}

void TF_Jounales::MenuClick() {
    data::IData_Imprission* m = data::Data_Imprission_Lien();
    if (!m || !Operation->Active() || Operation->IsEmpty()) return;
    const QString fc = Operation->FieldByName(QStringLiteral("F_C"))->AsString();
    const QString op = Operation->FieldByName(QStringLiteral("Op"))->AsString();
    m->Preparer_Operation(fc, op, Operation->FieldByName(QStringLiteral("Num"))->AsInteger());
    if (QMenu* menu = m->Popup((fc == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C")) + op))
        menu->popup(QCursor::pos());
}

void TF_Jounales::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0)
        data::TDATA_EV::RefreshDataSet(Operation);
}

} // namespace korvel::accounting
