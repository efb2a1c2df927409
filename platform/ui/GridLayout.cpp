// Grid layouts as INI text, and their way to and from the layout store.
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridParts.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/IniText.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

namespace korvel::ui {

namespace {

// The layout items join the menu a screen has just popped for a grid, until it closes:
// the menu may be shared with other grids or screens.
void joinPoppedMenu(QObject* grid, const QList<QAction*>& items) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu->actions().contains(items.back())) return;
    menu->addActions(items);
    QObject::connect(
        menu, &QMenu::aboutToHide, grid,
        [menu, items] {
            QTimer::singleShot(0, menu, [menu, items] {
                for (QAction* a : items)
                    menu->removeAction(a);
            });
        },
        Qt::SingleShotConnection);
}

QString kindName(SummaryKind k) {
    switch (k) {
    case SummaryKind::Count:
        return QStringLiteral("Count");
    case SummaryKind::Sum:
        return QStringLiteral("Sum");
    case SummaryKind::Min:
        return QStringLiteral("Min");
    case SummaryKind::Max:
        return QStringLiteral("Max");
    case SummaryKind::Average:
        return QStringLiteral("Average");
    case SummaryKind::None:
        break;
    }
    return QStringLiteral("None");
}

SummaryKind kindOf(const QString& s) {
    for (SummaryKind k :
         {SummaryKind::Count, SummaryKind::Sum, SummaryKind::Min, SummaryKind::Max, SummaryKind::Average})
        if (s.compare(kindName(k), Qt::CaseInsensitive) == 0) return k;
    return SummaryKind::None;
}

// Whole names only: "F_Article" must never change inside "F_Article_Lot".
QString replaceAllCi(QString text, const QString& from, const QString& to) {
    if (from.isEmpty() || from == to) return text;
    const QRegularExpression whole(QStringLiteral("(?<![A-Za-z0-9_])") + QRegularExpression::escape(from) +
                                       QStringLiteral("(?![A-Za-z0-9_])"),
                                   QRegularExpression::CaseInsensitiveOption);
    return text.replace(whole, to);
}

} // namespace

