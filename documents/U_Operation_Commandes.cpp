// The editor's commands: the side windows following the grid with the focus, the
// article commands of the lines and article menus, search sites, grid layouts, Excel
// export, deleting the document, the smart entry and the grouping of equivalents.
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Layouts.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Navigation.h"
#include "data/U_Parametres_Societe.h"
#include "documents/Commandes.h"
#include "documents/CommandesArticle.h"
#include "documents/DocumentSession.h"
#include "documents/U_Calcul_TTC.h"
#include "documents/U_Operation.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TabArea.h"
#include "shell/U_Confirmer.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace korvel::documents {

namespace {

// Focus entering or leaving a grid, told to the screen (the grids' own filter is the screen's keys).
class FocusGrille : public QObject {
public:
    FocusGrille(QObject* parent, std::function<void()> entree, std::function<void(Qt::FocusReason)> sortie)
        : QObject(parent), m_entree(std::move(entree)), m_sortie(std::move(sortie)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn && m_entree) m_entree();
        if (e->type() == QEvent::FocusOut && m_sortie) m_sortie(static_cast<QFocusEvent*>(e)->reason());
        return false;
    }

private:
    std::function<void()> m_entree;
    std::function<void(Qt::FocusReason)> m_sortie;
};

QString champ(const db::Dataset* ds, const char* f) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    db::Field* x = ds->FindField(QString::fromLatin1(f));
    return x ? x->AsString().trimmed() : QString();
}

bool estFournisseur(TOpMode m) {
    return m == omFF || m == omFA || m == omFC;
}

} // namespace

void TF_Operation::connecterCommandes() {
    auto brancher = [this](const char* name, auto slot) {
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
    };
    brancher("TransfertVertProforma1", &TF_Operation::TransfertVertProforma1Click);
    brancher("TransfertVertVente1", &TF_Operation::TransfertVertVente1Click);
    brancher("TransfertAchat1", &TF_Operation::TransfertAchat1Click);
    brancher("Facture1", &TF_Operation::Facture1Click);
    brancher("Facture_Manquant", &TF_Operation::Facture_ManquantClick);
    brancher("GOG21", &TF_Operation::GOG21Click);
    brancher("Photo1", &TF_Operation::Photo1Click);
    brancher("Photo11", &TF_Operation::Photo11Click);
    brancher("Photo2", &TF_Operation::Photo2Click);
    brancher("Caluculateur1", &TF_Operation::Caluculateur1Click);
    brancher("Historique1", &TF_Operation::Historique1Click);
    brancher("Historique2", &TF_Operation::Historique2Click);
    brancher("HistoriqueArticle1", &TF_Operation::HistoriqueArticle1Click);
    brancher("HistoriqueArticle2", &TF_Operation::HistoriqueArticle2Click);
    brancher("DernireEntree1", &TF_Operation::DernireEntree1Click);
    brancher("DernireEntree2", &TF_Operation::DernireEntree2Click);
    brancher("Commander1", &TF_Operation::Commander1Click);
    brancher("Commander2", &TF_Operation::Commander2Click);
    brancher("ClientComonder1", &TF_Operation::ClientComonder1Click);
    brancher("AjouterArticle1", &TF_Operation::AjouterArticle1Click);
    brancher("AjouterArticle2", &TF_Operation::AjouterArticle1Click);
    brancher("ModifierArticle1", &TF_Operation::ModifierArticle1Click);
    brancher("ModifierArticle2", &TF_Operation::ModifierArticle2Click);
    brancher("ExportExcel1", &TF_Operation::ExportExcel1Click);
    brancher("ExportExcel2", &TF_Operation::ExportExcel2Click);
    brancher("RechrcheSites1", &TF_Operation::RechrcheSites1Click);
    brancher("SauvgarderGrid1", &TF_Operation::SauvgarderGrid1Click);
    brancher("SauvgarderGrid2", &TF_Operation::SauvgarderGrid2Click);
    brancher("SauvgarderGrid3", &TF_Operation::SauvgarderGrid3Click);
    brancher("SauvgarderGrid4", &TF_Operation::SauvgarderGrid4Click);
    brancher("RestorGrid1", &TF_Operation::RestorGrid1Click);
    brancher("RestorGrid2", &TF_Operation::RestorGrid2Click);
    brancher("SupprimerBon1", &TF_Operation::SupprimerBon1Click);
    brancher("Grouper1", &TF_Operation::Grouper1Click);
    brancher("GrouperAvecPhoto1", &TF_Operation::GrouperAvecPhoto1Click);
    brancher("Bnfice1", &TF_Operation::Bnfice1Click);
    connecterTouches();
    connect(B_SAISIE_AUTO, &QPushButton::clicked, this, &TF_Operation::B_SAISIE_AUTOClick);
    // The saved sites hang under the image search of the article menu.
    if (auto* a = findChild<QAction*>(QStringLiteral("RechrcheSites1"))) {
        m_sites = new QMenu(this);
        m_sites->setObjectName(QStringLiteral("RechrcheSites1_Sites"));
        a->setMenu(m_sites);
    }
    connect(G1_Menu, &QMenu::aboutToShow, this, &TF_Operation::G1_MenuPopup);
    connect(GG_Menu, &QMenu::aboutToShow, this, &TF_Operation::GG_MenuPopup);
    connecterFocus();
}

