#include "platform/text/Rtf.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto text = qz::rtf::read(bytes)) {
        // What was read must write and read back.
        if (!qz::rtf::read(qz::rtf::write(*text)))
            __builtin_trap();
    }
    return 0;
}
