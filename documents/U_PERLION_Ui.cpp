#include "documents/U_PERLION.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel::documents {

void TF_PERLION::buildHaut() {
    auto* lay = qobject_cast<QVBoxLayout*>(layout());
    auto* haut = new QHBoxLayout;
    EdFichier = ui::edit(this, QStringLiteral("EdFichier"));
    EdFichier->setReadOnly(true);
    BtnChoisir = ui::button(this, QStringLiteral("BtnChoisir"), QStringLiteral("Ajouter"));
    BtnAnalyser = ui::button(this, QStringLiteral("BtnAnalyser"), QStringLiteral("Analyser"));
    BtnAnalyserGemini = ui::button(this, QStringLiteral("BtnAnalyserGemini"), QStringLiteral("Analyser AI"));
    BtnCleApi = ui::button(this, QStringLiteral("BtnCleApi"), QStringLiteral("Clé API"));
    haut->addWidget(EdFichier, 1);
    for (QPushButton* b : {BtnChoisir, BtnAnalyser, BtnAnalyserGemini, BtnCleApi})
        haut->addWidget(b);
    lay->addLayout(haut);
    LblStatus = ui::label(this, QStringLiteral("LblStatus"), QString());
    LblStatus->setWordWrap(true);
    LblChargement = ui::label(this, QStringLiteral("LblChargement"), QString());
    LblChargement->setVisible(false);
    LblChargement->setStyleSheet(QStringLiteral("QLabel { background: #FFF3C4; padding: 4px; }"));
    lay->addWidget(LblStatus);
    lay->addWidget(LblChargement);
}

void TF_PERLION::buildGrille() {
    Facture = new db::Dataset(this);
    Facture->setObjectName(QStringLiteral("Facture"));
    const QMetaType txt = QMetaType::fromType<QString>(), nb = QMetaType::fromType<double>();
    Facture->addField(QStringLiteral("N"), QMetaType::fromType<int>());
    for (const char* f : {"Ref_Four", "Designation_Four", "Marque_Four", "Ref_OR_Four"})
        Facture->addField(QString::fromLatin1(f), txt);
    Facture->addField(QStringLiteral("Qte_Four"), nb);
    Facture->addField(QStringLiteral("Prix_Achat_Four"), nb);
    Facture->addField(QStringLiteral("Total"), nb);
    Facture->addField(QStringLiteral("Status"), txt);
    Facture->addField(QStringLiteral("N_Lot"), txt);
    Facture->addField(QStringLiteral("Taxe_tva"), nb);
    Facture->CreateDataSet();

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* gauche = new QWidget(split);
    auto* gl = new QVBoxLayout(gauche);
    gl->setContentsMargins(0, 0, 0, 0);
    G_Facture = new ui::Grid(gauche, QStringLiteral("G_Facture"));
    G_Facture->setDataset(Facture);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureN"), QStringLiteral("N"), QStringLiteral("N"), 40);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureRef_Four"), QStringLiteral("Ref_Four"),
                       QStringLiteral("Ref"), 110)
        ->setSummary(ui::SummaryKind::Count, QStringLiteral("#####"));
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureDesignation_Four"),
                       QStringLiteral("Designation_Four"), QStringLiteral("Désignation"), 220);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureMarque_Four"), QStringLiteral("Marque_Four"),
                       QStringLiteral("Marque"), 90);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureRef_OR_Four"), QStringLiteral("Ref_OR_Four"),
                       QStringLiteral("Ref OR"), 90);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureQte_Four"), QStringLiteral("Qte_Four"),
                       QStringLiteral("Qte"), 60)
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("#####.##"));
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FacturePrix_Achat_Four"),
                       QStringLiteral("Prix_Achat_Four"), QStringLiteral("Prix Achat"), 80, true);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureTotal"), QStringLiteral("Total"),
                       QStringLiteral("Total"), 90, true)
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("#####.##"));
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureStatus"), QStringLiteral("Status"),
                       QStringLiteral("Status"), 80);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureN_Lot"), QStringLiteral("N_Lot"),
                       QStringLiteral("N° LOT"), 80);
    ui::readOnlyColumn(G_Facture, QStringLiteral("G_FactureTaxe_tva"), QStringLiteral("Taxe_tva"),
                       QStringLiteral("TVA %"), 60);
    G_Facture->setFooterVisible(true);
    gl->addWidget(G_Facture, 1);

    GV_Mapping = ui::named(new QTableWidget(1, 7, gauche), QStringLiteral("GV_Mapping"));
    GV_Mapping->setHorizontalHeaderLabels({QStringLiteral("Ref"), QStringLiteral("Désignation"),
                                           QStringLiteral("Marque"), QStringLiteral("Qte"),
                                           QStringLiteral("Prix_Achat"), QStringLiteral("Ref_OR"),
                                           QStringLiteral("Avertissements")});
    GV_Mapping->horizontalHeader()->setStretchLastSection(true);
    GV_Mapping->verticalHeader()->hide();
    GV_Mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GV_Mapping->setMaximumHeight(64);
    gl->addWidget(GV_Mapping);

    auto* bas = new QHBoxLayout;
    BtnSupprimerLigne =
        ui::button(gauche, QStringLiteral("BtnSupprimerLigne"), QStringLiteral("Supprimer la ligne"));
    BtnVider = ui::button(gauche, QStringLiteral("BtnVider"), QStringLiteral("Vider la saisie"));
    BtnImporter = ui::button(gauche, QStringLiteral("BtnImporter"), QStringLiteral("Importer"));
    BtnAnnuler = ui::button(gauche, QStringLiteral("BtnAnnuler"), QStringLiteral("Annuler"));
    bas->addWidget(BtnSupprimerLigne);
    bas->addWidget(BtnVider);
    bas->addStretch(1);
    bas->addWidget(BtnImporter);
    bas->addWidget(BtnAnnuler);
    gl->addLayout(bas);
    split->addWidget(gauche);
    split->setObjectName(QStringLiteral("Separateur"));
    qobject_cast<QVBoxLayout*>(layout())->addWidget(split, 1);
}

void TF_PERLION::buildApercu() {
    auto* split = findChild<QSplitter*>(QStringLiteral("Separateur"));
    Apercu = ui::named(new QStackedWidget(split), QStringLiteral("Apercu"));
    ApercuTexte = ui::label(Apercu, QStringLiteral("ApercuTexte"), QString());
    ApercuTexte->setAlignment(Qt::AlignCenter);
    ApercuTexte->setWordWrap(true);
    auto* defil = new QScrollArea(Apercu);
    ApercuImage = ui::label(defil, QStringLiteral("ApercuImage"), QString());
    ApercuImage->setAlignment(Qt::AlignCenter);
    defil->setWidget(ApercuImage);
    defil->setWidgetResizable(true);
    ApercuFichier = ui::named(new QPlainTextEdit(Apercu), QStringLiteral("ApercuFichier"));
    ApercuFichier->setReadOnly(true);
    ApercuTableur = ui::named(new QTableWidget(Apercu), QStringLiteral("ApercuTableur"));
    ApercuTableur->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Apercu->addWidget(ApercuTexte);
    Apercu->addWidget(defil);
    Apercu->addWidget(ApercuFichier);
    Apercu->addWidget(ApercuTableur);
    split->addWidget(Apercu);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
}

} // namespace korvel::documents
