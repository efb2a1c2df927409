// The panels of the general accounting: the title, the chooser with the period and the
// buttons, the grid that each statement rebuilds with its own columns.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Compta_Generale_Etats.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

namespace {

const char* const svgImprimer =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="33" viewBox="0 0 33 33">
<rect x="9" y="3" width="15" height="9" fill="#FFFFFF" stroke="#37474F" stroke-width="1.5"/>
<rect x="3" y="11" width="27" height="12" rx="2" fill="#546E7A"/>
<rect x="9" y="19" width="15" height="11" fill="#FFFFFF" stroke="#37474F" stroke-width="1.5"/>
</svg>)";
const char* const svgExcel =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="33" height="33" viewBox="0 0 33 33">
<rect x="2" y="2" width="29" height="29" rx="5" fill="#1E7B45"/>
<text x="16.5" y="23" font-family="Arial" font-size="18" font-weight="bold" fill="#FFFFFF" text-anchor="middle">X</text>
</svg>)";

} // namespace

void TF_Compta_Generale::buildHaut() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    FTitre = new QLabel(this);
    FTitre->setObjectName(QStringLiteral("FTitre"));
    FTitre->setAlignment(Qt::AlignCenter);
    FTitre->setFixedHeight(41);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(20);
    FTitre->setFont(f);
    FTitre->setStyleSheet(QStringLiteral("color: #1F4E9A;"));
    lay->addWidget(FTitre);
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* h = new QHBoxLayout(Panel3);
    h->setContentsMargins(8, 4, 8, 4);
    C_Etat = new QComboBox(Panel3);
    C_Etat->setObjectName(QStringLiteral("C_Etat"));
    C_Etat->setMinimumWidth(260);
    auto* l1 = new QLabel(QStringLiteral("Date du "), Panel3);
    l1->setObjectName(QStringLiteral("Label1"));
    D1 = new TDateBox(Panel3, QStringLiteral("D1"));
    auto* l2 = new QLabel(QStringLiteral("Date au "), Panel3);
    l2->setObjectName(QStringLiteral("Label2"));
    D2 = new TDateBox(Panel3, QStringLiteral("D2"));
    Valider = ui::button(Panel3, QStringLiteral("Valider"), QStringLiteral("OK"));
    Fermer = ui::button(Panel3, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    Imprimer = ui::button(Panel3, QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    Imprimer->setToolTip(QStringLiteral("Imprimer"));
    Imprimer->setFlat(true);
    B_Export_XLS = ui::button(Panel3, QStringLiteral("B_Export_XLS"), QStringLiteral("Excel"));
    B_Export_XLS->setToolTip(QStringLiteral("Transfert vers Excel"));
    B_Export_XLS->setFlat(true);
    Imprimer->setIcon(ui::svgIcon(svgImprimer, {33, 33}));
    B_Export_XLS->setIcon(ui::svgIcon(svgExcel, {33, 33}));
    for (QPushButton* b : {Imprimer, B_Export_XLS})
        b->setIconSize(QSize(33, 33));
    for (QWidget* w : std::initializer_list<QWidget*>{C_Etat, l1, D1, l2, D2, Valider})
        h->addWidget(w);
    h->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{Imprimer, B_Export_XLS, Fermer})
        h->addWidget(w);
    lay->addWidget(Panel3);
}

void TF_Compta_Generale::buildGrille() {
    G1 = new ui::Grid(this, QStringLiteral("G1"));
    G1->view()->setObjectName(QStringLiteral("V1"));
    G1->view()->horizontalHeader()->setMinimumHeight(50);
    G1->view()->installEventFilter(this);
    layout()->addWidget(G1);
    auto* nouvelle = ui::button(
        this, QStringLiteral("NouvelleLigne"),
        ui::LanguageIni().value(QStringLiteral("TF_Compta_Generale"), QStringLiteral("NouvelleLigne"),
                                QStringLiteral("Cliquer ici pour ajouter une ligne")));
    if (ui::CurrentLanguage() != QLatin1String("AR"))
        nouvelle->setText(QStringLiteral("Cliquer ici pour ajouter une ligne"));
    nouvelle->setFlat(true);
    nouvelle->hide();
    connect(nouvelle, &QPushButton::clicked, this, [this] {
        if (Q->Active() && LignesAjoutees(m_codeOuvert)) Q->Append();
    });
    layout()->addWidget(nouvelle);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->hide();
    layout()->addWidget(Panel2);
}

