#include "accounting/U_Mouvements_Compte.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageBox.h"
#include "printing/U_DonneesXLSX.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

using data::Data1;

namespace {

db::Connection* c1() {
    return Data1 && Data1->C1.isOpen() ? &Data1->C1 : nullptr;
}

QString argent(Money m) {
    return report::formatFloat(QStringLiteral("#,##0.00"), m.toDouble());
}

struct Colonne {
    const char* champ;
    const char* titre;
    int largeur;
    int poids;
};
const Colonne kColonnes[] = {
    {"Date_Op", "Date", 190, 8},   {"Origine", "Opération", 150, 12}, {"Piece", "N° pièce", 130, 9},
    {"De", "De", 210, 17},         {"Vers", "Vers", 210, 17},         {"Mode", "Mode", 90, 8},
    {"Entree", "Entrée", 120, 10}, {"Sortie", "Sortie", 120, 10},     {"Solde", "Solde", 130, 11}};

bool estMontant(const QString& champ) {
    return champ == QLatin1String("Entree") || champ == QLatin1String("Sortie") ||
           champ == QLatin1String("Solde");
}

} // namespace

QString TMouvements_Compte::SqlMouvements() {
    return QStringLiteral(
        "WITH m AS (SELECT v.Date_Op, v.Origine, v.Piece, v.De, v.Vers, v.Mode, v.Montant, "
        "(coalesce((SELECT c.Solde_Initial FROM Comptes c WHERE c.Compte1 = :Compte_Solde), 0) "
        "+ sum(v.Montant) OVER (ORDER BY v.Date_Op, v.Origine, v.Piece ROWS UNBOUNDED "
        "PRECEDING))::numeric(19,4) "
        "AS Solde FROM V_Compte_Mouvement v WHERE v.Compte = :Compte) "
        "SELECT m.Date_Op, m.Origine, m.Piece, m.De, m.Vers, m.Mode, "
        "(CASE WHEN m.Montant > 0 THEN m.Montant ELSE 0 END)::numeric(19,4) AS Entree, "
        "(CASE WHEN m.Montant < 0 THEN -m.Montant ELSE 0 END)::numeric(19,4) AS Sortie, m.Solde "
        "FROM m WHERE m.Date_Op >= :Du AND m.Date_Op < :Au_Suivant ORDER BY m.Date_Op, m.Origine, m.Piece");
}

void TMouvements_Compte::Parametrer(db::Dataset& q, const QString& compte, const QDate& du, const QDate& au) {
    q.ParamByName(QStringLiteral("Compte")).setValue(compte);
    q.ParamByName(QStringLiteral("Compte_Solde")).setValue(compte);
    q.ParamByName(QStringLiteral("Du")).setValue(QDateTime(du, QTime(0, 0)));
    q.ParamByName(QStringLiteral("Au_Suivant")).setValue(QDateTime(au.addDays(1), QTime(0, 0)));
}

QString TMouvements_Compte::SqlSoldeActuel() {
    return QStringLiteral("SELECT (coalesce((SELECT Solde_Initial FROM Comptes WHERE Compte1 = :A), 0) + "
                          "coalesce((SELECT sum(Montant) FROM V_Compte_Mouvement WHERE Compte = :B), 0))"
                          "::numeric(19,4) AS solde");
}

QString TMouvements_Compte::TexteTotaux(const QString& compte, Money entrees, Money sorties,
                                        Money soldeActuel) {
    return QString::fromUtf8(
               "%1     Entrées : %2     Sorties : %3     Différence : %4     Solde actuel du compte : %5")
        .arg(compte, argent(entrees), argent(sorties), argent(entrees - sorties), argent(soldeActuel));
}

bool TMouvements_Compte::AMouvements(const QString& compte) {
    const QString n = compte.trimmed();
    return !n.isEmpty() && n.compare(QLatin1String("STOCKS"), Qt::CaseInsensitive) != 0;
}

namespace {

// The movements' grid, read only, over Q.
ui::Grid* grilleMouvements(QWidget* parent, db::Dataset* Q) {
    auto* g = new ui::Grid(parent, QStringLiteral("Grille"));
    g->view()->setObjectName(QStringLiteral("Vue"));
    for (const Colonne& c : kColonnes) {
        const QString champ = QString::fromLatin1(c.champ);
        ui::GridColumn* col = g->addColumn(QStringLiteral("Vue") + champ, champ, QString::fromUtf8(c.titre));
        col->setWidth(c.largeur);
        col->setReadOnly(true);
        if (estMontant(champ)) {
            col->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            col->setCurrencyProperties({2, QStringLiteral("#,##0.00;-#,##0.00;0.00")});
        }
    }
    g->setRowSelect(true);
    g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setDataset(Q);
    return g;
}

} // namespace

