#include "engine/pipeline/FileInfo.h"

namespace qz {

// Picks the unit by length; division truncates, so 1536 bytes give "1KB" and 2097151 give "1MB".
QString fileInfoSizeText(quint64 length)
{
    if (length < 1024)
        return QString::number(length);
    if (length < 1048576)
        return QString::number(length / 1024) + QStringLiteral("KB");
    return QString::number(length / 1048576) + QStringLiteral("MB");
}

} // namespace qz
