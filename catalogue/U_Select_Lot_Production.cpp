#include "catalogue/U_Select_Lot_Production.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::catalogue {

QPointer<TF_Select_Lot_Production> F_Select_Lot_Production;

TF_Select_Lot_Production::TF_Select_Lot_Production(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Select_Lot_Production"));
    setWindowTitle(QStringLiteral("Choix du lot"));
    resize(640, 380);
    auto* lay = new QVBoxLayout(this);

    auto* haut = new QHBoxLayout;
    L_Ref = new QLabel(this);
    L_Ref->setObjectName(QStringLiteral("L_Ref"));
    L_Qte_Dest = new QLabel(this);
    L_Qte_Dest->setObjectName(QStringLiteral("L_Qte_Dest"));
    haut->addWidget(L_Ref, 1);
    haut->addWidget(L_Qte_Dest);
    lay->addLayout(haut);

    // The lots in memory: only the quantity to take is typed, nothing is written back.
    Article_Lot = new db::Dataset(this);
    Article_Lot->setObjectName(QStringLiteral("Article_Lot"));
    Article_Lot->addField(QStringLiteral("N_Lot"), QMetaType::fromType<QString>());
    Article_Lot->addField(QStringLiteral("Peremp"), QMetaType::fromType<QDate>());
    Article_Lot->addField(QStringLiteral("Prix_Achat"), QMetaType::fromType<Money>());
    Article_Lot->addField(QStringLiteral("Taxe_tva"), QMetaType::fromType<Money>());
    Article_Lot->addField(QStringLiteral("Qte"), QMetaType::fromType<Money>());
    Article_Lot->addField(QStringLiteral("Qte_Des"), QMetaType::fromType<Money>());
    Article_Lot->CreateDataSet();
    Article_Lot->BeforePost = [](db::Dataset& ds) {
        db::Field* q = ds.FieldByName(QStringLiteral("Qte_Des"));
        q->setValue(QVariant::fromValue(TProduction_Regles::Qte_Des_Admise(
            q->Value(), ds.FieldByName(QStringLiteral("Qte"))->AsMoney())));
    };

    G_Article_Lot = new ui::Grid(this, QStringLiteral("G_Article_Lot"));
    auto col = [this](const QString& field, const QString& caption, bool lecture) {
        ui::GridColumn* c = G_Article_Lot->addColumn(QStringLiteral("G_Article_Lot") + field, field, caption);
        c->setReadOnly(lecture);
        return c;
    };
    G_Article_LotN_Lot = col(QStringLiteral("N_Lot"), QStringLiteral("N° lot"), true);
    G_Article_LotN_Lot->setSummary(ui::SummaryKind::Count);
    G_Article_LotPeremp = col(QStringLiteral("Peremp"), QStringLiteral("Péremption"), true);
    col(QStringLiteral("Prix_Achat"), QStringLiteral("Prix achat"), true);
    col(QStringLiteral("Taxe_tva"), QStringLiteral("Taxe TVA"), true);
    col(QStringLiteral("Qte"), QStringLiteral("Qte"), true)
        ->setSummary(ui::SummaryKind::Sum, "### ### ##0.00");
    G_Article_LotQte_Des = col(QStringLiteral("Qte_Des"), QStringLiteral("Qte dest"), false);
    G_Article_LotQte_Des->setSummary(ui::SummaryKind::Sum, "### ### ##0.00");
    G_Article_Lot->setFooterVisible(true);
    G_Article_Lot->setDataset(Article_Lot);
    lay->addWidget(G_Article_Lot, 1);

    B_Save = ui::button(this, QStringLiteral("B_Save"), QStringLiteral("OK"));
    B_Cancel = ui::button(this, QStringLiteral("B_Cancel"), QStringLiteral("Annuler"));
    lay->addLayout(ui::buttonRow({B_Save, B_Cancel}));

    connect(B_Save, &QPushButton::clicked, this, &TF_Select_Lot_Production::B_SaveClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TF_Select_Lot_Production::B_CancelClick);
    connect(Article_Lot, &db::Dataset::rowChanged, this, &TF_Select_Lot_Production::MettreAJourOK);
    connect(Article_Lot, &db::Dataset::dataChanged, this, &TF_Select_Lot_Production::MettreAJourOK);
    B_Save->setEnabled(false);
    m_lots = new db::Dataset(this);
    m_lots->setObjectName(QStringLiteral("Lots"));
    m_lots->setSQL(TProduction_Regles::SqlArticle_Lot());
    connect(m_lots, &db::Dataset::opened, this, &TF_Select_Lot_Production::remplir);
    connect(m_lots, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

void TF_Select_Lot_Production::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

Money TF_Select_Lot_Production::Qte_Dest() const {
    if (!D || !D->Active() || D->IsEmpty()) return Money();
    return D->FieldByName(QStringLiteral("Qte_Dest"))->AsMoney();
}

void TF_Select_Lot_Production::remplir() {
    Article_Lot->DisableControls();
    for (int i = 0; i < m_lots->RecordCount(); ++i) {
        Article_Lot->Append();
        Article_Lot->FieldByName(QStringLiteral("N_Lot"))->setValue(m_lots->valueAt(i, 0).toString());
        Article_Lot->FieldByName(QStringLiteral("Peremp"))->setValue(m_lots->valueAt(i, 1).toDate());
        for (int k = 2; k <= 4; ++k)
            Article_Lot->Fields(k)->setValue(QVariant::fromValue(Money::fromVariant(m_lots->valueAt(i, k))));
        Article_Lot->FieldByName(QStringLiteral("Qte_Des"))->setValue(QVariant::fromValue(Money()));
        Article_Lot->Post();
    }
    Article_Lot->EnableControls();
    Article_Lot->First();
    m_lots->Close();
    m_charge = true;
    MettreAJourOK();
}

void TF_Select_Lot_Production::FormShow() {
    L_Ref->setText(Ref1);
    L_Qte_Dest->setText(Qte_Dest().toString(2));
    Article_Lot->EmptyDataSet();
    // The lots are read without waiting; the chooser fills once they have come.
    if (db::Connection* c = D ? D->connection() : nullptr) {
        m_lots->setConnection(c);
        m_lots->ParamByName(QStringLiteral("Ref1")).setValue(Ref1);
        m_lots->OpenAsync();
    } else {
        m_charge = true;
    }
    MettreAJourOK();
}

QList<TLot_Choisi> TF_Select_Lot_Production::Lots_Choisis() const {
    QList<TLot_Choisi> l;
    const int qd = Article_Lot->fieldNames().indexOf(QStringLiteral("Qte_Des"));
    for (int i = 0; i < Article_Lot->RecordCount(); ++i) {
        const Money q = Money::fromVariant(Article_Lot->valueAt(i, qd));
        if (q <= Money()) continue;
        l << TLot_Choisi{Article_Lot->valueAt(i, 0).toString(), Article_Lot->valueAt(i, 1).toDate(),
                         Money::fromVariant(Article_Lot->valueAt(i, 2)),
                         Money::fromVariant(Article_Lot->valueAt(i, 3)), q};
    }
    return l;
}

void TF_Select_Lot_Production::MettreAJourOK() {
    Money somme;
    for (const TLot_Choisi& l : Lots_Choisis())
        somme += l.Qte_Des;
    B_Save->setEnabled(m_charge && TProduction_Regles::Choix_Complet(Qte_Dest(), somme));
}

void TF_Select_Lot_Production::B_SaveClick() {
    if (Article_Lot->isEditing()) Article_Lot->Post();
    MettreAJourOK();
    if (!B_Save->isEnabled()) return;
    accept();
}

void TF_Select_Lot_Production::B_CancelClick() {
    if (Article_Lot->isEditing()) Article_Lot->Cancel();
    reject();
}

} // namespace korvel::catalogue
