#include "platform/ui/Grid.h"
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include "platform/db/Dataset.h"
#include "platform/ui/GridParts.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

namespace korvel::ui {

namespace {

bool numeric(const QVariant& v) {
    return isNumberValue(v);
}

constexpr int kFindPauseMs = 150;

} // namespace

Grid::Grid(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    buildFindPanel();
    lay->addWidget(m_findPanel);

    m_view = new QTableView(this);
    m_view->setObjectName(name + QStringLiteral("_View"));
    m_proxy = new GridProxy(this);
    m_view->setItemDelegate(new GridDelegate(this));
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(false);
    m_view->setWordWrap(false);
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    m_proxy->sort(-1);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->installEventFilter(this);
    lay->addWidget(m_view, 1);
    buildQuickCustomization();

    m_footer = new GridFooter(this, m_view);
    m_footer->hide();
    lay->addWidget(m_footer);

    connectSignals();
    translateOwnTexts();
}

// The find box over the rows, hidden until asked for.
void Grid::buildFindPanel() {
    m_findPanel = new QWidget(this);
    m_findPanel->setObjectName(objectName() + QStringLiteral("_FindPanel"));
    m_findPanel->setAutoFillBackground(true);
    QPalette fp = m_findPanel->palette();
    fp.setColor(QPalette::Window, QColor(0xEA, 0xEE, 0xF3));
    m_findPanel->setPalette(fp);
    auto* fl = new QHBoxLayout(m_findPanel);
    fl->setContentsMargins(6, 4, 6, 4);
    auto* findLabel = m_findLabel = new QLabel(QStringLiteral("Rechercher :"), m_findPanel);
    findLabel->setObjectName(objectName() + QStringLiteral("_FindLabel"));
    m_findEdit = new QLineEdit(m_findPanel);
    m_findEdit->setObjectName(objectName() + QStringLiteral("_FindText"));
    m_findEdit->setClearButtonEnabled(true);
    m_findEdit->installEventFilter(this);
    fl->addWidget(findLabel);
    fl->addWidget(m_findEdit, 1);
    m_findPanel->hide();
}

// The find box, the current row, the columns' widths and order, the footer's sums.
void Grid::connectSignals() {
    m_findTimer = new QTimer(this);
    m_findTimer->setSingleShot(true);
    m_findTimer->setInterval(kFindPauseMs);
    connect(m_findTimer, &QTimer::timeout, this, [this] { applyFind(); });
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] {
        // The server answers the latest words and drops the others; a small list filters at once.
        if (m_server || !m_model || m_model->rowCount() <= kFilterResetRows)
            applyFind();
        else
            m_findTimer->start();
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                syncCurrentToDataset();
                if (m_server && !m_syncing && cur.isValid()) m_server->setCurrentRow(cur.row());
                emit currentRowChanged(cur.isValid() ? cur.row() : -1);
            });
    QHeaderView* h = m_view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_applying || !sourceModel()) return;
        if (GridColumn* c = columnOfField(sourceFieldName(logical))) c->m_width = size;
    });
    connect(h, &QHeaderView::sectionMoved, this, [this] {
        if (m_applying || !sourceModel()) return;
        // The designed order follows the user's moves.
        QHeaderView* hh = m_view->horizontalHeader();
        std::stable_sort(m_columns.begin(), m_columns.end(), [&](GridColumn* a, GridColumn* b) {
            return hh->visualIndex(sourceColumnOf(a)) < hh->visualIndex(sourceColumnOf(b));
        });
    });
    for (auto sig : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_proxy, sig, this, [this] { updateSummaries(); });
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, [this] { updateSummaries(); });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        updateSummaries();
        // The view stands again on the dataset's row when it is still shown.
        if (m_ds && m_ds->Active() && m_ds->RecNo() > 0) syncCurrentFromDataset(m_ds->RecNo() - 1);
    });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this] { updateSummaries(); });
}

