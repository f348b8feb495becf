#include "platform/imageio/PackBits_p.h"

namespace qz::imageio {

void packBits(const uchar *data, qsizetype size, QByteArray &out)
{
    qsizetype i = 0;
    while (i < size) {
        // A run of at least three equal bytes is worth a repeat code.
        qsizetype run = 1;
        while (i + run < size && run < 128 && data[i + run] == data[i])
            ++run;
        if (run >= 3) {
            out.append(char(1 - run));
            out.append(char(data[i]));
            i += run;
            continue;
        }
        // Literal bytes up to the next run of three or the 128-byte limit.
        qsizetype literal = 0;
        while (i + literal < size && literal < 128) {
            if (i + literal + 2 < size && data[i + literal] == data[i + literal + 1]
                && data[i + literal] == data[i + literal + 2])
                break;
            ++literal;
        }
        out.append(char(literal - 1));
        out.append(reinterpret_cast<const char *>(data + i), literal);
        i += literal;
    }
}

} // namespace qz::imageio
