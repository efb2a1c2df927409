#include "platform/core/NumberType.h"
#include "platform/core/Money.h"

namespace korvel {

bool isNumberType(QMetaType type) {
    if (type == QMetaType::fromType<Money>() || type == QMetaType::fromType<Decimal>()) return true;
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace korvel
