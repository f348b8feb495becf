#pragma once

// The installed fonts as fontconfig knows them: the system's and the user's fonts and every font
// file registered for this process through QFontDatabase::addApplicationFont (Qt adds those to
// fontconfig's application set). Names are compared the way fontconfig compares them, without
// regard to case and blanks. Lists put the preferred file of a face first: an OpenType or TrueType
// file before a Type 1 file of the same face.
//
// Safe from any thread. While a QGuiApplication exists, a query first lets Qt bring its font
// database up to date, so that fonts registered or removed a moment ago are seen as Qt sees them.

#include "platform/fonts/FontFace.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace qz::fonts {

QList<FontFace> facesWithPostScriptName(const QString &postScriptName);
QList<FontFace> facesWithFullName(const QString &fullName);
// Every face of the family, the regular upright face of normal width first.
QList<FontFace> facesWithFamily(const QString &family);
// Every face that fontconfig knows from this file.
QList<FontFace> facesInFile(const QString &path);
QList<FontFace> installedFaces();

// The face that a document's font name names, without any substitution: the face with that
// PostScript name, else the face with that full name, else the regular face of that family.
[[nodiscard]] std::optional<FontFace> installedFace(const QString &name);

// The face that fontconfig itself would choose for the name after its own substitution rules.
[[nodiscard]] std::optional<FontFace> fontconfigBestMatch(const QString &name);

// The PostScript names of every installed face, sorted and without repeats.
QStringList installedPostScriptNames();
// The files of every installed face, sorted and without repeats.
QStringList installedFontFiles();

} // namespace qz::fonts
