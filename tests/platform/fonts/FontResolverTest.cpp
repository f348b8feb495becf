/*
 * Checks how a font name from a document becomes a face, and how that face becomes a font Qt can
 * draw with. A table of names runs through resolveFont and expects a face together with the way it
 * was met: installed, substitute or last resort. Further tests turn resolved faces into a QFont
 * and a QRawFont and compare the two, then go from a QFont back to a PostScript name. The last one
 * checks the list of installed names. Where the outcome depends on the machine's own fonts,
 * fc-list decides whether a case applies.
 */
#include "platform/fonts/FontCatalog.h"
#include "platform/fonts/FontResolver.h"
#include "tests/platform/fonts/FontJudge.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRawFont>

using namespace qz;

namespace {

using qz::fonts::FontMatch;
using qz::fonts::resolveFont;

// A requested name, the PostScript name of the face it must give, and how the match must be
// classed.
struct ResolveCase {
    const char *name;
    const char *postScriptName;
    FontMatch match;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ResolveCase.
// Without it, a failing case would be shown as raw bytes.
void PrintTo(const ResolveCase &c, std::ostream *os)
{
    *os << '"' << c.name << '"';
}

class Resolve : public ::testing::TestWithParam<ResolveCase>
{
};

TEST_P(Resolve, NameGivesTheFaceAndHowItWasMet)
{
    const ResolveCase &c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    if (c.match != FontMatch::Installed && qz::test::installedAsNamed(name))
        GTEST_SKIP() << c.name << " is installed on this machine";

    const qz::fonts::ResolvedFont resolved = resolveFont(name);
    // The name asked for is kept as it was, even when the face is a different font.
    EXPECT_EQ(resolved.requestedName, name);
    EXPECT_EQ(resolved.face.postScriptName, QString::fromUtf8(c.postScriptName));
    EXPECT_EQ(resolved.match, c.match);
    EXPECT_EQ(resolved.isInstalled(), c.match == FontMatch::Installed);
    EXPECT_EQ(qz::fonts::fontExists(name), c.match == FontMatch::Installed);
    // Of the same face in several files, the one with the layout tables (kerning) is drawn.
    EXPECT_NE(resolved.face.format, QStringLiteral("Type 1")) << qPrintable(resolved.face.file);
}

// The style survives a replacement: Helvetica-Bold gives NimbusSans-Bold, and even the last resort
// answers LucidaGrande-Bold with DejaVuSans-Bold. An empty name is no error and ends at
// DejaVuSans.
INSTANTIATE_TEST_SUITE_P(
    DocumentNames, Resolve,
    ::testing::Values(
        ResolveCase{"Helvetica", "NimbusSans-Regular", FontMatch::Substitute},
        ResolveCase{"Helvetica-Bold", "NimbusSans-Bold", FontMatch::Substitute},
        ResolveCase{"Times-Roman", "NimbusRoman-Regular", FontMatch::Substitute},
        ResolveCase{"Palatino-Roman", "P052-Roman", FontMatch::Substitute},
        ResolveCase{"Apple Chancery", "Z003-MediumItalic", FontMatch::Substitute},
        ResolveCase{"ArialMT", "LiberationSans", FontMatch::Substitute},
        ResolveCase{"Courier", "NimbusMonoPS-Regular", FontMatch::Substitute},
        ResolveCase{"LucidaGrande", "DejaVuSans", FontMatch::LastResort},
        ResolveCase{"LucidaGrande-Bold", "DejaVuSans-Bold", FontMatch::LastResort},
        ResolveCase{"Impact", "DejaVuSans", FontMatch::LastResort},
        ResolveCase{"", "DejaVuSans", FontMatch::LastResort},
        // Installed fonts by PostScript name, full name and family name.
        ResolveCase{"NimbusSans-Bold", "NimbusSans-Bold", FontMatch::Installed},
        ResolveCase{"Liberation Serif Bold", "LiberationSerif-Bold", FontMatch::Installed},
        ResolveCase{"DejaVu Sans", "DejaVuSans", FontMatch::Installed},
        ResolveCase{"URW Bookman", "URWBookman-Light", FontMatch::Installed}));

// Follows each face by two roads, through Qt's font matching and straight from the file, and
// requires both to end at the same font.
TEST(FontFaces, QtFontSelectsExactlyTheResolvedFace)
{
    // Each of these families comes in several files or widths; the QFont must land on the very
    // face that was resolved, not a sibling, a Type 1 copy or a synthesised bold.
    for (const QString &name : {QStringLiteral("NimbusSans-Bold"), QStringLiteral("NimbusSans-Italic"),
                               QStringLiteral("DejaVuSansCondensed-Bold"), QStringLiteral("URWBookman-Demi"),
                               QStringLiteral("Z003-MediumItalic"), QStringLiteral("LiberationMono")}) {
        const qz::fonts::ResolvedFont resolved = resolveFont(name);
        ASSERT_TRUE(resolved.isInstalled()) << qPrintable(name);
        const QFont font = qz::fonts::fontForFace(resolved.face, 24);
        EXPECT_EQ(qz::fonts::postScriptName(font), name);
        EXPECT_EQ(font.pointSizeF(), 24);
        EXPECT_EQ(font.bold(), resolved.face.weight >= QFont::DemiBold) << qPrintable(name);
        EXPECT_EQ(font.italic(), name.contains(QStringLiteral("Italic"))) << qPrintable(name);

        const QRawFont fromFile = qz::fonts::rawFontForFace(resolved.face, 24);
        const QRawFont fromQt = QRawFont::fromFont(font);
        ASSERT_TRUE(fromFile.isValid() && fromQt.isValid());
        // Type 1 files have no "name" table. This check comes first because two empty tables would
        // pass the comparison below as equal.
        EXPECT_FALSE(fromQt.fontTable("name").isEmpty()) << qPrintable(name) << " drawn from a Type 1 file";
        // The table holds the font's own family, style and PostScript names, so a sibling face
        // would differ here even where Qt reports the same family.
        EXPECT_EQ(fromQt.fontTable("name"), fromFile.fontTable("name")) << qPrintable(name);
    }
}

TEST(FontFaces, FontWithNameCarriesTheSizeAndTheStandIn)
{
    if (qz::test::installedAsNamed(QStringLiteral("Helvetica-Oblique")))
        GTEST_SKIP() << "Helvetica is installed on this machine";
    // The half point shows that the size is not rounded to a whole number on its way into the
    // font.
    const std::optional<QFont> font = qz::fonts::fontWithName(QStringLiteral("Helvetica-Oblique"), 37.5);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->pointSizeF(), 37.5);
    EXPECT_EQ(qz::fonts::postScriptName(*font), QStringLiteral("NimbusSans-Italic"));

