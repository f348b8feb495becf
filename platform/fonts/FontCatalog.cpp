/*
 * Answers font queries by asking fontconfig and copying each resulting pattern into a FontFace.
 * The name, file and whole-catalogue queries go through listFaces, which returns exact matches
 * only and drops invalid faces; the callers then sort or reduce the list. The best-match query
 * takes fontconfig's substitution path instead and may return a different font from the one named.
 * Both paths first let Qt refresh its font database.
 */
#include "platform/fonts/FontCatalog.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace qz::fonts {

namespace {

// These deleters tie fontconfig's objects to unique_ptr, so the early returns below release
// whatever has been created so far.
struct PatternDeleter {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet *s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Qt keeps its font database and fontconfig's application set in step lazily: removing one
// application font clears the whole set and the others come back only when Qt repopulates.
void syncWithQt()
{
    // The family list itself is not wanted; asking for it makes Qt repopulate. Without a
    // QGuiApplication the font database cannot be used, so the step is skipped.
    if (qGuiApp != nullptr)
        (void)QFontDatabase::families();
}

// Reads only the first value of a property that may have several. The text belongs to the pattern,
// so it is copied into the QString; a missing value gives a null string.
QString stringOf(FcPattern *pattern, const char *object)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

std::optional<int> integerOf(FcPattern *pattern, const char *object)
{
    int value = 0;
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch)
        return std::nullopt;
    return value;
}

// fontconfig's weight scale turned into QFont's, piecewise linear between the named weights the
// two scales share, so that a QFont asks for exactly the weight Qt's database holds for the face.
int openTypeWeight(int fcWeight)
{
    // The anchors must stay in ascending order of fc, since the search takes the first one that is
    // not below the weight.
    struct Anchor {
        int fc;
        int qt;
    };
    static constexpr Anchor anchors[] = {
        {FC_WEIGHT_THIN, 100},      {FC_WEIGHT_EXTRALIGHT, 200}, {FC_WEIGHT_LIGHT, 300},
        {FC_WEIGHT_REGULAR, 400},   {FC_WEIGHT_MEDIUM, 500},     {FC_WEIGHT_DEMIBOLD, 600},
        {FC_WEIGHT_BOLD, 700},      {FC_WEIGHT_EXTRABOLD, 800},  {FC_WEIGHT_BLACK, 900},
        {FC_WEIGHT_EXTRABLACK, 1000},
    };
    if (fcWeight <= anchors[0].fc)
        return anchors[0].qt;
    for (size_t i = 1; i < std::size(anchors); ++i) {
        if (fcWeight <= anchors[i].fc) {
            const Anchor &lo = anchors[i - 1];
            const Anchor &hi = anchors[i];
            // A weight of 140 lies between medium (100) and demibold (180): 500 + 40 x 100 / 80 =
            // 550. Integer division drops any fraction.
            return lo.qt + (fcWeight - lo.fc) * (hi.qt - lo.qt) / (hi.fc - lo.fc);
        }
    }
    return 1000;
}

// Missing numbers fall back to the first face in the file, regular weight, upright and normal
// width. Any slant other than roman, oblique included, counts as italic.
FontFace faceOf(FcPattern *pattern)
{
    FontFace face;
    face.postScriptName = stringOf(pattern, FC_POSTSCRIPT_NAME);
    face.family = stringOf(pattern, FC_FAMILY);
    face.style = stringOf(pattern, FC_STYLE);
    face.foundry = stringOf(pattern, FC_FOUNDRY);
    face.fullName = stringOf(pattern, FC_FULLNAME);
    face.file = stringOf(pattern, FC_FILE);
    face.format = stringOf(pattern, FC_FONTFORMAT);
    face.index = integerOf(pattern, FC_INDEX).value_or(0);
    face.weight = openTypeWeight(integerOf(pattern, FC_WEIGHT).value_or(FC_WEIGHT_REGULAR));
    face.italic = integerOf(pattern, FC_SLANT).value_or(FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    face.width = integerOf(pattern, FC_WIDTH).value_or(FC_WIDTH_NORMAL);
    return face;
}

// Faces matching every given (object, value) pair; an empty list of pairs lists every face.
QList<FontFace> listFaces(std::initializer_list<std::pair<const char *, QString>> criteria)
{
    syncWithQt();
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return {};
    // The temporary UTF-8 bytes live only until the end of this statement; that is enough because
    // fontconfig copies the string.
    for (const auto &[object, value] : criteria)
        FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8 *>(value.toUtf8().constData()));
    // The listed faces carry only the properties named here. One that faceOf reads but this list
    // omits would silently take its fallback; the null pointer ends the list.
    ObjectSetPtr objects(FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_FOUNDRY, FC_FULLNAME, FC_FILE,
                                          FC_FONTFORMAT, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
    if (!objects)
        return {};
    // A null configuration means the current one. The set owns its patterns, and faceOf copies out
    // of them before it is released.
    FontSetPtr set(FcFontList(nullptr, pattern.get(), objects.get()));
    QList<FontFace> faces;
    if (!set)
        return faces;
    faces.reserve(set->nfont);
    for (int i = 0; i < set->nfont; ++i) {
        FontFace face = faceOf(set->fonts[i]);
        if (face.isValid())
            faces.append(std::move(face));
    }
    return faces;
}

// Outline formats that carry the layout tables (kerning, ligatures) come before Type 1 files.
int formatRank(const FontFace &face)
{
    if (face.format == QLatin1String("TrueType") || face.format == QLatin1String("CFF"))
        return 0;
    if (face.format == QLatin1String("Type 1"))
        return 2;
    // Formats not named above rank between the two groups.
    return 1;
}

// Sorting by path within a rank makes the order independent of how fontconfig lists the files;
// faces of the same file keep their order.
void preferredFileFirst(QList<FontFace> &faces)
{
    std::stable_sort(faces.begin(), faces.end(), [](const FontFace &a, const FontFace &b) {
        if (formatRank(a) != formatRank(b))
            return formatRank(a) < formatRank(b);
        return a.file < b.file;
    });
}

// Smaller is closer to regular. Bold scores 300, a width of 75 scores 250 and an italic 1000,
// which outweighs any weight difference (at most 600), so an upright bold precedes a regular
// italic of the same width.
int distanceFromRegular(const FontFace &face)
{
    return std::abs(face.weight - 400) + (face.italic ? 1000 : 0) + std::abs(face.width - FC_WIDTH_NORMAL) * 10;
}

} // namespace

QList<FontFace> facesWithPostScriptName(const QString &postScriptName)
{
    if (postScriptName.trimmed().isEmpty())
        return {};
    QList<FontFace> faces = listFaces({{FC_POSTSCRIPT_NAME, postScriptName}});
    preferredFileFirst(faces);
    return faces;
}

QList<FontFace> facesWithFullName(const QString &fullName)
{
    if (fullName.trimmed().isEmpty())
        return {};
    QList<FontFace> faces = listFaces({{FC_FULLNAME, fullName}});
    preferredFileFirst(faces);
    return faces;
}

QList<FontFace> facesWithFamily(const QString &family)
{
    if (family.trimmed().isEmpty())
        return {};
    QList<FontFace> faces = listFaces({{FC_FAMILY, family}});
    preferredFileFirst(faces);
    // This sort must come second and be stable: faces equally far from regular then keep the
    // preferred file order of the first sort.
    std::stable_sort(faces.begin(), faces.end(), [](const FontFace &a, const FontFace &b) {
        return distanceFromRegular(a) < distanceFromRegular(b);
    });
    return faces;
}

// Only an empty path is refused, and the faces stay in the order fontconfig gives them.
QList<FontFace> facesInFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    return listFaces({{FC_FILE, path}});
}