QString Grid::saveLayout(const QString& formName) const {
    IniText ini;
    const QString view = formName + QLatin1Char('.') + viewName();
    QHeaderView* h = m_view->horizontalHeader();
    ini.setValue(view, QStringLiteral("Version"), QStringLiteral("1"));
    ini.setValue(view, QStringLiteral("ColumnCount"), QString::number(m_columns.size()));
    ini.setValue(view, QStringLiteral("Footer"), footerVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    const int sortSection = h->sortIndicatorSection();
    GridColumn* sorted = nullptr;
    const bool isSorted = m_server ? m_server->sortColumn() >= 0 : m_proxy->sortColumn() >= 0;
    if (sortSection >= 0 && isSorted) sorted = columnOfField(sourceFieldName(sortSection));
    ini.setValue(view, QStringLiteral("SortColumn"), sorted ? sorted->objectName() : QString());
    ini.setValue(view, QStringLiteral("SortOrder"),
                 h->sortIndicatorOrder() == Qt::DescendingOrder ? QStringLiteral("Descending")
                                                                : QStringLiteral("Ascending"));
    ini.setValue(view, QStringLiteral("Filter"), m_findEdit->text());
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn* c = m_columns[i];
        const QString s = view + QLatin1Char('/') + c->objectName();
        ini.setValue(s, QStringLiteral("Index"), QString::number(i));
        const int src = sourceColumnOf(c);
        const int width = src >= 0 && !h->isSectionHidden(src) ? h->sectionSize(src) : c->width();
        ini.setValue(s, QStringLiteral("Width"), QString::number(width));
        ini.setValue(s, QStringLiteral("Visible"),
                     c->isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
        ini.setValue(s, QStringLiteral("Summary"), kindName(c->summaryKind()));
        ini.setValue(s, QStringLiteral("SummaryFormat"), c->summaryFormat());
    }
    return ini.toText();
}

bool Grid::restoreLayout(const QString& text, const QString& formName) {
    const IniText ini = IniText::fromText(text);
    QString view = formName + QLatin1Char('.') + viewName();
    if (!ini.hasSection(view)) {
        view.clear();
        for (const QString& s : ini.sections())
            if (s.endsWith(QLatin1Char('.') + viewName(), Qt::CaseInsensitive)) {
                view = s;
                break;
            }
        if (view.isEmpty()) return false;
    }
    // Columns named in the text take their place, width, visibility and summary;
    // the others keep theirs and follow.
    QList<QPair<int, GridColumn*>> placed;
    QList<GridColumn*> rest;
    m_applying = true;
    for (GridColumn* c : m_columns) {
        const QString s = view + QLatin1Char('/') + c->objectName();
        if (!ini.hasSection(s)) {
            rest << c;
            continue;
        }
        placed << qMakePair(ini.value(s, QStringLiteral("Index")).toInt(), c);
        const int w = ini.value(s, QStringLiteral("Width")).toInt();
        if (w > 0) c->m_width = w;
        c->m_visible = ini.value(s, QStringLiteral("Visible"), QStringLiteral("1")) != QLatin1String("0");
        c->m_summary = kindOf(ini.value(s, QStringLiteral("Summary")));
        c->m_summaryFormat = ini.value(s, QStringLiteral("SummaryFormat"));
    }
    m_applying = false;
    std::stable_sort(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    m_columns.clear();
    for (auto& p : placed)
        m_columns << p.second;
    m_columns << rest;
    applyColumns();

    setFooterVisible(ini.value(view, QStringLiteral("Footer"),
                               footerVisible() ? QStringLiteral("1") : QStringLiteral("0")) ==
                     QLatin1String("1"));
    const GridColumn* sorted = column(ini.value(view, QStringLiteral("SortColumn")));
    const int src = sorted ? sourceColumnOf(sorted) : -1;
    const Qt::SortOrder order = ini.value(view, QStringLiteral("SortOrder")) == QLatin1String("Descending")
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    if (src >= 0) {
        m_view->sortByColumn(src, order);
    } else {
        m_proxy->sort(-1);
        m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    const QString filter = ini.value(view, QStringLiteral("Filter"));
    if (!filter.isEmpty()) m_findPanel->show();
    m_findEdit->setText(filter);
    m_proxy->refresh();
    updateSummaries();
    return true;
}

void Grid::saveTo(GridLayoutStore& store, const QString& tab1, const QString& forme) {
    store.saveLayout(forme, viewName(), replaceAllCi(saveLayout(tab1), tab1, forme));
}

bool Grid::restoreFrom(GridLayoutStore& store, const QString& tab1, const QString& forme, bool original) {
    const std::optional<QString> text = store.loadLayout(forme, viewName(), original);
    if (!text) return false;
    return restoreLayout(replaceAllCi(*text, forme, tab1), tab1);
}

void Grid::attachLayoutMenu(GridLayoutStore* store, const QString& nom, const QString& cle) {
    // Attached again, the menu stays: its keys change and the stored layout applies anew.
    if (!m_store) {
        QWidget* owner = window();
        const QString marker = QStringLiteral("Layout_") + viewName();
        if (owner->findChild<QObject*>(marker)) return;
        auto* layout = new QObject(owner);
        layout->setObjectName(marker);
        auto* save = new QAction(QStringLiteral("Sauvegarder Grid"), this);
        save->setObjectName(marker + QStringLiteral("_Sauver"));
        auto* restore = new QAction(QStringLiteral("Restaurer Grid"), this);
        restore->setObjectName(marker + QStringLiteral("_Restaurer"));
        connect(save, &QAction::triggered, this, [this] {
            if (m_store) saveTo(*m_store, m_nom, m_cle);
        });
        connect(restore, &QAction::triggered, this, [this] {
            if (m_store) restoreFrom(*m_store, m_nom, m_cle, true);
        });
        auto* separator = new QAction(this);
        separator->setSeparator(true);
        for (QWidget* w :
             {static_cast<QWidget*>(m_view), static_cast<QWidget*>(m_view->horizontalHeader())}) {
            // A screen that pops its own menu keeps it: the layout items join that menu.
            if (w->contextMenuPolicy() != Qt::CustomContextMenu)
                w->setContextMenuPolicy(Qt::ActionsContextMenu);
            w->addAction(save);
            w->addAction(restore);
            connect(
                w, &QWidget::customContextMenuRequested, this,
                [this, separator, save, restore] {
                    joinPoppedMenu(this, {separator, save, restore});
                },
                Qt::QueuedConnection);
        }
    }
    m_store = store;
    m_nom = nom;
    m_cle = cle;
    try {
        restoreFrom(*store, nom, cle, false);
    } catch (...) {
        // A layout that cannot be read leaves the designed one.
    }
}

void Layout_Grilles(QWidget* form, GridLayoutStore* store) {
    const QString cls = formClassName(form);
    for (Grid* g : form->findChildren<Grid*>())
        g->attachLayoutMenu(store, cls, cls);
}

} // namespace korvel::ui
