// The settings screen's panels, one tab each, and the bottom bar.
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/TabTheme.h"
#include "platform/ui/Translate.h"
#include "shell/U_Parametres.h"
#include "shell/U_Parametres_Imprimantes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace korvel::shell {

namespace {

QWidget* page(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* w = new QWidget(tabs);
    w->setObjectName(QString::fromLatin1(name));
    tabs->addTab(w, caption);
    return w;
}

QLabel* libelle(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

void TF_Parametres::buildGeneral() {
    auto* v = new QVBoxLayout(this);
    secPC = new QTabWidget(this);
    secPC->setObjectName(QStringLiteral("secPC"));
    v->addWidget(secPC, 1);
    QWidget* p = page(secPC, "TS_General", QStringLiteral("Général"));
    auto* g = new QGridLayout(p);
    const struct {
        const char* column;
        const char* caption;
        bool jours;
    } rows[] = {{"Taxe_Tva", "Taxe TVA", false},
                {"Reduction_Fact_Route", "Réduction Fact. Route Prix", false},
                {"TOP_Ligne", "Top Ligne", true},
                {"nombre_jour_modifier", "Nbr J. Modification (Ventes)", true},
                {"Limite_Avoir", "Nbr J. Limite Avoir (Ventes)", true},
                {"Default_Stock_Min", "Stock Minimum par Défaut", false},
                {"Nbr_Jours_Credit", "Nbr Jours Crédit", true}};
    int r = 0;
    for (const auto& row : rows) {
        const QString c = QString::fromLatin1(row.column);
        g->addWidget(libelle(p, QStringLiteral("L_") + c, QString::fromUtf8(row.caption)), r, 0);
        QLineEdit* e = edit(p, c, row.jours);
        // Days are whole; rates and quantities take the point or the comma.
        if (!row.jours) ui::setNumberInput(e, true, true);
        m_libelles.insert(c.toLower(), QString::fromUtf8(row.caption));
        g->addWidget(e, r++, 1);
    }
    L_Decimales = libelle(p, QStringLiteral("L_Decimales"), QStringLiteral("Chiffres après la virgule"));
    C_Decimales = new QComboBox(p);
    C_Decimales->setObjectName(QStringLiteral("C_Decimales"));
    C_Decimales->addItems({QStringLiteral("2"), QStringLiteral("4")});
    g->addWidget(L_Decimales, r, 0);
    g->addWidget(C_Decimales, r, 1);
    L_Decimales->hide();
    C_Decimales->hide();
    g->setColumnStretch(2, 1);
    g->setRowStretch(20, 1);
}

void TF_Parametres::buildPrix() {
    QWidget* p = page(secPC, "TS_Prix", QStringLiteral("Prix"));
    auto* g = new QGridLayout(p);
    g->addWidget(libelle(p, QStringLiteral("L_Nombre_Prix"), QStringLiteral("Nombre de Prix")), 0, 0);
    Nombre_Prix1 = new QSpinBox(p);
    Nombre_Prix1->setObjectName(QStringLiteral("Nombre_Prix1"));
    Nombre_Prix1->setRange(1, 10);
    g->addWidget(Nombre_Prix1, 0, 1);
    g->addWidget(libelle(p, QStringLiteral("L_Marge"), QStringLiteral("Marge %")), 1, 2);
    for (int i = 1; i <= 10; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        QLabel* l = libelle(p, QStringLiteral("L_Prix_") + n, QStringLiteral("Libelle Prix_") + n);
        QLineEdit* lib = edit(p, QStringLiteral("Libelle_Prix_") + n);
        QLineEdit* marge = edit(p, QStringLiteral("Marge_Prix_") + n);
        ui::setNumberInput(marge, true, true);
        m_libelles.insert(marge->objectName().toLower(), QStringLiteral("Marge % Prix_") + n);
        marge->setMaximumWidth(90);
        L_Prix << l;
        Libelle_Prix << lib;
        Marge_Prix << marge;
        g->addWidget(l, i + 1, 0);
        g->addWidget(lib, i + 1, 1);
        g->addWidget(marge, i + 1, 2);
        g->setRowMinimumHeight(i + 1, 26);
    }
    g->setColumnStretch(3, 1);
    g->setRowStretch(20, 1);
}

void TF_Parametres::buildOptions() {
    QWidget* p = page(secPC, "TS_Options", QStringLiteral("Options"));
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    h->addWidget(libelle(p, QStringLiteral("L_Fact_BL"), QStringLiteral("Méthode prix achat")));
    Fact_BL = new QComboBox(p);
    Fact_BL->setObjectName(QStringLiteral("Fact_BL"));
    // Each choice keeps its French name as its data; the text is in the interface language.
    for (const auto& [key, fr] :
         {std::pair{"Fact_BL_Lot", "Lot"}, std::pair{"Fact_BL_Prix_Moyen", "Prix moyen"},
          std::pair{"Fact_BL_Dernier_Prix", "Dernier prix"}})
        Fact_BL->addItem(ui::Texte(QStringLiteral("TF_Parametres"), QLatin1String(key), QLatin1String(fr)),
                         QLatin1String(fr));
    Fact_BL->setEnabled(false); // Ctrl+W
    h->addWidget(Fact_BL);
    h->addStretch(1);
    v->addLayout(h);
    L_Methode = libelle(p, QStringLiteral("L_Methode"), QString());
    L_Methode->setStyleSheet(QStringLiteral("color: #1F4E79; font-style: italic;"));
    v->addWidget(L_Methode);
    P_Lots = new QGroupBox(p);
    P_Lots->setObjectName(QStringLiteral("P_Lots"));
    auto* lv = new QVBoxLayout(P_Lots);
    for (const auto& [nom, column, caption] :
         {std::tuple{"C_Achat_TTC", "PRIX_LOT_ACHAT_TTC", "Prix d'achat TTC (lot)"},
          std::tuple{"C_Prix_TTC", "PRIX_LOT_TTC", "Prix de vente TTC (lot)"},
          std::tuple{"C_Prix_Lot", "PRIX_VENTE_PAR_LOT", "Prix de vente par lot"}}) {
        QCheckBox* c = coche(P_Lots, QString::fromLatin1(column), QString::fromUtf8(caption));
        c->setObjectName(QString::fromLatin1(nom));
        lv->addWidget(c);
    }
    v->addWidget(P_Lots);
    auto* grid = new QGridLayout;
    const struct {
        const char* column;
        const char* caption;
    } boxes[] = {{"OCR", "Smart Recherche"},
                 {"SAUVGARDE_FERMETURE", "Sauvegarde à la Fermeture"},
                 {"Commande_Auto", "Commande Auto"},
                 {"Prix_Vente_Arivage", "Prix Vente Arrivage"},
                 {"Saisie_Rapide", "Saisie Rapide"},
                 {"Save_PDF", "Sauvegarder (PDF)"},
                 {"Activer_Style", "Modifier Opération Obs."},
                 {"SOLDE_TTC", "SOLDE TTC"},
                 {"Menu_Fixe", "Menu du haut toujours visible"}};
    int i = 0;
    for (const auto& b : boxes) {
        QCheckBox* c = coche(p, QString::fromLatin1(b.column), QString::fromUtf8(b.caption));
        grid->addWidget(c, i / 2, i % 2);
        ++i;
    }
    champs.value(QStringLiteral("solde_ttc"))->setEnabled(false); // Ctrl+W
    v->addLayout(grid);
    v->addStretch(1);
}

void TF_Parametres::buildArchive() {
    QWidget* p = page(secPC, "TS_Archive", QStringLiteral("Archives"));
    auto* g = new QGridLayout(p);
    g->addWidget(libelle(p, QStringLiteral("L_ARCHIVE_DIRECTORY_1"), QStringLiteral("DOSSIER D'ARCHIVE")), 0,
                 0);
    ARCHIVE_DIRECTORY_1 = edit(p, QStringLiteral("ARCHIVE_DIRECTORY_1"));
    g->addWidget(ARCHIVE_DIRECTORY_1, 0, 1);
    B_Archive = ui::button(p, QStringLiteral("B_Archive"), QStringLiteral("..."));
    g->addWidget(B_Archive, 0, 2);
    L_Dossier_Utilise = new QLabel(p);
    L_Dossier_Utilise->setObjectName(QStringLiteral("L_Dossier_Utilise"));
    L_Dossier_Utilise->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(L_Dossier_Utilise, 1, 1, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(2, 1);
}

void TF_Parametres::buildObservation() {
    QWidget* p = page(secPC, "cxTabSheet2", QStringLiteral("Observation"));
    auto* v = new QVBoxLayout(p);
    for (const auto& [column, caption] : {std::pair{"OBSERVATION_RAPPORT", "OBSERVATION RAPPORT"},
                                          std::pair{"OBSERVATION_ANNEE", "OBSERVATION ANNÉE"}}) {
        const QString c = QString::fromLatin1(column);
        v->addWidget(libelle(p, QStringLiteral("L_") + c, QString::fromUtf8(caption)));
        auto* m = new QPlainTextEdit(p);
        m->setObjectName(c);
        champs.insert(c.toLower(), m);
        connect(m, &QPlainTextEdit::textChanged, this, [this, c, m] { ecrire(c, m->toPlainText()); });
        v->addWidget(m, 1);
    }
}

void TF_Parametres::buildImprimantes() {
    QWidget* p = page(secPC, "T_Imprimantes", QStringLiteral("Imprimantes"));
    auto* v = new QVBoxLayout(p);
    G_Imprimante = new ui::Grid(p, QStringLiteral("G_Imprimante"));
    ui::GridColumn* m =
        G_Imprimante->addColumn(QStringLiteral("G_ImprimanteModel_Imprimante"),
                                QStringLiteral("Model_Imprimante"), QStringLiteral("Modèle Imprimante"));
    m->setReadOnly(true);
    m->setWidth(140);
    ui::GridColumn* imp = G_Imprimante->addColumn(QStringLiteral("G_ImprimanteImprimante"),
                                                  QStringLiteral("Imprimante"), QStringLiteral("Imprimante"));
    imp->setLookup(Liste_Print, QStringLiteral("Imprimante"), QStringLiteral("Imprimante"));
    imp->setWidth(240);
    G_ImprimanteEtat = G_Imprimante->addColumn(QStringLiteral("G_ImprimanteEtat"), QStringLiteral("Etat"),
                                               QStringLiteral("État"));
    G_ImprimanteEtat->setReadOnly(true);
    G_ImprimanteEtat->setWidth(240);
    G_ImprimanteEtat->ContentStyle = [this](int row) -> const ui::GridStyle* {
        static const ui::GridStyle vert{
            QStringLiteral("Etat_0"), QColor(), QColor(0x00, 0x80, 0x00), {}, false};
        static const ui::GridStyle orange{
            QStringLiteral("Etat_1"), QColor(), QColor(0xFF, 0x80, 0x00), {}, false};
        static const ui::GridStyle rouge{
            QStringLiteral("Etat_2"), QColor(), QColor(0xFF, 0x00, 0x00), {}, false};
        db::Dataset* d = data::Data1->Imprimante;
        const TEtatImprimante e =
            EtatDe(d->valueAt(row, d->FieldByName(QStringLiteral("Imprimante"))->index()).toString());
        return e.Niveau >= 2 ? &rouge : e.Niveau == 1 ? &orange : &vert;
    };
    ui::GridColumn* ap = G_Imprimante->addColumn(QStringLiteral("G_ImprimanteApercu"),
                                                 QStringLiteral("Apercu"), QStringLiteral("Aperçu"));
    ap->setLookupItems(
        {{QStringLiteral("Oui"), QStringLiteral("Oui")}, {QStringLiteral("Non"), QStringLiteral("Non")}});
    ap->setWidth(80);
    if (data::Data1) G_Imprimante->setDataset(data::Data1->Imprimante);
    v->addWidget(G_Imprimante, 1);
    auto* h = new QHBoxLayout;
    B_Peripheriques =
        ui::button(p, QStringLiteral("B_Peripheriques"), QStringLiteral("Périphériques et imprimantes"));
    B_Actualiser = ui::button(p, QStringLiteral("B_Actualiser"), QStringLiteral("Actualiser"));
    h->addWidget(B_Peripheriques);
    h->addWidget(B_Actualiser);
    h->addStretch(1);
    v->addLayout(h);
}

void TF_Parametres::buildBas() {
    ui::ApplyFormTabTheme(secPC);
    B_Valider = ui::button(this, QStringLiteral("B_Valider"), QStringLiteral("Valider"));
    B_Valider->setEnabled(false);
    B_Fermer = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer"));
    static_cast<QVBoxLayout*>(layout())->addLayout(ui::buttonRow({B_Valider, B_Fermer}));
}

} // namespace korvel::shell
