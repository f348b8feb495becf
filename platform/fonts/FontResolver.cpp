/*
 * Turns a font name into an installed face, and a face into a QFont or QRawFont. resolveFont does
 * the search, and fontWithName and rawFontWithName pass its face on to fontForFace and
 * rawFontForFace. postScriptName goes the other way, from a QFont back to the PostScript name of a
 * catalogue face. It relies on splitQtFamilyName undoing what qtFamilyName writes, so the two must
 * agree on the bracketed form.
 */
#include "platform/fonts/FontResolver.h"

#include "platform/fonts/FontCatalog.h"
#include "platform/fonts/FontSubstitutes.h"
#include "platform/fonts/FontsLog.h"

#include <QFontInfo>

#include <algorithm>
#include <cstdlib>

namespace qz::fonts {

namespace {

std::optional<FontFace> firstInstalled(const QStringList &postScriptNames)
{
    // The order of the names is the order of preference: the first name with a face wins, and
    // later names are not looked up.
    for (const QString &name : postScriptNames) {
        const QList<FontFace> faces = facesWithPostScriptName(name);
        if (!faces.isEmpty())
            return faces.first();
    }
    return std::nullopt;
}

// Qt names a family that more than one foundry offers "Family [Foundry]".
QString qtFamilyName(const FontFace &face)
{
    if (face.foundry.isEmpty())
        return face.family;
    return face.family + QStringLiteral(" [") + face.foundry + QLatin1Char(']');
}

void splitQtFamilyName(const QString &qtFamily, QString *family, QString *foundry)
{
    // "Nimbus Sans [URW ]" has its bracket at 12 and 18 characters, so the foundry is the 18 - 12
    // - 2 = 4 characters "URW ", padding included. A bracket at position 0 would leave no family,
    // so such a name stays whole.
    const qsizetype open = qtFamily.lastIndexOf(u'[');
    if (open > 0 && qtFamily.endsWith(u']')) {
        *family = qtFamily.left(open).trimmed();
        *foundry = qtFamily.mid(open + 1, qtFamily.size() - open - 2);
    } else {
        *family = qtFamily;
        foundry->clear();
    }
}

} // namespace

ResolvedFont resolveFont(const QString &name)
{
    ResolvedFont resolved;
    resolved.requestedName = name;
    if (auto face = installedFace(name)) {
        resolved.face = std::move(*face);
        resolved.match = FontMatch::Installed;
        return resolved;
    }
    if (auto face = firstInstalled(substituteNames(name))) {
        resolved.face = std::move(*face);
        resolved.match = FontMatch::Substitute;
    } else if (auto lastResort = firstInstalled(lastResortNames(name))) {
        resolved.face = std::move(*lastResort);
        resolved.match = FontMatch::LastResort;
    } else if (auto any = fontconfigBestMatch(name)) {
        resolved.face = std::move(*any);
        resolved.match = FontMatch::LastResort;
    } else {
        QZ_LOG(lcFonts) << QStringLiteral("no font installed to draw '%1' with").arg(name);
        // match is still None here, which is what makes isValid() false for the callers.
        return resolved;
    }
    QZ_LOG_IF(DebugDrawing, lcFonts)
        << QStringLiteral("font '%1' is not installed, drawing with '%2'").arg(name, resolved.face.postScriptName);
    return resolved;
}

bool fontExists(const QString &name)
{
    return installedFace(name).has_value();
}

QFont fontForFace(const FontFace &face, qreal pointSize)
{
    QFont font(qtFamilyName(face));
    font.setStyleName(face.style);
    font.setWeight(QFont::Weight(face.weight));
    font.setItalic(face.italic);
    // Without a positive size the font keeps Qt's default size, as QFont rejects point sizes of
    // zero or less.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}

QRawFont rawFontForFace(const FontFace &face, qreal pixelSize)
{
    if (!face.isValid() || pixelSize <= 0)
        return QRawFont();
    // Through the QFont of that exact face, never straight from the file: Qt 6.4 frees glyph
    // caches twice when it draws a colour font loaded from its file.
    QRawFont raw = QRawFont::fromFont(fontForFace(face, pixelSize));
    // The size went in as points, which Qt turns into pixels by the screen's resolution, so the
    // pixel size is set again here to be exact.
    if (raw.isValid())
        raw.setPixelSize(pixelSize);
    return raw;
}

std::optional<QFont> fontWithName(const QString &name, qreal pointSize)
{
    const ResolvedFont resolved = resolveFont(name);
    if (!resolved.isValid())
        return std::nullopt;
    return fontForFace(resolved.face, pointSize);
}

QRawFont rawFontWithName(const QString &name, qreal pixelSize)
{
    const ResolvedFont resolved = resolveFont(name);
    if (!resolved.isValid())
        return QRawFont();
    return rawFontForFace(resolved.face, pixelSize);
}

QString postScriptName(const QFont &font)
{
    // QFontInfo describes the font Qt really picked, which may differ from the one the QFont asks
    // for.
    const QFontInfo info(font);
    QString family;
    QString foundry;
    splitQtFamilyName(info.family(), &family, &foundry);

    QList<FontFace> faces = facesWithFamily(family);
    if (!foundry.isEmpty()) {
        faces.removeIf([&](const FontFace &face) { return face.foundry.compare(foundry, Qt::CaseInsensitive) != 0; });
    }
    if (faces.isEmpty())
        return QString();
    const QString style = info.styleName();
    const auto sameStyle = std::find_if(faces.cbegin(), faces.cend(), [&](const FontFace &face) {
        return face.style.compare(style, Qt::CaseInsensitive) == 0;
    });
    // An empty style name says nothing about the face, so it must not match a face whose style is
    // empty as well.
    if (!style.isEmpty() && sameStyle != faces.cend())
        return sameStyle->postScriptName;
    const auto closest = std::min_element(faces.cbegin(), faces.cend(), [&](const FontFace &a, const FontFace &b) {
        const auto distance = [&](const FontFace &face) {
            // Weights run from 100 to 1000 and so differ by 900 at most, which makes a wrong slant
            // cost more than any weight gap. For an upright 700, an upright 400 scores 300 and
            // beats an italic 700, which scores 1000.
            return std::abs(face.weight - info.weight()) + (face.italic != info.italic() ? 1000 : 0);
        };
        return distance(a) < distance(b);
    });
    return closest->postScriptName;
}

} // namespace qz::fonts
