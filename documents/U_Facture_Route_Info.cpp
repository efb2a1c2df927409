#include "documents/U_Facture_Route_Info.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/ui/ScreenKit.h"
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::documents {

const QStringList& TF_Facture_Route_Info::Modes() {
    return Requetes::ModesReglement();
}

TF_Facture_Route_Info::TF_Facture_Route_Info(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Facture_Route_Info"));
    setWindowTitle(QStringLiteral("Facture route"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    L_Num_Facture = label("L_Num_Facture", QStringLiteral("N° Facture"));
    Num_Facture = new QLineEdit(this);
    Num_Facture->setObjectName(QStringLiteral("Num_Facture"));
    form->addRow(L_Num_Facture, Num_Facture);
    L_Date_Facture = label("L_Date_Facture", QStringLiteral("Date_Facture"));
    Date_Facture = new QDateEdit(QDate::currentDate(), this);
    Date_Facture->setObjectName(QStringLiteral("Date_Facture"));
    Date_Facture->setCalendarPopup(true);
    Date_Facture->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(L_Date_Facture, Date_Facture);
    L_Mode_Reglement = label("L_Mode_Reglement", QStringLiteral("Mode Regl"));
    mode_reglement1 = new QComboBox(this);
    mode_reglement1->setObjectName(QStringLiteral("mode_reglement1"));
    mode_reglement1->addItems(Modes());
    form->addRow(L_Mode_Reglement, mode_reglement1);
    lay->addLayout(form);
    auto* b = new QHBoxLayout;
    Oui = ui::button(this, QStringLiteral("Oui"), QStringLiteral("Oui"));
    Annuler = ui::button(this, QStringLiteral("Annuler"), QStringLiteral("Annuler"));
    b->addStretch();
    b->addWidget(Oui);
    b->addWidget(Annuler);
    lay->addLayout(b);
    connect(Oui, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Facture_Route_Info::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) mode_reglement1->setCurrentIndex(Modes().indexOf(QStringLiteral("A Terme")));
}

void TF_Facture_Route_Info::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        done(Abandon);
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvel::documents
