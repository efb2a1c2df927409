// The staging screen's side lists of the current row, its menu (the article card, its
// photo, the image search and the search sites, the export) and its keys.
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "documents/Commandes.h"
#include "documents/CommandesArticle.h"
#include "documents/U_SAISIE_AUTO.h"
#include "documents/U_SAISIE_AUTO_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTimer>

namespace korvel::documents {

namespace {

bool toucheDeNavigation(int k) {
    switch (k) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

void TF_SAISIE_AUTO::connecterListes() {
    connect(G_Facture, &ui::Grid::currentRowChanged, this, &TF_SAISIE_AUTO::suivreLigne);
    connect(Facture_1, &db::Dataset::opened, this, &TF_SAISIE_AUTO::suivreLigne);
    connect(AjouterArticle1, &QAction::triggered, this, &TF_SAISIE_AUTO::AjouterArticle1Click);
    connect(Photo2, &QAction::triggered, this, &TF_SAISIE_AUTO::Photo2Click);
    connect(RechrcheSites1, &QAction::triggered, this, &TF_SAISIE_AUTO::RechrcheSites1Click);
    connect(ExportExcel1, &QAction::triggered, this, &TF_SAISIE_AUTO::ExportExcel1Click);
    connect(G_Facture->view(), &QAbstractItemView::doubleClicked, this,
            &TF_SAISIE_AUTO::AjouterArticle1Click);
    QAbstractItemView::EditTriggers declencheurs = G_Facture->view()->editTriggers();
    declencheurs.setFlag(QAbstractItemView::DoubleClicked, false);
    G_Facture->view()->setEditTriggers(declencheurs);
    G_Facture->view()->installEventFilter(this);
    Recherche1->installEventFilter(this);
    if (data::Data1 && data::Data1->Sites_Recherche)
        connect(data::Data1->Sites_Recherche, &db::Dataset::opened, this, &TF_SAISIE_AUTO::remplirSites);
}

QString TF_SAISIE_AUTO::champCourant(const char* champ) const {
    const int r = G_Facture->datasetRowOfShown(G_Facture->currentRow());
    if (!Facture_1->Active() || r < 0 || r >= Facture_1->RecordCount()) return {};
    return Facture_1->valueAt(r, Facture_1->FieldByName(QString::fromLatin1(champ))->index()).toString();
}

void TF_SAISIE_AUTO::suivreLigne() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    const QString ref = champCourant("Ref"), oem = champCourant("Ref_OR").trimmed();
    if (ref != m_refSuivie || !FF->Active()) {
        m_refSuivie = ref;
        for (db::Dataset* d : {FF, CF}) {
            d->ParamByName(QStringLiteral("Ref")).setValue(ref);
            d->OpenAsync();
        }
    }
    if (oem != m_orSuivie || !Article_OR->Active()) {
        m_orSuivie = oem;
        Article_OR->ParamByName(QStringLiteral("Ref_OR")).setValue(oem);
        Article_OR->OpenAsync();
    }
}

void TF_SAISIE_AUTO::remplirSites() {
    db::Dataset* sites = data::Data1 ? data::Data1->Sites_Recherche : nullptr;
    RemplirSites(MyPopup, sites, this, [this, sites](const QString& caption) {
        OuvrirSite(sites, caption, {champCourant("Ref_Four").trimmed()}, this);
    });
}

void TF_SAISIE_AUTO::AjouterArticle1Click() {
    if (champCourant("Ref_Four").isEmpty() && champCourant("Designation_Four").isEmpty()) return;
    const QString ref = champCourant("Ref");
    const bool lie = !ref.isEmpty() && ref.compare(champCourant("Ref_Four"), Qt::CaseInsensitive) == 0;
    if (lie)
        ModifierArticle(this, false, ref);
    else if (!data::navigation().ajouterModifierArticle)
        return ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TF_Article")), this);
    else
        data::Data1->Ajouter_Modifier_Article(true, champCourant("Ref_Four"),
                                              champCourant("Designation_Four"), champCourant("Marque_Four"),
                                              champCourant("Ref_OR_Four"));
    REch();
}

void TF_SAISIE_AUTO::Photo2Click() {
    MontrerInfoArticle(this, Facture_1);
}

void TF_SAISIE_AUTO::GGEnter() {
    LierFenetre(FenetreLaterale(QStringLiteral("F_Info_Article"), QStringLiteral("TF_Info_Article"), false),
                Facture_1);
}

void TF_SAISIE_AUTO::RechrcheSites1Click() {
    if (const QString r = champCourant("Ref_Four").trimmed(); !r.isEmpty())
        ouvrirPageWeb()(PageRecherchePhoto(r));
}

void TF_SAISIE_AUTO::ExportExcel1Click() {
    ExporterGrille(this, G_Facture, QStringLiteral("Article_Auto_Saisie"));
}

bool TF_SAISIE_AUTO::eventFilter(QObject* o, QEvent* e) {
    if (o == m_editeur && e->type() == QEvent::KeyRelease) {
        if (!toucheDeNavigation(static_cast<QKeyEvent*>(e)->key())) lookupTape();
    } else if (o == Recherche1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Escape) {
            Recherche1->clear();
            return true;
        }
        if (k == Qt::Key_Down) {
            G_Facture->view()->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (o == G_Facture->view() && e->type() == QEvent::FocusIn) {
        GGEnter();
    }
    return QWidget::eventFilter(o, e);
}

void TF_SAISIE_AUTO::keyPressEvent(QKeyEvent* e) {
    // Escape goes back to the search box, unless the article list is dropped down.
    if (e->key() == Qt::Key_Escape && !m_completer->popup()->isVisible()) {
        Recherche1->setFocus(Qt::OtherFocusReason);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace korvel::documents
