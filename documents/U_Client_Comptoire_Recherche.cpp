// The counter's article side: the search (text or scanned codes), the lots and the
// equivalents of the current article, and the article put on the sale.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_SmartSearch.h"
#include "documents/LineEntry.h"
#include "documents/PanneauArticles.h"
#include "documents/U_Client_Comptoire.h"
#include "documents/U_Client_Comptoire_Outils.h"
#include "documents/U_Client_Comptoire_Vente.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/SearchBinding.h"
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <utility>

namespace korvel::documents {

using comptoir::lireModeLots;

namespace {

QString texteArticleComptoir(db::Dataset* ds, const char* field) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    db::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

} // namespace

// ---- Lot mode ----

void TF_Client_Comptoire::Synchroniser_Lots() {
    // The settings row in memory, kept current by the settings window: no round trip per line.
    const bool lots = lireModeLots();
    if (lots == m_modeLots && lots == m_lignesLots) return;
    // A line being typed or a sale being opened keeps the mode it began with.
    if (m_detruit || m_ouverture || Operation_Lig->isEditing() || celluleEnEdition()) return;
    if (lots != m_modeLots) {
        m_modeLots = lots;
        m_articles->lot() = LotState{};
        montrerColonnesLot();
        if (lots)
            ouvrirLotsArticle();
        else
            m_articles->fermerLots();
    }
    // The lines are read again with (or without) their lot's stock once this change of line is over.
    if (m_lignesLots != lots) QTimer::singleShot(0, this, &TF_Client_Comptoire::relireLignesLot);
}

void TF_Client_Comptoire::ouvrirLotsArticle() {
    if (m_modeLots && !m_scan && !Article->isExecuting()) m_articles->ouvrirLots();
}

void TF_Client_Comptoire::relireLignesLot() {
    if (m_detruit || m_ouverture || m_lignesLots == m_modeLots || Operation_Lig->isEditing() ||
        Operation_Lig->isExecuting() || celluleEnEdition())
        return;
    m_lignesLots = m_modeLots;
    const QString sql = Requetes::Requete(omCF, QStringLiteral("Operation_Lig"), m_modeLots).SQL;
    const bool ouvert = Operation_Lig->Active();
    const HeldLine tenue = m_session->LigneTenue();
    Operation_Lig->setSQL(sql);
    if (!ouvert) return;
    Operation_Lig->Open();
    m_session->LocaliserLigne(tenue);
}

// ---- Article search ----

void TF_Client_Comptoire::Recherche1PropertiesChange() {
    // In barcode mode the text is a code being scanned: nothing until Enter.
    if (Code_Barre1 || Code_Barre->isChecked()) return;
    if (recherche()->searching()) recherche()->Abandonner();
    m_articles->saisie()->schedule();
}

void TF_Client_Comptoire::StartSearch() {
    m_articles->saisie()->cancel();
    if (!rechercheDisponible() || Code_Barre->isChecked()) return;
    qint64 top = topLignes();
    if (!m_premiereRecherche && Recherche1->text().trimmed().isEmpty()) top = 50;
    m_premiereRecherche = true;
    m_articles->saisie()->searchStarted();
    // Only the families the user may see; the columns searched as the company chose.
    TOperationRecherche* r = recherche();
    r->setExtraFilter(data::Data1 ? data::Data1->Filter_Article_user : QString());
    r->setExcludedColumns(
        data::TSmartSearch::ColonnesRecherche(Code_Barre->isChecked(), m_refOR.Colonnes_Exclues_Recherche()));
    r->RunArticleSearch(Recherche1->text(), top, Stock_Null->isChecked());
}

qint64 TF_Client_Comptoire::topLignes() const {
    bool ok = false;
    const qint64 top = Top_Ligne->text().toLongLong(&ok);
    return ok ? top : 0;
}

void TF_Client_Comptoire::OpenLinkedArticles() {
    m_articles->minuterieLies()->stop();
    if (Article_OR->isExecuting()) Article_OR->CancelOpen();
    Article_OR->Close();
    if (!data::Data1 || !data::Data1->G2_Ref_OR || !m_refOR.Rech_Ref_OR() || !rechercheDisponible() ||
        !Article->Active() || Article->IsEmpty() || Article->isExecuting())
        return;
    const QString refOR = texteArticleComptoir(Article, "Ref_OR").trimmed();
    if (refOR.isEmpty()) return;
    Article_OR->setSQL(TVenteComptoir::SQLEquivalents(Stock_Null->isChecked()));
    Article_OR->ParamByName(QStringLiteral("Ref_OR")).setValue(refOR);
    Article_OR->OpenAsync();
}

void TF_Client_Comptoire::Top_LigneChange() {
    if (sh < 1) return;
    if (Top_Ligne->text().isEmpty()) {
        Top_Ligne->setText(QStringLiteral("0"));
        Top_Ligne->selectAll();
    }
    // The list again with the new limit once the typing pauses.
    FTopLigneTimer->start();
}

void TF_Client_Comptoire::Code_BarreClick() {
    Code_Barre1 = Code_Barre->isChecked();
    Recherche1->setFocus();
}

void TF_Client_Comptoire::SearchByBarcode(const QString& text) {
    const QString cb = text.trimmed();
    // The box is ready for the next code at once: a scanner types on without waiting.
    Recherche1->blockSignals(true);
    Recherche1->clear();
    Recherche1->blockSignals(false);
    if (cb.isEmpty()) return;
    m_articles->saisie()->cancel();
    // Codes scanned while one is looked up wait their turn: none is lost.
    m_scans.append(cb);
    if (!m_scan) scanSuivant();
}

void TF_Client_Comptoire::codeScanne(const QString& code) {
    // A cell being typed keeps what it had.
    if (QWidget* fw = QApplication::focusWidget(); fw && G1->view()->viewport()->isAncestorOf(fw)) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(fw, &esc);
    }
    if (secPC->currentWidget() != Vente) secPC->setCurrentWidget(Vente);
    Recherche1->setFocus();
    SearchByBarcode(code);
}

