#pragma once
// Whether a value holds a number by its type (integers, floating point, Money,
// Decimal), not by what its text reads as: the one test that grids, datasets and
// report expressions share.
#include <QMetaType>
#include <QVariant>

namespace korvel {

bool isNumberType(QMetaType type);
inline bool isNumberValue(const QVariant& v) {
    return isNumberType(v.metaType());
}

} // namespace korvel
