/*
 * Feeds arbitrary bytes to the property list reader and traps when a value it accepted cannot be
 * written as XML and read again.
 */
#include "platform/plist/PropertyList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto value = qz::plist::read(bytes)) {
        // What was read must write and read back.
        const auto again = qz::plist::read(qz::plist::toXml(*value));
        if (!again)
            __builtin_trap();
    }
    return 0;
}
