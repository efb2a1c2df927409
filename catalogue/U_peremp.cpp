#include "catalogue/U_peremp.h"
#include "catalogue/U_Lecture.h"
#include "catalogue/U_Stocks_Impression.h"
#include "catalogue/U_Stocks_Listes.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"

#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace korvel::catalogue {

namespace {
void exporter(QWidget* owner, ui::Grid* g, const QString& nom) {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), owner));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX", Q_ARG(QString, nom),
                                  Q_ARG(korvel::ui::Grid*, g));
}
} // namespace

TF_peremp::TF_peremp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_peremp"));
    setWindowTitle(QStringLiteral("Péremption"));
    resize(900, 560);
    db::Connection* c = data::Data1 ? &data::Data1->C1 : nullptr;
    LOT_peremp = new db::Dataset(this, c);
    LOT_peremp->setObjectName(QStringLiteral("LOT_peremp"));
    LOT_peremp->setSQL(TStocks_Listes::SqlPerimes());
    LOT_peremp_3 = new db::Dataset(this, c);
    LOT_peremp_3->setObjectName(QStringLiteral("LOT_peremp_3"));
    LOT_peremp_3->setSQL(TStocks_Listes::SqlBientotPerimes());

    auto* lay = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    lay->addWidget(PC);
    PC->addTab(buildOnglet(QStringLiteral("Perimes"), G_peremp, B_Excel, B_Imprimer, false),
               QStringLiteral("Les produits périmés"));
    PC->addTab(buildOnglet(QStringLiteral("Bientot_Perimes"), G_peremp_3, B_Excel_3, B_Imprimer_3, true),
               QStringLiteral("Les produits bientôt périmés"));
    PC->setCurrentIndex(0);
    G_peremp->setDataset(LOT_peremp);
    G_peremp_3->setDataset(LOT_peremp_3);
    connect(B_Mois, &QPushButton::clicked, this, &TF_peremp::MoisClick);
    connect(B_Mois_2, &QPushButton::clicked, this, &TF_peremp::MoisClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_peremp::ExcelClick);
    connect(B_Excel_3, &QPushButton::clicked, this, &TF_peremp::Excel_3Click);
    connect(B_Imprimer, &QPushButton::clicked, this, &TF_peremp::ImprimerClick);
    connect(B_Imprimer_3, &QPushButton::clicked, this, &TF_peremp::Imprimer_3Click);
}

TF_peremp::~TF_peremp() {
    // The grids and their lists go before the connection they read on.
    for (db::Dataset* d : {LOT_peremp, LOT_peremp_3})
        d->disconnect(this);
    delete G_peremp;
    delete G_peremp_3;
    delete LOT_peremp;
    delete LOT_peremp_3;
}

void TF_peremp::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_peremp::FormShow() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    Mois->setValue(data::Parametres().MOIS_PEREM());
    m_lecture = ConnexionLecture();
    LOT_peremp->setConnection(m_lecture.get());
    LOT_peremp_3->setConnection(m_lecture.get());
    PC->setCurrentIndex(0);
    LOT_peremp->OpenAsync();
    ouvrirBientot();
}

void TF_peremp::ouvrirBientot() {
    LOT_peremp_3->ParamByName(QStringLiteral("Mois")).setValue(Mois->value());
    LOT_peremp_3->OpenAsync();
}

void TF_peremp::MoisClick() {
    if (!data::Data1) return;
    TStocks_Listes::EcrireMoisPerem(data::Data1->C1, Mois->value());
    data::Data1->Societe_Parametres->Refresh();
    ouvrirBientot();
}

void TF_peremp::ExcelClick() {
    exporter(this, G_peremp, QStringLiteral("Liste_Des_Produits_perimes"));
}

void TF_peremp::Excel_3Click() {
    exporter(this, G_peremp_3, QStringLiteral("Liste_Des_Produits_qui_vont_se_perimes"));
}

void TF_peremp::ImprimerClick() {
    const QString nom = QStringLiteral("Produits périmés");
    Imprimer_Liste(TStocks_Listes::R_Peremp(nom), nom, QStringLiteral("B_peremp"), *LOT_peremp, this);
}

void TF_peremp::Imprimer_3Click() {
    const QString nom = QStringLiteral("Produits qui vont se périmés");
    Imprimer_Liste(TStocks_Listes::R_Peremp(nom), nom, QStringLiteral("B_peremp"), *LOT_peremp_3, this);
}

} // namespace korvel::catalogue
