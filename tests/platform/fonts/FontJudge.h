#pragma once

// fontconfig's own command line as the judge of what this machine has installed, so that tests of
// the substitutes hold on a machine that happens to have the Mac fonts too.

#include "tests/support/TestFiles.h"

#include <QString>

namespace qz::test {

inline bool installedAsNamed(const QString &name)
{
    for (const char *object : {":postscriptname=", ":fullname=", ":family="}) {
        const ProcessResult listed =
            runProgram(QStringLiteral("fc-list"), {QLatin1String(object) + name, QStringLiteral("file")});
        if (!listed.out.trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace qz::test
