#pragma once

// Font files for tests, made from the open fonts every build machine has, so no font file is kept
// in the repository and results do not depend on the machine.

#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qz::test {

// The installed Liberation Sans Regular file, or an empty string when the machine lacks it.
inline QString liberationSansFile()
{
    for (const QString &candidate : {QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"),
                                     QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")}) {
        if (QFile::exists(candidate))
            return candidate;
    }
    return QString();
}

// Writes a copy of Liberation Sans whose names carry `tenLetters` in place of "Liberation": a font
// family that no machine has installed, named "<tenLetters> Sans" with the PostScript name
// "<tenLetters>Sans". The name must be ten ASCII letters so that no table offset moves.
inline bool writeRenamedFont(const QString &destination, const QString &tenLetters)
{
    const QString source = liberationSansFile();
    if (source.isEmpty() || tenLetters.size() != 10)
        return false;
    QByteArray data = readFile(source);
    const QByteArray from = QByteArrayLiteral("Liberation");
    const QByteArray to = tenLetters.toLatin1();
    const auto utf16be = [](const QByteArray &ascii) {
        QByteArray wide;
        for (const char c : ascii) {
            wide.append('\0');
            wide.append(c);
        }
        return wide;
    };
    if (!data.contains(from))
        return false;
    data.replace(from, to);
    data.replace(utf16be(from), utf16be(to));
    return writeFile(destination, data);
}

} // namespace qz::test