// The keys of the shortcut list, on the grid whose article the command takes; the
// calculator anywhere in the editor. A command the kind hides keeps its key silent.
void TF_Operation::connecterTouches() {
    auto touche = [this](const char* name, QKeySequence keys, QWidget* on) {
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            on->addAction(a);
        }
    };
    for (const auto& [lignes, articles, keys] :
         {std::tuple{"Commander2", "Commander1", QKeySequence(Qt::CTRL | Qt::Key_Z)},
          std::tuple{"DernireEntree1", "DernireEntree2", QKeySequence(Qt::CTRL | Qt::Key_E)},
          std::tuple{"Photo1", "Photo2", QKeySequence(Qt::CTRL | Qt::Key_P)},
          std::tuple{"ModifierArticle1", "ModifierArticle2", QKeySequence(Qt::CTRL | Qt::Key_A)}}) {
        touche(lignes, keys, G1->view());
        touche(articles, keys, GG->view());
    }
    touche("GOG21", QKeySequence(Qt::CTRL | Qt::Key_Return), GG->view());
    touche("Caluculateur1", QKeySequence(Qt::CTRL | Qt::Key_K), this);
}

// Entering a grid shows its article's panel; leaving the lines by the keyboard goes on.
void TF_Operation::connecterFocus() {
    const bool fournisseur = FOpMode == omFF || FOpMode == omFC;
    G1->view()->installEventFilter(new FocusGrille(
        this,
        [this, fournisseur] {
            if (fournisseur)
                cxGrid1Enter();
            else
                G1Enter();
        },
        [this](Qt::FocusReason r) {
            // Leaving by the keyboard goes on to the search box.
            if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason) G1Exit();
        }));
    G2->view()->installEventFilter(new FocusGrille(this, [this] { G2Enter(); }, {}));
    cxGrid1->view()->installEventFilter(new FocusGrille(this, [this] { G2Enter(); }, {}));
    GG->view()->installEventFilter(new FocusGrille(this, [this] { GGEnter(); }, {}));
}

QString TF_Operation::KindFormName() const {
    return OpModeFormNames[FOpMode];
}

Money TF_Operation::LinesFooterTotal(const QString& field) const {
    Money total;
    if (!Operation_Lig->Active()) return total;
    db::Field* f = Operation_Lig->FindField(field);
    if (!f) return total;
    for (int r = 0; r < Operation_Lig->RecordCount(); ++r)
        total += Money::fromVariant(Operation_Lig->valueAt(r, f->index()));
    return total;
}

QString TF_Operation::refLigne() const {
    return champ(Operation_Lig, "Ref");
}

QString TF_Operation::refArticle() const {
    return champ(Article, "Ref");
}

// ---- Side windows ----

void TF_Operation::lierFenetresLaterales(const QString& source) {
    m_sourceLaterale = source;
    db::Dataset* ds = source == QLatin1String("Lignes") ? Operation_Lig
                      : source == QLatin1String("Article_OR")
                          ? m_session->Requete(QStringLiteral("Article_OR"))
                          : Article;
    const QString qte = FOpMode != omCF                     ? QString()
                        : source == QLatin1String("Lignes") ? QStringLiteral("Qte_Stock")
                                                            : QStringLiteral("Qte");
    LierFenetre(FenetreLaterale(QStringLiteral("F_Info_Article"), QStringLiteral("TF_Info_Article"), false),
                ds, {});
    LierFenetre(FenetreLaterale(QStringLiteral("F_Prix_ACHAT"), QStringLiteral("TF_Prix_ACHAT"), false), ds,
                qte);
}

void TF_Operation::G1Enter() {
    lierFenetresLaterales(QStringLiteral("Lignes"));
}
void TF_Operation::cxGrid1Enter() {
    lierFenetresLaterales(QStringLiteral("Lignes"));
}
void TF_Operation::G2Enter() {
    lierFenetresLaterales(QStringLiteral("Article_OR"));
}
void TF_Operation::GGEnter() {
    lierFenetresLaterales(QStringLiteral("Article"));
}
void TF_Operation::G1Exit() {
    Recherche1->setFocus(Qt::TabFocusReason);
}
void TF_Operation::GOG21Click() {
    G2->view()->setFocus(Qt::OtherFocusReason);
}

