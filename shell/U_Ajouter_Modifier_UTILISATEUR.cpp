#include "shell/U_Ajouter_Modifier_UTILISATEUR.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::shell {

TF_Ajouter_Modifier_UTILISATEUR::TF_Ajouter_Modifier_UTILISATEUR(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Ajouter_Modifier_UTILISATEUR"));
    setWindowTitle(QStringLiteral("Ajouter / Modifier Utilisateur"));
    auto* g = new QGridLayout(this);
    L_Utilisateur = new QLabel(QStringLiteral("Utilisateur :"), this);
    L_Utilisateur->setObjectName(QStringLiteral("L_Utilisateur"));
    UTILISATEUR1 = new QLineEdit(this);
    UTILISATEUR1->setObjectName(QStringLiteral("UTILISATEUR1"));
    UTILISATEUR1->setMaxLength(100);
    L_Pass = new QLabel(QStringLiteral("Mot de passe :"), this);
    L_Pass->setObjectName(QStringLiteral("L_Pass"));
    PASS = new QLineEdit(this);
    PASS->setObjectName(QStringLiteral("PASS"));
    PASS->setEchoMode(QLineEdit::Password);
    L_Tache = new QLabel(QStringLiteral("Tache de :"), this);
    L_Tache->setObjectName(QStringLiteral("L_Tache"));
    UTILISATEUR2 = new QComboBox(this);
    UTILISATEUR2->setObjectName(QStringLiteral("UTILISATEUR2"));
    Charger = new QCheckBox(QStringLiteral("Charger"), this);
    Charger->setObjectName(QStringLiteral("Charger"));
    OK = ui::button(this, "OK", QStringLiteral("OK"));
    Annuler = ui::button(this, "Annuler", QStringLiteral("Annuler"));
    g->addWidget(L_Utilisateur, 0, 0);
    g->addWidget(UTILISATEUR1, 0, 1);
    g->addWidget(L_Pass, 1, 0);
    g->addWidget(PASS, 1, 1);
    g->addWidget(L_Tache, 2, 0);
    g->addWidget(UTILISATEUR2, 2, 1);
    g->addWidget(Charger, 3, 1);
    g->addLayout(ui::buttonRow({OK, Annuler}), 4, 0, 1, 2);
    g->setColumnStretch(1, 1);
    setMinimumWidth(380);

    Autres = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Autres->setObjectName(QStringLiteral("UTILISATEUR2_Liste"));
    Autres->setSQL(
        QStringLiteral("select utilisateur from utilisateur where utilisateur <> :s order by utilisateur"));

    connect(PASS, &QLineEdit::textEdited, this, [this] { m_passSaisi = true; });
    connect(UTILISATEUR1, &QLineEdit::editingFinished, this, &TF_Ajouter_Modifier_UTILISATEUR::ChargerAutres);
    UTILISATEUR2->installEventFilter(this);
    connect(OK, &QPushButton::clicked, this, &TF_Ajouter_Modifier_UTILISATEUR::OKClick);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Ajouter_Modifier_UTILISATEUR::ChargerAutres() {
    if (!Autres->connection()) return;
    Autres->Close();
    Autres->ParamByName(QStringLiteral("s")).setValue(UTILISATEUR1->text().trimmed());
    Autres->Open();
    UTILISATEUR2->clear();
    for (Autres->First(); !Autres->Eof(); Autres->Next())
        UTILISATEUR2->addItem(Autres->FieldByName(QStringLiteral("utilisateur"))->AsString());
    UTILISATEUR2->setCurrentIndex(UTILISATEUR2->count() > 0 ? 0 : -1);
}

bool TF_Ajouter_Modifier_UTILISATEUR::eventFilter(QObject* o, QEvent* e) {
    if (o == UTILISATEUR2 && e->type() == QEvent::FocusIn) ChargerAutres();
    return QDialog::eventFilter(o, e);
}

void TF_Ajouter_Modifier_UTILISATEUR::OKClick() {
    accept();
}

TF_Ajouter_Modifier_Famille::TF_Ajouter_Modifier_Famille(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Ajouter_Modifier_Famille"));
    setWindowTitle(QStringLiteral("Ajouter FAMILLE"));
    auto* g = new QGridLayout(this);
    L_Famille = new QLabel(QStringLiteral("Famille :"), this);
    L_Famille->setObjectName(QStringLiteral("L_Famille"));
    Famille = new QComboBox(this);
    Famille->setObjectName(QStringLiteral("Famille"));
    Famille->setEditable(false);
    OK = ui::button(this, "OK", QStringLiteral("OK"));
    Annuler = ui::button(this, "Annuler", QStringLiteral("Annuler"));
    g->addWidget(L_Famille, 0, 0);
    g->addWidget(Famille, 0, 1);
    g->addLayout(ui::buttonRow({OK, Annuler}), 1, 0, 1, 2);
    g->setColumnStretch(1, 1);
    setMinimumWidth(320);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Ajouter_Modifier_Famille::setFamilles(const QStringList& familles) {
    Famille->clear();
    Famille->addItems(familles);
    Famille->setCurrentIndex(-1);
}

} // namespace korvel::shell
