#include "printing/U_Facture_Route.h"
#include "data/U_Layouts.h"
#include "data/U_Nombres.h"
#include "platform/core/Abort.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Splash.h"
#include "printing/U_Impression_Sure.h"
#include "printing/U_Imprimer.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <stdexcept>

namespace korvel::printing {

using namespace korvel::report;

namespace {

const QString kImpression = QStringLiteral("Impression");
const Money kCent = Money::fromInt(100);

struct Derniers {
    Money taux, K;
};
Derniers& derniers() {
    static Derniers d;
    return d;
}

Money money(const QVariant& v) {
    return v.isNull() ? Money() : Money::fromVariant(v);
}

// A percentage of an amount, four decimals.
Money pct(Money v, Money k) {
    return (v * k) / kCent;
}

View* memoExigee(Report& R, const QString& name) {
    View* v = R.findView(name);
    if (!v) throw std::runtime_error(QStringLiteral("Objet absent du modèle : %1").arg(name).toStdString());
    return v;
}

void setText(Report& R, const QString& name, const QString& text, bool exigee) {
    View* v = exigee ? memoExigee(R, name) : R.findView(name);
    if (v) v->Text = text;
}

QString texteTaux(Money rate) {
    return rate.toPlainString();
}

// Splashes the loading window for as long as it lives.
struct SplashGuard {
    explicit SplashGuard(const QString& t) { ui::ShowSplash(t); }
    ~SplashGuard() { ui::HideSplash(); }
};

} // namespace

void TFactureContexte::viderListes() {
    for (QStringList* l : {&s1, &s2, &s3, &s4, &s5, &s6, &s7})
        l->clear();
}

TFactureContexte& factureContexte() {
    static TFactureContexte c;
    return c;
}

TFactureDocument ChargerFactureDocument(db::Connection& c, const QString& f_c, const QString& op, int num,
                                        const QString& ordre) {
    // The order is one of the dialog's fixed clauses, never free text.
    QString clause = TF_Imprimer::Ordres().first().second;
    for (const auto& o : TF_Imprimer::Ordres())
        if (o.second.compare(ordre, Qt::CaseInsensitive) == 0) clause = o.second;
    const db::Params key = {
        {QStringLiteral("f"), f_c}, {QStringLiteral("o"), op}, {QStringLiteral("n"), num}};
    const db::Result h =
        c.exec(QStringLiteral(
                   "SELECT o.F_C, o.Op, o.Num, o.Date_Op, o.Num_Fact, o.Mode_Reglement, o.Remise, fc.Nom "
                   "FROM Operation o LEFT JOIN Fournisseur_Client fc ON fc.F_C = o.F_C AND fc.Code = o.Code "
                   "WHERE o.F_C = :f AND o.Op = :o AND o.Num = :n"),
               key);
    TFactureDocument d;
    if (h.rowCount() == 0) return d;
    d.F_C = h.value(0, 0).toString();
    d.Op = h.value(0, 1).toString();
    d.Num = h.value(0, 2).toInt();
    d.Date_Op = h.value(0, 3).toDateTime().date();
    d.Num_Fact = h.value(0, 4).toString();
    d.Mode_Reglement = h.value(0, 5).toString();
    d.Remise = money(h.value(0, 6));
    d.Nom = h.value(0, 7).toString();
    const db::Result l = c.exec(
        QStringLiteral("SELECT A.Ref, B.Designation, A.Prix_Achat, A.Prix_Vente, A.Qte, A.Total_Achat, "
                       "A.Total_Vente, A.Taxe_tva FROM Operation_Lig A LEFT JOIN Article B ON B.Ref = A.Ref "
                       "WHERE A.F_C = :f AND A.Op = :o AND A.Num = :n ") +
            clause,
        key);
    const bool four = d.fournisseur();
    for (int i = 0; i < l.rowCount(); ++i) {
        TLigneFacture x;
        x.Ref = l.value(i, 0).toString();
        x.Designation = l.value(i, 1).toString();
        x.Prix = money(l.value(i, four ? 2 : 3));
        x.Qte = money(l.value(i, 4));
        x.Total = money(l.value(i, four ? 5 : 6));
        x.Taxe_tva = money(l.value(i, 7));
        d.lignes << x;
    }
    return d;
}

Money QueryOperationVatRate(db::Connection& c, const QString& f_c, const QString& op, int num) {
    const QVariant v = c.scalar(
        QStringLiteral("SELECT coalesce(o.Taux_TVA, (SELECT s.Taxe_Tva FROM F_Societe_Parametres() s)) "
                       "FROM Operation o WHERE o.F_C = :F AND o.Op = :O AND o.Num = :N"),
        {{QStringLiteral("F"), f_c}, {QStringLiteral("O"), op}, {QStringLiteral("N"), num}});
    return money(v);
}

Money QueryLineVatRate(TFactureContexte& ctx, const TLigneFacture& l) {
    if (!ctx.speciale || !ctx.c) return l.Taxe_tva;
    const QString key = l.Ref.toLower();
    auto it = ctx.tauxArticle.constFind(key);
    if (it != ctx.tauxArticle.cend()) return it.value();
    const Money r = money(ctx.c->scalar(QStringLiteral("SELECT Taxe_tva FROM Article WHERE Ref = :r"),
                                        {{QStringLiteral("r"), l.Ref}}));
    ctx.tauxArticle.insert(key, r);
    return r;
}

Money PriceExcludingLineVat(const TFactureContexte& ctx, Money value, Money lineRate) {
    if (ctx.parTaux && ctx.lot.TTC) return (value * kCent) / (lineRate + kCent);
    return value;
}

QString FormatVatRate(const TFactureContexte& ctx, Money rate, Money lineRate) {
    return texteTaux(ctx.parTaux ? lineRate : rate) + QLatin1Char('%');
}

int BlankInvoiceRows(int lines) {
    return std::max(0, 30 - lines);
}

Money Timbre_Facture(Money T, const QString& mode, const QDate& date) {
    return data::Timbre(T, mode, date);
}

QString FormatMontant(Money v, const QString& format) {
    return report::formatFloat(data::AdjustFormatForDecimals(format), v.toDouble());
}

TFactureTotaux CalculerFacture(TFactureContexte& ctx, const TFactureDocument& doc,
                               const QString& modeReglement, const QDate& dateTimbre) {
    ctx.viderListes();
    ctx.fournisseur = doc.fournisseur();
    TFactureTotaux t;
    int n = 0;
    for (const TLigneFacture& l : doc.lignes) {
        const Money rate = QueryLineVatRate(ctx, l);
        const Money prix = pct(PriceExcludingLineVat(ctx, l.Prix, rate), ctx.K);
        const Money montant = pct(PriceExcludingLineVat(ctx, l.Total, rate), ctx.K);
        ctx.s1 << QString::number(++n);
        ctx.s2 << l.Ref;
        ctx.s3 << l.Designation;
        ctx.s7 << FormatVatRate(ctx, ctx.taux, rate);
        ctx.s4 << FormatMontant(prix, kFormatLigne);
        ctx.s5 << l.Qte.toPlainString();
        ctx.s6 << FormatMontant(montant, kFormatLigne);
        t.HT += montant;
    }
    t.Remise = pct(doc.Remise, ctx.K);
    if (ctx.parTaux) {
        t.TVA = pct(ctx.lot.TVA, ctx.K);
        t.Remise = t.HT - pct(ctx.lot.HT, ctx.K);
        t.T9 = pct(ctx.lot.T9, ctx.K);
        t.T19 = pct(ctx.lot.T19, ctx.K);
        t.TVA_nom = ctx.lot.Taux;
    } else {
        t.TVA = ((t.HT - t.Remise) * ctx.taux) / kCent;
        t.TVA_nom = QStringLiteral("TVA ") + texteTaux(ctx.taux) + QLatin1Char('%');
    }
    t.T = t.HT - t.Remise + t.TVA;
    t.Timbre = Timbre_Facture(t.T, modeReglement, dateTimbre);
    t.Total = t.T + t.Timbre;
    return t;
}

void CompleterListes(TFactureContexte& ctx, int lignes) {
    if (lignes > 25) return;
    for (QStringList* l : {&ctx.s1, &ctx.s2, &ctx.s3, &ctx.s4, &ctx.s5, &ctx.s6, &ctx.s7})
        while (l->size() < 26)
            *l << QStringLiteral(" ");
}

bool RGetValue(const Report& r, const QString& name, QVariant& value) {
    TFactureContexte& ctx = factureContexte();
    static const QStringList parLigne = {QStringLiteral("num"),        QStringLiteral("Ref"),
                                         QStringLiteral("Desination"), QStringLiteral("Prix_Vente"),
                                         QStringLiteral("QTE"),        QStringLiteral("Montant"),
                                         QStringLiteral("Taxe_Tva")};
    for (int i = 0; i < parLigne.size(); ++i) {
        if (name.compare(parLigne[i], Qt::CaseInsensitive) != 0) continue;
        const QStringList* lists[] = {&ctx.s1, &ctx.s2, &ctx.s3, &ctx.s4, &ctx.s5, &ctx.s6, &ctx.s7};
        const ReportDataset* ds = r.findDataset(QStringLiteral("StringDS"));
        const int rec = ds ? ds->recNo() : 0;
        if (rec < 0 || rec >= lists[i]->size()) return false;
        value = lists[i]->at(rec);
        return true;
    }
    const bool lPrix = name.compare(QLatin1String("L_Prix"), Qt::CaseInsensitive) == 0;
    const bool lMontant = name.compare(QLatin1String("L_Montant"), Qt::CaseInsensitive) == 0;
    const ReportDataset* lignes = r.findDataset(QStringLiteral("B_Operation_Lig"));
    auto lineRate = [&]() -> Money {
        if (!lignes || !lignes->isOpen() || lignes->eof()) return ctx.taux;
        TLigneFacture l;
        l.Ref = lignes->value(lignes->resolveField(QStringLiteral("Ref"))).toString();
        l.Taxe_tva = money(lignes->value(lignes->resolveField(QStringLiteral("Taxe_tva"))));
        return QueryLineVatRate(ctx, l);
    };
    if (name.compare(QLatin1String("L_TVA"), Qt::CaseInsensitive) == 0) {
        value = FormatVatRate(ctx, ctx.taux, ctx.parTaux ? lineRate() : ctx.taux);
        return true;
    }
    if (lPrix || lMontant) {
        if (!lignes || !lignes->isOpen() || lignes->eof()) return false;
        QString field =
            lPrix ? (ctx.fournisseur ? QStringLiteral("Prix_Achat") : QStringLiteral("Prix_Vente"))
                  : (ctx.fournisseur ? QStringLiteral("Total_Achat") : QStringLiteral("Total_Vente"));
        const Money v = money(lignes->value(lignes->resolveField(field)));
        value = FormatMontant(pct(PriceExcludingLineVat(ctx, v, lineRate()), ctx.K), kFormatLigne);
        return true;
    }
    return false;
}

// ---- Template repairs ------------------------------------------------------------------

bool AddVatColumnToTemplate(Report& r) {
    for (View* v : r.allViews())
        if (v->kind == ViewKind::Memo &&
            (v->Text.contains(QLatin1String("[Taxe_Tva]"), Qt::CaseInsensitive) ||
             v->Text.contains(QLatin1String("[L_TVA]"), Qt::CaseInsensitive)))
            return false;
    const ObjectRef des = r.findObject(QStringLiteral("Desination"));
    View* qte = r.findView(QStringLiteral("Qte"));
    View* prix = r.findView(QStringLiteral("Prix_Vente"));
    View* mt = r.findView(QStringLiteral("Montant"));
    if (!des.view || !qte || !prix || !mt) return false;
    if (des.view->Width <= 97.8) return false;
    constexpr double d = 37.8;
    const double desLeft = des.view->Left;
    const double qteLeft = qte->Left, prixRight = prix->right();
    des.view->Width -= d;
    qte->Left -= d;
    prix->Left -= d;
    // The new column, between the moved price and the amount.
    const ObjectRef qteRef = r.findObject(QStringLiteral("Qte"));
    View* tva =
        r.createView(qteRef.band, ViewKind::Memo,
                     r.nameTaken(QStringLiteral("Taxe_Tva")) ? r.uniqueName(QStringLiteral("Taxe_Tva"))
                                                             : QStringLiteral("Taxe_Tva"));
    tva->Left = prix->right() + 2;
    tva->Width = std::max(1.0, mt->Left - 2 - tva->Left);
    tva->Top = qte->Top;
    tva->Height = qte->Height;
    tva->stretch = qte->stretch;
    tva->font = qte->font;
    tva->frame = qte->frame;
    tva->hAlign = HAlign::Center;
    tva->Text = QStringLiteral("[Taxe_Tva]");

    Band* header = nullptr;
    for (Band* b : r.allBands())
        if (b->kind == BandKind::ColumnHeader) header = b;
    if (!header) return true;
    View* desShape = nullptr;
    View* moved = nullptr;
    for (const auto& up : header->views()) {
        View* v = up.get();
        if (!desShape && v->kind == ViewKind::Shape && std::abs(v->Left - desLeft) <= 3) desShape = v;
    }
    for (const auto& up : header->views()) {
        View* v = up.get();
        if (v == desShape) continue;
        if (v->Left >= qteLeft - 8 && v->Left < prixRight) {
            v->Left -= d;
            if (!moved && v->kind == ViewKind::Memo) moved = v;
        }
    }
    if (desShape) {
        desShape->Width -= d;
        auto copy = desShape->clone();
        copy->Name = r.uniqueName(QStringLiteral("Shape"));
        copy->Left = tva->Left;
        copy->Width = tva->Width;
        header->addView(std::move(copy));
        View* label = r.createView(header, ViewKind::Memo, r.uniqueName(QStringLiteral("Memo")));
        label->Left = tva->Left;
        label->Width = tva->Width;
        label->Top = moved ? moved->Top : 2;
        label->Height = moved ? moved->Height : 15;
        if (moved) label->font = moved->font;
        label->hAlign = HAlign::Center;
        label->Text = QStringLiteral("Tva");
    }
    return true;
}

bool StoredRouteTemplateHasVatColumn(db::Connection& c) {
    // The stored text itself is searched, so that a user's template that has the
    // column is kept.
    const int sans = c.scalar(QStringLiteral("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = 'Impression' "
                                             "AND Name_Grid = :n AND strpos(Configuration, '[L_TVA]') = 0 "
                                             "AND strpos(lower(Configuration), '[taxe_tva]') = 0"),
                              {{QStringLiteral("n"), kModeleFactureRoute}})
                         .toInt();
    return sans == 0;
}

void ReconstruireModele(db::Connection& c, const QString& name, const QString& builtinXml) {
    const QString backup = name + kSuffixAncien;
    const db::Params p = {{QStringLiteral("n"), name}, {QStringLiteral("b"), backup}};
    db::Transaction t(c);
    // The current text is set aside before it is replaced, over an older copy.
    c.exec(
        QStringLiteral("DELETE FROM Sauvgarde_Grid WHERE Forme = 'Impression' AND Name_Grid = :b AND EXISTS "
                       "(SELECT 1 FROM Sauvgarde_Grid WHERE Forme = 'Impression' AND Name_Grid = :n)"),
        p);
    c.exec(QStringLiteral(
               "UPDATE Sauvgarde_Grid SET Name_Grid = :b WHERE Forme = 'Impression' AND Name_Grid = :n"),
           p);
    data::Imprission_Save(c, name, builtinXml);
    t.commit();
}

bool EnsureRouteTemplateHasVatColumn(db::Connection& c) {
    if (StoredRouteTemplateHasVatColumn(c)) return false;
    const Report* builtin = FindReportTemplate(kModeleFactureRoute);
    if (!builtin) return false;
    const QString xml = builtin->toXml();
    // Replacing by a built-in template without the column would repeat on every print.
    if (!xml.contains(QLatin1String("[L_TVA]")) &&
        !xml.contains(QLatin1String("[Taxe_Tva]"), Qt::CaseInsensitive))
        return false;
    ReconstruireModele(c, kModeleFactureRoute, xml);
    return true;
}

// ---- The print procedures -------------------------------------------------------------

namespace {

enum class Genre { Route, Simple };

void chargerModele(TImpressionFacture& p) {
    EnsureRouteTemplateHasVatColumn(*p.c);
    if (p.charger) {
        p.charger(kModeleFactureRoute);
    } else {
        QString err;
        if (!LoadReportTemplate(*p.store, kModeleFactureRoute, *p.R, &err))
            throw std::runtime_error(err.toStdString());
    }
    AddVatColumnToTemplate(*p.R);
}

void limiterStringDS(Report& R, int lignes) {
    ReportDataset* ds = R.findDataset(QStringLiteral("StringDS"));
    auto* user = qobject_cast<UserDataset*>(ds);
    if (!user) {
        if (ds) R.removeDataset(ds);
        user = new UserDataset(QStringLiteral("StringDS"), 0, &R);
        R.addDataset(user);
    }
    user->setRangeEndCount(BlankInvoiceRows(lignes));
}

void uneFois(TImpressionFacture& p, Genre genre, bool direct) {
    if (!p.c || (!p.store && !p.charger) || !p.R || !p.document)
        throw std::logic_error("impression de facture sans module");
    TFactureContexte& ctx = factureContexte();
    const TFactureDocument doc = p.document();
    const bool route = genre == Genre::Route;
    if (route && !p.dialog) throw std::logic_error("impression de facture sans dialogue");
    ctx.c = p.c;
    ctx.K = kCent;
    ctx.taux = QueryOperationVatRate(*p.c, doc.F_C, doc.Op, doc.Num);
    if (route) {
        const QVariant k =
            p.c->scalar(QStringLiteral("SELECT Reduction_Fact_Route FROM F_Societe_Parametres()"));
        ctx.K = k.isNull() ? kCent : money(k);
        const db::Result fr = p.c->exec(
            QStringLiteral("SELECT Taxe_Tva, Reduction_Fact_Route FROM Facture_Route "
                           "WHERE F_C = :f AND Op = :o AND Num = :n LIMIT 1"),
            {{QStringLiteral("f"), doc.F_C}, {QStringLiteral("o"), doc.Op}, {QStringLiteral("n"), doc.Num}});
        if (fr.rowCount() > 0) {
            if (!fr.value(0, 0).isNull()) ctx.taux = money(fr.value(0, 0));
            if (!doc.fournisseur() && !fr.value(0, 1).isNull()) ctx.K = money(fr.value(0, 1));
        }
    }

    chargerModele(p);
    Report& R = *p.R;

    const QString numero = route ? p.dialog->Num_Facture->text().trimmed() : doc.Num_Fact.trimmed();
    const QString mode = route ? p.dialog->mode_reglement1->currentText() : doc.Mode_Reglement;
    const bool proforma = doc.Op.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
    if (route) {
        QString titre =
            (proforma ? QStringLiteral("PROFORMA N°: ") : QStringLiteral("FACTURE  N°: ")) + numero;
        if (doc.fournisseur()) titre = QStringLiteral("FACTURE  N°: ") + doc.Num_Fact;
        setText(R, QStringLiteral("Num_Facture"), titre, true);
        setText(R, QStringLiteral("Date_Facture"), p.dialog->Date_Facture->text(), true);
        if (proforma) memoExigee(R, QStringLiteral("B__Etat_Fichier_LigMode_reg"))->Visible = false;
    } else {
        setText(R, QStringLiteral("Num_Facture"), QStringLiteral("FACTURE  N°: ") + doc.Num_Fact, true);
        setText(R, QStringLiteral("Date_Facture"), doc.Date_Op.toString(QStringLiteral("dd/MM/yyyy")), true);
    }
    setText(R, QStringLiteral("B__Etat_Fichier_LigMode_reg"), QStringLiteral(" Mode Règlement : ") + mode,
            true);
    setText(R, QStringLiteral("B_OperationNum_Fact"), numero, true);

    ctx.parTaux =
        data::Lot_Facture(*p.c, doc.F_C, doc.Op, doc.Num, doc.Remise, ctx.lot, ctx.speciale && route);
    // The stamp follows the rule of the document's own date.
    const TFactureTotaux t = CalculerFacture(ctx, doc, mode, doc.Date_Op);
    derniers() = {ctx.taux, ctx.K};

    setText(R, QStringLiteral("HT"), FormatMontant(t.HT, kFormatTotal), true);
    setText(R, QStringLiteral("Remise"), FormatMontant(t.Remise, kFormatTotal), false);
    setText(R, QStringLiteral("TVA_nom"), t.TVA_nom, false);
    if (ctx.parTaux) {
        setText(R, QStringLiteral("TVA_9"), FormatMontant(t.T9, kFormatTotal), false);
        setText(R, QStringLiteral("TVA_19"), FormatMontant(t.T19, kFormatTotal), false);
    }
    setText(R, QStringLiteral("TVA_xx"), FormatMontant(t.TVA, kFormatTotal), false);
    setText(R, QStringLiteral("Timbre"), FormatMontant(t.Timbre, kFormatTotal), true);
    setText(R, QStringLiteral("TTC"), FormatMontant(t.Total, kFormatTotal), true);
    setText(R, QStringLiteral("Somme"), data::AmountToFrenchWords(t.Total, QStringLiteral(" Dinars")), true);

    CompleterListes(ctx, int(doc.lignes.size()));
    limiterStringDS(R, int(doc.lignes.size()));
    R.onGetValue = [&R](const QString& name, QVariant& v) { return RGetValue(R, name, v); };

    const QString nom = doc.Nom.trimmed();
    if (p.demanderPdf)
        p.demanderPdf((route ? QStringLiteral("Facture_Route_") : QStringLiteral("Facture_R_")) + numero +
                      QLatin1Char('_') + nom);
    if (p.numerotation) p.numerotation(route ? p.dialog->dateFacture() : doc.Date_Op, mode);
    const bool d = route ? p.dialog->Imprimer_Direct->isChecked() : direct;
    if (p.imprimer) p.imprimer(R, d, QStringLiteral("Normal_1"));
}

void avecReprise(TImpressionFacture& p, Genre genre, bool direct) {
    try {
        uneFois(p, genre, direct);
        return;
    } catch (const EAbort&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        const Report* builtin = FindReportTemplate(kModeleFactureRoute);
        if (!builtin || !p.c) throw;
        {
            SplashGuard splash(kMsgReconstruction);
            ReconstruireModele(*p.c, kModeleFactureRoute, builtin->toXml());
        }
        if (!data::Layout_Exists(*p.c, kModeleFactureRoute)) throw;
    }
    uneFois(p, genre, direct);
}

} // namespace

void Imprimer_fact_route_proc(TImpressionFacture& p) {
    avecReprise(p, Genre::Route, false);
}

void Imprimer_facture_speciale_proc(TImpressionFacture& p) {
    TFactureContexte& ctx = factureContexte();
    ctx.speciale = true;
    ctx.tauxArticle.clear();
    struct Fin {
        TFactureContexte& c;
        ~Fin() {
            c.speciale = false;
            c.tauxArticle.clear();
        }
    } fin{ctx};
    Imprimer_fact_route_proc(p);
}

void Imprimer_facture_proc(TImpressionFacture& p, bool Direct) {
    factureContexte().speciale = false;
    const bool d = Direct || (p.dialog && p.dialog->Imprimer_Direct->isChecked());
    avecReprise(p, Genre::Simple, d);
}

Money Dernier_Taux_TVA_Facture() {
    return derniers().taux;
}

Money Derniere_Reduction_Fact_Route() {
    return derniers().K;
}

} // namespace korvel::printing
