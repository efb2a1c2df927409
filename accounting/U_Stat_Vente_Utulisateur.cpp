#include "accounting/U_Stat_Vente_Utulisateur.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Stat_Vente_Utulisateur_Requetes.h"
#include "platform/db/Dataset.h"

#include <QLineEdit>
#include <QPushButton>

namespace korvel::accounting {

TF_Stat_Vente_Utulisateur::TF_Stat_Vente_Utulisateur(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Stat_Vente_Utulisateur"));
    setWindowTitle(QStringLiteral(" Stat Ventes Utilisateur    "));
    Q_Vente = requete(QStringLiteral("Q_Vente"));
    Q_Verifier = requete(QStringLiteral("Q_Verifier"));
    buildEntete();
    buildGrilles();
    connect(Filter, &QPushButton::clicked, this, &TF_Stat_Vente_Utulisateur::FilterClick);
    connect(Taux, &QLineEdit::textChanged, this, &TF_Stat_Vente_Utulisateur::FilterClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Stat_Vente_Utulisateur::FormShow() {
    D1->setDate(QDate::currentDate());
    D2->setDate(QDate::currentDate());
    FilterClick();
}

void TF_Stat_Vente_Utulisateur::FilterClick() {
    const std::optional<double> t = TStat_Vente_Utulisateur_Requetes::Taux(Taux->text());
    // What cannot be computed shows nothing, without a message.
    if (!t || !D1->date().isValid() || !D2->date().isValid()) {
        for (db::Dataset* d : {Q_Vente, Q_Verifier}) {
            d->CancelOpen();
            d->Close();
        }
        return;
    }
    lancer({{Q_Vente, TStat_Vente_Utulisateur_Requetes::Ventes(false, D1->date(), D2->date(), *t)},
            {Q_Verifier, TStat_Vente_Utulisateur_Requetes::Ventes(true, D1->date(), D2->date(), *t)}});
}

} // namespace korvel::accounting
