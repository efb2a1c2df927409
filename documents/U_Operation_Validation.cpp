// The editor's "Valider (F12)" / "Modifier (F12)": the validation workflow with the
// screen's questions, messages, focus and side windows.
#include "data/U_Data1.h"
#include "data/U_Fidelite_Lien.h"
#include "documents/DocumentSession.h"
#include "documents/U_Notification_Non_Valide_CF.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Observation.h"
#include "documents/ValidationDialogueEcran.h"
#include "documents/ValidationDocument.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace korvel::documents {

namespace {

// Focuses a control only when it can take the focus.
void FocusIfPossible(QWidget* w) {
    if (w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus) w->setFocus();
}

} // namespace

class TDialogueEditeur : public TValidationDialogueEcran {
public:
    explicit TDialogueEditeur(TF_Operation* f) : TValidationDialogueEcran(f), m_f(f) {}

    void PosterEditions() override {
        // A cell being typed is ended first, so that its check and write come before.
        if (m_f->celluleEnEdition()) {
            m_f->G1->view()->setFocus();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        m_f->m_session->PosterLigne(TSourceLigne::Saisie);
        if (m_f->Operation->isEditing()) m_f->Operation->Post();
    }
    void Focaliser(VFocus focus, const QString& ref) override {
        switch (focus) {
        case VFocus::Partenaire:
            FocusIfPossible(m_f->Nom1);
            break;
        case VFocus::Date:
            FocusIfPossible(m_f->Date_Op1);
            break;
        case VFocus::Lignes:
            if (!ref.isEmpty()) m_f->Operation_Lig->Locate(QStringLiteral("Ref"), {ref});
            FocusIfPossible(m_f->G1->view());
            break;
        case VFocus::Recherche:
            FocusIfPossible(m_f->Recherche1);
            break;
        case VFocus::Remise:
            FocusIfPossible(m_f->E_Remise);
            break;
        case VFocus::Versement:
            FocusIfPossible(m_f->E_Versement);
            break;
        case VFocus::Aucun:
            break;
        }
    }
    bool Observation(QString& texte) override {
        TF_Operation_Observation w(m_f);
        ui::FinishForm(&w);
        const bool ok = w.exec() == QDialog::Accepted;
        texte = w.observation();
        return ok;
    }
    void LignesNonValidees(const QString& F_C, const QString& Op, int Num) override {
        TF_Notification_Non_Valide_CF w(*m_f->Operation->connection(), m_f);
        ui::FinishForm(&w);
        w.Ouvrir(F_C, Op, Num);
        w.exec();
    }
    void Apres(bool prisRetour, VFocus focus) override {
        m_f->PPP2->setCurrentIndex(0);
        m_f->secPC->setCurrentWidget(prisRetour ? m_f->P_ART : m_f->P_Versement);
        Focaliser(focus, {});
    }
    bool FideliteAccordee(int Num) override { return data::CheckLoyaltyDiscount(Num, false); }
    void Recalculer() override {
        m_f->afficherEntete();
        m_f->E_Net_a_payerPropertiesChange();
    }

private:
    TF_Operation* m_f;
};

void TF_Operation::ValiderClick() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    TDroitsValidation droits;
    if (data::Data1) {
        droits.Modifier_Operation = data::Data1->Modifier_Operation;
        droits.Modifier_Operation_hore_limite = data::Data1->Modifier_Operation_hore_limite != 0;
        droits.utilisateur = data::Data1->currentUser();
    }
    TDialogueEditeur dialogue(this);
    TValidationDocument validation(*m_session, dialogue, droits);
    validation.ValiderClick();
    D_OperationDataChange();
    emit lignesChanged();
}

} // namespace korvel::documents
