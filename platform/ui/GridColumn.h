#pragma once
// One column of a Grid, bound to a dataset field by name. Its objectName is the
// column's name in the screen ("G_ArticleRef"); its caption is translated.
#include "platform/db/Dataset.h"
#include "platform/ui/GridStyles.h"
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

namespace korvel::db {
class Dataset;
}

namespace korvel::ui {

class Grid;

enum class SummaryKind { None, Count, Sum, Min, Max, Average };

// The properties of a money column (a currency editor): its decimals and its display
// format, which wins over the field's; an empty format shows the decimals grouped.
struct CurrencyProperties {
    int DecimalPlaces = 2;
    QString DisplayFormat;
    bool operator==(const CurrencyProperties&) const = default;
};

class GridColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    GridColumn(Grid* grid, const QString& name, const QString& fieldName, const QString& caption);

    const QString& fieldName() const { return m_field; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& c);
    int width() const { return m_width; }
    void setWidth(int w);
    bool isVisible() const { return m_visible; }
    void setVisible(bool on);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    Qt::Alignment alignment() const { return m_align; }
    void setAlignment(Qt::Alignment a);
    Qt::Alignment headerAlignment() const { return m_headerAlign; }
    void setHeaderAlignment(Qt::Alignment a);

    // A money column; its cells show with these properties.
    bool isCurrency() const { return m_currency; }
    const CurrencyProperties& currencyProperties() const { return m_currencyProps; }
    void setCurrencyProperties(const CurrencyProperties& p);
    // The text of a number in this column; empty when the column has no format of its own.
    QString currencyText(double value) const;

    // Footer summary over the rows shown; `format` as "### ### ##0.00" (blank
    // groups digits, the digits after the point are the decimals).
    void setSummary(SummaryKind kind, const QString& format = {});
    SummaryKind summaryKind() const { return m_summary; }
    const QString& summaryFormat() const { return m_summaryFormat; }

    // A 0/1 flag shown as a check box; the flags the schema names (Valide, Verifier,
    // Livre, Bloque, Prix_Fixe) are check boxes from the start.
    void setCheckBox(bool on);
    bool isCheckBox() const { return m_checkBox; }
    static bool isFlagField(const QString& fieldName);

    // A picture cell: the field holds image bytes (any format Qt reads).
    void setImage(bool on);
    bool isImage() const { return m_image; }

    // A lookup editor: the cell stores a key and shows the matching text. The texts are
    // indexed by key once per change of the list (a refresh of its dataset).
    void setLookupItems(const QList<QPair<QVariant, QString>>& items);
    void setLookup(db::Dataset* list, const QString& keyField, const QString& listField);
    bool hasLookup() const { return m_lookupDs || !m_lookupItems.isEmpty(); }
    QList<QPair<QVariant, QString>> lookupItems() const;
    QString lookupText(const QVariant& key) const;

    // The content style of a cell of this column for a dataset row (OnGetContentStyle);
    // nullptr keeps the row's style.
    std::function<const GridStyle*(int row)> ContentStyle;

    Grid* grid() const;

private:
    friend class Grid;
    void changed();
    void lookupListChanged();
    void indexLookup() const;
    QString m_field, m_caption, m_summaryFormat;
    int m_width = -1;
    bool m_visible = true, m_readOnly = false, m_image = false, m_checkBox = false;
    Qt::Alignment m_align, m_headerAlign;
    bool m_currency = false;
    CurrencyProperties m_currencyProps;
    SummaryKind m_summary = SummaryKind::None;
    QList<QPair<QVariant, QString>> m_lookupItems;
    QPointer<db::Dataset> m_lookupDs;
    QString m_lookupKey, m_lookupList;
    QList<QMetaObject::Connection> m_lookupConnections;
    mutable QHash<QString, QString> m_lookupIndex; // case-folded key text -> shown text
    mutable bool m_lookupIndexed = false;
};

// Decimals of a stored decimal number that no format of its own governs: the
// company's setting (2 or 4), so that every grid shows as many.
int defaultGridDecimals();
void setDefaultGridDecimals(int n);

// Text of a number for a display format such as "### ### ##0.00" or "0.000".
QString formatGridNumber(double value, const QString& format);

} // namespace korvel::ui
