#include "platform/ui/GridParts.h"
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

namespace korvel::ui {

namespace {

const unsigned NumericOid = 1700; // PostgreSQL's numeric

// The caption of a field shown without a declared column: the usual captions of the
// schema's names ("Num_Fact" is "N° Fact"), else the name with blanks for "_".
QString fieldCaption(const QString& fieldName) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("f_c"), QStringLiteral("Client / Fournisseur")},
        {QStringLiteral("op"), QStringLiteral("Opération")},
        {QStringLiteral("num_fact"), QStringLiteral("N° Fact")},
        {QStringLiteral("date_op"), QStringLiteral("Date")},
        {QStringLiteral("datep"), QStringLiteral("Date")},
        {QStringLiteral("code_client"), QStringLiteral("Code Client")},
        {QStringLiteral("code_nom"), QStringLiteral("Client / Fournisseur")},
        {QStringLiteral("net_a_payer"), QStringLiteral("Net à payer")},
        {QStringLiteral("net_a_payer_lui"), QStringLiteral("Net à payer (autre base)")},
        {QStringLiteral("n_cheque"), QStringLiteral("N° Chèque")},
        {QStringLiteral("verifier_par"), QStringLiteral("Vérifié par")},
        {QStringLiteral("utilisateur"), QStringLiteral("Utilisateur")},
        {QStringLiteral("designation"), QStringLiteral("Désignation")},
        {QStringLiteral("houoi"), QStringLiteral("Net à payer (autre base)")},
    };
    const auto it = captions.constFind(fieldName.toLower());
    if (it != captions.cend()) return it.value();
    QString c = fieldName;
    c.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!c.isEmpty()) c[0] = c[0].toUpper();
    return c;
}

bool isNumber(const QVariant& v) {
    return isNumberValue(v);
}

QPixmap pictureOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.canConvert<QImage>() && v.metaType().id() == QMetaType::QImage)
        return QPixmap::fromImage(v.value<QImage>());
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty()) return {};
    const QString key = QStringLiteral("korvel-grid-") + QString::number(qHash(bytes)) + QLatin1Char('-') +
                        QString::number(bytes.size());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    QImage img;
    if (!img.loadFromData(bytes)) return {};
    pm = QPixmap::fromImage(img);
    QPixmapCache::insert(key, pm);
    return pm;
}

} // namespace

