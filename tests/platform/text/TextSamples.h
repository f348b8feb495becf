#pragma once

// Styled texts shared by the RTF and archive round-trip tests. Every value is exact in single
// precision, so that archived fonts and colours (stored as 32-bit floats) compare equal.

#include "platform/text/AttributedString.h"

#include <QList>
#include <QString>

#include <ostream>

namespace qz::test {

struct TextSample
{
    const char *name;
    AttributedString text;
};

QList<TextSample> textSamples();

// Parameterised tests print the sample by its name.
void PrintTo(const TextSample &sample, std::ostream *out);

TextAttributes font(const QString &name, double size);

} // namespace qz::test
