/*
 * Classifies variants by their stored type alone and cuts doubles down to 64-bit integers.
 */
#include "platform/core/VariantNumber.h"

#include <cmath>
#include <limits>

namespace qz {

bool isNumber(const QVariant &value)
{
    // The content is not tried: a string holding "12" is no number here.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

qint64 saturatingWholePart(double value)
{
    if (std::isnan(value))
        return 0;
    // The bound lies just under 2^63 (about 9.223e18), so infinities and values too large for the
    // cast, which would be undefined, stop here.
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

} // namespace qz
