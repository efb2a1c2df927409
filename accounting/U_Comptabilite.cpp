#include "accounting/U_Comptabilite.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Etat_Base.h"
#include "accounting/U_JOURNAL.h"
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Navigation.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Splitters.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/TabTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::accounting {

TComptaTab TF_Comptabilite::s_pending = TComptaTab::ctJournalFV;

namespace {

struct TTabDef {
    const char* sheet;
    const char* caption;
    const char* classe;
    const char* bouton;
};

const TTabDef& tabDef(TComptaTab T) {
    static const TTabDef t[] = {
        {"T_Stocks", "État Stocks", "TF_COMPTABILITE_Articles", "B_Etat_stock"},
        {"T_Ventes", "État Ventes", "TF_Etat_vente", "B_Etat_vente"},
        {"T_104", "État 104", "TF_COMPTABILITE_104", "B_Etat_104"},
        {"T_JFV", "Factures Ventes", "TF_JOURNAL", "B_JOURNAL_FACTURES_VENTES"},
        {"T_JFA", "Factures Achats", "TF_JOURNAL", "B_JOURNAL_FACTURES_ACHATS"},
        {"T_JAV", "Avoirs Ventes", "TF_JOURNAL", "B_JOURNAL_AVOIR_VENTES"},
        {"T_JAA", "Avoirs Achats", "TF_JOURNAL", "B_JOURNAL_AVOIR_ACHATS"},
        {"T_Balance", "Balance Stocks", "TF_BALANCE_DES_STOCKS", "B_BALANCE_DES_STOCKS"},
        {"T_Generale", "Comptabilité générale", "TF_Compta_Generale", "B_Comptabilite"},
    };
    return t[int(T)];
}

// The order of the tabs on the page control.
const TComptaTab ordreOnglets[] = {TComptaTab::ctJournalFV, TComptaTab::ctJournalFA, TComptaTab::ctJournalAV,
                                   TComptaTab::ctJournalAA, TComptaTab::ctVentes,    TComptaTab::ctStocks,
                                   TComptaTab::ctBalance,   TComptaTab::ct104,       TComptaTab::ctGenerale};

const char* const svgPdf =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 48 32">
<rect x="1" y="1" width="46" height="30" rx="6" fill="#D32F2F"/>
<text x="24" y="22" font-family="Arial" font-size="15" font-weight="bold" fill="#FFFFFF" text-anchor="middle">PDF</text>
</svg>)";
const char* const svgExcel =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 48 32">
<rect x="1" y="1" width="46" height="30" rx="6" fill="#1E7B45"/>
<text x="24" y="23" font-family="Arial" font-size="18" font-weight="bold" fill="#FFFFFF" text-anchor="middle">X</text>
</svg>)";
const char* const svgOk =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32" viewBox="0 0 48 32">
<path d="M12 17 L21 25 L37 8" stroke="#1F4E9A" stroke-width="5" fill="none"/></svg>)";

void bouton(QPushButton* b) {
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; }"));
    // Without its frame the caption still shows whole.
    const int image = b->icon().isNull() ? 0 : b->iconSize().width() + 8;
    b->setMinimumWidth(
        std::max(b->minimumWidth(), b->fontMetrics().horizontalAdvance(b->text()) + image + 24));
}

QString styleEntete() {
    const ui::GridStyle* h = ui::sharedGridStyle(QStringLiteral("Head_Blue"));
    const ui::GridStyle* r = ui::sharedGridStyle(QStringLiteral("Row_Blue"));
    QString s = QStringLiteral("QHeaderView::section { font-weight: bold;");
    if (h && h->background.isValid()) s += QStringLiteral(" background: %1;").arg(h->background.name());
    if (h && h->text.isValid()) s += QStringLiteral(" color: %1;").arg(h->text.name());
    s += QStringLiteral(" }");
    if (r && r->background.isValid())
        s += QStringLiteral(" QTableView { alternate-background-color: %1; }").arg(r->background.name());
    return s;
}

// The narrowest way to show a caption on at most two lines broken at one blank.
int largeurTitre(const QFontMetrics& fm, const QString& caption) {
    const QString t = caption.trimmed();
    int best = fm.horizontalAdvance(t);
    for (int i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char(' '))
            best =
                std::min(best, std::max(fm.horizontalAdvance(t.left(i)), fm.horizontalAdvance(t.mid(i + 1))));
    return best;
}

} // namespace