QList<FontFace> installedFaces()
{
    QList<FontFace> faces = listFaces({});
    preferredFileFirst(faces);
    return faces;
}

std::optional<FontFace> installedFace(const QString &name)
{
    // The order of the lookups decides which meaning of a name wins. Each list arrives with its
    // preferred face first, so the first entry of the first non-empty list is the answer.
    for (auto lookup : {&facesWithPostScriptName, &facesWithFullName, &facesWithFamily}) {
        const QList<FontFace> faces = lookup(name);
        if (!faces.isEmpty())
            return faces.first();
    }
    return std::nullopt;
}

std::optional<FontFace> fontconfigBestMatch(const QString &name)
{
    syncWithQt();
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    // An empty name leaves the family out, so the choice rests on the configuration and the
    // defaults alone.
    if (!name.isEmpty())
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.toUtf8().constData()));
    // Fontconfig expects both substitutions before a match: first the configured rules, then
    // defaults for properties still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return std::nullopt;
    FontFace face = faceOf(match.get());
    if (!face.isValid())
        return std::nullopt;
    return face;
}

QStringList installedPostScriptNames()
{
    QStringList names;
    // Faces without a PostScript name are left out, so this list can be shorter than the number of
    // faces.
    for (const FontFace &face : listFaces({})) {
        if (!face.postScriptName.isEmpty())
            names.append(face.postScriptName);
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

QStringList installedFontFiles()
{
    QStringList files;
    for (const FontFace &face : listFaces({}))
        files.append(face.file);
    files.sort();
    // A font collection yields several faces with the same path, which are reduced to one entry
    // here.
    files.removeDuplicates();
    return files;
}

} // namespace qz::fonts