void TF_Operation::Photo1Click() {
    MontrerInfoArticle(this, Operation_Lig);
}
void TF_Operation::Photo11Click() {
    MontrerInfoArticle(this, Operation_Lig);
}
void TF_Operation::Photo2Click() {
    MontrerInfoArticle(this, Article);
}

void TF_Operation::Caluculateur1Click() {
    if (!EcranDisponible(QStringLiteral("TF_Calcul_TTC"), this)) return;
    auto* w = qobject_cast<TF_Calcul_TTC*>(
        FenetreLaterale(QStringLiteral("F_Calcul_TTC"), QStringLiteral("TF_Calcul_TTC"), true));
    if (!w || w->isVisible()) return;
    if (const data::TParametres_Societe par = data::Parametres(); par.Lu()) w->setTaux(par.Taxe_Tva());
    w->setD(Operation);
    w->show();
}

// ---- Article commands ----

void TF_Operation::Historique1Click() {
    const QString ref = refLigne();
    if (ref.isEmpty() || !EcranDisponible(QStringLiteral("TF_Historiquie_Article_FC"), this)) return;
    data::Data1->Appel_Historiquie_Article_FC(
        F_C, ref, Operation->FieldByName(QStringLiteral("Code"))->AsInteger(), estFournisseur(FOpMode));
}
void TF_Operation::Historique2Click() {
    const QString ref = refArticle();
    if (ref.isEmpty() || !EcranDisponible(QStringLiteral("TF_Historiquie_Article_FC"), this)) return;
    data::Data1->Appel_Historiquie_Article_FC(
        F_C, ref, Operation->FieldByName(QStringLiteral("Code"))->AsInteger(), estFournisseur(FOpMode));
}
void TF_Operation::HistoriqueArticle1Click() {
    HistoriqueArticle(this, refLigne());
}
void TF_Operation::HistoriqueArticle2Click() {
    HistoriqueArticle(this, refArticle());
}

void TF_Operation::DernireEntree1Click() {
    DerniereEntreeArticle(this, refLigne());
}
void TF_Operation::DernireEntree2Click() {
    DerniereEntreeArticle(this, refArticle());
}
void TF_Operation::Commander1Click() {
    CommanderArticle(this, refArticle());
}
void TF_Operation::Commander2Click() {
    CommanderArticle(this, refLigne());
}

void TF_Operation::ClientComonder1Click() {
    const QString ref = refLigne();
    if (ref.isEmpty()) return;
    std::unique_ptr<QDialog> d = DialogueParNom(QStringLiteral("TF_Commande_Demander"), this);
    if (!d) return;
    db::Dataset* q = d->findChild<db::Dataset*>(QStringLiteral("Q"));
    if (q) {
        q->Close();
        if (!q->connection()) q->setConnection(&data::Data1->C1);
        q->ParamByName(QStringLiteral("REF1")).setValue(ref);
        q->Open();
    }
    if (d->exec() != QDialog::Accepted || !q || !q->Active() || q->IsEmpty()) return;
    data::Data1->Appel_Tab(true, QStringLiteral("C") + q->FieldByName(QStringLiteral("Op"))->AsString(),
                           q->FieldByName(QStringLiteral("Num"))->AsInteger(), 0);
}

void TF_Operation::AjouterArticle1Click() {
    ModifierArticle(this, true, QString());
}
void TF_Operation::ModifierArticle1Click() {
    if (const QString r = refLigne(); !r.isEmpty()) ModifierArticle(this, false, r);
}
void TF_Operation::ModifierArticle2Click() {
    if (const QString r = refArticle(); !r.isEmpty()) ModifierArticle(this, false, r);
}
void TF_Operation::ExportExcel1Click() {
    ExporterGrille(this, FOpMode == omFF || FOpMode == omFC ? cxGrid1 : G1, QStringLiteral("Liste_Vente"));
}
void TF_Operation::ExportExcel2Click() {
    ExporterGrille(this, GG, QStringLiteral("Article"));
}

// ---- Search sites ----

void TF_Operation::RechrcheSites1Click() {
    if (const QString r = refArticle(); !r.isEmpty()) ouvrirPageWeb()(PageRecherchePhoto(r));
}

namespace {
db::Dataset* sites(TF_Operation* f, TDocumentSession* s) {
    // The data module's list on sale invoices, the editor's own query on purchases.
    db::Dataset* ds = f->opMode() == omCF && data::Data1 ? data::Data1->Sites_Recherche
                                                         : s->Requete(QStringLiteral("Sites_Recherche"));
    if (ds && !ds->Active() && ds->connection()) ds->Open();
    return ds;
}
} // namespace

void TF_Operation::G1_MenuPopup() {
    GG_MenuPopup();
}

