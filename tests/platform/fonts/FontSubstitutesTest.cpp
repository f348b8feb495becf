#include "platform/fonts/FontCatalog.h"
#include "platform/fonts/FontSubstitutes.h"

#include <gtest/gtest.h>

namespace {

using qz::fonts::lastResortNames;
using qz::fonts::substituteNames;

struct SubstituteCase {
    const char *name;
    QStringList expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SubstituteCase; without it a failing case is printed as raw bytes.
void PrintTo(const SubstituteCase &c, std::ostream *os)
{
    *os << '"' << c.name << '"';
}

// The plain tests below share this name but not the fixture: they run as "Substitutes", the table
// rows as "MacNames/Substitutes".
class Substitutes : public ::testing::TestWithParam<SubstituteCase>
{
};

TEST_P(Substitutes, NameGivesTheStandInsInItsStyle)
{
    EXPECT_EQ(substituteNames(QString::fromUtf8(GetParam().name)), GetParam().expected);
}

// The rows vary the spelling (hyphen, space, lower case, endings such as MT and PSMT) and the
// style. A style without a face of its own falls back to the regular one, as HelveticaNeue-Light
// does, and the expected suffix follows the target family: BoldItalic is "BoldItalic" for P052 but
// "BdIta" for C059.
INSTANTIATE_TEST_SUITE_P(
    MacNames, Substitutes,
    ::testing::Values(
        SubstituteCase{"Helvetica", {QStringLiteral("NimbusSans-Regular"), QStringLiteral("LiberationSans")}},
        SubstituteCase{"Helvetica-BoldOblique", {QStringLiteral("NimbusSans-BoldItalic"), QStringLiteral("LiberationSans-BoldItalic")}},
        SubstituteCase{"Helvetica Bold", {QStringLiteral("NimbusSans-Bold"), QStringLiteral("LiberationSans-Bold")}},
        SubstituteCase{"helvetica-bold", {QStringLiteral("NimbusSans-Bold"), QStringLiteral("LiberationSans-Bold")}},
        SubstituteCase{"HelveticaNeue-Light", {QStringLiteral("NimbusSans-Regular"), QStringLiteral("LiberationSans")}},
        SubstituteCase{"Helvetica-Narrow-Bold", {QStringLiteral("NimbusSansNarrow-Bold")}},
        SubstituteCase{"ArialMT", {QStringLiteral("LiberationSans"), QStringLiteral("NimbusSans-Regular")}},
        SubstituteCase{"Arial", {QStringLiteral("LiberationSans"), QStringLiteral("NimbusSans-Regular")}},
        SubstituteCase{"Arial-BoldItalicMT", {QStringLiteral("LiberationSans-BoldItalic"), QStringLiteral("NimbusSans-BoldItalic")}},
        SubstituteCase{"Times-Roman", {QStringLiteral("NimbusRoman-Regular"), QStringLiteral("LiberationSerif")}},
        SubstituteCase{"Times-Italic", {QStringLiteral("NimbusRoman-Italic"), QStringLiteral("LiberationSerif-Italic")}},
        SubstituteCase{"TimesNewRomanPS-BoldMT", {QStringLiteral("LiberationSerif-Bold"), QStringLiteral("NimbusRoman-Bold")}},
        SubstituteCase{"Times New Roman", {QStringLiteral("LiberationSerif"), QStringLiteral("NimbusRoman-Regular")}},
        SubstituteCase{"Courier-Oblique", {QStringLiteral("NimbusMonoPS-Italic"), QStringLiteral("LiberationMono-Italic")}},
        SubstituteCase{"CourierNewPSMT", {QStringLiteral("LiberationMono"), QStringLiteral("NimbusMonoPS-Regular")}},
        SubstituteCase{"Palatino-Roman", {QStringLiteral("P052-Roman")}},
        SubstituteCase{"Palatino-BoldItalic", {QStringLiteral("P052-BoldItalic")}},
        SubstituteCase{"NewCenturySchlbk-BoldItalic", {QStringLiteral("C059-BdIta")}},
        SubstituteCase{"Bookman-LightItalic", {QStringLiteral("URWBookman-LightItalic")}},
        SubstituteCase{"Bookman-Demi", {QStringLiteral("URWBookman-Demi")}},
        SubstituteCase{"AvantGarde-BookOblique", {QStringLiteral("URWGothic-BookOblique")}},
        SubstituteCase{"Apple Chancery", {QStringLiteral("Z003-MediumItalic")}},
        SubstituteCase{"ZapfChancery-MediumItalic", {QStringLiteral("Z003-MediumItalic")}},
        SubstituteCase{"Symbol", {QStringLiteral("StandardSymbolsPS")}},
        SubstituteCase{"Menlo-Bold", {QStringLiteral("DejaVuSansMono-Bold")}},
        // No row: left to the last resort.
        SubstituteCase{"LucidaGrande", {}},
        SubstituteCase{"Impact", {}},
        SubstituteCase{"Georgia", {}},
        SubstituteCase{"", {}},
        // A table name followed by anything but style words is another font.
        SubstituteCase{"Symbolic", {}},
        SubstituteCase{"Timeless-Bold", {}},
        SubstituteCase{"ArialRoundedMTBold", {}}));

TEST(Substitutes, EveryStandInOfTheTableIsInstalledHere)
{
    // The fonts the build machine installs (URW base 35, Liberation, DejaVu) carry every name the
    // table hands out; a misspelt name would silently fall through to the last resort.
    const QStringList macNames = {
        QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Narrow"), QStringLiteral("Arial"),
        QStringLiteral("Times"), QStringLiteral("TimesNewRoman"), QStringLiteral("Courier"),
        QStringLiteral("CourierNew"), QStringLiteral("Palatino"), QStringLiteral("NewCenturySchlbk"),
        QStringLiteral("Bookman"), QStringLiteral("AvantGarde"), QStringLiteral("ZapfChancery"),
        QStringLiteral("Symbol"), QStringLiteral("ZapfDingbats"), QStringLiteral("Menlo"), QStringLiteral("Anything")};
    // The null string leaves the name bare, so 16 names in 4 styles make 64 lookups.
    const QStringList styles = {QString(), QStringLiteral("-Bold"), QStringLiteral("-Italic"), QStringLiteral("-BoldItalic")};
    for (const QString &mac : macNames) {
        for (const QString &style : styles) {
            const QStringList standIns = substituteNames(mac + style) + lastResortNames(mac + style);
            // An empty list would let the loop below pass without checking anything.
            ASSERT_FALSE(standIns.isEmpty()) << qPrintable(mac + style);
            // EXPECT rather than ASSERT, so that one run reports every missing font.
            for (const QString &standIn : standIns)
                EXPECT_FALSE(qz::fonts::facesWithPostScriptName(standIn).isEmpty())
                    << qPrintable(standIn) << " for " << qPrintable(mac + style);
        }
    }
}

// A space separates as well as a hyphen, and italic becomes DejaVu's "Oblique":
// "Georgia-BoldItalic" gives "DejaVuSans-BoldOblique". An unknown ending such as "Bar" gives the
// regular face, and so does an empty name, so the list is not empty for these inputs.
TEST(Substitutes, LastResortTakesTheStyleAfterTheLastSeparator)
{
    const struct {
        const char *name;
        const char *expected;
    } cases[] = {
        {"LucidaGrande", "DejaVuSans"},
        {"LucidaGrande-Bold", "DejaVuSans-Bold"},
        {"Georgia-BoldItalic", "DejaVuSans-BoldOblique"},
        {"Verdana Italic", "DejaVuSans-Oblique"},
        {"Impact", "DejaVuSans"},
        {"Summit", "DejaVuSans"},   // "it" inside a name is not a style
        {"Foo-Bar", "DejaVuSans"},
        {"", "DejaVuSans"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lastResortNames(QString::fromUtf8(c.name)), QStringList{QString::fromUtf8(c.expected)}) << c.name;
}

} // namespace
