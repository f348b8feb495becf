#include "engine/settings/V3WatermarkSets.h"

#include <cstdint>

using namespace qz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const V3WatermarkSets::SetFileReading reading = V3WatermarkSets::readV3SetFile(bytes, QStringLiteral("fuzz.qzlk"));
    if (reading.status == V3WatermarkSets::SetFileStatus::Read) {
        const QVariantMap document = V3WatermarkSets::convertV3WkSettings(reading.rawSet);
        // A document holds at most a text item and a picture item.
        if (document.value(QStringLiteral("WatermarkItems")).toList().size() > 2)
            __builtin_trap();
    } else if (reading.error.isEmpty()) {
        // Every refusal says why.
        __builtin_trap();
    }
    // The same bytes as a file reference.
    QVariantMap found;
    V3WatermarkSets::basicFileDebug(bytes, found, QStringLiteral("ref"), 7);
    if (found.size() > 3)
        __builtin_trap();
    return 0;
}
