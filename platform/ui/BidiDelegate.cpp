#include "platform/ui/BidiDelegate.h"
#include "platform/ui/Translate.h"

namespace korvel::ui {

void applyTextDirection(QStyleOptionViewItem* option) {
    if (option->direction != Qt::RightToLeft || option->text.isEmpty() || HasArabicLetter(option->text))
        return;
    Qt::Alignment h = option->displayAlignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = option->displayAlignment & Qt::AlignVertical_Mask;
    if (!(h & (Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignJustify))) {
        // Leading is the right side of a mirrored cell, trailing the left one.
        const bool leading = !(h & Qt::AlignRight);
        h = Qt::AlignAbsolute | (leading ? Qt::AlignRight : Qt::AlignLeft);
    }
    option->displayAlignment = h | (v ? v : Qt::AlignVCenter);
    option->direction = Qt::LeftToRight;
}

void BidiDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    applyTextDirection(option);
}

} // namespace korvel::ui