TFicheMouvements::TFicheMouvements(const QString& compte, QWidget* parent)
    : QDialog(parent), FCompte(compte) {
    setObjectName(QStringLiteral("F_FicheMouvements"));
    setWindowTitle(QStringLiteral("Mouvements du compte ") + compte);
    resize(1380, 720);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    setFont(f);
    Q = new db::Dataset(this, c1());
    Q->setObjectName(QStringLiteral("Q"));
    Q->setSQL(TMouvements_Compte::SqlMouvements());
    Q_Solde = new db::Dataset(this, c1());
    Q_Solde->setObjectName(QStringLiteral("Q_Solde"));
    Q_Solde->setSQL(TMouvements_Compte::SqlSoldeActuel());

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* haut = new QFrame(this);
    haut->setObjectName(QStringLiteral("P_Haut"));
    haut->setFixedHeight(50);
    haut->setStyleSheet(QStringLiteral("#P_Haut { background-color: #B3D6F0; }"));
    auto* h = new QHBoxLayout(haut);
    D1 = new QDateEdit(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), haut);
    D1->setObjectName(QStringLiteral("D1"));
    D2 = new QDateEdit(QDate::currentDate(), haut);
    D2->setObjectName(QStringLiteral("D2"));
    for (QDateEdit* d : {D1, D2}) {
        // Left to right before the format: a format set right to left is kept reversed.
        d->setLayoutDirection(Qt::LeftToRight);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    B_Afficher = new QPushButton(QStringLiteral("Afficher"), haut);
    B_Afficher->setObjectName(QStringLiteral("B_Afficher"));
    B_Imprimer = new QPushButton(QStringLiteral("Imprimer"), haut);
    B_Imprimer->setObjectName(QStringLiteral("B_Imprimer"));
    B_Excel = new QPushButton(QStringLiteral("Excel"), haut);
    B_Excel->setObjectName(QStringLiteral("B_Excel"));
    auto* du = new QLabel(QStringLiteral("Du"), haut);
    du->setObjectName(QStringLiteral("L_Du"));
    h->addWidget(du);
    h->addWidget(D1);
    auto* au = new QLabel(QStringLiteral("Au"), haut);
    au->setObjectName(QStringLiteral("L_Au"));
    h->addWidget(au);
    h->addWidget(D2);
    for (QPushButton* b : {B_Afficher, B_Imprimer, B_Excel}) {
        b->setFixedWidth(130);
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    h->addStretch(1);
    lay->addWidget(haut);

    Grille = grilleMouvements(this, Q);
    lay->addWidget(Grille, 1);

    auto* bas = new QFrame(this);
    bas->setFixedHeight(40);
    auto* hb = new QHBoxLayout(bas);
    LTotaux = new QLabel(bas);
    LTotaux->setObjectName(QStringLiteral("LTotaux"));
    LTotaux->setAlignment(Qt::AlignCenter);
    hb->addWidget(LTotaux);
    lay->addWidget(bas);

    connect(B_Afficher, &QPushButton::clicked, this, &TFicheMouvements::AfficherClick);
    connect(B_Imprimer, &QPushButton::clicked, this, &TFicheMouvements::ImprimerClick);
    connect(B_Excel, &QPushButton::clicked, this, &TFicheMouvements::ExcelClick);
    connecterListes();
    AfficherClick();
}

TFicheMouvements::~TFicheMouvements() = default;

// The balance read after the rows; a superseded read's cancel answered by reading again.
void TFicheMouvements::connecterListes() {
    // One statement at a time on the connection: the current balance once the rows are in.
    connect(Q, &db::Dataset::opened, this, [this] {
        Q_Solde->ParamByName(QStringLiteral("A")).setValue(FCompte);
        Q_Solde->ParamByName(QStringLiteral("B")).setValue(FCompte);
        Q_Solde->OpenAsync();
    });
    connect(Q_Solde, &db::Dataset::opened, this, &TFicheMouvements::majTotaux);
    for (db::Dataset* ds : {Q, Q_Solde}) {
        connect(ds, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
            // The cancel of a superseded read can reach the next one: that one is read again.
            if (e.isCancelled() && m_relectures < 3) {
                ++m_relectures;
                AfficherClick();
                return;
            }
            ui::ShowError(e.message(), this);
        });
    }
}

