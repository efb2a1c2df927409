// Which way a line comes from decides its lot and its arguments: the article list
// (the lot grid first when it holds lots; a return takes its origin line's lot and
// number), the current row of a sale kind (a scanned article takes the first lot still
// available), then the companion article.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/DocumentSession.h"
#include "documents/KindConfig.h"
#include "documents/LineEntry.h"
#include "documents/Lots.h"
#include "documents/PanneauArticles.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include <QAbstractItemView>
#include <QTableView>

namespace korvel::documents {

namespace {

Money argentDe(const db::Dataset* ds, const char* f) {
    db::Field* x = ds->FindField(QString::fromLatin1(f));
    return x ? x->AsMoney() : Money();
}

QString texteDe(const db::Dataset* ds, const char* f) {
    db::Field* x = ds->FindField(QString::fromLatin1(f));
    return x ? x->AsString() : QString();
}

ArticleRow rangee(const db::Dataset* a) {
    ArticleRow r;
    r.Ref = texteDe(a, "Ref");
    r.Prix_Achat = argentDe(a, "Prix_Achat");
    r.prices = data::Prix_De(*a, QStringLiteral("Prix_"));
    r.Rayon = texteDe(a, "Rayon");
    r.Qte = argentDe(a, "Qte");
    if (db::Field* f = a->FindField(QStringLiteral("Num_Facture_Vente")))
        r.Num_Facture_Vente = f->AsInteger();
    if (db::Field* f = a->FindField(QStringLiteral("Num_Facture_Achat")))
        r.Num_Facture_Achat = f->AsInteger();
    r.Prix_Vente = argentDe(a, "Prix_Vente");
    if (db::Field* f = a->FindField(QStringLiteral("Date_Facture"))) r.Date_Facture = f->AsDateTime().date();
    return r;
}

} // namespace

void TF_Operation::ajouterDepuis(int sourceValue) {
    const auto source = EntrySource(sourceValue);
    if (!Article->Active() || Article->IsEmpty()) return;
    const ArticleRow row = rangee(Article);
    SourceContext ctx;
    ctx.categorie = categorie();
    ctx.lotGridHasLot = G_Lot->isVisible() && Article_Lot->Active() && !Article_Lot->IsEmpty() &&
                        texteDe(Article_Lot, "Ref").compare(row.Ref, Qt::CaseInsensitive) == 0;
    ctx.barcodeScan = m_source == TSourceLigne::Scan;
    ctx.autoFill = m_autoFill;
    ctx.validated = figures().validated;
    db::Connection& c1 = *Operation->connection();
    std::vector<LotRow> lots;
    // A scanned article in lot mode: its lots, read once for the choice below.
    if (ctx.barcodeScan && m_modeLots && LotGridShown(FOpMode, m_modeLots) && !ctx.autoFill &&
        (FOpMode == omCF || FOpMode == omCC)) {
        lots = LotsEnStock(c1, row.Ref);
        ctx.articleHasLots = !lots.empty();
        ctx.lotGridHasLot = ctx.articleHasLots;
    }
    if (FOpMode == omCA && data::Data1) {
        ctx.horsLimite = data::Data1->Modifier_Operation_hore_limite != 0;
        ctx.limiteAvoir = data::Parametres().Limite_Avoir();
        if (!ctx.horsLimite && !ctx.validated) ctx.serverDate = data::Data1->GetDateServer_MSSQL();
    }
    // The lot grid pick itself is the choice: the article list's plan would send it back there.
    const SourcePlan p = PlanSource(FOpMode, source, row, ctx);
    switch (p.action) {
    case SourceAction::Nothing:
        return;
    case SourceAction::Refused:
        ui::ShowMessage(p.message, this);
        return;
    case SourceAction::LotGridFirst:
        G_Lot->view()->setFocus();
        G_Lot->view()->setCurrentIndex(G_Lot->view()->model()->index(0, 0));
        return;
    case SourceAction::Call:
        break;
    }
    if (p.lotFromRow)
        TakeLotFromArticleRow(
            m_articles->lot(), texteDe(Article, "N_Lot"),
            Article->FindField(QStringLiteral("Peremp")) ? Article->FieldByName("Peremp")->AsDate() : QDate(),
            row.Prix_Achat, argentDe(Article, "Taxe_tva"));
    if (p.selectFirstLot) SelectFirstAvailableLot(m_articles->lot(), lots, lignesDocument());
    const QString refOB = texteDe(Article, "Ref_OB").trimmed();
    Chargement_Article(p.args.Ref_, p.args.Prix_Achat_, p.args.P, p.args.Rayon_, p.args.Num_Facture_Achat_,
                       p.args.Prix_Vente_);
    if (!p.companion || refOB.isEmpty() || refOB.compare(row.Ref, Qt::CaseInsensitive) == 0) return;
    // The companion article, when it is in stock, is added the same way.
    const db::Result ob =
        c1.exec(QStringLiteral("SELECT * FROM Article WHERE Ref = :r AND (Qte > 0 OR :tous)"),
                {{QStringLiteral("r"), refOB}, {QStringLiteral("tous"), FOpMode == omCC || FOpMode == omCP}});
    if (ob.rowCount() == 0) return;
    const TPrixVente prix = PrixDuResultat(ob, 0);
    Chargement_Article(ob.value(0, QStringLiteral("Ref")).toString(),
                       Money::fromVariant(ob.value(0, QStringLiteral("Prix_Achat"))), prix,
                       ob.value(0, QStringLiteral("Rayon")).toString(), -1,
                       CategoryPriceOf(prix, ctx.categorie));
}

std::vector<DocLine> TF_Operation::lignesDocument() const {
    std::vector<DocLine> out;
    if (!Operation_Lig->Active()) return out;
    for (int r = 0; r < Operation_Lig->RecordCount(); ++r) {
        QVariantHash h;
        for (int i = 0; i < Operation_Lig->FieldCount(); ++i)
            h.insert(Operation_Lig->Fields(i)->FieldName(), Operation_Lig->valueAt(r, i));
        out.push_back(DocLine::fromFields(h));
    }
    return out;
}

} // namespace korvel::documents
