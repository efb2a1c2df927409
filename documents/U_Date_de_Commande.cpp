#include "documents/U_Date_de_Commande.h"
#include "platform/db/Dataset.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

TF_Date_de_Commande::TF_Date_de_Commande(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Date_de_Commande"));
    setWindowTitle(QStringLiteral("Bon de Commande"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Date_BC = new QDateEdit(this);
    Date_BC->setObjectName(QStringLiteral("Date_BC"));
    Date_BC->setCalendarPopup(true);
    Date_BC->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Date_BC->setDate(QDate::currentDate());
    Num_BC = new QLineEdit(this);
    Num_BC->setObjectName(QStringLiteral("Num_BC"));
    auto* l1 = new QLabel(QStringLiteral("Date Bon de Commande"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QLabel(QStringLiteral("N° Bon Commande"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    form->addRow(l1, Date_BC);
    form->addRow(l2, Num_BC);
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout;
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Annuler);
    lay->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, &TF_Date_de_Commande::OKClick);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Date_de_Commande::setOperation(db::Dataset* D_Operation) {
    m_operation = D_Operation;
    if (!m_operation || !m_operation->Active() || m_operation->IsEmpty()) return;
    const QDate d = m_operation->FieldByName(QStringLiteral("Date_BC"))->AsDate();
    if (d.isValid()) Date_BC->setDate(d);
    Num_BC->setText(m_operation->FieldByName(QStringLiteral("Num_BC"))->AsString());
}

db::Dataset* TF_Date_de_Commande::D_Operation() const {
    return m_operation;
}

void TF_Date_de_Commande::Enregistrer() {
    if (!m_operation) return;
    m_operation->FieldByName(QStringLiteral("Date_BC"))->setValue(Date_BC->date());
    m_operation->FieldByName(QStringLiteral("Num_BC"))->setValue(Num_BC->text().trimmed());
}

void TF_Date_de_Commande::OKClick() {
    accept();
}

} // namespace korvel::documents