namespace {

// A new grid in the place of the old one, with its looks, still hidden; the old one goes.
ui::Grid* remplacerGrille(QWidget* ecran, ui::Grid* ancien) {
    auto* g = new ui::Grid(ecran, QStringLiteral("G1"));
    g->view()->setObjectName(QStringLiteral("V1"));
    g->setFont(ancien->font());
    g->view()->setFont(ancien->view()->font());
    g->view()->setStyleSheet(ancien->view()->styleSheet());
    g->view()->horizontalHeader()->setStyleSheet(ancien->view()->horizontalHeader()->styleSheet());
    for (const QByteArray& p : ancien->view()->dynamicPropertyNames())
        g->view()->setProperty(p.constData(), ancien->view()->property(p.constData()));
    g->view()->horizontalHeader()->setMinimumHeight(50);
    g->view()->installEventFilter(ecran);
    qobject_cast<QVBoxLayout*>(ecran->layout())->replaceWidget(ancien, g);
    ancien->setDataset(nullptr);
    ancien->hide();
    ancien->setObjectName(QString());
    ancien->deleteLater();
    return g;
}

} // namespace

void TF_Compta_Generale::BuildStatementColumns() {
    // A new grid for each statement: its columns are those of the result.
    G1 = remplacerGrille(this, G1);
    G1->show();

    const QChar code = m_codeOuvert;
    const ui::IniText& ini = ui::LanguageIni();
    QList<QPair<QVariant, QString>> comptes, comptesCategories;
    if (code == QLatin1Char('O') || code == QLatin1Char('P')) {
        const db::Result r = Q->connection()->exec(
            QStringLiteral("SELECT compte::text, libelle FROM compta_plan ORDER BY compte"));
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString c = r.value(i, 0).toString();
            const QPair<QVariant, QString> item{c, c + QStringLiteral(" - ") + r.value(i, 1).toString()};
            comptes << item;
            if (!ComptesExclusCategories().contains(c)) comptesCategories << item;
        }
    }
    for (int i = 0; i < Q->FieldCount(); ++i) {
        const db::Field* f = Q->Fields(i);
        const QString n = f->FieldName();
        if (ColonneInterne(n)) continue;
        const QString caption =
            ini.value(QStringLiteral("TF_Compta_Generale"), QStringLiteral("C_") + n, CaptionColonne(n));
        ui::GridColumn* c =
            G1->addColumn(QStringLiteral("V1") + QString(n).remove(QLatin1Char(' ')), n,
                          ui::CurrentLanguage() == QLatin1String("AR") ? caption : CaptionColonne(n));
        c->setHeaderAlignment(Qt::AlignCenter);
        const int t = f->type().id();
        if (f->isNumeric()) {
            const bool base =
                code == QLatin1Char('W') && n.compare(QLatin1String("Base"), Qt::CaseInsensitive) == 0;
            const QString fmt = base ? QStringLiteral("# ### ### ##0.00;-# ### ### ##0.00;")
                                     : QStringLiteral("# ### ### ##0.00");
            c->setCurrencyProperties({2, fmt});
            c->setAlignment(n.compare(QLatin1String("Taux"), Qt::CaseInsensitive) == 0
                                ? Qt::AlignCenter
                                : Qt::AlignRight | Qt::AlignVCenter);
            c->setWidth(110);
            if (IsSummableColumn(code, n, true))
                c->setSummary(ui::SummaryKind::Sum, QStringLiteral("# ### ### ##0.00"));
        } else if (t == QMetaType::QDate || t == QMetaType::QDateTime) {
            c->setAlignment(Qt::AlignCenter);
            c->setWidth(90);
        } else {
            c->setWidth(180);
            for (const char* centre : {"Compte", "Journal", "Piece", "Mois", "Cote"})
                if (n.compare(QLatin1String(centre), Qt::CaseInsensitive) == 0)
                    c->setAlignment(Qt::AlignCenter);
        }
        const bool editable =
            QStringLiteral("ADKO").contains(code) ||
            (code == QLatin1Char('P') && n.compare(QLatin1String("Compte"), Qt::CaseInsensitive) == 0);
        c->setReadOnly(!editable);
        if (n.compare(QLatin1String("Rubrique"), Qt::CaseInsensitive) == 0) {
            c->setWidth(360);
            if (code == QLatin1Char('D')) {
                QList<QPair<QVariant, QString>> items;
                for (const QString& r : RubriquesG50())
                    items << QPair<QVariant, QString>{r, r};
                c->setLookupItems(items);
            }
        }
        if (n.compare(QLatin1String("Compte"), Qt::CaseInsensitive) == 0 &&
            (code == QLatin1Char('O') || code == QLatin1Char('P'))) {
            c->setLookupItems(code == QLatin1Char('O') ? comptes : comptesCategories);
            c->setWidth(300);
        }
    }
    G1->setFooterVisible(true);
    G1->setDataset(Q);
    if (QWidget* nouvelle = findChild<QWidget*>(QStringLiteral("NouvelleLigne")))
        nouvelle->setVisible(LignesAjoutees(code));
    FTitre->setText(C_Etat->currentText().toUpper());
}

} // namespace korvel::accounting