void TF_Client_Comptoire::scanSuivant() {
    // A sale still opening takes the codes once it is there.
    if (!m_scans.isEmpty() &&
        (!m_session->EstOuvert() || Operation->isExecuting() || Operation_Lig->isExecuting())) {
        m_scan = false;
        return;
    }
    if (m_scans.isEmpty() || !rechercheDisponible()) {
        m_scan = false;
        if (m_scans.isEmpty()) emit scansTermines();
        return;
    }
    m_scan = true;
    recherche()->SearchByBarcode(m_scans.takeFirst());
}

void TF_Client_Comptoire::Recherche1KeyDown(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Code_Barre->isChecked())
            SearchByBarcode(Recherche1->text());
        else if (Article->Active() && !Article->IsEmpty())
            G_ArticleDblClick();
        break;
    case Qt::Key_Escape:
        Recherche1->clear();
        break;
    case Qt::Key_Down:
        GG->view()->setFocus();
        break;
    case Qt::Key_Up:
        G1->view()->setFocus();
        break;
    default:
        break;
    }
}

// ---- Adding articles ----

void TF_Client_Comptoire::G_ArticleDblClick() {
    if (Article->Active() && !Article->IsEmpty()) ajouterArticle(Article, false);
}

void TF_Client_Comptoire::G_Article_ORDblClick() {
    if (Article_OR->Active() && !Article_OR->IsEmpty() && Article_OR->FieldByName("Qte")->AsMoney() > Money())
        ajouterArticle(Article_OR, false);
}

void TF_Client_Comptoire::G_Article_LotDblClick() {
    if (!Article_Lot->Active() || Article_Lot->IsEmpty() || !Article->Active() || Article->IsEmpty()) return;
    m_articles->prendreLot(true, [this] { ajouterArticle(Article, false); });
}

void TF_Client_Comptoire::choisirLotAuto(const QString& ref) {
    SelectFirstAvailableLot(m_articles->lot(), LotsEnStock(*m_c1, ref), m_session->Lignes());
}