GridProxy::GridProxy(Grid* grid) : QSortFilterProxyModel(grid), m_grid(grid) {
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void GridProxy::setSourceModel(QAbstractItemModel* src) {
    for (const QMetaObject::Connection& c : m_sourceConnections)
        disconnect(c);
    m_sourceConnections.clear();
    forgetTexts();
    m_server = qobject_cast<GridServerModel*>(src) != nullptr;
    if (src) {
        // Connected before the proxy's own handlers, so that a changed row is read again
        // before it is filtered again.
        auto forget = [this] { forgetTexts(); };
        m_sourceConnections << connect(src, &QAbstractItemModel::modelAboutToBeReset, this, forget)
                            << connect(src, &QAbstractItemModel::rowsAboutToBeInserted, this, forget)
                            << connect(src, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget)
                            << connect(src, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
        // A list read again starts again with one page; rows added or removed among the
        // taken ones move the limit with them.
        m_sourceConnections << connect(src, &QAbstractItemModel::modelAboutToBeReset, this,
                                       [this] { m_taken = m_page; });
        m_sourceConnections << connect(src, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                       [this](const QModelIndex&, int first, int last) {
                                           if (m_page > 0 && first <= m_taken) m_taken += last - first + 1;
                                       });
        m_sourceConnections << connect(src, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                       [this](const QModelIndex&, int first, int last) {
                                           if (m_page > 0 && first < m_taken)
                                               m_taken -= std::min(last, m_taken - 1) - first + 1;
                                       });
        m_sourceConnections << connect(src, &QAbstractItemModel::dataChanged, this,
                                       [this](const QModelIndex& a, const QModelIndex& b) {
                                           for (int r = a.row(); r <= b.row() && r < m_textKnown.size(); ++r)
                                               m_textKnown.clearBit(r);
                                       });
    }
    QSortFilterProxyModel::setSourceModel(src);
}

void GridProxy::setWords(const QString& text) {
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (QString& w : words)
        w = w.toCaseFolded();
    if (m_server) {
        m_words = words;
        return;
    }
    // A long list is filtered in one reset: removing its rows run by run costs the view
    // a pass over its rows for each run.
    if (sourceModel() && sourceModel()->rowCount() > kFilterResetRows) {
        beginResetModel();
        m_words = words;
        endResetModel();
        return;
    }
    m_words = words;
    invalidateFilter();
}

void GridProxy::forgetTexts() {
    m_texts.clear();
    m_textKnown.clear();
    m_textColumns.clear();
}

void GridProxy::sort(int column, Qt::SortOrder order) {
    if (auto* server = qobject_cast<GridServerModel*>(sourceModel())) {
        server->sort(column, order);
        return;
    }
    QSortFilterProxyModel::sort(column, order);
}

GridColumn* GridProxy::columnAt(int proxyColumn) const {
    return m_grid->columnOfField(m_grid->sourceFieldName(proxyColumn));
}

// A row's searched texts (visible columns, lookups as they show), case-folded and joined
// by line breaks, which no word holds: built once, not at every keystroke.
const QString& GridProxy::rowText(int sourceRow) const {
    QAbstractItemModel* src = sourceModel();
    if (m_texts.size() != src->rowCount()) {
        m_texts = QVector<QString>(src->rowCount());
        m_textKnown = QBitArray(src->rowCount());
    }
    if (m_textKnown.testBit(sourceRow)) return m_texts[sourceRow];
    // The column of each source column, found once for all the rows rather than per value.
    if (m_textColumns.size() != src->columnCount() || m_textColumnsOf != m_grid->columns().size()) {
        m_textColumns.resize(src->columnCount());
        for (int c = 0; c < src->columnCount(); ++c)
            m_textColumns[c] = columnAt(c);
        m_textColumnsOf = m_grid->columns().size();
    }
    QString text;
    const bool declared = !m_grid->columns().isEmpty();
    for (int c = 0; c < src->columnCount(); ++c) {
        GridColumn* col = m_textColumns[c];
        if (declared && (!col || !col->isVisible() || col->isImage())) continue;
        const QModelIndex i = src->index(sourceRow, c);
        text += (col && col->hasLookup() ? col->lookupText(i.data(Qt::EditRole)) : i.data().toString());
        text += QLatin1Char('\n');
    }
    m_texts[sourceRow] = text.toCaseFolded();
    m_textKnown.setBit(sourceRow);
    return m_texts[sourceRow];
}

void GridProxy::setLoadPage(int rows, int keepSourceRow) {
    if (m_server || rows == m_page) return;
    m_page = std::max(rows, 0);
    m_taken = m_page > 0 && keepSourceRow >= m_page ? (keepSourceRow / m_page + 1) * m_page : m_page;
    invalidateRowsFilter();
}

void GridProxy::loadUpTo(int sourceRow) {
    if (m_page <= 0 || sourceRow < m_taken || !sourceModel()) return;
    m_taken = std::min(sourceModel()->rowCount(), (sourceRow / m_page + 1) * m_page);
    invalidateRowsFilter();
}

bool GridProxy::canFetchMore(const QModelIndex& parent) const {
    if (m_page <= 0 || parent.isValid()) return QSortFilterProxyModel::canFetchMore(parent);
    return sourceModel() && m_taken < sourceModel()->rowCount();
}

void GridProxy::fetchMore(const QModelIndex& parent) {
    if (m_page <= 0 || parent.isValid()) return QSortFilterProxyModel::fetchMore(parent);
    if (!canFetchMore(parent)) return;
    m_taken = std::min(sourceModel()->rowCount(), m_taken + m_page);
    invalidateRowsFilter();
}

void Grid::setLoadPage(int rows) {
    // The rows left out never hold the dataset's row: the view would move it.
    const int current = m_ds && m_ds->Active() && m_ds->RecNo() > 0 ? m_ds->RecNo() - 1 : -1;
    m_proxy->setLoadPage(rows, current);
    if (current >= 0) syncCurrentFromDataset(current);
}

int Grid::loadPage() const {
    return m_proxy->loadPage();
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_page > 0 && sourceRow >= m_taken) return false;
    if (m_words.isEmpty() || m_server) return true;
    const QString& text = rowText(sourceRow);
    for (const QString& w : m_words)
        if (!text.contains(w)) return false;
    return true;
}

bool GridProxy::lessThan(const QModelIndex& a, const QModelIndex& b) const {
    const QVariant va = a.data(Qt::EditRole), vb = b.data(Qt::EditRole);
    if (va.isNull() || vb.isNull()) return va.isNull() && !vb.isNull();
    if (isNumber(va) && isNumber(vb)) return Money::fromVariant(va) < Money::fromVariant(vb);
    const int id = va.metaType().id();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime) return QVariant::compare(va, vb) < 0;
    return QString::localeAwareCompare(a.data().toString(), b.data().toString()) < 0;
}

