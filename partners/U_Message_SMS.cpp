#include "partners/U_Message_SMS.h"
#include "data/U_Data1.h"
#include "data/U_Sms_Texte.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>

namespace korvel::partners {

namespace {
constexpr int kTexteMax = 128;

bool enSaisie(const db::Dataset* d) {
    return d->State() == db::DataSetState::Edit || d->State() == db::DataSetState::Insert;
}

// At most 128 characters typed into a text box.
void limiterTexte(QPlainTextEdit* e) {
    if (e->toPlainText().size() <= kTexteMax) return;
    e->setPlainText(e->toPlainText().left(kTexteMax));
    e->moveCursor(QTextCursor::End);
}
} // namespace

TF_Message_SMS::TF_Message_SMS(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Message_SMS"));
    construire();
    G_Message_SMS->setDataset(Message_SMS());
    connecter();
    etatBoutons();
}

TF_Message_SMS::~TF_Message_SMS() {
    if (data::Data1 && Message_SMS()->Active()) {
        if (enSaisie(Message_SMS())) Message_SMS()->Cancel();
        Message_SMS()->Close();
    }
}

db::Dataset* TF_Message_SMS::Message_SMS() const {
    return data::Data1->Message_SMS;
}

QString TF_Message_SMS::Texte_Codage(const QString& text) {
    const data::TCodageSms k = data::CodageSms(data::Texte_Message_Sms(text));
    return (k.codage == QLatin1String("GSM7") ? QStringLiteral("GSM 7 bits : %1 caractères, %2 SMS")
                                              : QStringLiteral("UCS-2 : %1 caractères, %2 SMS"))
        .arg(k.unites)
        .arg(k.parties);
}

void TF_Message_SMS::connecter() {
    connect(B_Ajouter, &QPushButton::clicked, this, &TF_Message_SMS::B_AjouterClick);
    connect(B_Modifier, &QPushButton::clicked, this, &TF_Message_SMS::B_ModifierClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Message_SMS::B_SupprimerClick);
    connect(B_Valider, &QPushButton::clicked, this, &TF_Message_SMS::B_ValiderClick);
    connect(B_Annuler, &QPushButton::clicked, this, &TF_Message_SMS::B_AnnulerClick);
    connect(B_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(G_Message_SMS->view(), &QTableView::doubleClicked, this, &TF_Message_SMS::B_ModifierClick);
    connect(Message_SMS(), &db::Dataset::stateChanged, this, &TF_Message_SMS::etatBoutons);
    connect(Message1, &QLineEdit::textEdited, this, &TF_Message_SMS::saisie);
    for (QPlainTextEdit* e : {Message_FR, Message_AR})
        connect(e, &QPlainTextEdit::textChanged, this, [this, e] {
            if (m_chargement) return;
            limiterTexte(e);
            saisie();
        });
}

void TF_Message_SMS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Message_SMS::FormShow() {
    Pages->setCurrentWidget(Liste);
    if (!Message_SMS()->Active()) Message_SMS()->OpenAsync();
}

void TF_Message_SMS::etatBoutons() {
    const bool s = enSaisie(Message_SMS());
    B_Valider->setEnabled(s);
    B_Annuler->setEnabled(s);
    L_Codage_FR->setText(Texte_Codage(Message_FR->toPlainText()));
    L_Codage_AR->setText(Texte_Codage(Message_AR->toPlainText()));
}

// Typing into the editor starts editing the row shown.
void TF_Message_SMS::saisie() {
    if (m_chargement) return;
    db::Dataset* d = Message_SMS();
    if (d->Active() && !enSaisie(d) && !d->IsEmpty()) d->Edit();
    etatBoutons();
}

void TF_Message_SMS::chargerEditeur() {
    m_chargement = true;
    db::Dataset* d = Message_SMS();
    const bool vide = !d->Active() || d->IsEmpty() || d->State() == db::DataSetState::Insert;
    Message1->setText(vide ? QString() : d->FieldByName(QStringLiteral("Message1"))->AsString());
    Message_FR->setPlainText(vide ? QString() : d->FieldByName(QStringLiteral("Message_FR"))->AsString());
    Message_AR->setPlainText(vide ? QString() : d->FieldByName(QStringLiteral("Message_AR"))->AsString());
    m_chargement = false;
    etatBoutons();
}

void TF_Message_SMS::B_AjouterClick() {
    db::Dataset* d = Message_SMS();
    if (!d->Active()) d->Open();
    if (enSaisie(d)) d->Cancel();
    Pages->setCurrentWidget(Editeur);
    d->Append();
    chargerEditeur();
    Message1->setFocus();
}

void TF_Message_SMS::B_ModifierClick() {
    db::Dataset* d = Message_SMS();
    if (!d->Active() || d->IsEmpty()) return;
    if (enSaisie(d)) d->Cancel();
    Pages->setCurrentWidget(Editeur);
    chargerEditeur();
}

void TF_Message_SMS::B_SupprimerClick() {
    db::Dataset* d = Message_SMS();
    if (!d->Active() || d->IsEmpty()) return;
    for (int i = 0; i < 2; ++i)
        if (ui::Ask(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this) != QMessageBox::Yes)
            return;
    if (enSaisie(d)) d->Cancel();
    d->Delete();
}

void TF_Message_SMS::B_ValiderClick() {
    db::Dataset* d = Message_SMS();
    if (!enSaisie(d)) return;
    d->FieldByName(QStringLiteral("Message1"))->setValue(Message1->text().trimmed());
    d->FieldByName(QStringLiteral("Message_FR"))->setValue(Message_FR->toPlainText());
    d->FieldByName(QStringLiteral("Message_AR"))->setValue(Message_AR->toPlainText());
    // A refused row stays being edited; the refusal is shown.
    d->Post();
    etatBoutons();
}

void TF_Message_SMS::B_AnnulerClick() {
    db::Dataset* d = Message_SMS();
    if (enSaisie(d)) d->Cancel();
    chargerEditeur();
}

} // namespace korvel::partners
