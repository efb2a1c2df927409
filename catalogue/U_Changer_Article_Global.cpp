#include "catalogue/U_Changer_Article_Global.h"
#include "catalogue/U_Changer_Article_Global_Regles.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

QButtonGroup* radios(QWidget* parent, QBoxLayout* into, const QString& name, const QStringList& items) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    auto* h = new QHBoxLayout(box);
    auto* g = new QButtonGroup(box);
    g->setObjectName(name + QStringLiteral("_Groupe"));
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(name + QString::number(i));
        g->addButton(r, i);
        h->addWidget(r);
    }
    into->addWidget(box);
    return g;
}

// Runs a change with the loading window; its error closes the window and reaches the user.
template <class F> qint64 avecChargement(F&& f) {
    ui::ShowSplash(QStringLiteral("Chargement...."));
    try {
        const qint64 n = f();
        ui::HideSplash();
        return n;
    } catch (...) {
        ui::HideSplash();
        throw;
    }
}

} // namespace

TF_Changer_Article_Global::TF_Changer_Article_Global(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Changer_Article_Global"));
    setWindowTitle(QStringLiteral("Changer Article Global"));
    resize(900, 600);
    auto* v = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    v->addWidget(PageControl);
    auto dataset = [this](const QString& name) {
        auto* d = new db::Dataset(this, c1());
        d->setObjectName(name);
        return d;
    };
    Q = dataset(QStringLiteral("Q"));
    Q1 = dataset(QStringLiteral("Q1"));
    Marque_Existe_Designation = dataset(QStringLiteral("Marque_Existe_Designation"));
    Marque_Existe_Designation->setSQL(TChanger_Article_Global::SqlMarque_Existe_Designation());

    construirePageRemplacer();
    construirePageMarques();
    construirePageReglage();
    connecter();
}

// Page 1: replace a brand, family or class.
void TF_Changer_Article_Global::construirePageRemplacer() {
    auto* p1 = new QWidget(PageControl);
    p1->setObjectName(QStringLiteral("TabSheet1"));
    auto* v1 = new QVBoxLayout(p1);
    Radion = radios(p1, v1, QStringLiteral("Radion"), {"Désignation", "Marque", "Famille", "Classe"});
    auto* f1 = new QFormLayout();
    Old = new QLineEdit(p1);
    Old->setObjectName(QStringLiteral("Old"));
    New = new QLineEdit(p1);
    New->setObjectName(QStringLiteral("New"));
    f1->addRow(QStringLiteral("Remplacer : "), Old);
    f1->addRow(QStringLiteral("Par : "), New);
    v1->addLayout(f1);
    B_Remplacer = new QPushButton(QStringLiteral("Remplacer"), p1);
    B_Remplacer->setObjectName(QStringLiteral("B_Remplacer"));
    v1->addWidget(B_Remplacer, 0, Qt::AlignRight);
    G_Q = grille(p1, QStringLiteral("G_Q"), Q, false);
    v1->addWidget(G_Q, 1);
    PageControl->addTab(p1, QStringLiteral("Desig. Marque, Famille"));
}

// Page 2: brands inside designations.
void TF_Changer_Article_Global::construirePageMarques() {
    auto* p2 = new QWidget(PageControl);
    p2->setObjectName(QStringLiteral("TabSheet2"));
    auto* v2 = new QVBoxLayout(p2);
    G_Marque_Existe_Designation =
        grille(p2, QStringLiteral("G_Marque_Existe_Designation"), Marque_Existe_Designation, false);
    v2->addWidget(G_Marque_Existe_Designation, 1);
    auto* h2 = new QHBoxLayout();
    B_Supprimer = new QPushButton(QStringLiteral("Supprimer"), p2);
    B_Supprimer->setObjectName(QStringLiteral("B_Supprimer"));
    B_Reglage_Designation = new QPushButton(QStringLiteral("Réglage Désignation Original"), p2);
    B_Reglage_Designation->setObjectName(QStringLiteral("B_Reglage_Designation"));
    h2->addStretch(1);
    h2->addWidget(B_Supprimer);
    h2->addWidget(B_Reglage_Designation);
    v2->addLayout(h2);
    PageControl->addTab(p2, QStringLiteral("Supprimer Marque En Desig."));
}