void TF_Operation::GG_MenuPopup() {
    if (!m_sites || (FOpMode != omCF && FOpMode != omFF)) return;
    db::Dataset* ds = sites(this, m_session);
    if (ds && ds->Active()) ds->Refresh();
    RemplirSites(m_sites, ds, this, [this](const QString& caption) { MyPopup(caption); });
}

void TF_Operation::MyPopup(const QString& caption) {
    OuvrirSite(sites(this, m_session), caption, {refArticle(), champ(Article, "Ref_OR")}, this);
}

// ---- Grid layouts ----

void TF_Operation::SauvgarderGrid1Click() {
    grilleLayout(FOpMode == omFF || FOpMode == omFC ? cxGrid1 : G1, true, false);
}
void TF_Operation::SauvgarderGrid2Click() {
    grilleLayout(G1, true, false);
}
void TF_Operation::SauvgarderGrid3Click() {
    grilleLayout(GG, true, false);
}
void TF_Operation::SauvgarderGrid4Click() {
    grilleLayout(GG, true, false);
}
void TF_Operation::RestorGrid1Click() {
    grilleLayout(GG, false, true);
}
void TF_Operation::RestorGrid2Click() {
    grilleLayout(G1, false, true);
}

// ---- Deleting the document ----

void TF_Operation::fermerMonOnglet() {
    // This editor's own tab, whichever tab is active.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<ui::TabArea*>(w)) {
            const int i = tabs->indexOfForm(this);
            if (i >= 0) tabs->closeTabDirect(i);
            return;
        }
}

void TF_Operation::SupprimerBon1Click() {
    Operation->Refresh();
    Operation_Lig->Refresh();
    if (figures().validated) return;
    if (!LinesFooterTotal(QStringLiteral("Stocker")).isZero()) {
        ui::ShowMessage(QStringLiteral("Produit Non Supprimer"), this);
        return;
    }
    shell::TF_Confirmer c(this);
    ui::FinishForm(&c);
    c.Message1->setText(QStringLiteral("Êtes-vous sûr de Supprimer Le Bon ? "));
    if (c.exec() != shell::TF_Confirmer::Yes) return;
    const QString refus = SupprimerBon(data::Data1->C1, F_C, Op, Num);
    if (refus == QLatin1String("-")) return;
    if (!refus.isEmpty()) {
        ui::ShowMessage(refus, this);
        return;
    }
    fermerMonOnglet();
}

// ---- The smart entry ----

void TF_Operation::B_SAISIE_AUTOClick() {
    if (Operation->FieldByName(QStringLiteral("Code"))->AsInteger() <= 0) {
        ui::ShowMessage(F_C == QLatin1String("C") ? QStringLiteral("Veuillez sélectionner un client !")
                                                  : QStringLiteral("Veuillez sélectionner un fournisseur !"),
                        this);
        Nom1->setFocus();
        return;
    }
    if (Operation->isEditing()) Operation->Post();
    if (!EcranDisponible(QStringLiteral("TF_SAISIE_AUTO"), this)) return;
    data::IMainWindowLink* link = data::mainWindowLink();
    auto* page = link ? qobject_cast<ui::TabArea*>(link->PAGE_PR()) : nullptr;
    data::Data1->Afficher(QStringLiteral("TF_SAISIE_AUTO"), data::TAffichMode::amPage, page,
                          QStringLiteral("SAISIE_AUTO ") + F_C + Op + QString::number(Num));
}

// ---- Grouping of equivalent articles ----

void TF_Operation::grouper(bool avecPhoto) {
    if (!ui::Confirm(QStringLiteral("Confirmez le Regroupement ?"), QStringLiteral("Confirmation"), this))
        return;
    QList<TArticleGroupe> selection;
    if (Article->Active()) {
        const int ref = Article->FieldByName(QStringLiteral("Ref"))->index();
        db::Field* orF = Article->FindField(QStringLiteral("Ref_OR"));
        db::Field* oxF = Article->FindField(QStringLiteral("Ref_OX"));
        for (int r : GG->selectedRows())
            selection << TArticleGroupe{Article->valueAt(r, ref).toString(),
                                        orF ? Article->valueAt(r, orF->index()).toString() : QString(),
                                        oxF ? Article->valueAt(r, oxF->index()).toString() : QString()};
    }
    const TGroupement g = Grouper(selection);
    if (!g.refus.isEmpty()) {
        ui::ShowMessage(g.refus, this);
        return;
    }
    EcrireGroupement(data::Data1->C1, g, avecPhoto);
    StartSearch();
    ui::ShowMessage(QStringLiteral("T E R M I N E R ."), this);
}

void TF_Operation::Grouper1Click() {
    grouper(false);
}
void TF_Operation::GrouperAvecPhoto1Click() {
    grouper(true);
}

} // namespace korvel::documents
