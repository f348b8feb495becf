#pragma once

// The checks of the texts a script hands the settings that name files: an output format must be
// one the image writer offers, and the parts of an output name (extension, prefix, suffix) must
// stay one plain part of a file name in the output folder.

#include <QString>
#include <QStringList>

#include <optional>

namespace qz::scripting {

// The format names a run can write, each with a file extension, in the settings table's order.
QStringList offeredOutputFormats();

// Why the property with the term does not take the text as an output format; none when it does.
std::optional<QString> outputFormatRefusal(const char *term, const QString &format);

// Why the property with the term does not take the text as a part of an output name: a "/", a
// control character, an invisible format character (a right-to-left override, a zero-width space,
// a line separator: a name that reads other than it is) or, unless allowed, a leading "." (which
// would hide a file named with a prefix or double the dot before an extension; a suffix follows
// the name, and the default suffix starts with one); none when it does (the empty text included).
std::optional<QString> namePartRefusal(const char *term, const QString &text, bool leadingDotAllowed);

// Why the command with the term does not take the text as a path: a control character (a line
// break, a tab, an escape: a path that logs and shows as two, or as what it is not); none when it
// does.
std::optional<QString> pathRefusal(const char *term, const QString &text);

} // namespace qz::scripting
