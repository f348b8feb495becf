/*
 * Converts identifiers between QUuid, 16 raw bytes in RFC 4122 order, and upper-case text.
 */
#include "platform/quicklook/QuickLookTypes.h"

#include <QByteArray>

#include <cstring>

namespace qz::quicklook {

QUuid uuidFromBytes(const QLUUIDBytes &bytes)
{
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes.bytes), sizeof bytes.bytes));
}

QLUUIDBytes bytesFromUuid(const QUuid &uuid)
{
    // Zeroed first, so any byte the bounded copy does not reach is still defined.
    QLUUIDBytes bytes{};
    const QByteArray raw = uuid.toRfc4122();
    std::memcpy(bytes.bytes, raw.constData(), qMin<size_t>(sizeof bytes.bytes, size_t(raw.size())));
    return bytes;
}

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace qz::quicklook