// Page 3: set a column of the articles whose designation holds a text.
void TF_Changer_Article_Global::construirePageReglage() {
    auto* p3 = new QWidget(PageControl);
    p3->setObjectName(QStringLiteral("TabSheet3"));
    auto* v3 = new QVBoxLayout(p3);
    Radion2 = radios(p3, v3, QStringLiteral("Radion2"), {"Marque", "Famille", "Unité", "Classe"});
    auto* f3 = new QFormLayout();
    Des = new QLineEdit(p3);
    Des->setObjectName(QStringLiteral("Des"));
    L_M_F = new QLabel(QStringLiteral("Marque : "), p3);
    L_M_F->setObjectName(QStringLiteral("L_M_F"));
    MARQUE_FAMILLE = new QComboBox(p3);
    MARQUE_FAMILLE->setObjectName(QStringLiteral("MARQUE_FAMILLE"));
    MARQUE_FAMILLE->setEditable(true);
    f3->addRow(QStringLiteral("Désignation : "), Des);
    f3->addRow(L_M_F, MARQUE_FAMILLE);
    v3->addLayout(f3);
    B_Changer = new QPushButton(QStringLiteral("Changer"), p3);
    B_Changer->setObjectName(QStringLiteral("B_Changer"));
    v3->addWidget(B_Changer, 0, Qt::AlignRight);
    G_Q1 = grille(p3, QStringLiteral("G_Q1"), Q1, true);
    v3->addWidget(G_Q1, 1);
    PageControl->addTab(p3, QStringLiteral("Réglage Marque, Famille"));
}

