#include "accounting/U_Compta_Generale_Etats.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"

#include <QHash>

namespace korvel::accounting {

const QList<TEtatCompta>& EtatsCompta() {
    static const QList<TEtatCompta> e = {
        {'J', "Journal général"},
        {'G', "Grand livre"},
        {'B', "Balance générale"},
        {'R', "Compte de résultat (TCR)"},
        {'L', "Bilan"},
        {'T', "TVA (G50)"},
        {'C', "Contrôles"},
        {'P', "Comptes des catégories"},
        {'O', "Écritures diverses"},
        {'A', "Plan comptable"},
        {'K', "Clôture de l'exercice"},
        {'V', "TVA par taux"},
        {'W', "Déclaration G50"},
        {'D', "Saisie G50"},
    };
    return e;
}

QString ComptaStatementCodes(bool modeLots, bool methodeChangee) {
    QString s;
    for (const TEtatCompta& e : EtatsCompta())
        if (e.code != QLatin1Char('V') || modeLots || methodeChangee) s += e.code;
    return s;
}

QString CaptionEtat(QChar code) {
    for (const TEtatCompta& e : EtatsCompta())
        if (e.code == code) return QString::fromUtf8(e.caption);
    return {};
}

QString SqlEtat(QChar code) {
    switch (code.unicode()) {
    case 'A':
        return QStringLiteral(
            R"(SELECT compte AS "Compte", libelle AS "Libelle" FROM compta_plan ORDER BY compte)");
    case 'D':
        return QStringLiteral(R"(SELECT mois AS "Mois", rubrique AS "Rubrique", montant AS "Montant"
FROM compta_g50_saisie ORDER BY mois, rubrique)");
    case 'K':
        return QStringLiteral(R"(SELECT id AS "Id", date_cloture AS "Date_Cloture" FROM compta_cloture)");
    case 'O':
        return QStringLiteral(
            R"(SELECT id AS "Id", date_piece AS "Date_Piece", piece AS "Piece", compte AS "Compte",
  libelle AS "Libelle", debit AS "Debit", credit AS "Credit"
FROM compta_od WHERE date_piece >= :D1 AND date_piece < :D2 ORDER BY date_piece, piece, id)");
    case 'P':
        return QStringLiteral(
            R"(SELECT categorie AS "Categorie", compte AS "Compte" FROM compta_categorie ORDER BY categorie)");
    default:
        break;
    }
    static const QString codes = QStringLiteral("JGBRLTWVC");
    if (!codes.contains(code)) return {};
    // The code is one of a fixed set of letters.
    return QStringLiteral("SELECT * FROM P_Compta_Etat_%1(:D1, :D2)").arg(code);
}

bool Editable(QChar code) {
    return QStringLiteral("ADKOP").contains(code);
}

bool LignesAjoutees(QChar code) {
    return QStringLiteral("ADO").contains(code);
}

const QStringList& RubriquesG50() {
    static const QStringList r = {"Crédit de TVA initial",
                                  "TVA déductible sur immobilisations",
                                  "Précompte TVA",
                                  "IRG salaires",
                                  "IRG autres retenues",
                                  "Acompte IBS",
                                  "Solde IBS",
                                  "Autres impôts"};
    return r;
}

const QStringList& ComptesExclusCategories() {
    static const QStringList c = {"30", "380", "110", "411", "401", "4456", "53", "512"};
    return c;
}

QString CaptionColonne(const QString& name) {
    static const QHash<QString, QString> t = [] {
        const char* const pairs[][2] = {
            {"Date", "Date"},
            {"Date_Piece", "Date"},
            {"Date_Cloture", "Date de clôture"},
            {"Piece", "Pièce"},
            {"Intitule", "Intitulé"},
            {"Libelle", "Libellé"},
            {"Debit", "Débit"},
            {"Credit", "Crédit"},
            {"Ouverture debit", "Ouverture débit"},
            {"Ouverture credit", "Ouverture crédit"},
            {"Mouvement debit", "Mouvement débit"},
            {"Mouvement credit", "Mouvement crédit"},
            {"Solde debit", "Solde débit"},
            {"Solde credit", "Solde crédit"},
            {"Cote", "Côté"},
            {"TVA collectee", "TVA collectée"},
            {"TVA deductible", "TVA déductible"},
            {"Credit reporte", "Crédit reporté"},
            {"TVA a payer", "TVA à payer"},
            {"Credit a reporter", "Crédit à reporter"},
            {"Controle", "Contrôle"},
            {"Valeur 1", "Valeur"},
            {"Valeur 2", "Attendu"},
            {"Ecart", "Écart"},
            {"Etat", "État"},
            {"Categorie", "Catégorie"},
            {"Base collectee", "Base collectée"},
            {"Base deductible", "Base déductible"},
        };
        QHash<QString, QString> h;
        for (const auto& p : pairs)
            h.insert(QString::fromUtf8(p[0]).toLower(), QString::fromUtf8(p[1]));
        return h;
    }();
    return t.value(name.toLower(), name);
}

bool IsSummableColumn(QChar code, const QString& name, bool numeric) {
    if (!numeric || !QStringLiteral("BGJOTV").contains(code)) return false;
    for (const char* n : {"Solde", "Credit reporte", "Credit a reporter", "Taux"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return false;
    return true;
}

double PoidsColonne(const QString& name, bool numeric) {
    if (numeric) return 1.5;
    const QString n = name.toLower();
    if (n == QLatin1String("date") || n == QLatin1String("date_piece") || n == QLatin1String("date_cloture"))
        return 0.9;
    if (n == QLatin1String("journal") || n == QLatin1String("cote")) return 0.6;
    if (n == QLatin1String("compte")) return 0.7;
    if (n == QLatin1String("piece") || n == QLatin1String("mois") || n == QLatin1String("etat")) return 1.1;
    return 2.8;
}

namespace {

const QColor bleu = QColor::fromRgb(0xB9, 0xCE, 0xFF);  // colour value 16764601 read as BGR
const QColor ligne = QColor::fromRgb(0xEC, 0xED, 0xFF); // colour value 16773100 read as BGR

report::View* memo(report::Band* b, const QString& name, double left, double top, double w, double h,
                   const QString& text, double size = 9, bool bold = false) {
    auto v = std::make_unique<report::View>(report::ViewKind::Memo, name);
    v->Left = left;
    v->Top = top;
    v->Width = w;
    v->Height = h;
    v->Text = text;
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

bool estNumerique(const db::Field* f) {
    return f->isNumeric();
}

bool estDate(const db::Field* f) {
    const int t = f->type().id();
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

} // namespace

namespace {

// A printed column and its share of the width.
struct Col {
    QString field;
    bool numeric, date;
    double left = 0, width = 0;
};

// The printed columns of the statement, side by side over the width W.
QList<Col> colonnes(QChar code, db::Dataset* Q, double W) {
    QList<Col> cols;
    double poids = 0;
    for (int i = 0; i < Q->FieldCount(); ++i) {
        const db::Field* f = Q->Fields(i);
        const QString n = f->FieldName();
        if (ColonneInterne(n)) continue;
        if (code == QLatin1Char('G') && (n.compare(QLatin1String("Compte"), Qt::CaseInsensitive) == 0 ||
                                         n.compare(QLatin1String("Intitule"), Qt::CaseInsensitive) == 0))
            continue;
        cols << Col{n, estNumerique(f), estDate(f)};
        poids += PoidsColonne(n, cols.last().numeric);
    }
    double x = 0;
    for (Col& c : cols) {
        c.left = x;
        c.width = poids > 0 ? W * PoidsColonne(c.field, c.numeric) / poids : W;
        x += c.width;
    }
    return cols;
}

// The company, the date of the print, the statement's name and its period.
void bandeTitre(report::Page* p, QChar code, const TEnTeteCompta& entete, double W, double top) {
    report::Band* titre = bande(p, report::BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 110, top);
    memo(titre, QStringLiteral("Societe"), 0, 0, W * 0.7, 24, entete.societe, 15, true);
    memo(titre, QStringLiteral("Ligne2"), 0, 24, W * 0.7, 18, entete.ligne2, 11);
    memo(titre, QStringLiteral("Identifiants"), 0, 42, W * 0.7, 18, entete.identifiants, 9);
    report::View* edite = memo(titre, QStringLiteral("Edite"), W * 0.7, 0, W * 0.3, 18, "Édité le [DATE]", 9);
    edite->hAlign = report::HAlign::Right;
    report::View* t =
        memo(titre, QStringLiteral("Titre"), 0, 62, W, 28, CaptionEtat(code).toUpper(), 19, true);
    t->hAlign = report::HAlign::Center;
    report::View* per = memo(titre, QStringLiteral("Periode"), 0, 90, W, 20, entete.periode, 12);
    per->hAlign = report::HAlign::Center;
}

// The column headings and, for the ledger, the account heading of each group.
void bandesEntetes(report::Page* p, QChar code, const QList<Col>& cols, double W, double& top) {
    report::Band* entetes =
        bande(p, report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 24, top += 120);
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        report::View* v = memo(entetes, QStringLiteral("H_") + QString::number(i), c.left, 0, c.width, 24,
                               CaptionColonne(c.field), 8, true);
        v->hAlign = report::HAlign::Center;
        v->frame.setAll(true);
        v->fill = report::Fill::solid(bleu);
    }
    if (code == QLatin1Char('G')) {
        report::Band* g =
            bande(p, report::BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 20, top += 30);
        g->condition = QStringLiteral("Q.\"Compte\"");
        report::View* v = memo(g, QStringLiteral("G_Compte"), 0, 0, W, 20,
                               QStringLiteral("[Q.\"Compte\"]  -  [Q.\"Intitule\"]"), 9, true);
        v->frame.setAll(true);
        v->fill = report::Fill::solid(bleu);
    }
}

// One row of the query, its stripes and, for the balance sheet and the income statement,
// its total lines in bold.
void bandeLignes(report::Report& R, report::Page* p, QChar code, db::Dataset* Q, const QList<Col>& cols,
                 double W, double& top) {
    report::Band* md = bande(p, report::BandKind::MasterData, QStringLiteral("MD"), 17, top += 30);
    md->datasetName = QStringLiteral("Q");
    md->stretched = true;
    {
        report::View* fond = memo(md, QStringLiteral("Fond"), 0, 0, W, 17, QString());
        fond->highlight =
            report::Highlight{QStringLiteral("<Line#> mod 2 = 0"), true, report::Fill::solid(ligne)};
    }
    const bool gras = code == QLatin1Char('L') || code == QLatin1Char('R');
    for (int i = 0; i < cols.size(); ++i) {
        const Col& c = cols[i];
        report::View* v = memo(md, QStringLiteral("D_") + QString::number(i), c.left, 0, c.width, 17,
                               QStringLiteral("[Q.\"%1\"]").arg(c.field), 8);
        v->frame.setAll(true);
        v->stretch = report::StretchMode::MaxHeight;
        if (c.numeric) {
            const bool taux = c.field.compare(QLatin1String("Taux"), Qt::CaseInsensitive) == 0;
            v->hAlign = taux ? report::HAlign::Center : report::HAlign::Right;
            v->displayFormat = QStringLiteral("### ### ### ##0.00");
            if (code == QLatin1Char('W') && c.field.compare(QLatin1String("Base"), Qt::CaseInsensitive) == 0)
                v->hideIfEmpty = QStringLiteral("IIF(<Q.\"Base\"> = 0, '', 'x')");
        } else if (c.date) {
            v->hAlign = report::HAlign::Center;
            v->displayFormat = QStringLiteral("dd/mm/yyyy");
        } else if (PoidsColonne(c.field, false) < 2) {
            v->hAlign = report::HAlign::Center;
        }
    }
    if (gras) {
        // The totals of the balance sheet and the result lines of the income statement.
        const QList<int> lignes =
            code == QLatin1Char('L') ? QList<int>{20, 31, 40} : QList<int>{3, 6, 9, 12, 14};
        R.addBeforePrint(QStringLiteral("MD"), [Q, lignes](report::Band& b) {
            const db::Field* o = Q->FindField(QStringLiteral("Ordre"));
            const bool fort = o && lignes.contains(o->AsInteger());
            for (int i = 0; i < b.viewCount(); ++i)
                b.view(i)->font.bold = fort;
        });
    }
}

// The sums of the summable columns, under a label that spans the columns before them.
void totaux(report::Band* b, QChar code, const QList<Col>& cols, const QString& label,
            const QString& prefixe) {
    int premier = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (IsSummableColumn(code, cols[i].field, cols[i].numeric)) {
            premier = i;
            break;
        }
    if (premier < 0) return;
    report::View* l =
        memo(b, prefixe + QStringLiteral("Label"), 0, 0, cols[premier].left, b->Height, label, 8, true);
    l->frame.setAll(true);
    for (int i = premier; i < cols.size(); ++i) {
        if (!IsSummableColumn(code, cols[i].field, cols[i].numeric)) continue;
        report::View* v = memo(b, prefixe + QString::number(i), cols[i].left, 0, cols[i].width, b->Height,
                               QStringLiteral("[SUM(<Q.\"%1\">, MD)]").arg(cols[i].field), 8, true);
        v->frame.setAll(true);
        v->fill = report::Fill::solid(bleu);
        v->hAlign = report::HAlign::Right;
        v->displayFormat = QStringLiteral("### ### ### ##0.00");
    }
}

} // namespace

void BuildStatementReport(report::Report& R, QChar code, db::Dataset* Q, const TEnTeteCompta& entete) {
    R.clear();
    R.variables.clear();
    R.silentMode = true;
    R.setObjectName(CaptionEtat(code));
    auto page = std::make_unique<report::Page>(QStringLiteral("Page1"));
    const bool paysage = QStringLiteral("BGJTV").contains(code);
    page->orientation = paysage ? report::Orientation::Landscape : report::Orientation::Portrait;
    page->paperWidth = paysage ? 297 : 210;
    page->paperHeight = paysage ? 210 : 297;
    page->leftMargin = page->topMargin = page->rightMargin = page->bottomMargin = 10;
    report::Page* p = R.addPage(std::move(page));
    const double W = p->bandWidth();

    const QList<Col> cols = colonnes(code, Q, W);

    double top = 0;
    bandeTitre(p, code, entete, W, top);
    bandesEntetes(p, code, cols, W, top);
    bandeLignes(R, p, code, Q, cols, W, top);
    if (code == QLatin1Char('G'))
        totaux(bande(p, report::BandKind::GroupFooter, QStringLiteral("GroupFooter1"), 18, top += 30), code,
               cols, QStringLiteral("Total du compte"), QStringLiteral("GT_"));
    if (QStringLiteral("BGJOTV").contains(code))
        totaux(bande(p, report::BandKind::ReportSummary, QStringLiteral("ReportSummary1"), 20, top += 30),
               code, cols, QStringLiteral("Total"), QStringLiteral("T_"));
    report::Band* pied = bande(p, report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 18, top += 30);
    memo(pied, QStringLiteral("Produit"), 0, 0, W * 0.7, 18, QStringLiteral("ZOLI KORVEL"), 8);
    report::View* num = memo(pied, QStringLiteral("Pages"), W * 0.7, 0, W * 0.3, 18,
                             QStringLiteral("Page [Page#] / [TotalPages#]"), 8);
    num->hAlign = report::HAlign::Right;
}

} // namespace korvel::accounting
