// The editor's header and payment boxes, written as they are left, and the keys the
// screen reads before the main window's Enter as Tab.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Parametres_Societe.h"
#include "documents/CellRules.h"
#include "documents/DocumentSession.h"
#include "documents/KindConfig.h"
#include "documents/Totals.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"
#include "platform/ui/Grid.h"
#include "shell/U_PRINCIPAL.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <optional>
#include <utility>

namespace korvel::documents {

// ---- Header and payment ----

void TF_Operation::Nom1Exit() {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    int at = Nom1->findText(Nom1->currentText(), Qt::MatchFixedString);
    if (at < 0) at = Nom1->findText(Nom1->currentText(), Qt::MatchContains);
    if (at < 0) return;
    m_inEntete = true;
    Nom1->setCurrentIndex(at);
    m_inEntete = false;
    const QVariant code = Nom1->itemData(at);
    if (Operation->FieldByName("Code")->Value() == code) return;
    Operation->Edit();
    Operation->FieldByName("Code")->setValue(code);
    Operation->Post();
    relireEntete();
    if (IsReturnKind(FOpMode)) StartSearch();
    Recherche1->setFocus();
}

void TF_Operation::Taux_RemisePropertiesValidate() {
    if (!TauxRemiseApplies(FOpMode) || !Operation->Active() || Operation->IsEmpty()) return;
    const std::optional<Money> r = RemiseDuTaux(FOpMode, figures(), Taux_Remise->text());
    if (!r || *r == figures().Remise) return;
    Operation->Edit();
    Operation->FieldByName("Remise")->setValue(QVariant::fromValue(*r));
    Operation->Post();
    relireEntete();
    Operation_Lig->Refresh();
}

void TF_Operation::E_RemiseExit() {
    montantSaisi(E_Remise, QStringLiteral("Remise"));
}

void TF_Operation::E_VersementExit() {
    montantSaisi(E_Versement, QStringLiteral("Versement"));
}

void TF_Operation::montantSaisi(QLineEdit* box, const QString& field) {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    const std::optional<Money> v = PaymentFromText(box->text());
    // A text that is not an amount stays in the box, unwritten, until "Sauvegarder" refuses it.
    if (!v) {
        if (!Operation->isEditing()) Operation->Edit();
    } else if (*v != Operation->FieldByName(field)->AsMoney()) {
        if (!Operation->isEditing()) Operation->Edit();
        Operation->FieldByName(field)->setValue(QVariant::fromValue(*v));
    }
    B_Sauvgarder->setFocus();
}

void TF_Operation::N_ChequeExit() {
    ecrireEntete(QStringLiteral("N_Cheque"), N_Cheque->text());
}

void TF_Operation::ObservationExit() {
    ecrireEntete(QStringLiteral("Observation"), Observation->text());
}

void TF_Operation::ecrireEntete(const QString& field, const QString& text) {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    if (Operation->FieldByName(field)->AsString() != text) {
        if (!Operation->isEditing()) Operation->Edit();
        Operation->FieldByName(field)->setValue(text);
    }
    B_Sauvgarder->setFocus();
}

void TF_Operation::D_OperationStateChange() {
    B_Sauvgarder->setEnabled(Operation->isEditing());
    if (Operation->isEditing()) Versemeny55 = Versemeny55Of(FOpMode, figures());
    // A header posted other than through its boxes (a partner code written in) shows as posted.
    else
        afficherEntete();
}

void TF_Operation::B_SauvgarderClick() {
    if (!Operation->isEditing()) return;
    for (QLineEdit* box : {E_Versement, E_Remise})
        if (!PaymentFromText(box->text())) {
            box->setFocus();
            box->selectAll();
            throw db::DbError(MessageMontantInvalide(box->text()));
        }
    // Once validated, a change of payment or discount leaves its trace, with the header or not at all.
    const bool historique =
        Operation_Modification->Active() && HistoriqueNeeded(Operation_Modification->RecordCount());
    try {
        db::runTransaction(*Operation->connection(), [&] {
            if (historique) {
                const QString nouveau =
                    PaymentFieldIsRemise(FOpMode) ? E_Remise->text() : E_Versement->text();
                data::AjouterHistorique(*Operation->connection(), F_C, Op, Num,
                                        HistoriqueModification(FOpMode),
                                        data::Data1 ? data::Data1->currentUser() : QString(),
                                        HistoriqueObservation(Versemeny55, nouveau, 2));
            }
            // A refused header is shown and stays in edit, so that the user can put it right.
            // What follows a post (a message may wait for the user) runs once the transaction ends.
            auto apres = std::exchange(Operation->AfterPost, nullptr);
            struct Remettre {
                db::Dataset* d;
                std::function<void(db::Dataset&)>& f;
                ~Remettre() { d->AfterPost = std::move(f); }
            } remettre{Operation, apres};
            Operation->Post();
        });
    } catch (const db::DbError& e) {
        // Written on another workstation meanwhile: show what the document holds now.
        if (e.number() == NumeroModifieAilleurs) {
            Operation->Cancel();
            relireEntete();
            if (Operation_Modification->Active()) Operation_Modification->Refresh();
        }
        throw;
    }
    if (Operation->AfterPost) Operation->AfterPost(*Operation);
    relireEntete();
    if (Operation_Modification->Active()) Operation_Modification->Refresh();
    // The focus stays in the tab: "Sauvegarder" itself is disabled once saved, and a disabled
    // "Imprimer" would let it go to the main window's ribbon.
    QLineEdit* paiement = PaymentFieldIsRemise(FOpMode) ? E_Remise : E_Versement;
    for (QWidget* w : std::initializer_list<QWidget*>{Imprimer2, paiement, Recherche1, G1->view()})
        if (w->isEnabled() && w->isVisible()) {
            w->setFocus();
            break;
        }
}

HeaderFigures TF_Operation::figuresAffichees() const {
    HeaderFigures h = figures();
    // The discount being typed counts before it is saved; the server's net is the
    // total less the discount.
    const std::optional<Money> r = Money::tryParse(E_Remise->text());
    if (!r || (*r == h.Remise && !Operation->isEditing())) return h;
    h.Remise = *r;
    h.Net_a_payer = (F_COf(FOpMode) == QLatin1String("F") ? h.Total_Achat : h.Total_Vente) - *r;
    return h;
}

void TF_Operation::Mode_Reglement_PropertiesChange() {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    const HeaderFigures h = figuresAffichees();
    const Money tva = data::Parametres().Taxe_Tva();
    const QString mode = Mode_Reglement_->currentText();
    const QDateTime date = Operation->FieldByName("Date_Op")->AsDateTime();
    // Totals that cannot be computed show blank, never zeros, while the error is shown.
    for (QLineEdit* l : {C_HT, C_Remise, C_TVA, C_Timbre, C_TTC})
        l->clear();
    // A document priced by lot carries the VAT of each lot; the company rate otherwise.
    data::TTotauxTTC t;
    if (!data::TTC_Lot(*Operation->connection(), F_C, Op, Num, h.Remise, mode, date, t))
        t = data::TTC(NetFacturation(FOpMode, h), h.Remise, tva, mode, date);
    C_HT->setText(t.HT.toString(2));
    C_Remise->setText(t.Remise1.toString(2));
    C_TVA->setText(t.TVA.toString(2));
    C_Timbre->setText(t.TIMBRE1.toString(2));
    C_TTC->setText(t.TTC.toString(2));
}

void TF_Operation::E_Net_a_payerPropertiesChange() {
    if (m_inEntete || !Operation->Active() || Operation->IsEmpty()) return;
    const HeaderFigures h = figuresAffichees();
    somme->setText(h.Net_a_payer.toString(2));
    if (E_Net_a_payer->text() != h.Net_a_payer.toString(2)) {
        E_Net_a_payer->blockSignals(true);
        E_Net_a_payer->setText(h.Net_a_payer.toString(2));
        E_Net_a_payer->blockSignals(false);
    }
    const Balances b = CalculerSoldes(FOpMode, figures(), Money::tryParse(E_Remise->text()), false);
    if (b.computed) {
        E_Total_G->blockSignals(true);
        E_Total_G->setText(b.Total_G.toString(2));
        E_Total_G->blockSignals(false);
        C_Nouveau_Solde1->setText(b.Nouveau_Solde.toString(2));
    }
    Mode_Reglement_PropertiesChange();
}

// ---- Keys ----

bool TF_Operation::eventFilter(QObject* o, QEvent* e) {
    // While the search box has the focus, Enter is its own (a scanned code ends with it).
    if (o == Recherche1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        FOpMode != omCA && FOpMode != omFA && FOpMode != omFC && shell::F_PRINCIPAL)
        shell::F_PRINCIPAL->edit_observation_P = e->type() == QEvent::FocusIn;
    if (e->type() == QEvent::FocusOut) {
        sortieChamp(o);
        if (o == Taux_Remise) Taux_RemisePropertiesValidate();
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    // On a sale invoice Ctrl+F is the loyalty card, in the grids too (their own Ctrl+F finds).
    if (B_Fidelite_Vente && ke->key() == Qt::Key_F && ke->modifiers() == Qt::ControlModifier) {
        B_Fidelite_VenteClick();
        return true;
    }
    const bool entree = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (o->objectName().endsWith(QLatin1String("_Editeur"))) {
        // Enter ends the cell (the grid's delegate has it), it does not move to the next control.
        if (entree) return true;
        if (!ke->text().isEmpty() && ke->text().at(0).isPrint() && !AcceptLineKey(FOpMode, ke->text().at(0)))
            return true;
    }
    if (o == Recherche1)
        if (const std::optional<bool> r = toucheRecherche(ke->key(), entree)) return *r;
    if (o == GG->view() && entree) {
        G_ArticleDblClick();
        return true;
    }
    if (o == G_Lot->view() && entree) {
        G_Article_LotDblClick();
        return true;
    }
    if (o == G1->view() && ke->key() == Qt::Key_Down &&
        G1->view()->currentIndex().row() == G1->shownRowCount() - 1) {
        GG->view()->setFocus();
        return true;
    }
    // Keys reach the view itself only when no cell is being edited.
    if (o == G1->view() && entree &&
        (FOpMode == omCF || FOpMode == omCC || FOpMode == omCP || IsReturnKind(FOpMode))) {
        Recherche1->setFocus();
        Recherche1->selectAll();
        return true;
    }
    if (entree && sortieChamp(o)) return true;
    if (o == Taux_Remise && entree) {
        Taux_RemisePropertiesValidate();
        B_Sauvgarder->setFocus();
        return true;
    }
    if (o == Nom1->lineEdit() && entree) {
        Nom1Exit();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Leaving one of the payment boxes writes what it holds; false for any other control.
bool TF_Operation::sortieChamp(QObject* o) {
    if (o == E_Versement)
        E_VersementExit();
    else if (o == E_Remise)
        E_RemiseExit();
    else if (o == N_Cheque)
        N_ChequeExit();
    else if (o == Observation)
        ObservationExit();
    else
        return false;
    return true;
}

// The search box's own keys: what the event filter returns, nothing when the key is not one.
std::optional<bool> TF_Operation::toucheRecherche(int key, bool entree) {
    if (entree && Code_Barre1) {
        SearchByBarcodeEnter();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Recherche1->clear();
        return true;
    }
    if (key == Qt::Key_Down) {
        GG->view()->setFocus();
        if (!GG->view()->currentIndex().isValid() && GG->shownRowCount() > 0)
            GG->view()->setCurrentIndex(GG->view()->model()->index(0, GG->sourceColumn("Designation")));
        return !IsReturnKind(FOpMode);
    }
    if (key == Qt::Key_Up) {
        G1->view()->setFocus();
        return !IsReturnKind(FOpMode);
    }
    return std::nullopt;
}

} // namespace korvel::documents
