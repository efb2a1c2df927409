// The counter's article and line menus: ordering, the article's history, its last
// purchase, its photo, the article form and the search sites; the side windows.
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Navigation.h"
#include "documents/Commandes.h"
#include "documents/CommandesArticle.h"
#include "documents/U_Client_Comptoire.h"
#include "documents/U_Client_Comptoire_Vente.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace korvel::documents {

namespace {

QString refDe(const db::Dataset* ds) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    db::Field* f = ds->FindField(QStringLiteral("Ref"));
    return f ? f->AsString().trimmed() : QString();
}

// The article's photo window of the main window, bound to the list or the lines.
void photo(QWidget* owner, db::Dataset* ds) {
    if (!EcranDisponible(QStringLiteral("TF_Info_Article"), owner)) return;
    QWidget* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("F_Info_Article")) w = t;
    if (!w) {
        data::IMainWindowLink* link = data::mainWindowLink();
        w = ui::createForm(QStringLiteral("TF_Info_Article"), link ? link->mainWidget() : nullptr);
        if (!w) return;
        w->setWindowFlag(Qt::Tool, true);
        w->setObjectName(QStringLiteral("F_Info_Article"));
    }
    w->setProperty("D", QVariant::fromValue<QObject*>(ds));
    if (!w->isVisible()) w->show();
    // Asked for, it takes the keys (Escape closes it); closed, the sale has them back.
    w->raise();
    w->activateWindow();
}

} // namespace

void TF_Client_Comptoire::lierFenetresLaterales(db::Dataset* ds, const QString& champQte) {
    // Only the windows already open; entering a grid opens none.
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t->objectName() == QLatin1String("F_Info_Article")) {
            t->setProperty("D", QVariant::fromValue<QObject*>(ds));
        } else if (t->objectName() == QLatin1String("F_Prix_ACHAT")) {
            t->setProperty("D", QVariant::fromValue<QObject*>(ds));
            t->setProperty("Champ_QTE", champQte);
        }
    }
}

void TF_Client_Comptoire::Commander1Click() {
    CommanderArticle(this, refDe(Article));
}
void TF_Client_Comptoire::Commander2Click() {
    CommanderArticle(this, refDe(Operation_Lig));
}
void TF_Client_Comptoire::HistoriqueArticle1Click() {
    HistoriqueArticle(this, refDe(Operation_Lig));
}
void TF_Client_Comptoire::HistoriqueArticle2Click() {
    HistoriqueArticle(this, refDe(Article));
}

// The article's history with the sale's partner, without purchase prices.
void TF_Client_Comptoire::Historique1Click() {
    const QString ref = refDe(Operation_Lig);
    if (ref.isEmpty() || !Operation->Active() || Operation->IsEmpty() ||
        !EcranDisponible(QStringLiteral("TF_Historiquie_Article_FC"), this))
        return;
    data::Data1->Appel_Historiquie_Article_FC(
        F_C, ref, Operation->FieldByName(QStringLiteral("Code"))->AsInteger(), false);
}
void TF_Client_Comptoire::Historique2Click() {
    const QString ref = refDe(Article);
    if (ref.isEmpty() || !Operation->Active() || Operation->IsEmpty() ||
        !EcranDisponible(QStringLiteral("TF_Historiquie_Article_FC"), this))
        return;
    data::Data1->Appel_Historiquie_Article_FC(
        F_C, ref, Operation->FieldByName(QStringLiteral("Code"))->AsInteger(), false);
}

void TF_Client_Comptoire::DernireEntree1Click() {
    DerniereEntreeArticle(this, refDe(Operation_Lig));
}
void TF_Client_Comptoire::DernireEntree2Click() {
    DerniereEntreeArticle(this, refDe(Article));
}
void TF_Client_Comptoire::Photo1Click() {
    photo(this, Operation_Lig);
}
void TF_Client_Comptoire::Photo2Click() {
    photo(this, Article);
}
void TF_Client_Comptoire::AjouterArticle1Click() {
    ModifierArticle(this, true, QString());
}
void TF_Client_Comptoire::ModifierArticle1Click() {
    if (const QString r = refDe(Operation_Lig); !r.isEmpty()) ModifierArticle(this, false, r);
}
void TF_Client_Comptoire::ModifierArticle2Click() {
    if (const QString r = refDe(Article); !r.isEmpty()) ModifierArticle(this, false, r);
}

void TF_Client_Comptoire::RechrcheSites1Click() {
    if (const QString r = refDe(Article); !r.isEmpty()) ouvrirPageWeb()(PageRecherchePhoto(r));
}

void TF_Client_Comptoire::GOG21Click() {
    G2->view()->setFocus(Qt::OtherFocusReason);
}

// The saved search sites, one item each, read again at every showing.
void TF_Client_Comptoire::GG_MenuPopup() {
    if (!m_sites || !data::Data1) return;
    db::Dataset* ds = data::Data1->Sites_Recherche;
    if (ds && ds->connection()) {
        if (ds->Active())
            ds->Refresh();
        else
            ds->Open();
    }
    RemplirSites(m_sites, ds && ds->connection() ? ds : nullptr, this,
                 [this](const QString& caption) { MyPopup(caption); });
}

void TF_Client_Comptoire::MyPopup(const QString& caption) {
    QString refOR;
    if (Article->Active() && !Article->IsEmpty())
        if (db::Field* f = Article->FindField(QStringLiteral("Ref_OR"))) refOR = f->AsString().trimmed();
    OuvrirSite(data::Data1 ? data::Data1->Sites_Recherche : nullptr, caption, {refDe(Article), refOR}, this);
}

bool TF_Client_Comptoire::modifierLigneSaisie(const QVariantMap& valeurs, bool qte, const QString& text) {
    try {
        m_session->ModifierLigne(valeurs, TSourceLigne::Saisie);
        return true;
    } catch (const db::DbError& e) {
        if (!ui::isValueRefusal(e)) throw;
        Operation_Lig->Cancel();
        refuserCellule(qte, ui::valueRefused(e, TVenteComptoir::Libelle_Cellule(qte), text.trimmed()));
        return false;
    }
}

void TF_Client_Comptoire::refuserCellule(bool qte, const db::DbError& refus) {
    ui::ShowError(refus.message(), this);
    if (qte)
        focusQte();
    else
        focusPrix(G1->currentRow());
}

} // namespace korvel::documents