// The grid's own words follow the interface language, as the screens' texts do.
void Grid::translateOwnTexts() {
    const QString lang = CurrentLanguage();
    const QString fr = QStringLiteral("Rechercher :"), ar = QStringLiteral("بحث :");
    m_findLabel->setText(lang == QLatin1String("AR")   ? ar
                         : lang == QLatin1String("FA") ? QStringLiteral("Rechercher / بحث :")
                                                       : fr);
}

void Grid::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange) {
        translateOwnTexts();
        placeQuickButton();
    }
    QWidget::changeEvent(e);
}

Grid::~Grid() {
    // The children go after this object's members: no signal may reach them.
    disconnect(m_proxy, nullptr, this, nullptr);
    disconnect(m_view->horizontalHeader(), nullptr, this, nullptr);
    m_view->horizontalHeader()->removeEventFilter(this);
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    // An open editor must not write into the dataset while the grid goes.
    dropSource();
}

void Grid::dropSource() {
    m_findTimer->stop();
    // Forgotten before the proxy lets go of it: what the proxy's reset signals reach
    // (a current row, a cell read) must not map an index of the model that goes.
    std::unique_ptr<db::DatasetModel> model(std::exchange(m_model, nullptr));
    std::unique_ptr<GridServerModel> server(std::exchange(m_server, nullptr));
    m_proxy->setSourceModel(nullptr);
}

QAbstractItemModel* Grid::sourceModel() const {
    QAbstractItemModel* src = m_server ? static_cast<QAbstractItemModel*>(m_server) : m_model;
    // While the proxy takes a new model, the old one is still its source.
    return src == m_proxy->sourceModel() ? src : nullptr;
}

int Grid::sourceColumn(const QString& fieldName) const {
    if (m_server) return m_server->columnOf(fieldName);
    return m_model ? m_model->columnOf(fieldName) : -1;
}

QString Grid::sourceFieldName(int sourceColumn) const {
    if (m_server) return m_server->fieldNameAt(sourceColumn);
    if (!m_model) return {};
    db::Field* f = m_model->fieldAt(sourceColumn);
    return f ? f->FieldName() : QString();
}

void Grid::setDataset(db::Dataset* ds) {
    dropSource();
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (!ds) return;
    m_model = new db::DatasetModel(ds, this);
    m_proxy->setSourceModel(m_model);
    connect(ds, &db::Dataset::currentChanged, this, [this](int r) { syncCurrentFromDataset(r); });
    applyColumns();
    updateSummaries();
    if (ds->Active() && ds->RecNo() > 0) syncCurrentFromDataset(ds->RecNo() - 1);
}

db::Dataset* Grid::dataset() const {
    return m_ds;
}

void Grid::setServerQuery(db::Connection* conn, const QString& sql, const db::Params& params,
                          const QString& keyFields, const QString& summarySql) {
    dropSource();
    if (m_ds) disconnect(m_ds, nullptr, this, nullptr);
    m_ds = nullptr;
    m_server = new GridServerModel(conn, this);
    m_server->setKeyFields(keyFields);
    m_server->setSummaryQuery(summarySql);
    m_proxy->setSourceModel(m_server);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(m_server, &GridServerModel::summariesChanged, this, [this] { updateSummaries(); });
    connect(m_server, &GridServerModel::keptRowFound, this, [this](int row) {
        if (row < 0) return;
        m_syncing = true;
        const int col = std::max(m_view->horizontalHeader()->logicalIndex(0), 0);
        m_view->selectionModel()->setCurrentIndex(
            m_proxy->index(row, col), m_view->selectionMode() == QAbstractItemView::SingleSelection
                                          ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                          : QItemSelectionModel::NoUpdate);
        m_syncing = false;
        m_server->setCurrentRow(row);
        m_view->scrollTo(m_proxy->index(row, col));
    });
    connect(m_server, &GridServerModel::failed, this,
            [this](const db::DbError& e) { ShowError(e.message(), this); });
    m_server->setFind(m_findEdit->text(), searchedFields());
    updateServerSummaries();
    m_server->setQuery(sql, params);
}

int Grid::currentRow() const {
    const QModelIndex cur = m_view->currentIndex();
    return cur.isValid() ? cur.row() : -1;
}