QVariant GridProxy::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    GridColumn* col = columnAt(index.column());
    const int row = mapToSource(index).row();
    switch (role) {
    case Qt::CheckStateRole:
        if (col && col->isCheckBox()) {
            const QVariant v = QSortFilterProxyModel::data(index, Qt::EditRole);
            if (v.isNull() || isNumber(v))
                return (!v.isNull() && v.toInt() != 0) ? Qt::Checked : Qt::Unchecked;
        }
        break;
    case Qt::DisplayRole:
        if (col && col->isImage()) return {};
        if (col && col->isCheckBox()) {
            const QVariant v = QSortFilterProxyModel::data(index, Qt::EditRole);
            if (v.isNull() || isNumber(v)) return QString();
        }
        if (col && col->hasLookup()) return col->lookupText(QSortFilterProxyModel::data(index, Qt::EditRole));
        if (col && col->isCurrency()) {
            const QVariant v = QSortFilterProxyModel::data(index, Qt::EditRole);
            if (!v.isNull() && isNumber(v)) return col->currencyText(Money::fromVariant(v).toDouble());
        }
        if (auto* model = qobject_cast<db::DatasetModel*>(sourceModel())) {
            db::Field* f = model->fieldAt(index.column());
            const QVariant v = QSortFilterProxyModel::data(index, Qt::EditRole);
            if (f && !f->DisplayFormat.isEmpty() && !v.isNull() && isNumber(v))
                return formatGridNumber(Money::fromVariant(v).toDouble(), f->DisplayFormat);
            // A stored decimal ("12.5000") shows the decimals in force, as the money columns do.
            if (f && f->DisplayFormat.isEmpty() && f->typeOid() == NumericOid && !v.isNull() && isNumber(v)) {
                const QString stored = QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
                if (stored.contains(QLatin1Char('.')) &&
                    !stored.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                    return Money::fromVariant(v).toString(defaultGridDecimals());
            }
        }
        break;
    case Qt::TextAlignmentRole:
        if (col && col->alignment()) return int(col->alignment());
        break;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        const GridStyle* s = col && col->ContentStyle ? col->ContentStyle(row) : nullptr;
        if (!s && m_grid->RowStyle) s = m_grid->RowStyle(row);
        if (!s) break;
        if (role == Qt::BackgroundRole && s->background.isValid()) return s->background;
        if (role == Qt::ForegroundRole && s->text.isValid()) return s->text;
        if (role == Qt::FontRole && s->hasFont) return s->font;
        break;
    }
    default:
        break;
    }
    return QSortFilterProxyModel::data(index, role);
}

bool GridProxy::setData(const QModelIndex& index, const QVariant& value, int role) {
    try {
        if (role == Qt::CheckStateRole) {
            GridColumn* col = columnAt(index.column());
            if (!col || !col->isCheckBox()) return false;
            const bool on = value.toInt() == Qt::Checked;
            return QSortFilterProxyModel::setData(index, on ? 1 : 0, Qt::EditRole);
        }
        return QSortFilterProxyModel::setData(index, value, role);
    } catch (const db::DbError& e) {
        abandonEdit();
        ShowError(e.message(), m_grid);
    } catch (const std::exception& e) {
        abandonEdit();
        ShowError(QString::fromUtf8(e.what()), m_grid);
    }
    return false;
}

void GridProxy::abandonEdit() {
    // A refused write leaves the row as it was, not half edited.
    db::Dataset* ds = m_grid->dataset();
    try {
        if (ds && ds->isEditing()) ds->Cancel();
    } catch (...) {
    }
}

QVariant GridProxy::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
        if (GridColumn* col = columnAt(section)) return col->caption();
        // A query's own column: its usual caption, not its name.
        auto* model = qobject_cast<db::DatasetModel*>(sourceModel());
        db::Field* f = model ? model->fieldAt(section) : nullptr;
        if (f && f->DisplayLabel.isEmpty()) return fieldCaption(f->FieldName());
        if (!f) return fieldCaption(QSortFilterProxyModel::headerData(section, o, role).toString());
    }
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole)
        if (GridColumn* col = columnAt(section); col && col->headerAlignment())
            return int(col->headerAlignment());
    return QSortFilterProxyModel::headerData(section, o, role);
}

