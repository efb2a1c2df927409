#include "catalogue/U_Ajouter_Modifier_Article_Production.h"
#include "data/U_Data1.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/Result.h"
#include "platform/ui/ScreenKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

const char* const Voulu = "korvelRefVoulue";

QString texteMontant(const db::Field* f, int decimals = 2) {
    return f && !f->IsNull() ? f->AsMoney().toString(decimals) : QString();
}

// An empty box gives 0.
QVariant montant(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('%')).replace(QLatin1Char(','), QLatin1Char('.'));
    return QVariant::fromValue(Money::tryParse(t).value_or(Money()));
}

QLineEdit* boite(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

QComboBox* TChoix_Article::creer(QWidget* parent, const QString& name) {
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(280);
    b->completer()->setFilterMode(Qt::MatchContains);
    b->completer()->setCompletionMode(QCompleter::PopupCompletion);
    return b;
}

void TChoix_Article::remplir(QComboBox* box, const QString& sauf) {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    // Read at once: the dialog writes its row on the same connection right after.
    const db::Result res =
        data::Data1->C1.exec(QStringLiteral("SELECT Ref::text, coalesce(Designation::text, '') FROM Article "
                                            "WHERE Ref IS DISTINCT FROM CAST(:s AS citext) ORDER BY Ref"),
                             {{QStringLiteral("s"), sauf.isEmpty() ? QVariant() : QVariant(sauf)}});
    const QString voulu = box->currentText().isEmpty() ? box->property(Voulu).toString() : ref(box);
    box->clear();
    for (int i = 0; i < res.rowCount(); ++i)
        box->addItem(res.value(i, 0).toString() + QStringLiteral("  —  ") + res.value(i, 1).toString(),
                     res.value(i, 0).toString());
    choisir(box, voulu);
}

QString TChoix_Article::ref(const QComboBox* box) {
    const QString t = box->currentText().trimmed();
    const int i = box->findText(t);
    if (i >= 0) return box->itemData(i).toString();
    const int sep = t.indexOf(QStringLiteral("  —  "));
    return (sep >= 0 ? t.left(sep) : t).trimmed();
}

void TChoix_Article::choisir(QComboBox* box, const QString& ref) {
    box->setProperty(Voulu, ref);
    const int i = box->findData(ref, Qt::UserRole, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(ref);
}

TF_Ajouter_Modifier_Article_Production::TF_Ajouter_Modifier_Article_Production(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Ajouter_Modifier_Article_Production"));
    setWindowTitle(QStringLiteral("Formule de production"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Ref_Pro = TChoix_Article::creer(this, QStringLiteral("Ref_Pro"));
    Qte_Production = boite(this, "Qte_Production");
    Designation_Pro = boite(this, "Designation_Pro");
    Designation_Pro->setMaxLength(150);
    Ref_Dec = TChoix_Article::creer(this, QStringLiteral("Ref_Dec"));
    Taux_Dec = boite(this, "Taux_Dec");
    Frais = boite(this, "Frais");
    form->addRow(QStringLiteral("Production :"), Ref_Pro);
    form->addRow(QStringLiteral("Quantité :"), Qte_Production);
    form->addRow(QStringLiteral("Désignation :"), Designation_Pro);
    form->addRow(QStringLiteral("Déchet :"), Ref_Dec);
    form->addRow(QStringLiteral("Taux déchet :"), Taux_Dec);
    form->addRow(QStringLiteral("Frais :"), Frais);
    lay->addLayout(form);
    B_OK = ui::button(this, "B_OK", QStringLiteral("OK"));
    B_Annuler = ui::button(this, "B_Annuler", QStringLiteral("Annuler"));
    lay->addLayout(ui::buttonRow({B_OK, B_Annuler}));
    connect(B_OK, &QPushButton::clicked, this, &TF_Ajouter_Modifier_Article_Production::B_OKClick);
    connect(B_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Ajouter_Modifier_Article_Production::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Ajouter_Modifier_Article_Production::FormShow() {
    TChoix_Article::remplir(Ref_Pro);
    TChoix_Article::remplir(Ref_Dec);
    if (!D || !D->Active()) return;
    auto f = [this](const char* n) { return D->FieldByName(QString::fromLatin1(n)); };
    TChoix_Article::choisir(Ref_Pro, f("Ref_Pro")->AsString());
    TChoix_Article::choisir(Ref_Dec, f("Ref_Dec")->AsString());
    Qte_Production->setText(texteMontant(f("Qte_Production")));
    Designation_Pro->setText(f("Designation_Pro")->AsString());
    Taux_Dec->setText(f("Taux_Dec")->IsNull() ? QString()
                                              : texteMontant(f("Taux_Dec")) + QStringLiteral("%"));
    Frais->setText(texteMontant(f("Frais")));
}

void TF_Ajouter_Modifier_Article_Production::B_OKClick() {
    if (D && D->isEditing()) {
        auto f = [this](const char* n) { return D->FieldByName(QString::fromLatin1(n)); };
        const QString pro = TChoix_Article::ref(Ref_Pro), dec = TChoix_Article::ref(Ref_Dec);
        f("Ref_Pro")->setValue(pro.isEmpty() ? QVariant() : QVariant(pro));
        f("Ref_Dec")->setValue(dec.isEmpty() ? QVariant() : QVariant(dec));
        f("Qte_Production")->setValue(montant(Qte_Production));
        const QString d = Designation_Pro->text().trimmed();
        f("Designation_Pro")->setValue(d.isEmpty() ? QVariant() : QVariant(d));
        f("Taux_Dec")->setValue(montant(Taux_Dec));
        f("Frais")->setValue(montant(Frais));
    }
    accept();
}

TF_Ajouter_Modifier_Article_Production_Lig::TF_Ajouter_Modifier_Article_Production_Lig(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Ajouter_Modifier_Article_Production_Lig"));
    setWindowTitle(QStringLiteral("Ligne de formule"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Ref = TChoix_Article::creer(this, QStringLiteral("Ref"));
    Quantite = boite(this, "Quantite");
    Qte_prem = new QCheckBox(QStringLiteral("Qte prem"), this);
    Qte_prem->setObjectName(QStringLiteral("Qte_prem"));
    Qte_prem->setChecked(true);
    form->addRow(QStringLiteral("Produit :"), Ref);
    form->addRow(QStringLiteral("Quantité :"), Quantite);
    form->addRow(QString(), Qte_prem);
    lay->addLayout(form);
    B_OK = ui::button(this, "B_OK", QStringLiteral("OK"));
    B_Annuler = ui::button(this, "B_Annuler", QStringLiteral("Annuler"));
    lay->addLayout(ui::buttonRow({B_OK, B_Annuler}));
    connect(B_OK, &QPushButton::clicked, this, &TF_Ajouter_Modifier_Article_Production_Lig::B_OKClick);
    connect(B_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Ajouter_Modifier_Article_Production_Lig::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Ajouter_Modifier_Article_Production_Lig::FormShow() {
    TChoix_Article::remplir(Ref, Ref_Pro);
    if (!D || !D->Active()) return;
    TChoix_Article::choisir(Ref, D->FieldByName(QStringLiteral("Ref"))->AsString());
    const bool acce = !D->FieldByName(QStringLiteral("Qte_Acce"))->AsMoney().isZero();
    Qte_prem->setChecked(!acce);
    // A new line starts empty; an empty quantity is 0 on "OK".
    if (D->State() != db::DataSetState::Insert)
        Quantite->setText(
            texteMontant(D->FieldByName(acce ? QStringLiteral("Qte_Acce") : QStringLiteral("Qte_Prem"))));
}

void TF_Ajouter_Modifier_Article_Production_Lig::B_OKClick() {
    if (D && D->isEditing()) {
        const QString r = TChoix_Article::ref(Ref);
        D->FieldByName(QStringLiteral("Ref"))->setValue(r.isEmpty() ? QVariant() : QVariant(r));
        // A line is either a main line or an accessory line.
        const bool prem = Qte_prem->isChecked();
        D->FieldByName(QStringLiteral("Qte_Prem"))
            ->setValue(prem ? montant(Quantite) : QVariant::fromValue(Money()));
        D->FieldByName(QStringLiteral("Qte_Acce"))
            ->setValue(prem ? QVariant::fromValue(Money()) : montant(Quantite));
    }
    accept();
}

} // namespace korvel::catalogue