void TF_Comptabilite::setPendingTab(TComptaTab T) {
    s_pending = T;
}

QString TF_Comptabilite::BoutonDe(TComptaTab T) {
    return QString::fromLatin1(tabDef(T).bouton);
}

std::function<bool(const QString&)>& TF_Comptabilite::boutonActif() {
    static std::function<bool(const QString&)> f = [](const QString& name) {
        data::IMainWindowLink* link = data::mainWindowLink();
        QWidget* w = link ? link->mainWidget() : nullptr;
        if (!w) return true;
        auto* b = w->findChild<QAbstractButton*>(name);
        return !b || b->isEnabled();
    };
    return f;
}

void TF_Comptabilite::Ouvrir(TComptaTab T) {
    s_pending = T;
    data::IMainWindowLink* link = data::mainWindowLink();
    auto* area = link ? qobject_cast<ui::TabArea*>(link->PAGE_PR()) : nullptr;
    if (data::Data1 && area)
        data::Data1->Afficher(QStringLiteral("TF_Comptabilite"), data::TAffichMode::amPage, area,
                              QStringLiteral("Comptabilité"));
    // The dashboards first: showing a statement creates and frees widgets.
    QList<QPointer<TF_Comptabilite>> ouverts;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<TF_Comptabilite*>(w)) ouverts << d;
    for (const QPointer<TF_Comptabilite>& d : ouverts)
        if (d && d->FReady) d->Montrer(T);
}

