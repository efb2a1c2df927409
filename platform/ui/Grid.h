#pragma once
// A grid over a dataset: a QTableView on the dataset's table model with declared
// columns, footer summaries, a find panel, multi-select, conditional row and cell
// styles, picture cells, lookup editors, and its layout as INI text. In server mode
// it shows a query of any size, reading only the rows in view (GridServerModel).
#include "platform/db/Connection.h"
#include "platform/ui/GridColumn.h"
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;
class QTimer;
class QAbstractItemModel;

namespace korvel::db {
class Dataset;
class DatasetModel;
} // namespace korvel::db

namespace korvel::ui {

class GridProxy;
class GridFooter;
class GridServerModel;

// Where layouts are kept (the data module keeps them in Sauvgarde_Grid): both texts
// are written at each save; `original` reads the second one.
class GridLayoutStore {
public:
    virtual ~GridLayoutStore() = default;
    virtual void saveLayout(const QString& forme, const QString& nameGrid, const QString& text) = 0;
    virtual std::optional<QString> loadLayout(const QString& forme, const QString& nameGrid,
                                              bool original) = 0;
};

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr, const QString& name = {});
    ~Grid() override;

    void setDataset(db::Dataset* ds);
    db::Dataset* dataset() const;
    QTableView* view() const { return m_view; }
    db::DatasetModel* model() const { return m_model; }

    // Server mode: the rows of `sql` are read from `conn` a page at a time; sorting, the
    // find panel and the footer are worked out by the server. `keyFields` (";" list)
    // make a row unique; the table's primary key is found when it is empty. `summarySql`:
    // the footer's rows written otherwise (GridServerModel::setSummaryQuery).
    void setServerQuery(db::Connection* conn, const QString& sql, const db::Params& params = {},
                        const QString& keyFields = {}, const QString& summarySql = {});
    GridServerModel* serverModel() const { return m_server; }
    bool serverMode() const { return m_server != nullptr; }
    // The shown row the grid stands on, -1 when none.
    int currentRow() const;
    // A field's column in the source model, -1 when absent; and the other way.
    int sourceColumn(const QString& fieldName) const;
    QString sourceFieldName(int sourceColumn) const;

    // Columns, in their designed order. Without any, every field shows.
    GridColumn* addColumn(const QString& name, const QString& fieldName, const QString& caption = {});
    GridColumn* column(const QString& name) const;         // by objectName
    GridColumn* columnOfField(const QString& field) const; // by field name
    QList<GridColumn*> columns() const { return m_columns; }
    QList<GridColumn*> visibleColumnsInOrder() const;
    // A column's place in the designed order (-1 when not in this grid); moving it
    // there shifts the columns after it.
    int columnIndex(const GridColumn* c) const;
    void setColumnIndex(GridColumn* c, int index);
    // A column taken out of the grid for good: no layout and no choice of the user
    // brings it back.
    void removeColumn(GridColumn* c);

    // Quick column customisation: a small button at the end of the header drops the
    // list of the columns (by caption), ticked when shown; a click shows or hides one.
    void setColumnsQuickCustomization(bool on);
    bool columnsQuickCustomization() const;
    QToolButton* quickCustomizationButton() const { return m_quickButton; }
    QMenu* quickCustomizationMenu() const { return m_quickMenu; } // once dropped

    // Rows: the dataset's visible rows; the grid may show fewer (find panel).
    int shownRowCount() const;
    int datasetRowOfShown(int shownRow) const;
    int shownRowOfDataset(int datasetRow) const; // -1 when filtered out
    QString cellText(int datasetRow, const QString& columnName) const;

    // Rows as they are shown: the grid takes the dataset's rows a page at a time, one
    // more page each time the view reaches the last row taken; the footer covers the
    // rows taken. 0 takes them all.
    void setLoadPage(int rows);
    int loadPage() const;

    // Footer
    void setFooterVisible(bool on);
    bool footerVisible() const;
    QVariant summaryValue(const QString& columnName) const; // Money for sums, int for counts
    QString footerText(const QString& columnName) const;

    // Find panel
    void setFindPanelVisible(bool on);
    bool findPanelVisible() const;
    QLineEdit* findEdit() const { return m_findEdit; }
    void setFindText(const QString& text);

    // Selection
    void setMultiSelect(bool on);
    bool multiSelect() const;
    void setRowSelect(bool on);
    QList<int> selectedRows() const; // dataset rows, ascending

    // The style of a whole row (a dataset row); column content styles win.
    std::function<const GridStyle*(int row)> RowStyle;
    void setRowHeight(int px);
    void refreshStyles();

    // Layout as text, naming the grid's form by `formName`.
    QString saveLayout(const QString& formName) const;
    bool restoreLayout(const QString& text, const QString& formName);
    QString viewName() const;

    // Grid_save_Store's two halves: the layout goes to the store under `forme`
    // with the form's name `tab1` replaced by `forme`, and comes back the other way.
    void saveTo(GridLayoutStore& store, const QString& tab1, const QString& forme);
    bool restoreFrom(GridLayoutStore& store, const QString& tab1, const QString& forme, bool original);
    // Grille_Layout: adds "Sauvegarder Grid" and "Restaurer Grid" to the grid's
    // menu and applies the stored layout (errors ignored). Attached again, the menu
    // takes the new keys and the stored layout is applied anew.
    void attachLayoutMenu(GridLayoutStore* store, const QString& nom, const QString& cle);

signals:
    void summariesChanged();
    void currentRowChanged(int shownRow);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    friend class GridColumn;
    void columnChanged(GridColumn* c);
    void lookupChanged(GridColumn* c);
    void applyFind();
    void updateServerSummaries();
    QStringList searchedFields() const;
    QAbstractItemModel* sourceModel() const;
    void dropSource();
    void applyColumns();
    void syncCurrentFromDataset(int visibleRow);
    void syncCurrentToDataset();
    void updateSummaries();
    void computeSummaries() const;
    void translateOwnTexts();
    int sourceColumnOf(const GridColumn* c) const;
    void buildQuickCustomization();
    void buildFindPanel();
    void connectSignals();
    void placeQuickButton();
    void dropQuickMenu();

    QPointer<db::Dataset> m_ds;
    db::DatasetModel* m_model = nullptr;
    GridServerModel* m_server = nullptr;
    GridProxy* m_proxy;
    QTimer* m_findTimer;
    QTableView* m_view;
    GridFooter* m_footer;
    QWidget* m_findPanel;
    QLineEdit* m_findEdit;
    QLabel* m_findLabel;
    QToolButton* m_quickButton;
    QMenu* m_quickMenu = nullptr;
    QList<GridColumn*> m_columns;
    mutable QHash<QString, QVariant> m_summaries;
    mutable bool m_summariesDirty = false;
    bool m_syncing = false;
    bool m_applying = false;
    GridLayoutStore* m_store = nullptr;
    QString m_nom, m_cle;
};

// Layout_Grilles: the layout menu for every grid of a form, keyed by its class name.
void Layout_Grilles(QWidget* form, GridLayoutStore* store);

} // namespace korvel::ui