    const QRawFont raw = qz::fonts::rawFontWithName(QStringLiteral("Helvetica-Oblique"), 37.5);
    ASSERT_TRUE(raw.isValid());
    // A raw font is measured in pixels, and the requested size is taken over as that number, with
    // no conversion from points by screen resolution.
    EXPECT_EQ(raw.pixelSize(), 37.5);
    // Qt names the family with its foundry where several makers offer it ("Nimbus Sans [URW ]").
    EXPECT_TRUE(raw.familyName().startsWith(QStringLiteral("Nimbus Sans"))) << qPrintable(raw.familyName());
    EXPECT_EQ(raw.style(), QFont::StyleItalic);
}

// These fonts are built from a family and a style flag without the resolver, so the name has to be
// worked out from the QFont alone.
TEST(FontFaces, PostScriptNameOfPlainQtFonts)
{
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setBold(true);
    EXPECT_EQ(qz::fonts::postScriptName(bold), QStringLiteral("DejaVuSans-Bold"));

    QFont serifItalic(QStringLiteral("Liberation Serif"));
    serifItalic.setItalic(true);
    EXPECT_EQ(qz::fonts::postScriptName(serifItalic), QStringLiteral("LiberationSerif-Italic"));
}

TEST(FontCatalog, InstalledPostScriptNamesAreSortedUniqueAndHonest)
{
    const QStringList names = qz::fonts::installedPostScriptNames();
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans")));
    EXPECT_TRUE(names.contains(QStringLiteral("NimbusSans-Regular")));
    // URW's faces come in OpenType and Type 1 files; each name is listed once.
    EXPECT_EQ(names.count(QStringLiteral("NimbusSans-Regular")), 1);
    // Sorting a copy and comparing shows the order. The plain sort is case-sensitive, so capitals
    // come before small letters, and the catalog has to follow the same rule.
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    // A name that only a substitute can answer must not be listed: Helvetica appears exactly when
    // fc-list knows it, although resolveFont gives a face for it either way.
    EXPECT_EQ(names.contains(QStringLiteral("Helvetica")), qz::test::installedAsNamed(QStringLiteral("Helvetica")));

    const QStringList files = qz::fonts::installedFontFiles();
    // The file the resolver picks must be among those the catalog lists, so both draw on the same
    // set of fonts.
    EXPECT_TRUE(files.contains(resolveFont(QStringLiteral("DejaVuSans")).face.file));
}

} // namespace
