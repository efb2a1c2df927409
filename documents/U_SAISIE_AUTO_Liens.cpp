// The lookup cells of the staged rows: what is typed in Ref_Four or Designation reloads
// the article list once the typing pauses, the list drops down under the cell, and the
// row is linked to the reference typed or to the article of the designation chosen.
#include "data/U_Data1.h"
#include "documents/U_SAISIE_AUTO.h"
#include "documents/U_SAISIE_AUTO_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridParts.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace korvel::documents {

// The editor of the two lookup cells. Its text links the row when the edit ends; the
// model is left alone, the row being rewritten by its own statement and read again.
class TLookupArticle : public ui::GridDelegate {
public:
    TLookupArticle(TF_SAISIE_AUTO* f, bool parDesignation)
        : ui::GridDelegate(f->G_Facture), m_f(f), m_designation(parDesignation) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        e->setObjectName(m_designation ? QStringLiteral("Lookup_Designation")
                                       : QStringLiteral("Lookup_Ref_Four"));
        m_f->editeurOuvert(e, m_f->G_Facture->datasetRowOfShown(index.row()), m_designation);
        return e;
    }
    void setEditorData(QWidget* e, const QModelIndex& index) const override {
        if (auto* l = qobject_cast<QLineEdit*>(e); l && !l->isModified())
            l->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* e, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* l = qobject_cast<QLineEdit*>(e);
        if (!l || !l->isModified()) return;
        const QString texte = l->text();
        l->setModified(false); // a second commit of the same edit links nothing
        const QString refus =
            m_f->lierCellule(m_f->G_Facture->datasetRowOfShown(index.row()), m_designation, texte);
        if (refus.isEmpty()) return;
        // A refusal leaves the cell in edit with what was typed, once the editor has closed.
        QPointer<TF_SAISIE_AUTO> f = m_f;
        const QPersistentModelIndex i(index);
        QTimer::singleShot(0, m_f, [f, i, texte, refus] {
            if (!f) return;
            ui::ShowMessage(refus, f);
            if (!f || !i.isValid()) return;
            QAbstractItemView* v = f->G_Facture->view();
            v->setCurrentIndex(i);
            v->edit(i);
            if (f->m_editeur) {
                f->m_editeur->setText(texte);
                f->m_editeur->setModified(true);
            }
        });
    }

private:
    TF_SAISIE_AUTO* m_f;
    bool m_designation;
};

void TF_SAISIE_AUTO::connecterLookup() {
    FArticleList = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    FArticleList->setObjectName(QStringLiteral("FArticleList"));
    FSearchTimer = new QTimer(this);
    FSearchTimer->setSingleShot(true);
    FSearchTimer->setInterval(150);
    m_listeModele = new QStandardItemModel(this);
    m_completer = new QCompleter(m_listeModele, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(12);
    auto* liste = new QTableView;
    liste->setObjectName(QStringLiteral("FArticleListGrid"));
    liste->horizontalHeader()->hide();
    liste->verticalHeader()->hide();
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette p = liste->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    liste->setPalette(p);
    m_completer->setPopup(liste);
    connect(FSearchTimer, &QTimer::timeout, this, [this] { rechargerListe(true); });
    connect(FArticleList, &db::Dataset::opened, this, &TF_SAISIE_AUTO::listeChargee);
    connect(FArticleList, &db::Dataset::openFailed, this, [this] {
        m_liste.clear();
        m_listeModele->clear();
    });
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& t) {
        if (!m_editeur) return;
        m_editeur->setText(t);
        m_editeur->setModified(true);
        // A choice made with the mouse ends the edit as Enter does.
        QPointer<QLineEdit> e = m_editeur;
        QTimer::singleShot(0, this, [e] {
            if (!e) return;
            QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &entree);
        });
    });
    // The cells take their editors once the rows have given the grid its columns.
    auto* parRef = new TLookupArticle(this, false);
    auto* parDesignation = new TLookupArticle(this, true);
    connect(Facture_1, &db::Dataset::opened, this, [this, parRef, parDesignation] {
        for (auto [champ, d] : {std::pair{"Ref_Four", parRef}, std::pair{"Designation", parDesignation}})
            if (const int col = G_Facture->sourceColumn(QString::fromLatin1(champ)); col >= 0)
                G_Facture->view()->setItemDelegateForColumn(col, d);
    });
}

