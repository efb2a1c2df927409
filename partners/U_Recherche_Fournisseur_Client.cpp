#include "partners/U_Recherche_Fournisseur_Client.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::partners {

QString TF_Recherche_Fournisseur_Client::SqlListe() {
    // 0 or NULL is no counterpart, as -1 is.
    return QStringLiteral(
        "SELECT F.*, (F.Code::text || '  ' || coalesce(F.Nom::text, '')) AS Code_Nom "
        "FROM Fournisseur_Client F WHERE F.F_C = :F_C2 AND coalesce(F.Code_Relation, -1) <= 0 "
        "ORDER BY F.Nom");
}

TF_Recherche_Fournisseur_Client::TF_Recherche_Fournisseur_Client(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Recherche_Fournisseur_Client"));
    setWindowTitle(QStringLiteral("Recherche Client"));
    auto* lay = new QVBoxLayout(this);
    Titre = new QLabel(QStringLiteral("Recherche Client"), this);
    Titre->setObjectName(QStringLiteral("Titre"));
    QFont f = Titre->font();
    f.setBold(true);
    Titre->setFont(f);
    Nom1 = new QComboBox(this);
    Nom1->setObjectName(QStringLiteral("Nom1"));
    Nom1->setEditable(true);
    Nom1->setInsertPolicy(QComboBox::NoInsert);
    Nom1->setMinimumWidth(360);
    Nom1->completer()->setFilterMode(Qt::MatchContains);
    Nom1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    QLineEdit* e = Nom1->lineEdit();
    connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString u = t.toUpper();
        if (u == t) return;
        const int pos = e->cursorPosition();
        e->setText(u);
        e->setCursorPosition(pos);
    });
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    Annuler = ui::button(this, QStringLiteral("Annuler"), QStringLiteral("Annuler"));
    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    bas->addWidget(OK);
    bas->addWidget(Annuler);
    lay->addWidget(Titre);
    lay->addWidget(Nom1);
    lay->addLayout(bas);
    Fournisseur_Client = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Fournisseur_Client->setObjectName(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client->setSQL(SqlListe());
    connect(OK, &QPushButton::clicked, this, &TF_Recherche_Fournisseur_Client::OKClick);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Fournisseur_Client, &db::Dataset::opened, this, &TF_Recherche_Fournisseur_Client::remplir);
    connect(Fournisseur_Client, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

void TF_Recherche_Fournisseur_Client::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Recherche_Fournisseur_Client::FormShow() {
    const QString section = QStringLiteral("TF_Recherche_Fournisseur_Client");
    const QString titre =
        F_C.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0
            ? ui::Texte(section, QStringLiteral("Titre_Fournisseur"), QStringLiteral("Recherche Fournisseur"))
            : ui::Texte(section, QStringLiteral("Titre_Client"), QStringLiteral("Recherche Client"));
    Titre->setText(titre);
    setWindowTitle(titre);
    if (!Fournisseur_Client->connection()) return;
    Fournisseur_Client->Close();
    Fournisseur_Client->ParamByName(QStringLiteral("F_C2")).setValue(F_C);
    Fournisseur_Client->OpenAsync();
    Nom1->setFocus();
}

void TF_Recherche_Fournisseur_Client::remplir() {
    const QSignalBlocker b(Nom1);
    // What was typed while the list was read stays.
    const QString tape = Nom1->currentText();
    Nom1->clear();
    // A caller's own query may lack Code_Nom: code and name then make it.
    const db::Field* codeNom = Fournisseur_Client->FindField(QStringLiteral("Code_Nom"));
    for (Fournisseur_Client->First(); !Fournisseur_Client->Eof(); Fournisseur_Client->Next()) {
        const QVariant code = Fournisseur_Client->FieldByName(QStringLiteral("Code"))->Value();
        Nom1->addItem(codeNom ? codeNom->AsString()
                              : code.toString() + QStringLiteral("  ") +
                                    Fournisseur_Client->FieldByName(QStringLiteral("Nom"))->AsString(),
                      code);
    }
    Nom1->setCurrentIndex(-1);
    Nom1->setEditText(tape);
}

void TF_Recherche_Fournisseur_Client::OKClick() {
    // The typed text must be one of the list's entries.
    const int i = Nom1->findText(Nom1->currentText().trimmed(), Qt::MatchFixedString);
    const QVariant code = i >= 0 ? Nom1->itemData(i) : QVariant();
    if (code.isNull() || !Fournisseur_Client->Active() ||
        !Fournisseur_Client->Locate(QStringLiteral("Code"), {code})) {
        ui::ShowMessage(QStringLiteral("Choisissez dans la liste."), this);
        Nom1->setFocus();
        return;
    }
    accept();
}

} // namespace korvel::partners
