#include "documents/U_Recherche_Operation_Num.h"
#include "data/U_Data1.h"
#include "documents/U_Recherche_Operation_Requete.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace korvel::documents {

namespace {
const QList<std::pair<const char*, const char*>>& sortes() {
    static const QList<std::pair<const char*, const char*>> k = {
        {"FF", "Recherche Facture Fournisseur"},   {"FA", "Recherche Avoir Fournisseur"},
        {"FV", "Recherche Versement Fournisseur"}, {"FC", "Recherche Commande Fournisseur"},
        {"CF", "Recherche Facture Client"},        {"CA", "Recherche Avoir Client"},
        {"CV", "Recherche Versement Client"},      {"CC", "Recherche Commande Client"},
        {"CP", "Recherche Proforma Client"}};
    return k;
}
} // namespace

TF_Recherche_Operation_Num::TF_Recherche_Operation_Num(db::Connection& c, QWidget* parent)
    : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("F_Recherche_Operation_Num"));
    setWindowTitle(QStringLiteral("Recherche Opération Num"));
    Operation = new db::Dataset(this, &c);
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation->setSQL(
        QStringLiteral("SELECT F_C, Op, Num, Num_Fact, Code FROM Operation WHERE F_C = :F_C AND Op "
                       "= :Op ORDER BY Num DESC"));
    m_annee = new db::Dataset(this, &c);
    m_annee->setObjectName(QStringLiteral("Annee_Max"));
    m_annee->setSQL(QStringLiteral(
        "SELECT max(extract(year FROM Date_Op))::integer FROM Operation WHERE F_C = 'C' AND Op = 'F'"));
    connect(m_annee, &db::Dataset::opened, this, [this] {
        // A year the user chose meanwhile stays.
        const QVariant y = m_annee->IsEmpty() ? QVariant() : m_annee->Fields(0)->Value();
        if (!y.isNull() && Annee->value() == m_anneeProposee) Annee->setValue(y.toInt());
        m_annee->Close();
    });
    connect(Operation, &db::Dataset::opened, this, &TF_Recherche_Operation_Num::numerosLus);
    for (db::Dataset* d : {Operation, m_annee})
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    auto* form = new QFormLayout(this);
    RECH = new QComboBox(this);
    RECH->setObjectName(QStringLiteral("RECH"));
    for (const auto& [code, label] : sortes())
        RECH->addItem(QString::fromUtf8(label), QString::fromLatin1(code));
    M_OCode = new QLineEdit(this);
    M_OCode->setObjectName(QStringLiteral("M_OCode"));
    M_OCode->setReadOnly(true);
    M_OCode->setVisible(false);
    Annee = new QSpinBox(this);
    Annee->setObjectName(QStringLiteral("Annee"));
    Annee->setRange(1900, 2999);
    N_Fact = new QLineEdit(this);
    N_Fact->setObjectName(QStringLiteral("N_Fact"));
    COMB1 = new QComboBox(this);
    COMB1->setObjectName(QStringLiteral("COMB1"));
    COMB1->setEditable(true);
    COMB1->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Opération"), RECH);
    form->addRow(QStringLiteral("Année"), Annee);
    form->addRow(QStringLiteral("N° Fact"), N_Fact);
    form->addRow(QStringLiteral("Numéro"), COMB1);
    form->addRow(M_OCode);
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    form->addRow(OK);
    connect(RECH, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TF_Recherche_Operation_Num::RECHChange);
    connect(OK, &QPushButton::clicked, this, &TF_Recherche_Operation_Num::OKClick);
}

void TF_Recherche_Operation_Num::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

bool TF_Recherche_Operation_Num::Charge() const {
    return Operation->Active() && !Operation->isExecuting() && !m_annee->isExecuting();
}

void TF_Recherche_Operation_Num::FormShow() {
    m_anneeProposee = QDate::currentDate().year();
    Annee->setValue(m_anneeProposee);
    m_annee->OpenAsync();
    RECHChange(RECH->currentIndex());
    RECH->setFocus();
}

void TF_Recherche_Operation_Num::RECHChange(int index) {
    const QString code = RECH->itemData(index).toString();
    F_C = code.left(1);
    Op = code.mid(1, 1);
    M_OCode->setText(code);
    Operation->Close();
    Operation->ParamByName(QStringLiteral("F_C")).setValue(F_C);
    Operation->ParamByName(QStringLiteral("Op")).setValue(Op);
    Operation->OpenAsync();
    COMB1->clear();
    COMB1->clearEditText();
    OK->setEnabled(false);
    const bool annuel = code == QLatin1String("CF") || code == QLatin1String("CP");
    Annee->setVisible(annuel);
    N_Fact->setVisible(annuel);
    COMB1->setVisible(!annuel);
    if (auto* f = qobject_cast<QFormLayout*>(layout())) {
        f->setRowVisible(Annee, annuel);
        f->setRowVisible(N_Fact, annuel);
        f->setRowVisible(COMB1, !annuel);
    }
}

void TF_Recherche_Operation_Num::numerosLus() {
    // A number typed while the list was read stays.
    const QString tape = COMB1->currentText();
    COMB1->clear();
    const int iNum = Operation->FieldByName(QStringLiteral("Num"))->index();
    for (int r = 0; r < Operation->RecordCount(); ++r)
        COMB1->addItem(Operation->valueAt(r, iNum).toString());
    COMB1->setCurrentIndex(-1);
    COMB1->setEditText(tape);
    const data::TData1* d = data::Data1;
    OK->setEnabled(F_C == QLatin1String("C") ? d && d->B_Clients : d && d->B_Fournisseurs);
}

void TF_Recherche_Operation_Num::OKClick() {
    if (!N_Fact->isHidden()) {
        const QString texte = Num_Fact_Recherche(Annee->value(), N_Fact->text());
        if (N_Fact->text().trimmed().isEmpty() ||
            !Operation->Locate(QStringLiteral("Num_Fact"), {texte}, true))
            N_Fact->clear();
    } else {
        bool ok = false;
        const int n = COMB1->currentText().trimmed().toInt(&ok);
        if (!ok || !Operation->Locate(QStringLiteral("Num"), {n})) COMB1->clearEditText();
    }
    accept();
}

} // namespace korvel::documents