void TF_SAISIE_AUTO::editeurOuvert(QLineEdit* e, int, bool parDesignation) {
    m_editeur = e;
    FSearchByDesignation = parDesignation;
    FSearchText = QString();
    e->installEventFilter(this);
    m_completer->setWidget(e);
}

void TF_SAISIE_AUTO::lookupTape() {
    if (!m_editeur) return;
    const QString texte = m_editeur->text().trimmed();
    if (texte == FSearchText) return;
    if (m_completer->popup()->isVisible()) m_completer->popup()->hide();
    FSearchText = texte;
    if (texte.isEmpty())
        FSearchTimer->stop();
    else
        FSearchTimer->start();
}

void TF_SAISIE_AUTO::rechargerListe(bool ouvrir) {
    m_ouvrirListe = ouvrir;
    if (FSearchText == FListText && FSearchByDesignation == FListByDesignation && FArticleList->Active()) {
        listeChargee();
        return;
    }
    FListText = FSearchText;
    FListByDesignation = FSearchByDesignation;
    const db::QueryPart q = TSaisie_Auto::SqlListeArticles(FListText, FListByDesignation);
    FArticleList->setSQL(q.sql);
    for (const auto& [name, value] : q.params)
        FArticleList->ParamByName(name).setValue(value);
    FArticleList->OpenAsync();
}

void TF_SAISIE_AUTO::listeChargee() {
    m_liste.clear();
    const int ref = FArticleList->FieldByName(QStringLiteral("Ref"))->index();
    const int des = FArticleList->FieldByName(QStringLiteral("Designation"))->index();
    for (int r = 0; r < FArticleList->RecordCount(); ++r)
        m_liste.append({FArticleList->valueAt(r, ref).toString(), FArticleList->valueAt(r, des).toString()});
    // The column searched comes first; the list is as wide as its two columns.
    m_listeModele->clear();
    m_listeModele->setColumnCount(2);
    for (const auto& [r, d] : m_liste)
        m_listeModele->appendRow(
            {new QStandardItem(FListByDesignation ? d : r), new QStandardItem(FListByDesignation ? r : d)});
    auto* v = qobject_cast<QTableView*>(m_completer->popup());
    const int w0 = FListByDesignation ? 420 : 150, w1 = FListByDesignation ? 150 : 420;
    v->setColumnWidth(0, w0);
    v->setColumnWidth(1, w1);
    if (!m_ouvrirListe || !m_editeur || !m_editeur->isVisible() || m_liste.isEmpty()) return;
    m_completer->setCompletionPrefix(QString());
    QRect cellule = m_editeur->rect();
    cellule.setWidth(w0 + w1 + 24);
    m_completer->complete(cellule);
}

QString TF_SAISIE_AUTO::lierCellule(int row, bool parDesignation, const QString& texte) {
    if (row < 0 || !Facture_1->Active() || row >= Facture_1->RecordCount() || !data::Data1) return {};
    const auto valeur = [&](const char* f) {
        return Facture_1->valueAt(row, Facture_1->FieldByName(QString::fromLatin1(f))->index()).toString();
    };
    QString nouvelle = texte;
    if (parDesignation) {
        nouvelle = TSaisie_Auto::RefDeDesignation(m_liste, texte);
        if (nouvelle.isEmpty()) return QStringLiteral("Article introuvable");
    }
    const QString refus =
        TSaisie_Auto::Lier(data::Data1->C1, utilisateur(), valeur("Ref_Four"), valeur("N_Lot"), nouvelle);
    if (refus.isEmpty()) QTimer::singleShot(0, this, &TF_SAISIE_AUTO::REch);
    return refus;
}

} // namespace korvel::documents