void TFicheMouvements::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFicheMouvements::AfficherClick() {
    if (!c1()) return;
    Q->setConnection(c1());
    Q_Solde->setConnection(c1());
    LTotaux->clear();
    TMouvements_Compte::Parametrer(*Q, FCompte, D1->date(), D2->date());
    Q_Solde->CancelOpen();
    Q->OpenAsync();
}

void TFicheMouvements::majTotaux() {
    if (!Q->Active() || Q->isExecuting() || !Q_Solde->Active() || Q_Solde->isExecuting()) return;
    m_relectures = 0;
    Money entrees, sorties;
    const db::Field* e = Q->FieldByName(QStringLiteral("Entree"));
    const db::Field* s = Q->FieldByName(QStringLiteral("Sortie"));
    for (int i = 0; i < Q->RecordCount(); ++i) {
        entrees += Money::fromVariant(Q->valueAt(i, e->index()));
        sorties += Money::fromVariant(Q->valueAt(i, s->index()));
    }
    const Money actuel =
        Q_Solde->IsEmpty() ? Money() : Q_Solde->FieldByName(QStringLiteral("solde"))->AsMoney();
    LTotaux->setText(TMouvements_Compte::TexteTotaux(FCompte, entrees, sorties, actuel));
}

void TFicheMouvements::ImprimerClick() {
    if (!Data1) return;
    std::unique_ptr<report::Report> r(
        Construire_Rapport_Mouvements(FCompte, nullptr, D1->date(), D2->date()));
    Data1->Imprimer_model_ALL(*r, false, QStringLiteral("Normal_1"));
}

void TFicheMouvements::ExcelClick() {
    QString fichier = fichierExcel;
    if (fichier.isEmpty())
        fichier =
            QFileDialog::getSaveFileName(this, QString(), QStringLiteral("Mouvements ") + FCompte + ".xlsx",
                                         QStringLiteral("Excel (*.xlsx)"));
    if (fichier.isEmpty()) return;
    if (!fichier.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) fichier += QStringLiteral(".xlsx");
    printing::TColonnesXLSX colonnes;
    for (const Colonne& c : kColonnes) {
        const QString champ = QString::fromLatin1(c.champ);
        colonnes << printing::Colonne_XLSX(QString::fromUtf8(c.titre), champ, c.largeur, false,
                                           estMontant(champ) ? printing::TAlignementXLSX::alDroite
                                                             : printing::TAlignementXLSX::alDefaut);
    }
    printing::TDonneesXLSX x;
    x.Capturer(Q, colonnes);
    x.Ecrire(QStringLiteral("Mouvements"), fichier, 20);
}

void OpenAccountMovements(const QString& compte) {
    if (!TMouvements_Compte::AMouvements(compte)) return;
    TFicheMouvements f(compte.trimmed());
    ui::FinishForm(&f);
    f.exec();
}

namespace {

report::View* memo(report::Band* b, const QString& name, double left, double top, double w, double h,
                   const QString& text, double size = 11, bool bold = false) {
    auto v = std::make_unique<report::View>(report::ViewKind::Memo, name);
    v->Left = left;
    v->Top = top;
    v->Width = w;
    v->Height = h;
    v->Text = text;
    v->font.name = QStringLiteral("Arial");
    v->font.size = size;
    v->font.bold = bold;
    v->vAlign = report::VAlign::Center;
    return b->addView(std::move(v));
}

report::Band* bande(report::Page* p, report::BandKind k, const QString& name, double height, double top) {
    auto b = std::make_unique<report::Band>(k, name);
    b->Height = height;
    b->Top = top;
    return p->addBand(std::move(b));
}

} // namespace