// The columns the find panel looks in: the visible ones (every field without columns).
QStringList Grid::searchedFields() const {
    QStringList out;
    if (m_columns.isEmpty()) {
        if (m_server) out = m_server->fieldNames();
        return out;
    }
    for (GridColumn* c : m_columns)
        if (c->isVisible() && !c->isImage()) out << c->fieldName();
    return out;
}

void Grid::applyFind() {
    m_findTimer->stop();
    if (m_server) {
        m_server->setFind(m_findEdit->text(), searchedFields());
        return;
    }
    m_proxy->setWords(m_findEdit->text());
    updateSummaries();
}

QString Grid::viewName() const {
    return m_view->objectName();
}

GridColumn* Grid::addColumn(const QString& name, const QString& fieldName, const QString& caption) {
    auto* c = new GridColumn(this, name, fieldName, caption);
    m_columns << c;
    applyColumns();
    return c;
}

GridColumn* Grid::column(const QString& name) const {
    for (GridColumn* c : m_columns)
        if (c->objectName() == name) return c;
    return nullptr;
}

GridColumn* Grid::columnOfField(const QString& field) const {
    for (GridColumn* c : m_columns)
        if (c->fieldName().compare(field, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

QList<GridColumn*> Grid::visibleColumnsInOrder() const {
    QList<GridColumn*> out;
    for (GridColumn* c : m_columns)
        if (c->isVisible() && sourceColumnOf(c) >= 0) out << c;
    return out;
}

int Grid::columnIndex(const GridColumn* c) const {
    return int(m_columns.indexOf(const_cast<GridColumn*>(c)));
}

void Grid::setColumnIndex(GridColumn* c, int index) {
    const int from = columnIndex(c);
    if (from < 0) return;
    const int to = std::clamp(index, 0, int(m_columns.size()) - 1);
    if (from == to) return;
    m_columns.move(from, to);
    applyColumns();
}

void Grid::removeColumn(GridColumn* c) {
    if (!m_columns.removeOne(c)) return;
    delete c;
    columnChanged(nullptr);
}

int Grid::sourceColumnOf(const GridColumn* c) const {
    return sourceColumn(c->fieldName());
}

void Grid::columnChanged(GridColumn*) {
    applyColumns();
    m_proxy->forgetTexts();
    m_proxy->refresh();
    if (m_server) m_server->setFind(m_findEdit->text(), searchedFields());
    updateSummaries();
}

// The lookup's list was read again: its texts show, and the find sees them.
void Grid::lookupChanged(GridColumn*) {
    m_proxy->forgetTexts();
    if (!m_proxy->words().isEmpty()) m_proxy->setWords(m_findEdit->text());
    m_proxy->refresh();
    updateSummaries();
}

namespace {

// A caption put into Arabic may be longer than the French the width was set for: the
// column opens wide enough to show it whole.
int translatedHeaderWidth(const QHeaderView* h, const GridColumn* c) {
    if (!HasArabicLetter(c->caption())) return 0;
    return h->fontMetrics().horizontalAdvance(c->caption()) + 16;
}

} // namespace

void Grid::applyColumns() {
    QAbstractItemModel* src = sourceModel();
    if (!src || m_applying) return;
    m_applying = true;
    QHeaderView* h = m_view->horizontalHeader();
    const int n = src->columnCount();
    if (m_columns.isEmpty()) {
        for (int s = 0; s < n; ++s)
            h->setSectionHidden(s, false);
    } else {
        for (int s = 0; s < n; ++s) {
            GridColumn* c = columnOfField(sourceFieldName(s));
            h->setSectionHidden(s, !c || !c->isVisible());
            if (!c) continue;
            // A column of no designed width keeps the view's own unless its content needs more.
            const int whole = std::max(translatedHeaderWidth(h, c), wholeContentWidth(m_view, src, s));
            if (c->width() > 0 || whole > h->sectionSize(s)) h->resizeSection(s, std::max(c->width(), whole));
        }
        int target = 0;
        for (GridColumn* c : m_columns) {
            const int logical = sourceColumnOf(c);
            if (logical < 0) continue;
            const int from = h->visualIndex(logical);
            if (from != target) h->moveSection(from, target);
            ++target;
        }
    }
    m_applying = false;
    m_footer->update();
}

int Grid::shownRowCount() const {
    return m_proxy->rowCount();
}

int Grid::datasetRowOfShown(int shownRow) const {
    return m_proxy->mapToSource(m_proxy->index(shownRow, 0)).row();
}

int Grid::shownRowOfDataset(int datasetRow) const {
    QAbstractItemModel* src = sourceModel();
    if (!src) return -1;
    return m_proxy->mapFromSource(src->index(datasetRow, 0)).row();
}

QString Grid::cellText(int datasetRow, const QString& columnName) const {
    GridColumn* c = column(columnName);
    QAbstractItemModel* model = sourceModel();
    if (!c || !model) return {};
    const int shown = shownRowOfDataset(datasetRow);
    const int src = sourceColumnOf(c);
    if (src < 0) return {};
    if (shown < 0) return model->index(datasetRow, src).data().toString();
    return m_proxy->index(shown, src).data().toString();
}

void Grid::syncCurrentToDataset() {
    if (m_syncing || !m_ds || !m_ds->Active()) return;
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid()) return;
    const int src = m_proxy->mapToSource(cur).row();
    if (src < 0 || src + 1 == m_ds->RecNo()) return;
    m_syncing = true;
    try {
        m_ds->setRecNo(src + 1);
    } catch (...) {
        m_syncing = false;
        // A refused post keeps the dataset on its row, still in edit: the view stays
        // there too, and the refusal reaches the error boundary once the view's
        // signal has returned.
        syncCurrentFromDataset(m_ds->RecNo() - 1);
        std::exception_ptr error = std::current_exception();
        QMetaObject::invokeMethod(
            this, [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
        return;
    }
    m_syncing = false;
}

void Grid::syncCurrentFromDataset(int visibleRow) {
    if (m_syncing || !m_model) return;
    m_proxy->loadUpTo(visibleRow); // however far down it lies
    const int shown = shownRowOfDataset(visibleRow);
    if (shown < 0) return;
    m_syncing = true;
    const int col = std::max(m_view->currentIndex().column(), 0);
    QModelIndex target = m_proxy->index(shown, col);
    if (m_view->horizontalHeader()->isSectionHidden(col)) {
        const int first = m_view->horizontalHeader()->logicalIndex(0);
        target = m_proxy->index(shown, std::max(first, 0));
    }
    m_view->selectionModel()->setCurrentIndex(
        target, m_view->selectionMode() == QAbstractItemView::SingleSelection
                    ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                    : QItemSelectionModel::NoUpdate);
    m_syncing = false;
}

void Grid::updateServerSummaries() {
    QList<GridServerModel::Summary> list;
    for (GridColumn* c : m_columns)
        if (c->summaryKind() != SummaryKind::None)
            list.append({c->objectName(), c->fieldName(), c->summaryKind()});
    m_server->setSummaries(list);
}

void Grid::updateSummaries() {
    m_summaries.clear();
    if (m_server) {
        // Worked out by the server over every row the find keeps, not only those read.
        m_summariesDirty = false;
        updateServerSummaries();
        for (GridColumn* c : m_columns)
            if (c->summaryKind() != SummaryKind::None) {
                const QVariant v = m_server->summaryValue(c->objectName());
                if (v.isValid()) m_summaries.insert(c->objectName(), v);
            }
        emit summariesChanged();
        return;
    }
    // Worked out when next read: a filter pass removes rows in many runs, one signal each.
    m_summariesDirty = true;
    emit summariesChanged();
}

void Grid::computeSummaries() const {
    m_summariesDirty = false;
    m_summaries.clear();
    if (!m_model) return;
    const int rows = m_proxy->rowCount();
    for (GridColumn* c : m_columns) {
        if (c->summaryKind() == SummaryKind::None) continue;
        const int src = sourceColumnOf(c);
        if (src < 0) continue;
        if (c->summaryKind() == SummaryKind::Count) {
            m_summaries.insert(c->objectName(), rows);
            continue;
        }
        Money sum;
        int n = 0;
        QVariant best;
        // Straight from the dataset's rows: the shown text is not needed here.
        db::Field* field = m_model->fieldAt(src);
        for (int r = 0; r < rows; ++r) {
            const int row = m_proxy->mapToSource(m_proxy->index(r, 0)).row();
            const QVariant v = field && m_ds ? m_ds->valueAt(row, field->index())
                                             : m_proxy->index(r, src).data(Qt::EditRole);
            if (v.isNull()) continue;
            ++n;
            if (c->summaryKind() == SummaryKind::Sum || c->summaryKind() == SummaryKind::Average) {
                sum += Money::fromVariant(v);
                continue;
            }
            const bool less = numeric(v) ? Money::fromVariant(v) < Money::fromVariant(best)
                                         : QVariant::compare(v, best) == QPartialOrdering::Less;
            const bool more = numeric(v) ? Money::fromVariant(best) < Money::fromVariant(v)
                                         : QVariant::compare(v, best) == QPartialOrdering::Greater;
            if (!best.isValid() || (c->summaryKind() == SummaryKind::Min ? less : more)) best = v;
        }
        if (c->summaryKind() == SummaryKind::Sum) {
            m_summaries.insert(c->objectName(), QVariant::fromValue(sum));
        } else if (c->summaryKind() == SummaryKind::Average) {
            m_summaries.insert(c->objectName(),
                               n ? QVariant::fromValue(sum.div(Money::fromInt(n))) : QVariant());
        } else {
            m_summaries.insert(c->objectName(),
                               numeric(best) ? QVariant::fromValue(Money::fromVariant(best)) : best);
        }
    }
}

QVariant Grid::summaryValue(const QString& columnName) const {
    if (m_summariesDirty) computeSummaries();
    return m_summaries.value(columnName);
}

QString Grid::footerText(const QString& columnName) const {
    GridColumn* c = column(columnName);
    const QVariant v = summaryValue(columnName);
    if (!c || !v.isValid() || v.isNull()) return {};
    if (c->summaryKind() == SummaryKind::Count) return QString::number(v.toInt());
    if (v.metaType() == QMetaType::fromType<Money>())
        return formatGridNumber(v.value<Money>().toDouble(), c->summaryFormat());
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

void Grid::setFindPanelVisible(bool on) {
    m_findPanel->setVisible(on);
    if (!on) m_findEdit->clear();
}

bool Grid::findPanelVisible() const {
    return !m_findPanel->isHidden();
}

void Grid::setFindText(const QString& text) {
    m_findEdit->setText(text);
}

void Grid::setMultiSelect(bool on) {
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (on) m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

bool Grid::multiSelect() const {
    return m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void Grid::setRowSelect(bool on) {
    m_view->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

QList<int> Grid::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedIndexes()) {
        const int r = m_proxy->mapToSource(i).row();
        if (!rows.contains(r)) rows << r;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Grid::setRowHeight(int px) {
    m_view->verticalHeader()->setDefaultSectionSize(px);
}

void Grid::refreshStyles() {
    m_proxy->refresh();
}

bool Grid::eventFilter(QObject* o, QEvent* e) {
    if (o == m_view->horizontalHeader() && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        placeQuickButton();
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (o == m_view && ke->key() == Qt::Key_F && ke->modifiers() == Qt::ControlModifier) {
            m_findPanel->show();
            m_findEdit->setFocus();
            return true;
        }
        if (o == m_findEdit && ke->key() == Qt::Key_Escape && !m_findEdit->text().isEmpty()) {
            m_findEdit->clear();
            return true;
        }
        if (o == m_findEdit &&
            (ke->key() == Qt::Key_Down || ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            m_view->setFocus();
            if (!m_view->currentIndex().isValid() && m_proxy->rowCount() > 0)
                m_view->setCurrentIndex(m_proxy->index(0, m_view->horizontalHeader()->logicalIndex(0)));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::ui
