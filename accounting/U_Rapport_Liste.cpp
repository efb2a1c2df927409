#include "accounting/U_Rapport_Liste.h"
#include "platform/db/Dataset.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"

namespace korvel::accounting {

namespace {

report::View* memoListe(report::Band* b, const QString& name, double left, double w, const QString& text,
                        bool bold = false) {
    auto v = std::make_unique<report::View>(report::ViewKind::Memo, name);
    v->Left = left;
    v->Top = 0;
    v->Width = w;
    v->Height = b->Height;
    v->Text = text;
    v->font.name = QStringLiteral("Arial");
    v->font.size = 10;
    v->font.bold = bold;
    v->vAlign = report::VAlign::Center;
    return b->addView(std::move(v));
}

report::Band* bandeListe(report::Page* p, report::BandKind k, const QString& name, double height,
                         double top) {
    auto b = std::make_unique<report::Band>(k, name);
    b->Height = height;
    b->Top = top;
    return p->addBand(std::move(b));
}

} // namespace

report::Report* Construire_Rapport_Liste(const TRapportListe& def, db::Dataset* ds, QObject* owner) {
    auto* R = new report::Report(owner);
    R->setObjectName(def.nom);
    R->addDataset(new report::DbReportDataset(def.nomDataset, ds, R));
    auto page = std::make_unique<report::Page>(QStringLiteral("Page1"));
    page->paperWidth = 210;
    page->paperHeight = 297;
    page->leftMargin = page->topMargin = page->rightMargin = page->bottomMargin = def.marges;
    report::Page* p = R->addPage(std::move(page));
    const double W = p->bandWidth();
    report::Band* titre = bandeListe(p, report::BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 26, 0);
    for (int i = 0; i < def.titre.size(); ++i)
        memoListe(titre, QStringLiteral("Titre%1").arg(i + 1), W * i / def.titre.size(), W / def.titre.size(),
                  def.titre[i], true)
            ->hAlign = report::HAlign::Center;
    report::Band* entete = bandeListe(p, report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 20, 40);
    report::Band* md = bandeListe(p, report::BandKind::MasterData, QStringLiteral("MasterData1"), 18, 70);
    md->datasetName = def.nomDataset;
    report::Band* resume =
        bandeListe(p, report::BandKind::ReportSummary, QStringLiteral("ReportSummary1"), 22, 100);
    report::Band* pied = bandeListe(p, report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 18, 130);
    memoListe(pied, QStringLiteral("Page"), 0, W, QStringLiteral("[PAGE#]/[TOTALPAGES#]"))->hAlign =
        report::HAlign::Center;
    double poids = 0;
    for (const TColonneRapport& c : def.colonnes)
        poids += c.poids;
    double x = 0;
    for (int i = 0; i < def.colonnes.size(); ++i) {
        const TColonneRapport& c = def.colonnes[i];
        const double w = W * c.poids / poids;
        const QString expr = c.expression.startsWith(QLatin1Char('['))
                                 ? c.expression
                                 : QStringLiteral("[%1.\"%2\"]").arg(def.nomDataset, c.expression);
        report::View* h = memoListe(entete, QStringLiteral("H_%1").arg(i), x, w, c.titre, true);
        h->hAlign = report::HAlign::Center;
        h->frame.setAll(true);
        report::View* d = memoListe(md, QStringLiteral("D_%1").arg(i), x, w, expr);
        d->frame.setAll(true);
        d->hAlign = c.montant ? report::HAlign::Right : report::HAlign::Left;
        if (c.montant) d->displayFormat = def.format;
        if (c.expression == def.champTotal) {
            memoListe(resume, QStringLiteral("L_Total"), x - w, w, def.libelleTotal, true)->hAlign =
                report::HAlign::Right;
            report::View* s = memoListe(
                resume, QStringLiteral("Total"), x, w,
                QStringLiteral("[SUM(<%1.\"%2\">, MasterData1)]").arg(def.nomDataset, c.expression), true);
            s->hAlign = report::HAlign::Right;
            s->frame.setAll(true);
            s->displayFormat = def.format;
            if (def.total.isValid()) {
                s->Text = report::formatValue(def.total, def.format);
                s->displayFormat.clear();
            }
        }
        x += w;
    }
    return R;
}

} // namespace korvel::accounting
