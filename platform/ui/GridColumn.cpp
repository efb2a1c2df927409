#include "platform/ui/GridColumn.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace korvel::ui {

GridColumn::GridColumn(Grid* grid, const QString& name, const QString& fieldName, const QString& caption)
    : QObject(grid), m_field(fieldName), m_caption(caption.isEmpty() ? fieldName : caption) {
    setObjectName(name);
    m_checkBox = isFlagField(fieldName);
}

bool GridColumn::isFlagField(const QString& fieldName) {
    static const QStringList flags = {QStringLiteral("Valide"), QStringLiteral("Verifier"),
                                      QStringLiteral("Livre"), QStringLiteral("Bloque"),
                                      QStringLiteral("Prix_Fixe")};
    return flags.contains(fieldName, Qt::CaseInsensitive);
}

void GridColumn::setCheckBox(bool on) {
    m_checkBox = on;
    changed();
}

Grid* GridColumn::grid() const {
    return static_cast<Grid*>(parent());
}

void GridColumn::changed() {
    if (Grid* g = grid()) g->columnChanged(this);
}

void GridColumn::setCaption(const QString& c) {
    m_caption = c;
    changed();
}

void GridColumn::setWidth(int w) {
    m_width = w;
    changed();
}

void GridColumn::setVisible(bool on) {
    m_visible = on;
    changed();
}

void GridColumn::setAlignment(Qt::Alignment a) {
    m_align = a;
    changed();
}

void GridColumn::setHeaderAlignment(Qt::Alignment a) {
    m_headerAlign = a;
    changed();
}

void GridColumn::setCurrencyProperties(const CurrencyProperties& p) {
    m_currency = true;
    m_currencyProps = p;
    changed();
}

QString GridColumn::currencyText(double value) const {
    if (!m_currency) return {};
    if (!m_currencyProps.DisplayFormat.isEmpty())
        return formatGridNumber(value, m_currencyProps.DisplayFormat);
    const int n = std::clamp(m_currencyProps.DecimalPlaces, 0, 8);
    return formatGridNumber(value, n > 0 ? QStringLiteral(",0.") + QString(n, QLatin1Char('0'))
                                         : QStringLiteral(",0"));
}

void GridColumn::setSummary(SummaryKind kind, const QString& format) {
    m_summary = kind;
    m_summaryFormat = format;
    changed();
}

void GridColumn::setImage(bool on) {
    m_image = on;
    m_readOnly = m_readOnly || on;
    changed();
}

void GridColumn::setLookupItems(const QList<QPair<QVariant, QString>>& items) {
    for (const QMetaObject::Connection& c : m_lookupConnections)
        disconnect(c);
    m_lookupConnections.clear();
    m_lookupItems = items;
    m_lookupDs = nullptr;
    m_lookupIndexed = false;
    changed();
}

void GridColumn::setLookup(db::Dataset* list, const QString& keyField, const QString& listField) {
    for (const QMetaObject::Connection& c : m_lookupConnections)
        disconnect(c);
    m_lookupConnections.clear();
    m_lookupDs = list;
    m_lookupKey = keyField;
    m_lookupList = listField;
    m_lookupItems.clear();
    m_lookupIndexed = false;
    if (list) {
        m_lookupConnections << connect(list, &db::Dataset::dataChanged, this, [this] { lookupListChanged(); })
                            << connect(list, &db::Dataset::rowChanged, this, [this] { lookupListChanged(); })
                            << connect(list, &db::Dataset::rowInserted, this, [this] { lookupListChanged(); })
                            << connect(list, &db::Dataset::rowRemoved, this, [this] { lookupListChanged(); })
                            << connect(list, &QObject::destroyed, this, [this] { lookupListChanged(); });
    }
    changed();
}

void GridColumn::lookupListChanged() {
    m_lookupIndexed = false;
    if (Grid* g = grid()) g->lookupChanged(this);
}

void GridColumn::indexLookup() const {
    m_lookupIndex.clear();
    // The first row of a key wins, as a search down the list finds it.
    for (const auto& [k, text] : lookupItems()) {
        const QString key = k.toString().toCaseFolded();
        if (!m_lookupIndex.contains(key)) m_lookupIndex.insert(key, text);
    }
    m_lookupIndexed = true;
}

QList<QPair<QVariant, QString>> GridColumn::lookupItems() const {
    if (!m_lookupDs) return m_lookupItems;
    QList<QPair<QVariant, QString>> out;
    db::Dataset& ds = *m_lookupDs;
    if (!ds.Active()) return out;
    const db::Field* k = ds.FindField(m_lookupKey);
    const db::Field* t = ds.FindField(m_lookupList);
    if (!k || !t) return out;
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << qMakePair(ds.valueAt(r, k->index()), ds.valueAt(r, t->index()).toString());
    return out;
}

QString GridColumn::lookupText(const QVariant& key) const {
    if (key.isNull()) return {};
    if (!m_lookupIndexed) indexLookup();
    return m_lookupIndex.value(key.toString().toCaseFolded());
}

namespace {
int g_defaultDecimals = 2;
}

int defaultGridDecimals() {
    return g_defaultDecimals;
}

void setDefaultGridDecimals(int n) {
    g_defaultDecimals = n == 4 ? 4 : 2;
}

QString formatGridNumber(double value, const QString& format) {
    if (format.isEmpty()) {
        QString s = QString::number(value, 'f', 2);
        return s;
    }
    const int point = format.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1;
             i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
            ++decimals;
    const QString intPart = point >= 0 ? format.left(point) : format;
    const bool group = intPart.contains(QLatin1Char(' ')) || intPart.contains(QLatin1Char(','));
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString whole = digits, frac;
    if (const int p = digits.indexOf(QLatin1Char('.')); p >= 0) {
        whole = digits.left(p);
        frac = digits.mid(p + 1);
    }
    if (group)
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(' '));
    QString out = whole;
    if (decimals > 0) out += QLatin1Char('.') + frac;
    const bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace korvel::ui
