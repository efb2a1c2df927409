#include "catalogue/U_Reglage_Rayon.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_SmartSearch.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {
const QString BaseRayon = QStringLiteral(
    "SELECT A.Ref, A.Designation, A.Rayon, A.Marque, A.Classe, A.Famille, A.Qte, A.Prix_Fixe FROM Article A");
}

TF_Reglage_Rayon::TF_Reglage_Rayon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Reglage_Rayon"));
    setWindowTitle(QStringLiteral("Réglage Rayon"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Article = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Article->setObjectName(QStringLiteral("Article"));
    Article->setUpdateTable(QStringLiteral("Article"));
    Article->setKeyFields(QStringLiteral("Ref"));
    // Only the shelf is ever written.
    Article->setReadOnlyFields(QStringLiteral("Ref;Designation;Marque;Classe;Famille;Qte;Prix_Fixe"));
    buildOutils();
    buildGrille();
    G_Rayon->setDataset(Article);
    G_Rayon->RowStyle = [this](int row) -> const ui::GridStyle* {
        if (!Article->Active() || row < 0 || row >= Article->RecordCount()) return nullptr;
        const QStringList f = Article->fieldNames();
        if (Article->valueAt(row, f.indexOf(QStringLiteral("Prix_Fixe"))).toInt() == 1)
            return ui::sharedGridStyle(QStringLiteral("Style_Prix_Fixe"));
        const QVariant q = Article->valueAt(row, f.indexOf(QStringLiteral("Qte")));
        return !q.isNull() && Money::fromVariant(q) == Money()
                   ? ui::sharedGridStyle(QStringLiteral("Style_Quantite_Zero"))
                   : nullptr;
    };
    connect(Recherche, &QLineEdit::textChanged, this, &TF_Reglage_Rayon::Rechercher);
    connect(Stock_Null, &QCheckBox::clicked, this, &TF_Reglage_Rayon::Rechercher);
    connect(Top_Ligne, &QLineEdit::textChanged, this, &TF_Reglage_Rayon::Top_LigneChange);
    Recherche->installEventFilter(this);
    G_Rayon->view()->installEventFilter(this);
}

void TF_Reglage_Rayon::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Reglage_Rayon::FormShow() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    // Setting the limit runs the first search.
    Top_Ligne->setText(QString::number(data::Parametres().TOP_Ligne().value_or(0)));
    Recherche->setFocus();
}

void TF_Reglage_Rayon::Top_LigneChange() {
    if (Top_Ligne->text().isEmpty()) {
        Top_Ligne->setText(QStringLiteral("0"));
        Top_Ligne->selectAll();
        return;
    }
    Rechercher();
}

void TF_Reglage_Rayon::Rechercher() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    data::TSmartSearchArgs a;
    a.ABaseSQL = BaseRayon;
    a.ASearchText = Recherche->text();
    bool ok = false;
    a.ATopRows = Top_Ligne->text().toLongLong(&ok);
    if (!ok) a.ATopRows = 0;
    a.AIncludeZeroStock = Stock_Null->isChecked();
    a.AExtraFilter = data::Data1->Filter_Article_user;
    a.ACodePointOrder = data::Data1->C1.sortsTextByCodePoint();
    db::QueryPart part = data::TSmartSearch::Build(a);
    if (a.ATopRows == 0) part.sql += QStringLiteral(" LIMIT 0");
    if (Article->isEditing()) Article->Post();
    if (part.sql != Article->SQL()) Article->setSQL(part.sql);
    for (const auto& [name, value] : part.params)
        if (Article->hasParam(name)) Article->ParamByName(name).setValue(value);
    Article->OpenAsync();
}

void TF_Reglage_Rayon::RefreshFor(const QString& ATable) {
    // Read again without waiting; a shelf being typed is left alone.
    if (ATable.compare(QLatin1String("Article"), Qt::CaseInsensitive) == 0 && Article->Active() &&
        !Article->isEditing())
        Article->OpenAsync();
}

void TF_Reglage_Rayon::closeEvent(QCloseEvent* e) {
    Article->Close();
    QWidget::closeEvent(e);
}

bool TF_Reglage_Rayon::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    if (o == Recherche) {
        if (ke->key() == Qt::Key_Escape) {
            Recherche->clear();
            return true;
        }
        if (ke->key() == Qt::Key_Down) {
            G_Rayon->view()->setFocus();
            return true;
        }
        // Nothing matches: the text may not grow past the last matching prefix.
        if (Article->Active() && Article->IsEmpty() && !ke->text().isEmpty() &&
            ke->text().front().isLetterOrNumber())
            return true;
    } else if (o == G_Rayon->view() && ke->key() == Qt::Key_Escape) {
        Recherche->setFocus();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::catalogue
