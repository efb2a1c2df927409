// The panels of the print options dialog.
#include "printing/U_Imprimer.h"
#include "printing/U_Style_Impression.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::printing {

namespace {
QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

void TF_Imprimer::buildChoix() {
    ss = new TRadioGroup(this, 2);
    ss->setObjectName(QStringLiteral("ss"));
    ss->setTitle(QStringLiteral("Choix"));
    ss->setItems(ChoixDefaut());
    ss->setItemIndex(0);
}

void TF_Imprimer::buildFacture() {
    PP = new QGroupBox(QStringLiteral("Facture"), this);
    PP->setObjectName(QStringLiteral("PP"));
    Date_Facture = new QDateEdit(PP);
    Date_Facture->setObjectName(QStringLiteral("Date_Facture"));
    Date_Facture->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Date_Facture->setCalendarPopup(true);
    // The lowest date stands for "no date".
    Date_Facture->setMinimumDate(QDate(1900, 1, 1));
    Date_Facture->setSpecialValueText(QStringLiteral(" "));
    Date_Facture->setDate(Date_Facture->minimumDate());
    Num_Facture = new QLineEdit(PP);
    Num_Facture->setObjectName(QStringLiteral("Num_Facture"));
    mode_reglement1 = new QComboBox(PP);
    mode_reglement1->setObjectName(QStringLiteral("mode_reglement1"));
    mode_reglement1->addItems(ModesReglement());
    mode_reglement1->setCurrentIndex(-1);
    auto* f = new QFormLayout(PP);
    f->addRow(label(QStringLiteral("L_Date_Facture"), QStringLiteral("Date Facture"), PP), Date_Facture);
    f->addRow(label(QStringLiteral("L_Num_Facture"), QStringLiteral("N° Facture"), PP), Num_Facture);
    f->addRow(label(QStringLiteral("L_mode_reglement1"), QStringLiteral("Mode Règlement"), PP),
              mode_reglement1);
    PP->hide();

    PP_Imprimer_Prix_Achat = new QGroupBox(this);
    PP_Imprimer_Prix_Achat->setObjectName(QStringLiteral("PP_Imprimer_Prix_Achat"));
    Imprimer_Prix_Achat = new QCheckBox(QStringLiteral("Imprimer Prix Achat"), PP_Imprimer_Prix_Achat);
    Imprimer_Prix_Achat->setObjectName(QStringLiteral("Imprimer_Prix_Achat"));
    Imprimer_Prix_Achat->setChecked(true);
    auto* l = new QVBoxLayout(PP_Imprimer_Prix_Achat);
    l->addWidget(Imprimer_Prix_Achat);
    PP_Imprimer_Prix_Achat->hide();
}

void TF_Imprimer::buildOptions() {
    LOK_Order = new QComboBox(this);
    LOK_Order->setObjectName(QStringLiteral("LOK_Order"));
    for (const auto& o : Ordres())
        LOK_Order->addItem(o.first, o.second);
    Imprimer_Direct = new QCheckBox(QStringLiteral("Imprimer Direct"), this);
    Imprimer_Direct->setObjectName(QStringLiteral("Imprimer_Direct"));
    Imprimer_Direct->setChecked(true);
    Format_Direct = new QComboBox(this);
    Format_Direct->setObjectName(QStringLiteral("Format_Direct"));
    Format_Direct->addItems({QStringLiteral("A4"), QStringLiteral("A5")});
    Style_Impression = new QComboBox(this);
    Style_Impression->setObjectName(QStringLiteral("Style_Impression"));
    Style_Impression->setMinimumWidth(290);
    Remplir_Noms_Styles(Style_Impression);
}

void TF_Imprimer::buildButtons() {
    Valider = new QPushButton(QStringLiteral("OK"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    for (QPushButton* b : {Valider, Fermer}) {
        b->setAutoDefault(false);
        b->setMinimumSize(110, 34);
        // A click leaves the focus on the number, which OK then checks once.
        b->setFocusPolicy(Qt::TabFocus);
    }
}

TF_Imprimer::TF_Imprimer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Imprimer"));
    setWindowTitle(QStringLiteral("Imprimer"));
    buildChoix();
    buildFacture();
    buildOptions();
    buildButtons();

    auto* options = new QFormLayout;
    options->addRow(label(QStringLiteral("L_Ordre"), QStringLiteral("Ordre des lignes"), this), LOK_Order);
    auto* direct = new QHBoxLayout;
    direct->addWidget(Imprimer_Direct);
    direct->addWidget(Format_Direct);
    direct->addStretch(1);
    options->addRow(direct);
    options->addRow(label(QStringLiteral("L_Style"), QStringLiteral("Style d'impression"), this),
                    Style_Impression);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Valider);
    buttons->addWidget(Fermer);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(ss);
    lay->addWidget(PP);
    lay->addWidget(PP_Imprimer_Prix_Achat);
    lay->addLayout(options);
    lay->addStretch(1);
    lay->addLayout(buttons);

    connect(ss, &TRadioGroup::changed, this, &TF_Imprimer::ssChange);
    connect(ss, &TRadioGroup::itemClicked, this, &TF_Imprimer::ssClick);
    connect(LOK_Order, &QComboBox::activated, this, &TF_Imprimer::LOK_OrderChange);
    connect(Style_Impression, &QComboBox::currentIndexChanged, this, &TF_Imprimer::Style_ImpressionChange);
    connect(Date_Facture, &QDateEdit::editingFinished, this, &TF_Imprimer::Date_FactureValidate);
    connect(Num_Facture, &QLineEdit::editingFinished, this, [this] { Num_FactureValidate(); });
    connect(Imprimer_Direct, &QCheckBox::toggled, this, &TF_Imprimer::Imprimer_DirectChange);
    connect(Format_Direct, &QComboBox::activated, this, &TF_Imprimer::Format_DirectChange);
    connect(Valider, &QPushButton::clicked, this, &TF_Imprimer::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Imprimer::FermerClick);
}

} // namespace korvel::printing
