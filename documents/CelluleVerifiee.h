#pragma once
// The cells of a lines grid that the screen checks before anything is written (the
// editor's and the counter's quantity and price): the grid hands their text over
// instead of writing it; the other cells keep the grid's own editing.
#include <QStyledItemDelegate>
#include <functional>

class QLineEdit;

namespace korvel::ui {
class Grid;
}

namespace korvel::documents {

class TCelluleVerifiee : public QStyledItemDelegate {
public:
    // `verifiee` tells, by the column's name, the cells the screen checks.
    TCelluleVerifiee(ui::Grid* grid, std::function<bool(const QString&)> verifiee);

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o,
                          const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o,
                              const QModelIndex& i) const override;

protected:
    // What the screen adds to a checked cell's editor (its characters, its keys).
    virtual void preparer(QLineEdit* editeur) const = 0;
    // The text typed in checked cell `i` of column `colonne`, handed to the screen.
    virtual void remettre(const QString& colonne, const QString& texte, const QModelIndex& i) const = 0;
    // The column's name (the grid's sorting proxy keeps the model's columns).
    QString colonne(const QModelIndex& i) const;
    ui::Grid* grille() const { return m_grid; }

private:
    bool verifiee(const QModelIndex& i) const { return m_verifiee(colonne(i)); }
    QAbstractItemDelegate* m_inner;
    ui::Grid* m_grid;
    std::function<bool(const QString&)> m_verifiee;
};

} // namespace korvel::documents
