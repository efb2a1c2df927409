// The counter's lines: the quantity and price cells checked before they are written,
// the validation with its refusals and the next sale, and the loyalty card.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Fidelite_Lien.h"
#include "documents/CellRules.h"
#include "documents/CelluleVerifiee.h"
#include "documents/PanneauArticles.h"
#include "documents/U_Client_Comptoire.h"
#include "documents/U_Client_Comptoire_Outils.h"
#include "documents/U_Client_Comptoire_Vente.h"
#include "documents/U_Notification_Non_Valide_CF.h"
#include "documents/ValidationDialogueEcran.h"
#include "documents/ValidationDocument.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <utility>

namespace korvel::documents {

using comptoir::creerVente;
using comptoir::utilisateur;

namespace {

const QString kLigneComptoir = QStringLiteral("Operation_Lig1");

// The quantity and price cells are checked by the screen before anything is written.
class CelluleComptoir : public TCelluleVerifiee {
public:
    // `validate` takes the column, the text typed and the line the cashier moves to
    // with an arrow key from the price cell (+1, -1; 0 otherwise).
    CelluleComptoir(ui::Grid* grid, std::function<void(const QString&, const QString&, int)> validate)
        : TCelluleVerifiee(grid,
                           [](const QString& c) {
                               return c == kLigneComptoir + QStringLiteral("Qte") ||
                                      c == kLigneComptoir + QStringLiteral("Prix_Vente");
                           }),
          m_validate(std::move(validate)) {}

protected:
    void preparer(QLineEdit* e) const override { ui::setNumberInput(e); }
    void remettre(const QString& col, const QString& text, const QModelIndex&) const override {
        const int sens = std::exchange(m_sens, 0);
        // Checked once the editor is gone: a refusal may show a message.
        QTimer::singleShot(0, grille(), [v = m_validate, col, text, sens] { v(col, text, sens); });
    }
    // Up and Down leave the price cell for the next or the previous line's.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* editor = qobject_cast<QLineEdit*>(o);
        if (editor && e->type() == QEvent::KeyPress &&
            editor->objectName() == kLigneComptoir + QStringLiteral("Prix_Vente_Editeur")) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && k->modifiers() == Qt::NoModifier) {
                m_sens = k->key() == Qt::Key_Down ? 1 : -1;
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return TCelluleVerifiee::eventFilter(o, e);
    }

private:
    std::function<void(const QString&, const QString&, int)> m_validate;
    mutable int m_sens = 0;
};

void focusComptoir(QWidget* w) {
    if (w && w->isEnabled() && w->isVisible()) w->setFocus();
}

} // namespace

// What the validation asks of the counter: it posts, tells and focuses here.
class TDialogueComptoir : public TValidationDialogueEcran {
public:
    explicit TDialogueComptoir(TF_Client_Comptoire* f) : TValidationDialogueEcran(f), m_f(f) {}
    void PosterEditions() override {
        m_f->session()->PosterLigne(TSourceLigne::Saisie);
        if (m_f->Operation->isEditing()) m_f->Operation->Post();
    }
    void Focaliser(VFocus focus, const QString& ref) override {
        if (focus == VFocus::Lignes) {
            if (!ref.isEmpty()) m_f->Operation_Lig->Locate(QStringLiteral("Ref"), {ref});
            focusComptoir(m_f->G1->view());
        } else if (focus == VFocus::Recherche) {
            focusComptoir(m_f->Recherche1);
        }
    }
    bool Observation(QString&) override { return false; }
    void LignesNonValidees(const QString& F_C, const QString& Op, int Num) override {
        TF_Notification_Non_Valide_CF w(*m_f->Operation->connection(), m_f);
        ui::FinishForm(&w);
        w.Ouvrir(F_C, Op, Num);
        w.exec();
    }
    // The counter asked its loyalty check before (it pays the card holder in full).
    bool FideliteAccordee(int) override { return true; }
    void Apres(bool, VFocus) override {}

private:
    TF_Client_Comptoire* m_f;
};

void TF_Client_Comptoire::installerCellules() {
    G1->view()->setItemDelegate(new CelluleComptoir(
        G1, [this](const QString& c, const QString& t, int sens) { validerCellule(c, t, sens); }));
}

void TF_Client_Comptoire::focusQte() {
    if (Operation_Lig->RecNo() < 1) return;
    EditerCellule(G1, G1->shownRowOfDataset(Operation_Lig->RecNo() - 1), kLigneComptoir + "Qte");
}

// The price cell of shown row `row`, in edit mode.
void TF_Client_Comptoire::focusPrix(int row) {
    EditerCellule(G1, row, kLigneComptoir + "Prix_Vente");
}

// ---- Line cells ----

bool TF_Client_Comptoire::celluleEnEdition() const {
    return CelluleEnEdition(G1);
}

void TF_Client_Comptoire::Operation_Lig1QtePropertiesValidate(const QString& text) {
    validerCellule(kLigneComptoir + "Qte", text, 0);
}

void TF_Client_Comptoire::Operation_Lig1Prix_VentePropertiesValidate(const QString& text) {
    validerCellule(kLigneComptoir + "Prix_Vente", text, 0);
}