void TF_Client_Comptoire::ajouterArticle(db::Dataset* source, bool scan) {
    if (m_ouverture || !Operation->Active() || Operation->IsEmpty() || !Operation_Lig->Active()) return;
    const QString ref = source->FieldByName(QStringLiteral("Ref"))->AsString();
    LotState& lot = m_articles->lot();
    if (m_modeLots && !lot.FLotManuel) {
        const bool aDesLots =
            m_c1->scalar(TVenteComptoir::SQLADesLots(), {{QStringLiteral("r"), ref}}).toBool();
        if (aDesLots) {
            if (!scan) {
                // The user picks the lot.
                G_Lot->view()->setFocus();
                G_Lot->view()->setCurrentIndex(G_Lot->view()->model()->index(0, 0));
                return;
            }
            choisirLotAuto(ref);
        }
    }
    if (source->FieldByName(QStringLiteral("Qte"))->AsMoney() <= Money()) {
        lot = LotState{};
        return;
    }
    const QString colonne = TVenteComptoir::ColonnePrix(categorie());
    const data::TPrixVente p = data::Prix_De(*source, QStringLiteral("Prix_"));
    const bool avantScan = Code_Barre1;
    if (scan) Code_Barre1 = false;
    // A scanned code counts one piece, "Code Barre" ticked or not.
    const bool avantAjoutScan = std::exchange(m_ajoutScan, scan);
    struct RestaurerAjout {
        bool& b;
        bool v;
        ~RestaurerAjout() { b = v; }
    } restaurerAjout{m_ajoutScan, avantAjoutScan};
    struct Restaurer {
        bool& b;
        bool v;
        ~Restaurer() { b = v; }
    } restaurer{Code_Barre1, avantScan};
    Chargement_Article(ref, source->FieldByName(QStringLiteral("Prix_Achat"))->AsMoney(), p,
                       source->FieldByName(QStringLiteral("Rayon"))->AsString(), -1,
                       source->FieldByName(colonne)->AsMoney());
    // The companion article, when in stock, the same way.
    const QString refOB = texteArticleComptoir(source, "Ref_OB").trimmed();
    if (refOB.isEmpty() || refOB.compare(ref, Qt::CaseInsensitive) == 0) return;
    const db::Result ob = m_c1->exec(Requetes::Ref_OB(omCF), {{QStringLiteral("Ref_OB"), refOB}});
    if (ob.rowCount() == 0) return;
    lot = LotState{};
    Chargement_Article(ob.value(0, QStringLiteral("Ref")).toString(),
                       Money::fromVariant(ob.value(0, QStringLiteral("Prix_Achat"))), PrixDuResultat(ob, 0),
                       ob.value(0, QStringLiteral("Rayon")).toString(), -1,
                       Money::fromVariant(ob.value(0, colonne)));
}

void TF_Client_Comptoire::Chargement_Article(const QString& Ref_, Money Prix_Achat_,
                                             const data::TPrixVente& P, const QString& Rayon_,
                                             int Num_Facture_Achat_, Money Prix_Vente_) {
    if (!Operation->Active() || Operation->IsEmpty() || !Operation_Lig->Active()) return;
    EntryContext ctx;
    ctx.mode = omCF;
    ctx.lotMode = m_modeLots;
    ctx.validated = Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() != 0;
    ctx.partnerChosen = true;
    ctx.articleAvailable = true;
    ctx.codeBarre = Code_Barre->isChecked() || m_ajoutScan;
    ctx.codeBarre1 = Code_Barre1;
    ctx.prixVenteParLot = data::Parametres().PRIX_VENTE_PAR_LOT();
    ctx.categorie = categorie();
    LireArticleSurServeur(ctx, *m_c1,
                          data::Data1 ? std::optional(data::Parametres().Methode_Prix_Achat()) : std::nullopt);
    const ArticleArgs a{Ref_, Prix_Achat_, P, Rayon_, Num_Facture_Achat_, Prix_Vente_};
    const std::vector<DocLine> actuelles = m_session->Lignes();
    const EntryPlan plan = documents::Chargement_Article(
        ctx, m_articles->lot(), a, actuelles, DocLine::entete(F_C, Op, Num), EntryPolicy::comptoir());
    if (plan.action == EntryAction::Nothing || plan.action == EntryAction::Cancel) return;
    const TSourceLigne source = m_scan ? TSourceLigne::Scan : TSourceLigne::Liste;
    if (plan.action != EntryAction::Append) Operation_Lig->setRecNo(plan.lineIndex + 1);
    if (plan.action == EntryAction::Merge) {
        m_session->ModifierLigne(
            comptoir::changements(actuelles[size_t(plan.lineIndex)], plan.line, *Operation_Lig), source);
    } else if (plan.action == EntryAction::Append) {
        QVariantMap v;
        const QVariantHash h = plan.line.toFields();
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            if (Operation_Lig->FindField(it.key()) && !it.value().isNull()) v.insert(it.key(), it.value());
        m_session->AjouterLigne(v, source);
        const int at = FindLine(m_session->Lignes(), plan.position);
        if (at >= 0) Operation_Lig->setRecNo(at + 1);
    }
    // The totals as the server's trigger computed them, and the stock of the line.
    m_session->RelireEntete();
    m_session->RelireLignes();
    emit venteChangee();
    if (m_scan || Code_Barre1 || plan.focus == EntryFocus::SearchBox ||
        plan.focus == EntryFocus::SearchTextSelected)
        Recherche1->setFocus();
    else if (plan.focus == EntryFocus::QuantityCell)
        focusQte();
}

} // namespace korvel::documents
