#include "documents/U_Calcul_TTC.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Translate.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

TF_Calcul_TTC::TF_Calcul_TTC(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Calcul_TTC"));
    setWindowTitle(QStringLiteral("Calculateur"));
    auto* lay = new QVBoxLayout(this);
    L_Num_Fact = new QLabel(QStringLiteral("Facture N° : "), this);
    L_Num_Fact->setObjectName(QStringLiteral("L_Num_Fact"));
    L_Date_Op = new QLabel(QStringLiteral("Date N° : "), this);
    L_Date_Op->setObjectName(QStringLiteral("L_Date_Op"));
    lay->addWidget(L_Num_Fact);
    lay->addWidget(L_Date_Op);
    auto* form = new QFormLayout;
    L_Montant = new QLabel(QStringLiteral("Montant HT"), this);
    L_Montant->setObjectName(QStringLiteral("L_Montant"));
    Montant = new QLineEdit(this);
    Montant->setObjectName(QStringLiteral("Montant"));
    Montant->setAlignment(Qt::AlignRight);
    form->addRow(L_Montant, Montant);
    C_TTC = new QCheckBox(QStringLiteral("Montant en TTC"), this);
    C_TTC->setObjectName(QStringLiteral("C_TTC"));
    form->addRow(QString(), C_TTC);
    Rest_HT = new QLineEdit(this);
    Rest_HT->setObjectName(QStringLiteral("Rest_HT"));
    Rest_HT->setReadOnly(true);
    Rest_HT->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Reste HT"), Rest_HT);
    Net_a_payer = new QLineEdit(this);
    Net_a_payer->setObjectName(QStringLiteral("Net_a_payer"));
    Net_a_payer->hide();
    Add1 = new QLineEdit(QStringLiteral("10"), this);
    Add1->setObjectName(QStringLiteral("Add1"));
    Add1->setValidator(new QIntValidator(0, 1000000, Add1));
    form->addRow(QStringLiteral("Aj Nbr Article"), Add1);
    lay->addLayout(form);
    B_Calcul = new QPushButton(QStringLiteral("Charger"), this);
    B_Calcul->setObjectName(QStringLiteral("B_Calcul"));
    lay->addWidget(B_Calcul);
    connect(B_Calcul, &QPushButton::clicked, this, &TF_Calcul_TTC::B_CalculClick);
    connect(Montant, &QLineEdit::textChanged, this, &TF_Calcul_TTC::B_CalculClick);
    connect(C_TTC, &QCheckBox::toggled, this, &TF_Calcul_TTC::B_CalculClick);
    connect(Net_a_payer, &QLineEdit::textChanged, this, &TF_Calcul_TTC::B_CalculClick);
    if (const data::TParametres_Societe p = data::Parametres(); p.Lu()) m_taux = p.Taxe_Tva();
}

void TF_Calcul_TTC::setD(db::Dataset* D) {
    if (m_d) disconnect(m_d, nullptr, this, nullptr);
    m_d = D;
    if (m_d) {
        connect(m_d, &db::Dataset::dataChanged, this, &TF_Calcul_TTC::lireDocument);
        connect(m_d, &db::Dataset::rowChanged, this, &TF_Calcul_TTC::lireDocument);
    }
    lireDocument();
}

void TF_Calcul_TTC::lireDocument() {
    const bool ok = m_d && m_d->Active() && !m_d->IsEmpty();
    auto champ = [&](const char* f) {
        db::Field* x = ok ? m_d->FindField(QString::fromLatin1(f)) : nullptr;
        return x ? x : nullptr;
    };
    db::Field* total = champ("Total_Vente");
    Net_a_payer->setText(total ? total->AsMoney().toString(2) : QString());
    db::Field* num = champ("Num_Fact");
    L_Num_Fact->setText(QStringLiteral("Facture N° : ") + (num ? num->AsString() : QString()));
    db::Field* date = champ("Date_Op");
    L_Date_Op->setText(QStringLiteral("Date N° : ") +
                       (date ? date->AsDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString()));
}

Money TF_Calcul_TTC::restHT() const {
    return Money::tryParse(Rest_HT->text()).value_or(Money());
}

int TF_Calcul_TTC::add() const {
    return Add1->text().toInt();
}

void TF_Calcul_TTC::B_CalculClick() {
    const Money montant = Money::tryParse(Montant->text().trimmed()).value_or(Money());
    Money ht = montant;
    const QString section = QStringLiteral("TF_Calcul_TTC");
    if (C_TTC->isChecked()) {
        L_Montant->setText(
            ui::Texte(section, QStringLiteral("L_Montant_TTC"), QStringLiteral("Montant TTC")));
        ht = montant.div(Money::fromInt(1) + m_taux.div(Money::fromInt(100)));
    } else {
        L_Montant->setText(ui::Texte(section, QStringLiteral("L_Montant"), QStringLiteral("Montant HT")));
    }
    const Money total = Money::tryParse(Net_a_payer->text()).value_or(Money());
    Rest_HT->setText((ht - total).toString(2));
}

void TF_Calcul_TTC::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    move(980, 0);
    Montant->setText(QStringLiteral("0"));
    C_TTC->setChecked(false);
    Add1->setText(QStringLiteral("10"));
    B_CalculClick();
}

} // namespace korvel::documents
