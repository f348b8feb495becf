/*
 * Feeds arbitrary bytes to the string and colour unarchivers and traps when a value they accepted
 * does not survive archiving and reading again; the second read must succeed, but its result is
 * not compared.
 */
#include "platform/text/ArchivedText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto text = qz::typedstream::unarchiveAttributedString(bytes)) {
        // What was read must archive and read back.
        if (!qz::typedstream::unarchiveAttributedString(qz::typedstream::archiveAttributedString(*text)))
            __builtin_trap();
    }
    if (const auto color = qz::typedstream::unarchiveColor(bytes)) {
        if (!qz::typedstream::unarchiveColor(qz::typedstream::archiveColor(*color)))
            __builtin_trap();
    }
    return 0;
}