Qt::ItemFlags GridProxy::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    GridColumn* col = columnAt(index.column());
    if (col && col->isReadOnly()) f &= ~Qt::ItemIsEditable;
    // A flag is ticked, not typed.
    if (col && col->isCheckBox() && (f & Qt::ItemIsEditable)) {
        f &= ~Qt::ItemIsEditable;
        f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

void GridProxy::refresh() {
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

GridDelegate::GridDelegate(Grid* grid) : BidiDelegate(grid), m_grid(grid) {}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    auto* proxy = static_cast<const GridProxy*>(index.model());
    GridColumn* col = proxy->columnAt(index.column());
    BidiDelegate::paint(p, opt, index);
    if (!col || !col->isImage()) return;
    const QPixmap pm = pictureOf(index.data(Qt::EditRole));
    if (pm.isNull()) return;
    const QRect cell = opt.rect.adjusted(2, 2, -2, -2);
    const QSize s = pm.size().scaled(cell.size(), Qt::KeepAspectRatio);
    const QRect target(cell.x() + (cell.width() - s.width()) / 2, cell.y() + (cell.height() - s.height()) / 2,
                       s.width(), s.height());
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawPixmap(target, pm);
    p->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                                    const QModelIndex& index) const {
    auto* proxy = static_cast<const GridProxy*>(index.model());
    GridColumn* col = proxy->columnAt(index.column());
    if (!col || !col->hasLookup()) return QStyledItemDelegate::createEditor(parent, opt, index);
    auto* box = new QComboBox(parent);
    box->setObjectName(col->objectName() + QStringLiteral("_Lookup"));
    for (const auto& [key, text] : col->lookupItems())
        box->addItem(text, key);
    return box;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor);
        box && box->objectName().endsWith(QLatin1String("_Lookup"))) {
        const QVariant key = index.data(Qt::EditRole);
        int at = box->findData(key);
        if (at < 0)
            for (int i = 0; i < box->count(); ++i)
                if (box->itemData(i).toString().compare(key.toString(), Qt::CaseInsensitive) == 0) at = i;
        box->setCurrentIndex(at);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor);
        box && box->objectName().endsWith(QLatin1String("_Lookup"))) {
        if (box->currentIndex() >= 0) model->setData(index, box->currentData(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void Grid::setFooterVisible(bool on) {
    m_footer->setVisible(on);
}
bool Grid::footerVisible() const {
    return !m_footer->isHidden();
}

GridFooter::GridFooter(Grid* grid, QTableView* view) : QWidget(grid), m_grid(grid), m_view(view) {
    setObjectName(grid->objectName() + QStringLiteral("_Footer"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    setPalette(pal);
    QHeaderView* h = view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(grid, &Grid::summariesChanged, this, qOverload<>(&QWidget::update));
}

QSize GridFooter::sizeHint() const {
    return {100, fontMetrics().height() + 10};
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QHeaderView* h = m_view->horizontalHeader();
    const int x0 = m_view->viewport()->mapTo(m_grid, QPoint(0, 0)).x() - x();
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.drawLine(0, 0, width(), 0);
    for (GridColumn* c : m_grid->columns()) {
        if (c->summaryKind() == SummaryKind::None || !c->isVisible()) continue;
        const int logical = m_grid->sourceColumn(c->fieldName());
        if (logical < 0 || h->isSectionHidden(logical)) continue;
        const QRect cell(x0 + h->sectionViewportPosition(logical), 3, h->sectionSize(logical), height() - 6);
        p.setPen(QColor(0x90, 0x90, 0x90));
        p.drawRect(cell.adjusted(1, 0, -2, -1));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(cell.adjusted(4, 0, -5, 0), Qt::AlignVCenter | Qt::AlignRight,
                   m_grid->footerText(c->objectName()));
    }
}

int wholeContentWidth(const QTableView* v, QAbstractItemModel* src, int section) {
    auto* m = qobject_cast<db::DatasetModel*>(src);
    db::Field* f = m ? m->fieldAt(section) : nullptr;
    if (!f) return 0;
    const QFontMetrics fm = v->fontMetrics();
    const int id = f->type().id();
    if (id == QMetaType::QDate) return fm.horizontalAdvance(QStringLiteral("00/00/0000")) + 16;
    if (id == QMetaType::QDateTime) return fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 16;
    static const QRegularExpression name(
        QStringLiteral("^(nom|designation|adresse|raison_sociale)([_0-9].*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!name.match(f->FieldName()).hasMatch()) return 0;
    // Measured as shown: a row's style may make its text bold or larger.
    const QAbstractItemModel* shown = v->model();
    constexpr int kRowsMeasured = 500;
    const int rows = std::min(shown->rowCount(), kRowsMeasured);
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = shown->index(r, section);
        const QVariant font = i.data(Qt::FontRole);
        const QString text = i.data().toString();
        widest = std::max(widest, font.isValid() ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                                 : fm.horizontalAdvance(text));
    }
    return widest == 0 ? 0 : std::min(widest + 16, fm.averageCharWidth() * 70);
}

} // namespace korvel::ui
