#include "partners/U_Client_Actinner.h"
#include "data/U_Data1.h"
#include "partners/U_Actionner_Calcul.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::partners {

TF_Client_Actinner::TF_Client_Actinner(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Client_Actinner"));
    setWindowTitle(QStringLiteral("Client Actionnaire"));
    resize(900, 560);
    db::Connection* c1 = data::Data1 ? &data::Data1->C1 : nullptr;
    Client_Actionnaire = new db::Dataset(this, c1);
    Client_Actionnaire->setObjectName(QStringLiteral("Client_Actionnaire"));
    Client_Actionnaire->setSQL(TActionner_Calcul::SqlActionnaires());
    Client_Actionnaire->setUpdateTable(QStringLiteral("Client_Actionnaire"));
    Client_Actionnaire->setKeyFields(QStringLiteral("NOM_PRENOM"));
    Client_Actionnaire->setReadOnlyFields(QStringLiteral("Montant"));
    connect(Client_Actionnaire, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    Client_Actionnaire_Etat = new db::Dataset(this, c1);
    Client_Actionnaire_Etat->setObjectName(QStringLiteral("Client_Actionnaire_Etat"));
    Client_Actionnaire_Etat->setSQL(TActionner_Calcul::SqlMouvements());
    Client_Actionnaire_Etat->setUpdateTable(QStringLiteral("Client_Actionnaire_Etat"));
    Client_Actionnaire_Etat->setKeyFields(QStringLiteral("NOM_PRENOM;Date_Operation"));
    Client_Actionnaire_Etat->setReadOnlyFields(QStringLiteral("Total"));
    Client_Actionnaire_Etat->setMaster(Client_Actionnaire, QStringLiteral("NOM_PRENOM"));
    Client_Actionnaire_Etat->AfterPost = [this](db::Dataset&) {
        // The shareholders' sums change with their movements; reloaded once the post is over.
        QMetaObject::invokeMethod(this, &TF_Client_Actinner::recharger, Qt::QueuedConnection);
    };

    auto* lay = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    auto* client = new QWidget(PC);
    auto* etat = new QWidget(PC);
    client->setObjectName(QStringLiteral("TabSheet1"));
    etat->setObjectName(QStringLiteral("TabSheet2"));
    PC->addTab(client, QStringLiteral("CLIENT"));
    PC->addTab(etat, QStringLiteral("ÉTAT"));
    buildClient(client);
    buildEtat(etat);
    lay->addWidget(PC, 1);
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    lay->addWidget(Fermer, 0, Qt::AlignRight);

    connect(B_Ajouter, &QPushButton::clicked, this, &TF_Client_Actinner::B_AjouterClick);
    connect(B_Modifier, &QPushButton::clicked, this, &TF_Client_Actinner::B_ModifierClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Client_Actinner::B_SupprimerClick);
    connect(B_Ajouter_Etat, &QPushButton::clicked, this, &TF_Client_Actinner::B_Ajouter_EtatClick);
    connect(B_Modifier_Etat, &QPushButton::clicked, this, &TF_Client_Actinner::B_Modifier_EtatClick);
    connect(B_Supprimer_Etat, &QPushButton::clicked, this, &TF_Client_Actinner::B_Supprimer_EtatClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::accept);
    connect(G_Client->view(), &QTableView::doubleClicked, this, [this] { PC->setCurrentIndex(1); });
}

void TF_Client_Actinner::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Client_Actinner::FormShow() {
    if (Client_Actionnaire->connection() && Client_Actionnaire->connection()->isOpen())
        Client_Actionnaire->OpenAsync();
}

int TF_Client_Actinner::lancer(QDialog* d) {
    ui::FinishForm(d);
    return executer ? executer(d) : d->exec();
}

void TF_Client_Actinner::editerActionnaire() {
    TF_Client_Actinner_Modifier d(this);
    d.NOM_PRENOM->setText(Client_Actionnaire->FieldByName(QStringLiteral("NOM_PRENOM"))->AsString());
    d.Taux->setValue(Client_Actionnaire->FieldByName(QStringLiteral("Taux"))->AsFloat());
    if (lancer(&d) != QDialog::Accepted) return Client_Actionnaire->Cancel();
    Client_Actionnaire->FieldByName(QStringLiteral("NOM_PRENOM"))->setValue(d.NOM_PRENOM->text().trimmed());
    Client_Actionnaire->FieldByName(QStringLiteral("Taux"))
        ->setValue(QVariant::fromValue(Money::fromDouble(d.Taux->value())));
    try {
        Client_Actionnaire->Post();
    } catch (...) {
        // A refused name (a duplicate) leaves the list as it was; the error is shown.
        Client_Actionnaire->Cancel();
        throw;
    }
}

void TF_Client_Actinner::B_AjouterClick() {
    if (!Client_Actionnaire->Active()) return;
    Client_Actionnaire->Append();
    Client_Actionnaire->FieldByName(QStringLiteral("Taux"))
        ->setValue(QVariant::fromValue(Money::fromInt(50)));
    editerActionnaire();
}

void TF_Client_Actinner::B_ModifierClick() {
    if (!Client_Actionnaire->Active() || Client_Actionnaire->IsEmpty()) return;
    Client_Actionnaire->Edit();
    editerActionnaire();
}

void TF_Client_Actinner::B_SupprimerClick() {
    if (!Client_Actionnaire->Active() || Client_Actionnaire->IsEmpty()) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    // The server refuses while the shareholder still has movements.
    Client_Actionnaire->Delete();
}

void TF_Client_Actinner::editerMouvement() {
    TF_Client_Actinner_Etat_Modifier d(this);
    db::Dataset* e = Client_Actionnaire_Etat;
    const QDate jour = e->FieldByName(QStringLiteral("Date_Operation"))->AsDate();
    d.Date_Operation->setDate(jour.isValid() ? jour : QDate::currentDate());
    d.Entree->setValue(e->FieldByName(QStringLiteral("Entree"))->AsFloat());
    d.Sortie->setValue(e->FieldByName(QStringLiteral("Sortie"))->AsFloat());
    if (lancer(&d) != QDialog::Accepted) return e->Cancel();
    const Money entree = Money::fromDouble(d.Entree->value());
    const Money sortie = Money::fromDouble(d.Sortie->value());
    e->FieldByName(QStringLiteral("Date_Operation"))->setValue(d.Date_Operation->date());
    e->FieldByName(QStringLiteral("Entree"))->setValue(QVariant::fromValue(entree));
    e->FieldByName(QStringLiteral("Sortie"))->setValue(QVariant::fromValue(sortie));
    e->FieldByName(QStringLiteral("Montant"))->setValue(QVariant::fromValue(entree - sortie));
    try {
        e->Post();
    } catch (...) {
        // A second movement on the same day is refused by the key; nothing is written.
        e->Cancel();
        throw;
    }
}

void TF_Client_Actinner::B_Ajouter_EtatClick() {
    if (!Client_Actionnaire->Active() || Client_Actionnaire->IsEmpty() || !Client_Actionnaire_Etat->Active())
        return;
    Client_Actionnaire_Etat->Append();
    Client_Actionnaire_Etat->FieldByName(QStringLiteral("NOM_PRENOM"))
        ->setValue(Client_Actionnaire->FieldByName(QStringLiteral("NOM_PRENOM"))->Value());
    editerMouvement();
}

void TF_Client_Actinner::B_Modifier_EtatClick() {
    if (!Client_Actionnaire_Etat->Active() || Client_Actionnaire_Etat->IsEmpty()) return;
    Client_Actionnaire_Etat->Edit();
    editerMouvement();
}

void TF_Client_Actinner::B_Supprimer_EtatClick() {
    if (!Client_Actionnaire_Etat->Active() || Client_Actionnaire_Etat->IsEmpty()) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    Client_Actionnaire_Etat->Delete();
    recharger();
}

void TF_Client_Actinner::recharger() {
    if (!Client_Actionnaire->Active()) return;
    const QString nom = Client_Actionnaire->FieldByName(QStringLiteral("NOM_PRENOM"))->AsString();
    const QDate jour = Client_Actionnaire_Etat->Active() && !Client_Actionnaire_Etat->IsEmpty()
                           ? Client_Actionnaire_Etat->FieldByName(QStringLiteral("Date_Operation"))->AsDate()
                           : QDate();
    Client_Actionnaire->Refresh();
    Client_Actionnaire->Locate(QStringLiteral("NOM_PRENOM"), {nom});
    if (jour.isValid() && Client_Actionnaire_Etat->Active())
        Client_Actionnaire_Etat->Locate(QStringLiteral("Date_Operation"), {jour});
}

} // namespace korvel::partners