TF_Comptabilite::TF_Comptabilite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Comptabilite"));
    setWindowTitle(QStringLiteral("COMPTABILITÉ"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* haut = new QWidget(this);
    haut->setObjectName(QStringLiteral("Panel1"));
    auto* h = new QHBoxLayout(haut);
    h->setContentsMargins(8, 4, 8, 4);
    auto* l1 = new QLabel(QStringLiteral("Date du"), haut);
    l1->setObjectName(QStringLiteral("Label1"));
    D1 = new TDateBox(haut, QStringLiteral("D1"));
    auto* l2 = new QLabel(QStringLiteral("Date Au"), haut);
    l2->setObjectName(QStringLiteral("Label2"));
    D2 = new TDateBox(haut, QStringLiteral("D2"));
    Valider = new QPushButton(QStringLiteral("OK"), haut);
    Valider->setObjectName(QStringLiteral("Valider"));
    Valider->setIcon(ui::svgIcon(svgOk, {48, 32}));
    Valider->setAutoDefault(false);
    L_Titre = new QLabel(haut);
    L_Titre->setObjectName(QStringLiteral("L_Titre"));
    QFont tf = L_Titre->font();
    tf.setBold(true);
    tf.setPixelSize(18);
    L_Titre->setFont(tf);
    L_Titre->setAlignment(Qt::AlignCenter);
    B_PDF = new QPushButton(QStringLiteral("PDF"), haut);
    B_PDF->setObjectName(QStringLiteral("B_PDF"));
    B_PDF->setIcon(ui::svgIcon(svgPdf, {48, 32}));
    B_Excel = new QPushButton(QStringLiteral("Excel"), haut);
    B_Excel->setObjectName(QStringLiteral("B_Excel"));
    B_Excel->setIcon(ui::svgIcon(svgExcel, {48, 32}));
    for (QPushButton* b : {B_PDF, B_Excel}) {
        b->setIconSize(QSize(36, 24));
        bouton(b);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{l1, D1, l2, D2, Valider})
        h->addWidget(w);
    h->addWidget(L_Titre, 1);
    h->addWidget(B_PDF);
    h->addWidget(B_Excel);
    lay->addWidget(haut);

    secPC = new QTabWidget(this);
    secPC->setObjectName(QStringLiteral("secPC"));
    ui::ApplyFormTabTheme(secPC);
    QFont pf = secPC->font();
    pf.setPointSize(12);
    secPC->setFont(pf);
    for (TComptaTab T : ordreOnglets) {
        auto* sheet = new QWidget(secPC);
        sheet->setObjectName(QString::fromLatin1(tabDef(T).sheet));
        auto* sl = new QVBoxLayout(sheet);
        sl->setContentsMargins(0, 0, 0, 0);
        secPC->addTab(sheet, QString::fromUtf8(tabDef(T).caption));
        m_sheets[int(T)] = sheet;
    }
    lay->addWidget(secPC, 1);
    connect(Valider, &QPushButton::clicked, this, &TF_Comptabilite::ValiderClick);
    connect(B_PDF, &QPushButton::clicked, this, &TF_Comptabilite::B_PDFClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_Comptabilite::B_ExcelClick);
    connect(secPC, &QTabWidget::currentChanged, this, &TF_Comptabilite::secPCChange);
}

int TF_Comptabilite::tabIndex(TComptaTab T) const {
    return secPC->indexOf(m_sheets[int(T)]);
}

bool TF_Comptabilite::TabOffert(TComptaTab T) const {
    return secPC->isTabVisible(tabIndex(T));
}

QString TF_Comptabilite::PeriodKey() const {
    return D1->text() + QLatin1Char('|') + D2->text();
}

QWidget* TF_Comptabilite::FormeActive() const {
    for (int t = 0; t < NbComptaTabs; ++t)
        if (secPC->currentWidget() == m_sheets[t]) return FForms[t];
    return nullptr;
}

void TF_Comptabilite::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Comptabilite::FormShow() {
    const QDate today = QDate::currentDate();
    D1->setDate(QDate(today.year(), 1, 1));
    D2->setDate(today);
    int large = 0;
    const QFontMetrics fm(secPC->font());
    for (int t = 0; t < NbComptaTabs; ++t) {
        secPC->setTabVisible(tabIndex(TComptaTab(t)), boutonActif()(BoutonDe(TComptaTab(t))));
        large = std::max(large, fm.horizontalAdvance(QString::fromUtf8(tabDef(TComptaTab(t)).caption)));
    }
    secPC->tabBar()->setExpanding(false);
    secPC->setStyleSheet(secPC->styleSheet() +
                         QStringLiteral(" QTabBar::tab { min-width: %1px; }").arg(large + 40));
    FReady = true;
    Montrer(s_pending);
}

void TF_Comptabilite::Montrer(TComptaTab T) {
    int t = int(T);
    if (!TabOffert(T)) {
        t = -1;
        for (int i = 0; i < NbComptaTabs; ++i)
            if (TabOffert(TComptaTab(i))) {
                t = i;
                break;
            }
    }
    if (t < 0) return;
    if (secPC->currentWidget() == m_sheets[t])
        secPCChange();
    else
        secPC->setCurrentWidget(m_sheets[t]);
}

void TF_Comptabilite::secPCChange() {
    if (!FReady) return;
    for (int t = 0; t < NbComptaTabs; ++t) {
        if (secPC->currentWidget() != m_sheets[t]) continue;
        L_Titre->setText(secPC->tabText(secPC->currentIndex()));
        if (!FForms[t]) creerForme(TComptaTab(t));
        if (FLoaded[t] != PeriodKey()) calculer(TComptaTab(t));
        return;
    }
}

void TF_Comptabilite::creerForme(TComptaTab T) {
    switch (T) {
    case TComptaTab::ctJournalFV:
        TF_JOURNAL::PrepareMode(TJournalMode::jmFacturesVentes);
        break;
    case TComptaTab::ctJournalFA:
        TF_JOURNAL::PrepareMode(TJournalMode::jmFacturesAchats);
        break;
    case TComptaTab::ctJournalAV:
        TF_JOURNAL::PrepareMode(TJournalMode::jmAvoirVentes);
        break;
    case TComptaTab::ctJournalAA:
        TF_JOURNAL::PrepareMode(TJournalMode::jmAvoirAchats);
        break;
    default:
        break;
    }
    QWidget* sheet = m_sheets[int(T)];
    QWidget* form = ui::createForm(QString::fromLatin1(tabDef(T).classe), sheet);
    if (!form) return;
    // The dashboard does the form's show; embedded, the form cannot close itself.
    if (auto* e = qobject_cast<TF_Etat_Base*>(form)) e->setEmbedded(true);
    auto* generale = qobject_cast<TF_Compta_Generale*>(form);
    if (generale) generale->setEmbedded(true);
    form->setWindowFlags(Qt::Widget);
    sheet->layout()->addWidget(form);
    ui::FinishForm(form);
    if (generale) generale->Icones_Seules();
    auto* fd1 = form->findChild<QWidget*>(QStringLiteral("D1"));
    for (const char* n : {"Fermer", "D1", "D2", "Valider"})
        if (auto* w = form->findChild<QWidget*>(QString::fromLatin1(n))) w->hide();
    if (fd1) {
        form->layout()->activate();
        if (fd1->parentWidget() && fd1->parentWidget()->layout()) fd1->parentWidget()->layout()->activate();
        for (QLabel* l : fd1->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (std::abs(l->y() - fd1->y()) < 12 || l->buddy()) l->hide();
    }
    for (ui::Grid* g : form->findChildren<ui::Grid*>())
        connect(g->view(), &QTableView::doubleClicked, this, [this, g] { ouvrirLigne(g); });
    appliquerLook(form);
    form->show();
    ui::SplitterApplyOnce(form);
    FForms[int(T)] = form;
    if (auto* e = qobject_cast<TF_Etat_Base*>(form))
        connect(e, &TF_Etat_Base::Calcule, this, [this, form] { ajusterColonnes(form); });
    if (generale)
        connect(generale, &TF_Compta_Generale::Calcule, this, [this, form] {
            appliquerLook(form);
            ajusterColonnes(form);
        });
}

void TF_Comptabilite::appliquerLook(QWidget* form) {
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(qRound(13 * form->logicalDpiY() / 96.0));
    const QString entete = styleEntete();
    for (ui::Grid* g : form->findChildren<ui::Grid*>()) {
        g->view()->setFont(f);
        g->view()->horizontalHeader()->setStyleSheet(entete);
        g->view()->horizontalHeader()->setMinimumHeight(50);
        // Captions may take two lines.
        g->view()->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
        g->view()->setProperty("HeaderStyle", QStringLiteral("Head_Blue"));
        g->view()->setProperty("ContentStyle", QStringLiteral("Row_Blue"));
        g->view()->setProperty("FooterStyle", QStringLiteral("Footer_Blue"));
    }
    for (QPushButton* b : form->findChildren<QPushButton*>())
        bouton(b);
    // The lower grid keeps a third of the height, on a splitter, with its title panel.
    auto* g1 = form->findChild<ui::Grid*>(QStringLiteral("G1"));
    auto* g2 = form->findChild<ui::Grid*>(QStringLiteral("G2"));
    if (!g1 || !g2 || g1->parentWidget() != g2->parentWidget() || form->findChild<QSplitter*>("Split_G2"))
        return;
    QWidget* parent = g1->parentWidget();
    auto* v = qobject_cast<QVBoxLayout*>(parent->layout());
    if (!v) return;
    auto* split = new QSplitter(Qt::Vertical, parent);
    split->setObjectName(QStringLiteral("Split_G2"));
    split->setChildrenCollapsible(false);
    split->setStyleSheet(
        QStringLiteral("QSplitter#Split_G2::handle { background: #%1; }")
            .arg(QColor::fromRgb(0xC8, 0xDB, 0xF0).rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    ui::SplitterSize(split);
    auto* bas = new QWidget(split);
    bas->setObjectName(QStringLiteral("P_Bas_G2"));
    auto* bl = new QVBoxLayout(bas);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);
    // Everything between the two grids goes down with the lower one.
    const int i1 = v->indexOf(g1), i2 = v->indexOf(g2);
    QList<QWidget*> entre;
    for (int i = i1 + 1; i <= i2; ++i)
        if (QWidget* w = v->itemAt(i)->widget()) entre << w;
    v->removeWidget(g1);
    for (QWidget* w : entre) {
        v->removeWidget(w);
        bl->addWidget(w, w == g2 ? 1 : 0);
    }
    split->addWidget(g1);
    split->addWidget(bas);
    bas->setMinimumHeight(80);
    v->insertWidget(i1, split, 1);
    const int hauteur = parent->height() > 300 ? parent->height() : 600;
    split->setSizes({hauteur - qRound(hauteur * 0.35), qRound(hauteur * 0.35)});
}

void TF_Comptabilite::ajusterColonnes(QWidget* form) {
    for (ui::Grid* g : form->findChildren<ui::Grid*>()) {
        if (!g->dataset() || !g->dataset()->Active()) continue;
        QFont contenu = g->view()->font();
        contenu.setBold(true);
        QFont titre = g->view()->horizontalHeader()->font();
        titre.setBold(true);
        const QFontMetrics fc(contenu), ft(titre);
        const int lignes = std::min(g->shownRowCount(), 500);
        for (ui::GridColumn* c : g->visibleColumnsInOrder()) {
            int large = 0;
            for (int r = 0; r < lignes; ++r)
                large = std::max(large,
                                 fc.horizontalAdvance(g->cellText(g->datasetRowOfShown(r), c->objectName())));
            const int cap = largeurTitre(ft, c->caption()) + 16;
            // The caption may break on two lines.
            const Qt::Alignment a =
                c->headerAlignment() ? c->headerAlignment() : Qt::Alignment(Qt::AlignCenter);
            c->setHeaderAlignment(a | Qt::Alignment(Qt::TextWordWrap));
            c->setWidth(std::min(std::max(large, cap) + 14, 320));
        }
    }
}

void TF_Comptabilite::calculer(TComptaTab T) {
    QWidget* form = FForms[int(T)];
    if (!form || D1->isBlank() || D2->isBlank()) return;
    if (auto* d = form->findChild<TDateBox*>(QStringLiteral("D1"))) d->setText(D1->text());
    if (auto* d = form->findChild<TDateBox*>(QStringLiteral("D2"))) d->setText(D2->text());
    FLoaded[int(T)] = PeriodKey();
    QMetaObject::invokeMethod(form, "ValiderClick", Qt::DirectConnection);
}

void TF_Comptabilite::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    for (int t = 0; t < NbComptaTabs; ++t)
        if (secPC->currentWidget() == m_sheets[t] && FForms[t]) calculer(TComptaTab(t));
}

void TF_Comptabilite::B_PDFClick() {
    QWidget* form = FormeActive();
    if (!form) return;
    auto* b = form->findChild<QAbstractButton*>(QStringLiteral("B_Imprime"));
    if (!b) b = form->findChild<QAbstractButton*>(QStringLiteral("Imprimer"));
    if (!b || !data::Data1) return;
    struct Drapeau {
        ~Drapeau() { data::Data1->Sortie_PDF = false; }
    } drapeau;
    data::Data1->Sortie_PDF = true;
    // The click runs the print at once, so that the flag covers it.
    QMetaObject::invokeMethod(
        form, b->objectName() == QLatin1String("B_Imprime") ? "B_ImprimeClick" : "ImprimerClick",
        Qt::DirectConnection);
}

void TF_Comptabilite::B_ExcelClick() {
    QWidget* form = FormeActive();
    if (!form) return;
    if (form->findChild<QAbstractButton*>(QStringLiteral("B_Excel")))
        QMetaObject::invokeMethod(form, "B_ExcelClick", Qt::DirectConnection);
    else if (form->findChild<QAbstractButton*>(QStringLiteral("B_Export_XLS")))
        QMetaObject::invokeMethod(form, "B_Export_XLSClick", Qt::DirectConnection);
}

void TF_Comptabilite::ouvrirLigne(ui::Grid* g) {
    db::Dataset* ds = g->dataset();
    if (!ds || !ds->Active() || ds->IsEmpty() || g->currentRow() < 0) return;
    if (const db::Field* num = ds->FindField(QStringLiteral("Num"))) {
        if (num->IsNull()) return;
        QString fc, op;
        const db::Field* ffc = ds->FindField(QStringLiteral("F_C"));
        const db::Field* fop = ds->FindField(QStringLiteral("Op"));
        if (ffc && fop) {
            fc = ffc->AsString();
            op = fop->AsString();
        } else {
            QWidget* w = g;
            while (w && !qobject_cast<TF_JOURNAL*>(w))
                w = w->parentWidget();
            auto* j = qobject_cast<TF_JOURNAL*>(w);
            if (!j) return;
            fc = j->ModeF_C();
            op = j->ModeOp();
        }
        if (data::navigation().ouvrirOperation) data::navigation().ouvrirOperation(fc, op, num->AsInteger());
        return;
    }
    const db::Field* ref = ds->FindField(QStringLiteral("Ref"));
    if (!ref) ref = ds->FindField(QStringLiteral("Référence"));
    if (ref) {
        if (!ref->AsString().trimmed().isEmpty() && data::Data1)
            data::Data1->Article_Operation(ref->AsString().trimmed(), false);
        return;
    }
    if (const db::Field* code = ds->FindField(QStringLiteral("Code"));
        code && !code->IsNull() && data::Data1) {
        const db::Field* ffc = ds->FindField(QStringLiteral("F_C"));
        data::Data1->Ajouter_Modifier_Fournisseur_Client(false, ffc ? ffc->AsString() : QStringLiteral("C"),
                                                         code->AsInteger());
    }
}

} // namespace korvel::accounting
