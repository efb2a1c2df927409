#pragma once
// Item delegate for right-to-left screens that show French data: a cell without an
// Arabic letter is laid out left to right ("1. Partout", "12.50 DA") while keeping
// its place on the mirrored side of the cell.
#include <QStyledItemDelegate>

namespace korvel::ui {

void applyTextDirection(QStyleOptionViewItem* option);

class BidiDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace korvel::ui
