// The print menus of the document codes and their "Imprimer" handlers: the print
// options dialog offers the layouts of the code, and the chosen one prints.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Parametres_Societe.h"
#include "documents/U_Date_de_Commande.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MessageBox.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Ticket.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <memory>
#include <stdexcept>

namespace korvel::printing {

namespace {

QWidget* fenetre() {
    data::IMainWindowLink* link = data::mainWindowLink();
    return link ? link->mainWidget() : nullptr;
}

template <class T> std::unique_ptr<T> creerDialogue() {
    auto dlg = std::make_unique<T>(fenetre());
    ui::FinishForm(dlg.get());
    return dlg;
}

bool modeLots() {
    return data::Parametres().Mode_Lots();
}

QStringList choixDuCode(const QString& code) {
    if (code == QLatin1String("CF"))
        return {
            QStringLiteral("BL"),         QStringLiteral("BL Sans Solde"), QStringLiteral("BL Son Ref"),
            QStringLiteral("Déstockage"), QStringLiteral("Facture Route"), QStringLiteral("Bon de Commande"),
            QStringLiteral("Facture")};
    if (code == QLatin1String("CA")) return {QStringLiteral("Avoir"), QStringLiteral("Déstockage")};
    if (code == QLatin1String("CC")) return {QStringLiteral("Commande Client")};
    if (code == QLatin1String("CP")) return {QStringLiteral("PROFORMA")};
    if (code == QLatin1String("FF"))
        return {QStringLiteral("BL Fournisseur"), QStringLiteral("BL Fournisseur Son Ref"),
                QStringLiteral("Déstockage"), QStringLiteral("Facture")};
    if (code == QLatin1String("FA")) return {QStringLiteral("Avoir Fournisseur")};
    if (code == QLatin1String("FC")) return {QStringLiteral("Commande Fournisseur")};
    return {};
}

} // namespace

QAction* TData_Imprission::Item(QMenu* menu, const QString& caption) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

QMenu* TData_Imprission::Popup(const QString& code) const {
    const QString c = code.toUpper();
    if (c == QLatin1String("CF")) return Popup_CF;
    if (c == QLatin1String("CA")) return Popup_CA;
    if (c == QLatin1String("CC")) return Popup_CC;
    if (c == QLatin1String("CP")) return Popup_CP;
    if (c == QLatin1String("CV")) return Popup_CV;
    if (c == QLatin1String("FF")) return Popup_FF;
    if (c == QLatin1String("FA")) return Popup_FA;
    if (c == QLatin1String("FC")) return Popup_FC;
    if (c == QLatin1String("FV")) return Popup_FV;
    return nullptr;
}

QMenu* TData_Imprission::nouveauMenu(const QString& name) {
    auto* m = new QMenu;
    m->setObjectName(name);
    return m;
}

QAction* TData_Imprission::ajouterItem(QMenu* m, const QString& name, const QString& caption, bool visible,
                                       std::function<void()> run) {
    auto* a = m->addAction(caption);
    a->setObjectName(name);
    a->setVisible(visible);
    connect(a, &QAction::triggered, this, run);
    return a;
}

// Hidden items run their layout at once on the datasets as the caller opened them.
void TData_Imprission::ajouterCache(QMenu* m, const QString& name, const QString& caption,
                                    const QString& proc, std::function<void()> run) {
    ajouterItem(m, name, caption, false, run);
    if (!m_procedures.contains(proc)) m_procedures.insert(proc, run);
}

void TData_Imprission::createMenus() {
    createMenusClient();
    createMenusFournisseur();
    // Procedures that no hidden item carries.
    m_procedures.insert(QStringLiteral("Imprimer_Bon_de_Commande_CF_proc"),
                        [this] { Imprimer_Bon_de_Commande_CF_proc(); });
    m_procedures.insert(QStringLiteral("Imprimer_Facture_CV_proc"), [this] { Imprimer_Facture_CV_proc(); });
    m_procedures.insert(QStringLiteral("Imprimer_facture_speciale_proc"),
                        [this] { Imprimer_facture_speciale_proc(); });
}

// The client documents' menus: invoice, credit note, order, proforma.
void TData_Imprission::createMenusClient() {
    Popup_CF = nouveauMenu(QStringLiteral("Popup_CF"));
    ajouterItem(Popup_CF, QStringLiteral("Imprimer_CF"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_CFClick(); });
    ajouterItem(Popup_CF, QStringLiteral("icket1"), QStringLiteral("Ticket"), true,
                [this] { icket1Click(); });
    ajouterCache(Popup_CF, QStringLiteral("Imprimer_BL_CF"), QStringLiteral("Imprimer BL"),
                 QStringLiteral("Imprimer_BL_CF_proc"), [this] { Imprimer_BL_CF_proc(); });
    ajouterCache(Popup_CF, QStringLiteral("Imprimer_BL_CF_NS"), QStringLiteral("Imprimer BL Son Solde"),
                 QStringLiteral("Imprimer_BL_CF_NS_proc"), [this] { Imprimer_BL_CF_NS_proc(); });
    ajouterCache(Popup_CF, QStringLiteral("Imprimer_Facture_Son_Ref_CF"),
                 QStringLiteral("Imprimer Facture Son Ref"), QStringLiteral("Imprimer_BL_Son_Ref_CF_proc"),
                 [this] { Imprimer_BL_Son_Ref_CF_proc(); });
    ajouterCache(Popup_CF, QStringLiteral("Imprimer_Destockage_CF"), QStringLiteral("Imprimer Déstockage"),
                 QStringLiteral("Imprimer_Destockage_CF_proc"), [this] { Imprimer_Destockage_CF_proc(); });
    ajouterCache(Popup_CF, QStringLiteral("Imprimer_Facture_Route_CF"),
                 QStringLiteral("Imprimer Facture Route"), QStringLiteral("Imprimer_fact_route_proc"),
                 [this] { Imprimer_fact_route_proc(); });
    ajouterCache(Popup_CF, QStringLiteral("ImprimerCommande1"), QStringLiteral("Imprimer Commande"),
                 QStringLiteral("Imprimer_Commande"), [this] { Imprimer_Commande(); });
    ajouterCache(Popup_CF, QStringLiteral("Imprimer_Facture"), QStringLiteral("Imprimer Facture"),
                 QStringLiteral("Imprimer_facture_proc"), [this] { Imprimer_facture_proc(false); });

    Popup_CA = nouveauMenu(QStringLiteral("Popup_CA"));
    ajouterItem(Popup_CA, QStringLiteral("Imprimer_CA"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_CAClick(); });
    ajouterCache(Popup_CA, QStringLiteral("Imprimer_Facture_CA"), QStringLiteral("Imprimer Facture"),
                 QStringLiteral("Imprimer_Facture_CA_proc"), [this] { Imprimer_Facture_CA_proc(); });
    ajouterCache(Popup_CA, QStringLiteral("Imprimer_Destockage_CA"), QStringLiteral("Imprimer Déstockage"),
                 QStringLiteral("Imprimer_Destockage_CA_proc"), [this] { Imprimer_Destockage_CA_proc(); });

    Popup_CC = nouveauMenu(QStringLiteral("Popup_CC"));
    ajouterItem(Popup_CC, QStringLiteral("Imprimer_CC"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_CCClick(); });
    ajouterCache(Popup_CC, QStringLiteral("Imprimer_Facture_CC"), QStringLiteral("Imprimer Facture"),
                 QStringLiteral("Imprimer_Facture_CC_proc"), [this] { Imprimer_Facture_CC_proc(); });

    Popup_CP = nouveauMenu(QStringLiteral("Popup_CP"));
    ajouterItem(Popup_CP, QStringLiteral("Imprimer_CP"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_CPClick(); });
    ajouterCache(Popup_CP, QStringLiteral("Imprimer_Facture_CP"), QStringLiteral("Imprimer Facture"),
                 QStringLiteral("Imprimer_fact_route_proc"), [this] { Imprimer_fact_route_proc(); });
}

// The counter and supplier documents' menus.
void TData_Imprission::createMenusFournisseur() {
    Popup_CV = nouveauMenu(QStringLiteral("Popup_CV"));
    ajouterItem(Popup_CV, QStringLiteral("Imprimer_Facture_CV"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_Facture_CVClick(); });
    Popup_FV = nouveauMenu(QStringLiteral("Popup_FV"));
    ajouterItem(Popup_FV, QStringLiteral("Imprimer_Facture_FV"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_Facture_FVClick(); });

    Popup_FF = nouveauMenu(QStringLiteral("Popup_FF"));
    ajouterItem(Popup_FF, QStringLiteral("Imprimer_FF"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_FFClick(); });
    ajouterCache(Popup_FF, QStringLiteral("Imprimer_Facture_FF"), QStringLiteral("Imprimer Facture"),
                 QStringLiteral("Imprimer_Facture_FF_proc"), [this] { Imprimer_Facture_FF_proc(); });
    ajouterCache(
        Popup_FF, QStringLiteral("Imprimer_Facture_Son_Ref_FF"), QStringLiteral("Imprimer Facture Son Ref"),
        QStringLiteral("Imprimer_Facture_Son_Ref_FF_proc"), [this] { Imprimer_Facture_Son_Ref_FF_proc(); });
    ajouterCache(Popup_FF, QStringLiteral("Imprimer_Destockage_FF"), QStringLiteral("Imprimer Déstockage"),
                 QStringLiteral("Imprimer_Destockage_FF_proc"), [this] { Imprimer_Destockage_FF_proc(); });
    ajouterCache(Popup_FF, QStringLiteral("Imprimer_Facture_Route_FF"),
                 QStringLiteral("Imprimer Facture Route"), QStringLiteral("Imprimer_fact_route_proc"),
                 [this] { Imprimer_fact_route_proc(); });

    Popup_FA = nouveauMenu(QStringLiteral("Popup_FA"));
    ajouterItem(Popup_FA, QStringLiteral("Imprimer_FA"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_FAClick(); });
    ajouterCache(Popup_FA, QStringLiteral("Imprimer_Facture_FA"), QStringLiteral("Imprimer Facture"),
                 QStringLiteral("Imprimer_Facture_FA_proc"), [this] { Imprimer_Facture_FA_proc(); });

    Popup_FC = nouveauMenu(QStringLiteral("Popup_FC"));
    ajouterItem(Popup_FC, QStringLiteral("Imprimer_FC"), QStringLiteral("Imprimer"), true,
                [this] { Imprimer_FCClick(); });
    ajouterCache(Popup_FC, QStringLiteral("Imprimer_Facture_FC"), QStringLiteral("Imprimer Facture"),
                 QStringLiteral("Imprimer_Facture_FC_proc"), [this] { Imprimer_Facture_FC_proc(); });
}

void TData_Imprission::Imprimer_Dialogue(const QString& code) {
    std::unique_ptr<TF_Imprimer> dlg = creerDialogue<TF_Imprimer>();
    dlg->ss->setItems(choixDuCode(code));
    if (code == QLatin1String("CF")) dlg->Ajouter_Facture_Speciale(modeLots());
    if (code == QLatin1String("CP")) {
        dlg->ss->setItemIndex(0);
        dlg->PP->setVisible(true);
    }
    if (code == QLatin1String("FC")) dlg->PP_Imprimer_Prix_Achat->setVisible(true);
    // Whatever happens, the document's datasets close when the dialog goes, and the
    // lines get back the order the dialog may have changed.
    const QString lignes = Operation_Lig_->SQL();
    struct Fermeture {
        TData_Imprission* m;
        QString sql;
        ~Fermeture() {
            m->Operation_->Close();
            m->Operation_Lig_->Close();
            m->Operation_Lig_->setSQL(sql);
        }
    } fermeture{this, lignes};
    // The lines are read by the dialog once shown, in the order it offers first.
    Operation_->Open();
    dlg->Document = TF_Imprimer::DocumentDe(Operation_);
    dlg->Lignes = Operation_Lig_;
    dlg->Q = lignes;
    if (dlg->exec() == QDialog::Accepted) Executer_Choix(code, dlg->ss->ItemIndex());
}

void TData_Imprission::Executer_Choix(const QString& code, int i) {
    if (code == QLatin1String("CF")) {
        switch (i) {
        case 0:
            if (Verifier_Solde_Max()) Imprimer_BL_CF_proc();
            break;
        case 1:
            if (Verifier_Solde_Max()) Imprimer_BL_CF_NS_proc();
            break;
        case 2:
            Imprimer_BL_Son_Ref_CF_proc();
            break;
        case 3:
            Imprimer_Destockage_CF_proc();
            break;
        case 4:
            Imprimer_fact_route_proc();
            break;
        case 5:
            Imprimer_Commande();
            break;
        case 6:
            Imprimer_facture_proc(false);
            break;
        case 7:
            Imprimer_facture_speciale_proc();
            break;
        default:
            break;
        }
    } else if (code == QLatin1String("CA")) {
        if (i == 0) Imprimer_Facture_CA_proc();
        if (i == 1) Imprimer_Destockage_CA_proc();
    } else if (code == QLatin1String("CC")) {
        if (i == 0) Imprimer_Facture_CC_proc();
    } else if (code == QLatin1String("CP")) {
        if (i == 0) Imprimer_fact_route_proc();
    } else if (code == QLatin1String("FF")) {
        if (i == 0) Imprimer_Facture_FF_proc();
        if (i == 1) Imprimer_Facture_Son_Ref_FF_proc();
        if (i == 2) Imprimer_Destockage_FF_proc();
        if (i == 3) Imprimer_fact_route_proc();
    } else if (code == QLatin1String("FA")) {
        if (i == 0) Imprimer_Facture_FA_proc();
    } else if (code == QLatin1String("FC")) {
        if (i == 0) Imprimer_Facture_FC_proc();
    }
}

void TData_Imprission::Imprimer_CFClick() {
    Imprimer_Dialogue(QStringLiteral("CF"));
}
void TData_Imprission::Imprimer_CAClick() {
    Imprimer_Dialogue(QStringLiteral("CA"));
}
void TData_Imprission::Imprimer_CCClick() {
    Imprimer_Dialogue(QStringLiteral("CC"));
}
void TData_Imprission::Imprimer_CPClick() {
    Imprimer_Dialogue(QStringLiteral("CP"));
}
void TData_Imprission::Imprimer_FFClick() {
    Imprimer_Dialogue(QStringLiteral("FF"));
}
void TData_Imprission::Imprimer_FAClick() {
    Imprimer_Dialogue(QStringLiteral("FA"));
}
void TData_Imprission::Imprimer_FCClick() {
    Imprimer_Dialogue(QStringLiteral("FC"));
}

void TData_Imprission::Imprimer_Facture_CVClick() {
    Operation_->Open();
    Imprimer_Facture_CV_proc();
    Operation_->Close();
}

void TData_Imprission::Imprimer_Facture_FVClick() {
    Imprimer_Facture_CVClick();
}

void TData_Imprission::Imprimer_Commande() {
    auto dlg = std::make_unique<documents::TF_Date_de_Commande>(fenetre());
    ui::FinishForm(dlg.get());
    Operation_->Open();
    Operation_->Edit();
    dlg->setOperation(Operation_);
    if (dlg->exec() != QDialog::Accepted) {
        Operation_->Cancel();
        Operation_->Close();
        return;
    }
    try {
        dlg->Enregistrer();
        Operation_->Post();
    } catch (const db::DbError& e) {
        // The header stays as it was and the order form still prints.
        Operation_->Cancel();
        ui::ShowError(e.message(), fenetre());
    }
    Operation_->Refresh();
    Imprimer_Bon_de_Commande_CF_proc();
    Operation_->Close();
}

void TData_Imprission::icket1Click() {
    Operation_->Close();
    Operation_Lig_->Close();
    Operation_->Open();
    Operation_Lig_->Open();
    struct Fermeture {
        TData_Imprission* m;
        ~Fermeture() {
            m->Operation_->Close();
            m->Operation_Lig_->Close();
        }
    } fermeture{this};
    std::unique_ptr<TF_Ticket> dlg = creerDialogue<TF_Ticket>();
    Fournisseur_Client_->Close();
    Fournisseur_Client_->Open();
    if (dlg->exec() != QDialog::Accepted) return;
    Charger(dlg->ss->ItemIndex() == 1 ? QStringLiteral("R_Ticket_N") : QStringLiteral("R_Ticket_S"));
    data::Data1->Imprimer_model_ALL(*R_, dlg->Imprimer_Direct->isChecked(), QStringLiteral("Ticket"));
}

} // namespace korvel::printing