void TF_Client_Comptoire::validerCellule(const QString& column, const QString& text, int sens) {
    if (m_ouverture || !Operation_Lig->Active() || Operation_Lig->IsEmpty()) return;
    const DocLine l = TDocumentSession::LigneDe(*Operation_Lig);
    if (!CanEditLine(l)) return;
    const bool qte = column == kLigneComptoir + "Qte";
    OptMoney value;
    if (const auto refus = TVenteComptoir::Nombre_Refuse(qte, text, qte ? l.prixVente() : l.qte(), value))
        return refuserCellule(qte, *refus);
    CellContext ctx;
    ctx.mode = omCF;
    ctx.lotMode = m_modeLots;
    ctx.selfTest = os::IsSelfTestRun();
    ctx.categoryLevel = data::Num_Prix(categorie());
    ctx.venteSuppQteMax = data::Data1 && data::Data1->Vente_Supp_Qte_Max;
    const QString ref = l.Ref;
    TVerificationLignes* verification = m_verification.get();
    ctx.breakPrice = [verification, ref](Money q) { return verification->prixPalier(ref, q); };
    if (qte) {
        // Always counted, whatever quick entry left out of the lines.
        const TDocumentSession::EtatArticle etat = m_session->Etat(ref);
        ctx.qteNonValideD = etat.promis;
        ctx.commandeExiste = etat.commande;
    }
    const CellOutcome o = qte ? ValidateQuantity(l, value, ctx, m_qteValidateCount, m_inQteValidate)
                              : ValidatePrixVente(l, value, ctx);
    if (o.post && !o.abort) {
        if (!modifierLigneSaisie(comptoir::changements(l, o.line, *Operation_Lig), qte, text)) return;
        m_session->RelireEntete();
        m_session->RelireLignes();
        emit venteChangee();
    }
    if (o.deferredRefusal) {
        FRetourQte = true;
        FMsgQte = o.message;
        FPostRefreshTimer->start();
        return;
    }
    // The stock falls to its minimum and no supplier order holds the article: an order is offered.
    // Offered once the sale is validated: in the middle of a sale it would take the scanner's keys.
    if (o.proposeReorder && !o.abort && !m_commandes.contains(ref)) m_commandes << ref;
    if (!o.message.isEmpty() && !ctx.selfTest) ui::ShowMessage(o.message, this);
    switch (o.focus) {
    case CellFocus::QuantityCell:
        focusQte();
        break;
    case CellFocus::SearchBox: {
        // A price left with an arrow key goes on to the next line's price, but past the ends.
        const int vers = G1->currentRow() + sens;
        if (sens != 0 && vers >= 0 && vers < G1->view()->model()->rowCount()) {
            QTimer::singleShot(0, G1, [this, vers] { focusPrix(vers); });
            break;
        }
        Recherche1->setFocus();
        Recherche1->selectAll();
        break;
    }
    case CellFocus::PriceCell:
        focusPrix(G1->currentRow());
        break;
    case CellFocus::LinesGrid:
    case CellFocus::MarqueColumn:
        G1->view()->setFocus();
        break;
    case CellFocus::None:
        break;
    }
}

// ---- Validation and the next sale ----

// A line that cannot be written stops what follows, with its error shown.
void TF_Client_Comptoire::poster() {
    if (celluleEnEdition()) {
        G1->view()->setFocus();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_session->PosterLigne(TSourceLigne::Saisie);
    if (Operation->isEditing()) Operation->Post();
}

void TF_Client_Comptoire::ValiderClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    poster();
    const int avant = Operation->FieldByName(QStringLiteral("Valide"))->AsInteger();
    const VerificationComptoir v = m_vente->Verifier(Num, avant != 0);
    switch (v.refus) {
    case RefusComptoir::SansLigne:
        return;
    case RefusComptoir::QteInvalide:
    case RefusComptoir::QteStock:
        ui::ShowMessage(v.message, this);
        [[fallthrough]];
    case RefusComptoir::QteZeroNonStocke:
        Operation_Lig->Locate(QStringLiteral("Ref"), {v.ref});
        // Once the message box has given the focus back.
        QTimer::singleShot(0, G1->view(), [this] { G1->view()->setFocus(); });
        return;
    case RefusComptoir::Aucun:
        break;
    }
    if (avant == 0) {
        if (!data::CheckLoyaltyDiscount(Num, true)) return;
        m_session->RelireEntete();
    }
    // The editor's validation: the rights and the day limit of taking a sale back, the
    // one transaction around the server's procedure, the history row.
    TDroitsValidation droits;
    if (data::Data1) {
        droits.Modifier_Operation = data::Data1->Modifier_Operation;
        droits.Modifier_Operation_hore_limite = data::Data1->Modifier_Operation_hore_limite != 0;
        droits.utilisateur = data::Data1->currentUser();
    }
    TDialogueComptoir dialogue(this);
    TValidationDocument validation(*m_session, dialogue, droits);
    const TResultatValidation r = validation.ValiderClick();
    if (Fournisseur_Client->Active()) Fournisseur_Client->Refresh();
    if (avant == 0 && r.apres == 1) {
        // The next sale at once.
        m_categorie = m_vente->Categorie();
        Num = m_vente->Suivante(utilisateur(), creerVente);
        ouvrirVente(Num);
        secPC->setCurrentWidget(Vente);
        Recherche1->setFocus();
        QTimer::singleShot(0, this, &TF_Client_Comptoire::proposerCommandes);
    } else {
        D_OperationDataChange();
    }
    ouvrirListe();
}

void TF_Client_Comptoire::proposerCommandes() {
    const QStringList refs = std::exchange(m_commandes, {});
    for (const QString& ref : refs)
        if (data::Data1) data::Data1->Commander_Qte(ref, QString(), false);
    if (!refs.isEmpty()) Recherche1->setFocus();
}

// ---- Loyalty ----

void TF_Client_Comptoire::B_Fidelite_VenteClick() {
    if (m_ouverture || !m_session->EstOuvert() || Operation->IsEmpty()) return;
    if (Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1) {
        ui::ShowMessage(TVenteComptoir::MsgCarteApresValidation(), this);
        return;
    }
    poster();
    if (data::ShowLoyaltySale(Num, true)) {
        relire();
        ouvrirListe();
    }
    Recherche1->setFocus();
}

} // namespace korvel::documents
