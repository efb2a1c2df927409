// The editor's article side and lines: the article search, the article put on the
// document by the line entry plan, and the checked cells of the lines.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/CellRules.h"
#include "documents/CelluleVerifiee.h"
#include "documents/DocumentSession.h"
#include "documents/KindConfig.h"
#include "documents/LineEntry.h"
#include "documents/PanneauArticles.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SearchBinding.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <vector>

namespace korvel::documents {

namespace {

// The cells whose edits the screen checks before anything is written.
class CelluleEditeur : public TCelluleVerifiee {
public:
    CelluleEditeur(ui::Grid* grid, QObject* filtre, std::function<bool(const QString&)> checked,
                   std::function<void(const QString&, const QString&, int)> validate)
        : TCelluleVerifiee(grid, std::move(checked)), m_filtre(filtre), m_validate(std::move(validate)) {}

protected:
    // The screen keeps out the characters a cell of its kind does not take.
    void preparer(QLineEdit* e) const override { e->installEventFilter(m_filtre); }
    // The dataset row of the edited cell, not the dataset's current row: code may have
    // moved that one while the cell was open.
    void remettre(const QString& col, const QString& text, const QModelIndex& i) const override {
        m_validate(col, text, grille()->datasetRowOfShown(i.row()));
    }

private:
    QObject* m_filtre;
    std::function<void(const QString&, const QString&, int)> m_validate;
};

QVariantHash champsEditeur(const db::Dataset& ds) {
    QVariantHash h;
    for (int i = 0; i < ds.FieldCount(); ++i)
        h.insert(ds.Fields(i)->FieldName(), ds.Fields(i)->Value());
    return h;
}

DocLine ligneCouranteEditeur(const db::Dataset& ds) {
    return DocLine::fromFields(champsEditeur(ds));
}

DocLine ligneEditeurA(const db::Dataset& ds, int r) {
    QVariantHash h;
    for (int i = 0; i < ds.FieldCount(); ++i)
        h.insert(ds.Fields(i)->FieldName(), ds.valueAt(r, i));
    return DocLine::fromFields(h);
}

// The same line: its whole key, the origin invoice included.
bool memeLigneEditeur(const DocLine& a, const DocLine& b) {
    return a.Ref == b.Ref && a.Num_Achat_Vente == b.Num_Achat_Vente && a.N_Lot == b.N_Lot &&
           a.Peremp == b.Peremp && a.Taxe_tva == b.Taxe_tva && a.Prix_Achat == b.Prix_Achat;
}

// What a line's rules changed, as the values to give the current row.
QVariantMap changementsEditeur(const db::Dataset& ds, const DocLine& l, bool tout) {
    // Computed by the server or the query: never written.
    static const QStringList calcules = {"Total_Achat",    "Total_Vente", "Qte_Stock",     "Qte_Stock_Lot",
                                         "Qte_Non_Valide", "Qte_Min",     "Qte_Vente_Max", "Qte_Retour",
                                         "Qte_Vente",      "Qte_Achat",   "Prix_Stock",    "Prix_Fixe",
                                         "Designation"};
    QVariantMap out;
    const QVariantHash f = l.toFields();
    for (auto it = f.cbegin(); it != f.cend(); ++it) {
        if (calcules.contains(it.key(), Qt::CaseInsensitive)) continue;
        db::Field* field = ds.FindField(it.key());
        if (!field) continue;
        if (!tout) {
            const QVariant& v = it.value();
            const QVariant old = field->Value();
            const bool same =
                v.isNull() == old.isNull() &&
                (v.isNull() || (field->isNumeric() ? Money::fromVariant(v) == Money::fromVariant(old)
                                                   : v.toString() == old.toString()));
            if (same) continue;
        }
        out.insert(field->FieldName(), it.value());
    }
    return out;
}

// With "Prix Vente Arrivage" a purchase line's sale levels follow the company's margins.
void contexteAchat(CellContext& ctx, const db::Dataset& entete) {
    if (const data::TParametres_Societe par = data::Parametres(); par.Lu()) {
        ctx.prixVenteArivage = par.Prix_Vente_Arivage();
        ctx.prixUtilises = par.Nombre_Prix();
        for (int i = 1; i <= 10; ++i)
            ctx.margesSociete[size_t(i - 1)] = par.Marge_Prix(i);
    }
    if (db::Field* a = entete.FindField(QStringLiteral("Arondi"))) ctx.arondi = a->AsInteger() == 1;
}

} // namespace

void TF_Operation::installerCellules() {
    G1->view()->setItemDelegate(new CelluleEditeur(
        G1, this, [this](const QString& c) { return celluleVerifiee(c); },
        [this](const QString& c, const QString& t, int row) {
            if (row < 0 || row >= Operation_Lig->RecordCount()) return;
            const DocLine editee = ligneEditeurA(*Operation_Lig, row);
            // Checked and written once the editor is gone: a refusal may show a message.
            QTimer::singleShot(0, G1, [this, c, t, editee] { validerCellule(c, t, editee); });
        }));
}

// ---- Article search ----

void TF_Operation::Recherche1PropertiesChange() {
    // In barcode mode the text is a code being scanned: no search until Enter.
    if (Code_Barre1 && FOpMode != omCA && FOpMode != omFA) return;
    saisieRecherche()->schedule();
}

void TF_Operation::StartSearch() {
    saisieRecherche()->cancel();
    if (!rechercheDisponible()) return;
    const bool retour = IsReturnKind(FOpMode);
    qint64 top = 0;
    if (!retour) {
        bool ok = false;
        top = Top_Ligne->text().toLongLong(&ok);
        if (!ok) top = 0;
        if (!m_premiereRecherche && Recherche1->text().trimmed().isEmpty()) top = 50;
    }
    m_premiereRecherche = true;
    // The return kinds list the partner's earlier invoice lines.
    TOperationRecherche* r = recherche();
    if (retour)
        r->setParametre(QStringLiteral("Code"), Operation->Active() && !Operation->IsEmpty()
                                                    ? Operation->FieldByName("Code")->Value()
                                                    : QVariant(0));
    // Only the families the user may see.
    r->setExtraFilter(data::Data1 ? data::Data1->Filter_Article_user : QString());
    r->RunArticleSearch(Recherche1->text(), top, retour || Stock_Null->isChecked());
}

void TF_Operation::Code_BarreClick() {
    Code_Barre1 = Code_Barre->isChecked();
    if (FOpMode == omCF && Code_Barre1) Stock_Null->setChecked(false);
    if (FOpMode != omCP) Recherche1->setFocus();
}

void TF_Operation::SearchByBarcodeEnter() {
    if (IsReturnKind(FOpMode)) return;
    saisieRecherche()->cancel();
    recherche()->SearchByBarcode(Recherche1->text());
}

// ---- Line entry ----

void TF_Operation::G_ArticleDblClick() {
    ajouterDepuis(int(EntrySource::ArticleList));
}

void TF_Operation::Charger() {
    ajouterDepuis(int(EntrySource::Charger));
}

void TF_Operation::Chargement_Article(const QString& Ref_, Money Prix_Achat_, const data::TPrixVente& P,
                                      const QString& Rayon_, int Num_Facture_Achat_, Money Prix_Vente_) {
    if (!Operation->Active() || Operation->IsEmpty() || !Operation_Lig->Active()) return;
    Operation->CheckBrowseMode();
    EntryContext ctx;
    ctx.mode = FOpMode;
    ctx.lotMode = m_modeLots;
    ctx.validated = figures().validated;
    ctx.partnerChosen = !Nom1->currentText().trimmed().isEmpty();
    ctx.articleAvailable = Article->Active() && !Article->IsEmpty();
    ctx.codeBarre = Code_Barre->isChecked();
    ctx.codeBarre1 = Code_Barre1;
    ctx.autoFill = m_autoFill;
    ctx.autoFillStep = m_autoFillStep;
    ctx.articleStock =
        Article->Active() && !Article->IsEmpty() ? Article->FieldByName("Qte")->AsMoney() : Money();
    ctx.categorie = categorie();
    // A lot picked by hand on a purchase is the line's lot, with its own prices.
    if (m_articles->lot().FLotManuel && Article_Lot->Active() && !Article_Lot->IsEmpty())
        ctx.lotGridLot = LotCourant(*Article_Lot, true);
    // A sale takes the lot's own prices when they are held per lot.
    std::optional<QString> methode;
    if (const data::TParametres_Societe par = data::Parametres(); m_modeLots && par.Lu()) {
        ctx.prixVenteParLot = par.PRIX_VENTE_PAR_LOT();
        methode = par.Methode_Prix_Achat();
    }
    LireArticleSurServeur(ctx, *Operation->connection(), methode);
    ArticleArgs a{Ref_, Prix_Achat_, P, Rayon_, Num_Facture_Achat_, Prix_Vente_};
    const EntryPlan plan = documents::Chargement_Article(ctx, m_articles->lot(), a, lignesDocument(),
                                                         DocLine::entete(F_C, Op, Num));
    if (plan.action == EntryAction::Nothing || plan.action == EntryAction::Cancel) return;
    if (plan.action != EntryAction::Append) Operation_Lig->setRecNo(plan.lineIndex + 1);
    if (plan.action == EntryAction::Merge) {
        m_session->ModifierLigne(changementsEditeur(*Operation_Lig, plan.line, false), m_source);
        ligneEcrite();
    } else if (plan.action == EntryAction::Append) {
        QVariantMap v = changementsEditeur(*Operation_Lig, plan.line, true);
        // What the list shows of the article, until the lines are read again.
        if (Article->Active() && !Article->IsEmpty() &&
            Article->FieldByName("Ref")->AsString().compare(Ref_, Qt::CaseInsensitive) == 0)
            for (const char* n : {"Designation", "Marque", "Prix_Fixe", "Qte_Min", "Qte_Vente_Max"})
                if (Operation_Lig->FindField(QString::fromLatin1(n)) &&
                    Article->FindField(QString::fromLatin1(n)))
                    v.insert(QString::fromLatin1(n), Article->FieldByName(QString::fromLatin1(n))->Value());
        if (Operation_Lig->FindField("Qte_Stock") && Article->Active() && !Article->IsEmpty())
            v.insert(QStringLiteral("Qte_Stock"), Article->FieldByName("Qte")->Value());
        m_session->AjouterLigne(v, m_source);
        ligneEcrite();
        const int at = FindLine(lignesDocument(), plan.position);
        if (at >= 0) Operation_Lig->setRecNo(at + 1);
    }
    if (plan.focus == EntryFocus::SearchBox || plan.focus == EntryFocus::SearchTextSelected) {
        Recherche1->setFocus();
        Recherche1->selectAll();
    } else if (plan.focus == EntryFocus::QuantityCell) {
        focusQuantite();
    }
}

void TF_Operation::ligneEcrite() {
    // The header's totals as the server's trigger has them now.
    if (!Operation->isEditing()) m_session->RelireEntete();
    afficherEntete();
    emit lignesChanged();
}

void TF_Operation::focusQuantite() {
    if (Operation_Lig->RecNo() < 1) return;
    EditerCellule(G1, G1->shownRowOfDataset(Operation_Lig->RecNo() - 1), kL + "Qte");
}

bool TF_Operation::celluleVerifiee(const QString& column) const {
    static const QStringList vente = {kL + "Qte", kL + "Prix_Vente", kL + "Remise_Vente"};
    static const QStringList achat = {kL + "Qte",          kL + "Prix_Achat", kL + "Prix_Achat_AV_R",
                                      kL + "Remise_Achat", kL + "Prix_1",     kL + "Prix_2",
                                      kL + "Prix_3",       kL + "Prix_4",     kL + "Rayon"};
    if (IsPurchaseEntryKind(FOpMode)) {
        // The levels after the fourth take typing as it does.
        static const QRegularExpression plus(QStringLiteral("^Operation_Lig1Prix_([5-9]|10)$"));
        return achat.contains(column) || plus.match(column).hasMatch();
    }
    if (IsReturnKind(FOpMode)) return column == kL + "Qte";
    return vente.contains(column);
}

void TF_Operation::validerCellule(const QString& column, const QString& text, const DocLine& editee) {
    if (!Operation_Lig->Active() || Operation_Lig->IsEmpty()) return;
    // The typed value goes to the line whose cell was open, wherever the current row
    // went meanwhile; a line gone meanwhile takes nothing.
    if (!memeLigneEditeur(ligneCouranteEditeur(*Operation_Lig), editee)) {
        int at = -1;
        for (int r = 0; r < Operation_Lig->RecordCount() && at < 0; ++r)
            if (memeLigneEditeur(ligneEditeurA(*Operation_Lig, r), editee)) at = r;
        if (at < 0) return;
        Operation_Lig->setRecNo(at + 1);
    }
    DocLine l = ligneCouranteEditeur(*Operation_Lig);
    // A return is checked against what its origin still holds, counted now.
    if (IsReturnKind(FOpMode) && column == kL + "Qte") m_session->LireQuantitesOrigine(l);
    OptMoney value;
    if (column != kL + "Rayon" && !text.trimmed().isEmpty()) {
        value = Money::tryParse(text.trimmed());
        if (!value) return; // not a number: nothing changes
    }
    CellContext ctx;
    ctx.mode = FOpMode;
    ctx.lotMode = m_modeLots;
    ctx.categoryLevel = data::Num_Prix(categorie());
    ctx.venteSuppQteMax = data::Data1 && data::Data1->Vente_Supp_Qte_Max;
    ctx.qteNonValideD = l.Qte_Non_Valide.value_or(Money());
    if (IsPurchaseEntryKind(FOpMode)) contexteAchat(ctx, *Operation);
    if (FOpMode == omCF && column == kL + "Qte") {
        // Counted now, whatever quick entry left out of the lines.
        const TDocumentSession::EtatArticle etat = m_session->Etat(l.Ref);
        ctx.qteNonValideD = etat.promis;
        ctx.commandeExiste = etat.commande;
    }
    CellOutcome o;
    if (column == kL + "Qte")
        o = ValidateQuantity(l, value, ctx, m_qteValidateCount, m_inQteValidate);
    else if (column == kL + "Prix_Vente")
        o = ValidatePrixVente(l, value, ctx);
    else if (column == kL + "Remise_Vente")
        o = ValidateRemiseVente(l, value, ctx);
    else if (column == kL + "Prix_Achat")
        o = ValidatePrixAchat(l, value, ctx);
    else if (column == kL + "Prix_Achat_AV_R")
        o = ValidatePrixAchatAvR(l, value, ctx);
    else if (column == kL + "Remise_Achat")
        o = ValidateRemiseAchat(l, value, ctx);
    else if (column == kL + "Rayon")
        o = ValidateRayon(l, text);
    else if (column.startsWith(kL + "Prix_"))
        o = ApplyPriceLevelEdit(l, column.mid(kL.size() + 5).toInt(), value, true, ctx);
    else
        return;
    if (o.post && !o.abort) {
        m_session->ModifierLigne(changementsEditeur(*Operation_Lig, o.line, false), TSourceLigne::Saisie);
        ligneEcrite();
    }
    if (!o.message.isEmpty()) ui::ShowMessage(o.message, this);
    switch (o.focus) {
    case CellFocus::QuantityCell:
        focusQuantite();
        break;
    case CellFocus::SearchBox:
        Recherche1->setFocus();
        Recherche1->selectAll();
        break;
    case CellFocus::LinesGrid:
    case CellFocus::MarqueColumn:
    case CellFocus::PriceCell:
        G1->view()->setFocus();
        break;
    case CellFocus::None:
        break;
    }
}

void TF_Operation::Operation_Lig2Prix_AchatPropertiesValidate(const QString& valeur) {
    if (!Operation_Lig->Active() || Operation_Lig->IsEmpty()) return;
    validerCellule(kL + "Prix_Achat", valeur, ligneCouranteEditeur(*Operation_Lig));
}

void TF_Operation::G_Article_LotDblClick() {
    if (!Article_Lot->Active() || Article_Lot->IsEmpty() || !LotGridPickAllowed(FOpMode)) return;
    m_articles->prendreLot(false, [this] {
        if (IsPurchaseEntryKind(FOpMode))
            chargerAchat();
        else
            Charger();
    });
}

void TF_Operation::chargerAchat() {
    Chargement_Article(Article->FieldByName("Ref")->AsString(), Article->FieldByName("Prix_Achat")->AsMoney(),
                       data::Prix_De(*Article, QStringLiteral("Prix_")),
                       Article->FieldByName("Rayon")->AsString(), 0, Money());
}

} // namespace korvel::documents
