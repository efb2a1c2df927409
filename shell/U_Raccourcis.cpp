#include "shell/U_Raccourcis.h"
#include "platform/ui/BidiDelegate.h"
#include "platform/ui/Translate.h"
#include "shell/U_Raccourcis_Lignes.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace korvel::shell {

namespace {
constexpr int Widths[] = {150, 420, 420}; // Touche, Action, Explication
}

ColonneRaccourci::ColonneRaccourci(const QString& name, int column, QStandardItemModel* model,
                                   QObject* parent)
    : QObject(parent), m_column(column), m_model(model) {
    setObjectName(name);
}

QString ColonneRaccourci::caption() const {
    return m_model->headerData(m_column, Qt::Horizontal).toString();
}

void ColonneRaccourci::setCaption(const QString& c) {
    m_model->setHeaderData(m_column, Qt::Horizontal, c);
}

TF_Raccourcis::TF_Raccourcis(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Raccourcis"));
    setWindowTitle(QStringLiteral("Raccourcis clavier"));
    resize(1060, 640);

    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Touche"), QStringLiteral("Action"), QStringLiteral("Explication")});
    new ColonneRaccourci(QStringLiteral("Col_Touche"), 0, m_model, this);
    new ColonneRaccourci(QStringLiteral("Col_Action"), 1, m_model, this);
    new ColonneRaccourci(QStringLiteral("Col_Explication"), 2, m_model, this);

    remplirModele();

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setRecursiveFilteringEnabled(true);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    auto* findLabel = new QLabel(QStringLiteral("Rechercher :"), this);
    findLabel->setObjectName(QStringLiteral("L_Recherche"));
    Recherche = new QLineEdit(this);
    Recherche->setObjectName(QStringLiteral("Recherche"));
    Recherche->setClearButtonEnabled(true);
    connect(Recherche, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_proxy->setFilterFixedString(t.trimmed());
        for (int r = 0; r < m_proxy->rowCount(); ++r)
            Grid->setFirstColumnSpanned(r, {}, true);
        Grid->expandAll();
    });

    Grid = new QTreeView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_proxy);
    Grid->setItemDelegate(new ui::BidiDelegate(Grid));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setUniformRowHeights(false);
    Grid->setWordWrap(true);
    Grid->setAlternatingRowColors(true);
    Grid->header()->setStretchLastSection(false);
    Grid->header()->setDefaultAlignment(Qt::AlignCenter);
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        Grid->setFirstColumnSpanned(r, {}, true);
    Grid->expandAll();
    Grid->viewport()->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(findLabel);
    top->addWidget(Recherche, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Grid, 1);
    fitColumns();
}

// Rows grouped by screen ("Écran"), groups in the order of their names.
void TF_Raccourcis::remplirModele() {
    QMap<QString, QStandardItem*> groups;
    for (const RaccourciLigne& l : RaccourcisLignes()) {
        QStandardItem*& g = groups[l.Ecran];
        if (!g) {
            g = new QStandardItem(l.Ecran);
            QFont f = g->font();
            f.setBold(true);
            g->setFont(f);
        }
        auto* key = new QStandardItem(l.Touche);
        key->setTextAlignment(Qt::AlignCenter);
        auto* action = new QStandardItem(l.Action);
        auto* ar = new QStandardItem(l.Explication);
        ar->setTextAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        g->appendRow({key, action, ar});
    }
    for (QStandardItem* g : groups)
        m_model->appendRow({g, new QStandardItem, new QStandardItem});
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (QStandardItem* it = m_model->item(r, c)) it->setEditable(false);
    for (QStandardItem* g : groups)
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < 3; ++c)
                g->child(r, c)->setEditable(false);
}

bool TF_Raccourcis::eventFilter(QObject* o, QEvent* e) {
    if (o == Grid->viewport() && e->type() == QEvent::Resize) fitColumns();
    return QDialog::eventFilter(o, e);
}

void TF_Raccourcis::fitColumns() {
    const int room = std::max(Grid->viewport()->width() - 4, 300);
    const int total = Widths[0] + Widths[1] + Widths[2];
    for (int c = 0; c < 3; ++c)
        Grid->header()->resizeSection(c, room * Widths[c] / total);
}

int TF_Raccourcis::Lignes_Sans_Arabe() const {
    int n = 0;
    for (const RaccourciLigne& l : RaccourcisLignes())
        if (l.Explication.trimmed().isEmpty()) ++n;
    return n;
}

QStringList TF_Raccourcis::groupes() const {
    QStringList out;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        out << m_proxy->index(r, 0).data().toString();
    return out;
}

int TF_Raccourcis::lignesAffichees() const {
    int n = 0;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        n += m_proxy->rowCount(m_proxy->index(r, 0));
    return n;
}

QStringList TF_Raccourcis::lignesDuGroupe(const QString& groupe) const {
    QStringList out;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex g = m_proxy->index(r, 0);
        if (g.data().toString() != groupe) continue;
        for (int i = 0; i < m_proxy->rowCount(g); ++i)
            out << m_proxy->index(i, 0, g).data().toString() + QLatin1Char('|') +
                       m_proxy->index(i, 1, g).data().toString();
    }
    return out;
}

} // namespace korvel::shell
