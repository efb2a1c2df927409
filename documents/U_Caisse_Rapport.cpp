#include "documents/U_Caisse_Rapport.h"
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Grid.h"

#include <QWidget>

namespace korvel::documents {

namespace {

const QString kCaisse = QStringLiteral("Caisse");
const QString kMemoAuto = QStringLiteral("M_Caisse_Auto");

bool aLesCles(const db::Dataset* q) {
    return q->FindField(QStringLiteral("F_C")) && q->FindField(QStringLiteral("Op")) &&
           q->FindField(QStringLiteral("Num"));
}

void ajouterColonne(ui::Grid* g) {
    if (g->columnOfField(kCaisse)) return;
    int apres = -1;
    for (ui::GridColumn* c : g->columns())
        if (c->fieldName().compare(QLatin1String("Versement"), Qt::CaseInsensitive) == 0 ||
            c->fieldName().compare(QLatin1String("Versement1"), Qt::CaseInsensitive) == 0)
            apres = std::max(apres, g->columnIndex(c));
    QString nom = QStringLiteral("G_Caisse");
    for (int i = 2; g->column(nom); ++i)
        nom = QStringLiteral("G_Caisse%1").arg(i);
    ui::GridColumn* c = g->addColumn(nom, kCaisse, kCaisse);
    c->setWidth(120);
    c->setAlignment(Qt::AlignCenter);
    c->setHeaderAlignment(Qt::AlignCenter);
    c->setReadOnly(true);
    if (apres >= 0) g->setColumnIndex(c, apres + 1);
}

// The dataset named in front of ."VERSEMENT"] in a memo's text ("[B_Operation.", "<B_CF.",
// "[SUM(<B_CF.").
QString nomDataset(const QString& texte) {
    const int at = texte.toUpper().indexOf(QLatin1String(".\"VERSEMENT\"]"));
    if (at < 0) return {};
    const int debut = texte.lastIndexOf(QLatin1Char('['), at);
    if (debut < 0) return {};
    QString nom = texte.mid(debut + 1, at - debut - 1);
    nom.remove(QLatin1Char('<'));
    nom.remove(QStringLiteral("SUM("), Qt::CaseInsensitive);
    return nom.trimmed();
}

report::DbReportDataset* datasetOuvert(const report::Report& R, const QString& nom) {
    report::DbReportDataset* trouve = nullptr;
    for (report::ReportDataset* d : R.datasets())
        if (d && d->userName().compare(nom, Qt::CaseInsensitive) == 0)
            trouve = qobject_cast<report::DbReportDataset*>(d);
    if (!trouve || !trouve->dataset() || !trouve->dataset()->Active()) return nullptr;
    return trouve;
}

bool estBandeDeDonnees(const report::Band& b) {
    return b.kind == report::BandKind::MasterData || b.kind == report::BandKind::DetailData;
}

} // namespace

QString SqlAvecCaisse(const QString& sql) {
    return QStringLiteral("SELECT q_caisse.*, F_Caisse(q_caisse.F_C::text, q_caisse.Op::text, q_caisse.Num) "
                          "AS Caisse FROM (\n") +
           sql + QStringLiteral("\n) q_caisse");
}

void AddCashAccountColumn(QWidget* form, db::Dataset* query) {
    if (!query || query->FieldCount() == 0) return;
    if (!query->FindField(kCaisse)) {
        if (!aLesCles(query)) return;
        const bool ouvert = query->Active();
        query->Close();
        query->setSQL(SqlAvecCaisse(query->SQL()));
        if (ouvert) query->Open();
    }
    if (!form) return;
    for (ui::Grid* g : form->findChildren<ui::Grid*>())
        if (g->dataset() == query) ajouterColonne(g);
}

QString PhraseCaisse(const QString& fc, const QString& op, const QString& compte) {
    if (compte.isEmpty()) return {};
    const bool client = fc.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    const bool retour = op.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
    // Money goes out on a client return and on every supplier document but a return.
    const bool sortie = client == retour;
    return (sortie ? QStringLiteral("Versement payé depuis le compte : ")
                   : QStringLiteral("Versement reçu dans le compte : ")) +
           compte;
}

QString CompteDuVersement(db::Connection& c, const QString& fc, const QString& op, int num) {
    return c
        .scalar(QStringLiteral("SELECT CASE WHEN coalesce(Versement, 0) = 0 THEN '' "
                               "ELSE coalesce(Compte1::text, 'CAISSE') END FROM Operation "
                               "WHERE F_C = :F AND Op = :O AND Num = :N"),
                {{"F", fc}, {"O", op}, {"N", num}})
        .toString();
}

void Ajouter_Caisse_Au_Rapport(report::Report* R) {
    if (!R || !data::Data1) return;
    // The memos are collected first: the memo this adds must not be visited.
    struct Cible {
        report::Page* page;
        report::Band* band;
        report::View* view;
    };
    QList<Cible> cibles;
    for (const auto& p : R->pages())
        for (const auto& b : p->bands())
            for (const auto& v : b->views())
                if (v->kind == report::ViewKind::Memo &&
                    v->Text.toUpper().contains(QLatin1String(".\"VERSEMENT\"]")))
                    cibles << Cible{p.get(), b.get(), v.get()};
    for (const Cible& c : cibles) {
        const QString nom = nomDataset(c.view->Text);
        if (nom.isEmpty()) continue;
        report::DbReportDataset* ds = datasetOuvert(*R, nom);
        if (!ds) continue;
        if (estBandeDeDonnees(*c.band)) {
            if (!ds->hasUnderlyingField(kCaisse) || c.view->Text.toUpper().contains(QLatin1String("CAISSE")))
                continue;
            if (!ds->aliases().isEmpty() && !ds->aliases().contains(kCaisse.toLower()))
                ds->setAlias(kCaisse, kCaisse);
            c.band->Height += 13;
            for (const auto& v : c.band->views())
                if (v->kind == report::ViewKind::Memo) v->Height += 13;
            c.view->Text = c.view->Text.trimmed() + QLatin1Char('\n') + QLatin1Char('[') + nom +
                           QStringLiteral(".\"Caisse\"]");
            continue;
        }
        if (!ds->hasUnderlyingField(QStringLiteral("F_C")) || !ds->hasUnderlyingField(QStringLiteral("Op")) ||
            !ds->hasUnderlyingField(QStringLiteral("Num")) || !data::Data1->C1.isOpen())
            continue;
        const QString fc = ds->value(ds->resolveField(QStringLiteral("F_C"))).toString();
        const QString op = ds->value(ds->resolveField(QStringLiteral("Op"))).toString();
        const int num = ds->value(ds->resolveField(QStringLiteral("Num"))).toInt();
        const QString phrase = PhraseCaisse(fc, op, CompteDuVersement(data::Data1->C1, fc, op, num));
        report::View* memo = R->findView(kMemoAuto);
        if (!memo) {
            if (phrase.isEmpty()) continue;
            const double haut = c.band->Height;
            c.band->Height += 20;
            auto v = std::make_unique<report::View>(report::ViewKind::Memo, kMemoAuto);
            v->Left = 0;
            v->Top = haut + 1;
            v->Width = c.page->bandWidth();
            v->Height = 18;
            v->font.name = QStringLiteral("Arial");
            v->font.setHeight(-13);
            v->font.bold = true;
            v->hAlign = report::HAlign::Center;
            memo = c.band->addView(std::move(v));
        }
        memo->Text = phrase;
    }
}

} // namespace korvel::documents