report::Report* Construire_Rapport_Mouvements(const QString& compte, QObject* owner, const QDate& du,
                                              const QDate& au) {
    auto* R = new report::Report(owner);
    R->setObjectName(QStringLiteral("Mouvements du compte ") + compte);
    auto* q = new db::Dataset(R, c1());
    q->setObjectName(QStringLiteral("M"));
    q->setSQL(TMouvements_Compte::SqlMouvements());
    TMouvements_Compte::Parametrer(*q, compte, du, au);
    if (c1()) q->Open();
    R->addDataset(new report::DbReportDataset(QStringLiteral("M"), q, R));

    auto page = std::make_unique<report::Page>(QStringLiteral("Page1"));
    page->orientation = report::Orientation::Landscape;
    page->paperWidth = 297;
    page->paperHeight = 210;
    page->leftMargin = page->topMargin = page->rightMargin = page->bottomMargin = 10;
    report::Page* p = R->addPage(std::move(page));
    const double W = p->bandWidth();

    const QString societe = data::Parametres().Societe();
    report::Band* titre = bande(p, report::BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 70, 0);
    memo(titre, QStringLiteral("Societe"), 0, 0, W, 20, societe, 11, true);
    memo(titre, QStringLiteral("Titre"), 0, 22, W, 24, QStringLiteral("MOUVEMENTS DU COMPTE : ") + compte, 18,
         true)
        ->hAlign = report::HAlign::Center;
    memo(titre, QStringLiteral("Periode"), 0, 48, W, 18,
         QString::fromUtf8("Période du ") + QLocale().toString(du, QLocale::ShortFormat) +
             QStringLiteral(" au ") + QLocale().toString(au, QLocale::ShortFormat))
        ->hAlign = report::HAlign::Center;

    report::Band* entete = bande(p, report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 22, 90);
    report::Band* md = bande(p, report::BandKind::MasterData, QStringLiteral("MasterData1"), 18, 130);
    md->datasetName = QStringLiteral("M");
    report::Band* resume =
        bande(p, report::BandKind::ReportSummary, QStringLiteral("ReportSummary1"), 22, 170);

    double poids = 0;
    for (const Colonne& c : kColonnes)
        poids += c.poids;
    double x = 0;
    int i = 0;
    const QString format = QStringLiteral("### ### ### ##0.00");
    for (const Colonne& c : kColonnes) {
        const double w = W * c.poids / poids;
        const QString champ = QString::fromLatin1(c.champ);
        report::View* h =
            memo(entete, QStringLiteral("H_%1").arg(i), x, 0, w, 22, QString::fromUtf8(c.titre), 11, true);
        h->hAlign = report::HAlign::Center;
        h->frame.setAll(true);
        h->fill = report::Fill::solid(QColor(0xC8, 0xE0, 0xFF));
        report::View* d =
            memo(md, QStringLiteral("D_%1").arg(i), x, 0, w, 18, QStringLiteral("[M.\"%1\"]").arg(champ));
        d->frame.setAll(true);
        d->hAlign = report::HAlign::Center;
        if (estMontant(champ)) {
            d->hAlign = report::HAlign::Right;
            d->displayFormat = format;
        }
        if (champ == QLatin1String("Entree") || champ == QLatin1String("Sortie")) {
            report::View* s = memo(resume, QStringLiteral("S_%1").arg(i), x, 0, w, 22,
                                   QStringLiteral("[SUM(<M.\"%1\">, MasterData1)]").arg(champ), 11, true);
            s->hAlign = report::HAlign::Right;
            s->frame.setAll(true);
            s->displayFormat = format;
        }
        x += w;
        ++i;
    }
    return R;
}

TBranchement::TBranchement(QWidget* form, db::Dataset* query) : QObject(form), FQuery(query) {
    setObjectName(QStringLiteral("Branchement"));
    for (ui::Grid* g : form->findChildren<ui::Grid*>())
        if (g->dataset() == query) {
            g->view()->viewport()->installEventFilter(this);
            g->view()->setToolTip(QStringLiteral("Double-clic sur un compte : tous ses mouvements"));
        }
}

std::function<void(const QString&)>& TBranchement::ouvrir() {
    static std::function<void(const QString&)> f = OpenAccountMovements;
    return f;
}

bool TBranchement::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && FQuery && FQuery->Active() && !FQuery->IsEmpty()) {
        if (db::Field* f = FQuery->FindField(QStringLiteral("COMPTE"))) {
            const QString compte = f->AsString();
            ouvrir()(compte);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

void HookAccountsGrid(QWidget* form, db::Dataset* query) {
    if (form && query) new TBranchement(form, query);
}

} // namespace korvel::accounting
