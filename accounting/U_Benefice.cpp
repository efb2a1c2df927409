#include "accounting/U_Benefice.h"
#include "accounting/U_Benefice_Requetes.h"
#include "accounting/U_Compta_Date.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"

#include <QLineEdit>
#include <QPushButton>

namespace korvel::accounting {

TF_Benefice::TF_Benefice(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Benefice"));
    setWindowTitle(QStringLiteral("Bénéfice"));
    Q = requete(QStringLiteral("Q"));
    buildEntete();
    buildFigures();
    connect(Valider, &QPushButton::clicked, this, &TF_Benefice::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &TF_Stat_Base::Calcule, this, &TF_Benefice::afficher);
}

QList<QLineEdit*> TF_Benefice::figures() const {
    return {Benefice_Vente, Remise_Vente, Remise_Achat, Frais, Total_Benefice, BB};
}

void TF_Benefice::FormShow() {
    const QDate jour =
        data::Data1 && data::Data1->C1.isOpen() ? data::Data1->GetDateServer_MSSQL() : QDate::currentDate();
    D1->setDate(jour);
    D2->setDate(jour);
    ValiderClick();
}

void TF_Benefice::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    lancer({{Q, TBenefice_Requetes::Benefice(D1->date(), D2->date())}});
}

Money TF_Benefice::Valeur(const QString& figure) const {
    if (!Q->Active() || Q->IsEmpty()) return {};
    const db::Field* f = Q->FindField(figure);
    return f ? f->AsMoney() : Money();
}

void TF_Benefice::afficher() {
    for (QLineEdit* e : figures())
        e->setText(Valeur(e->objectName()).toString(2));
    for (QLineEdit* e : {Total_Benefice, BB})
        e->setStyleSheet(Valeur(e->objectName()) > Money() ? QStringLiteral("background-color: lime;")
                                                           : QStringLiteral("background-color: red;"));
}

} // namespace korvel::accounting
