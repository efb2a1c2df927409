#pragma once
// The inner parts of a Grid: the proxy model that filters for the find panel and
// adds styles, lookups and captions; the delegate for pictures and lookup editors;
// the footer that shows the summaries under their columns.
#include "platform/ui/BidiDelegate.h"
#include <QBitArray>
#include <QSortFilterProxyModel>
#include <QWidget>

class QTableView;

namespace korvel::ui {

class Grid;
class GridColumn;

// Above this many rows the find filters in one reset and waits for a pause in typing.
constexpr int kFilterResetRows = 5000;

class GridProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridProxy(Grid* grid);
    void setWords(const QString& text);
    const QStringList& words() const { return m_words; }
    GridColumn* columnAt(int proxyColumn) const;
    // Over a server model the rows pass as they come: the server sorts and finds.
    void setSourceModel(QAbstractItemModel* src) override;
    // The searched text of each row is kept until its row or the columns change.
    void forgetTexts();
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void refresh(); // styles or captions changed
    // Rows as they are shown: only the source's first rows pass, a page more each time
    // the view asks for more (it does when it reaches the last one); 0 lets all pass.
    // The rows taken reach `keepSourceRow` (the row the grid stands on).
    void setLoadPage(int rows, int keepSourceRow = -1);
    int loadPage() const { return m_page; }
    // The rows taken so far reach `sourceRow`.
    void loadUpTo(int sourceRow);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    void abandonEdit();
    const QString& rowText(int sourceRow) const;
    Grid* m_grid;
    QStringList m_words; // case-folded
    bool m_server = false;
    mutable QVector<QString> m_texts;
    mutable QBitArray m_textKnown;
    mutable QVector<GridColumn*> m_textColumns; // per source column, for the searched texts
    mutable qsizetype m_textColumnsOf = 0;      // the grid's column count they were found for
    QList<QMetaObject::Connection> m_sourceConnections;
    int m_page = 0;  // 0: every row
    int m_taken = 0; // source rows taken from the top, with a page
};

class GridDelegate : public BidiDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(Grid* grid);
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    Grid* m_grid;
};

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(Grid* grid, QTableView* view);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Grid* m_grid;
    QTableView* m_view;
};

// The width a date, a date and time, a name, a designation or an address of a dataset's
// column needs to show whole (a name as far as a width that leaves room for the other
// columns); 0 for other columns and for a grid of the server's pages.
int wholeContentWidth(const QTableView* v, QAbstractItemModel* src, int section);

} // namespace korvel::ui