void TF_Changer_Article_Global::connecter() {
    for (QPushButton* b : {B_Remplacer, B_Supprimer, B_Reglage_Designation, B_Changer})
        b->setAutoDefault(false);
    connect(Radion, &QButtonGroup::idClicked, this, &TF_Changer_Article_Global::RadionClick);
    connect(Old, &QLineEdit::textChanged, this, &TF_Changer_Article_Global::OldChange);
    connect(B_Remplacer, &QPushButton::clicked, this, &TF_Changer_Article_Global::RemplacerClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Changer_Article_Global::SupprimerClick);
    connect(B_Reglage_Designation, &QPushButton::clicked, this,
            &TF_Changer_Article_Global::Reglage_Designation_OriginalClick);
    connect(Radion2, &QButtonGroup::idClicked, this, &TF_Changer_Article_Global::Radion2Click);
    connect(Des, &QLineEdit::textChanged, this, &TF_Changer_Article_Global::DesChange);
    connect(B_Changer, &QPushButton::clicked, this, &TF_Changer_Article_Global::ChangerClick);
    for (db::Dataset* d : {Q, Q1, Marque_Existe_Designation})
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

ui::Grid* TF_Changer_Article_Global::grille(QWidget* parent, const QString& name, db::Dataset* d,
                                            bool unite) {
    auto* g = new ui::Grid(parent, name);
    QStringList champs = {"Ref", "Designation", "Marque"};
    if (d != Marque_Existe_Designation) champs << QStringLiteral("Famille");
    if (unite) champs << QStringLiteral("Unite1");
    if (d != Marque_Existe_Designation) champs << QStringLiteral("Classe");
    for (const QString& c : champs) {
        ui::GridColumn* col = g->addColumn(name + c, c,
                                           c == QLatin1String("Designation") ? QStringLiteral("Désignation")
                                           : c == QLatin1String("Unite1")    ? QStringLiteral("Unité")
                                                                             : c);
        col->setReadOnly(true);
        col->setWidth(c == QLatin1String("Designation") ? 320 : 110);
    }
    g->columns().first()->setSummary(ui::SummaryKind::Count);
    g->setFooterVisible(true);
    g->setRowSelect(true);
    g->setDataset(d);
    return g;
}

void TF_Changer_Article_Global::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Changer_Article_Global::ouvrir(db::Dataset* d) {
    // The lists read every article: the window answers while another session holds them.
    d->Close();
    d->OpenAsync();
}

void TF_Changer_Article_Global::FormShow() {
    PageControl->setCurrentIndex(0);
    if (!c1() || !c1()->isOpen()) return;
    OldChange();
    ouvrir(Marque_Existe_Designation);
    DesChange();
}

void TF_Changer_Article_Global::RadionClick() {
    OldChange();
}

void TF_Changer_Article_Global::OldChange() {
    if (!c1() || !c1()->isOpen()) return;
    const db::QueryPart part = TChanger_Article_Global::SqlQ(Radion->checkedId(), Old->text());
    Q->Close();
    Q->setSQL(part.sql);
    for (const auto& [n, val] : part.params)
        Q->ParamByName(n).setValue(val);
    ouvrir(Q);
}

void TF_Changer_Article_Global::RemplacerClick() {
    const int kind = Radion->checkedId();
    if (kind < 0) return ui::ShowMessage(QStringLiteral("Sélectionner Le Type d'Échange.."), this);
    if (Old->text().trimmed().isEmpty()) return ui::ShowMessage(QStringLiteral("Remplacer est Vide.."), this);
    if (New->text().trimmed().isEmpty())
        return ui::ShowMessage(QStringLiteral("Remplacer par est Vide.."), this);
    if (!ui::Confirm(QStringLiteral("Confirmez l'Échange ?"), QStringLiteral("Confirmation"), this)) return;
    if (kind == 0) return ui::ShowMessage(QStringLiteral(" Non Autorisé "), this);
    avecChargement([&] { return TChanger_Article_Global::Remplacer(*c1(), kind, Old->text(), New->text()); });
    OldChange();
    ouvrir(Marque_Existe_Designation);
    ui::ShowMessage(QStringLiteral(" T E R M I N É "), this);
}

void TF_Changer_Article_Global::SupprimerClick() {
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    avecChargement([&] { return TChanger_Article_Global::Supprimer_Marque(*c1()); });
    ouvrir(Marque_Existe_Designation);
    if (Q->Active() || Q->isExecuting()) OldChange();
    ui::ShowMessage(QStringLiteral(" T E R M I N É "), this);
}

void TF_Changer_Article_Global::Reglage_Designation_OriginalClick() {
    if (!ui::Confirm(QStringLiteral("Êtes-vous sûr de Renommer Tous les Articles ?"),
                     QStringLiteral("Confirmation"), this))
        return;
    try {
        TChanger_Article_Global::Reglage_Designation_Original(*c1());
    } catch (const db::DbError& e) {
        // Rolled back: nothing was renamed.
        return ui::ShowError(e.message(), this);
    }
    ouvrir(Marque_Existe_Designation);
    ui::ShowMessage(QStringLiteral(" T E R M I N É "), this);
}

void TF_Changer_Article_Global::Radion2Click() {
    static const QStringList labels = {"Marque : ", "Famille : ", "Unité : ", "Classe : "};
    const int i = Radion2->checkedId();
    MARQUE_FAMILLE->clear();
    if (i < 0) return;
    L_M_F->setText(labels[i]);
    if (!c1() || !c1()->isOpen()) return;
    const db::Result r =
        c1()->exec(TChanger_Article_Global::SqlValeurs(TChanger_Article_Global::ColonneRadion2(i)));
    for (int k = 0; k < r.rowCount(); ++k)
        MARQUE_FAMILLE->addItem(r.value(k, 0).toString());
    MARQUE_FAMILLE->setCurrentIndex(-1);
    MARQUE_FAMILLE->clearEditText();
}

void TF_Changer_Article_Global::DesChange() {
    if (!c1() || !c1()->isOpen()) return;
    const db::QueryPart part = TChanger_Article_Global::SqlQ1(Des->text());
    Q1->Close();
    Q1->setSQL(part.sql);
    for (const auto& [n, val] : part.params)
        Q1->ParamByName(n).setValue(val);
    ouvrir(Q1);
}

void TF_Changer_Article_Global::ChangerClick() {
    if (Radion2->checkedId() < 0)
        return ui::ShowMessage(QStringLiteral("Sélectionner Le Type d'Échange.."), this);
    if (!ui::Confirm(QStringLiteral("Confirmez l'Échange ?"), QStringLiteral("Confirmation"), this)) return;
    try {
        TChanger_Article_Global::Changer(*c1(), Radion2->checkedId(), Des->text(),
                                         MARQUE_FAMILLE->currentText());
    } catch (const db::DbError& e) {
        // Rolled back: no article changed.
        DesChange();
        return ui::ShowError(e.message(), this);
    }
    DesChange();
}

} // namespace korvel::catalogue
