// The one sanitiser of names made from data: refused names, control characters, separators,
// the 255-byte limit on a character boundary, and the inside test by whole components.

#include "engine/pipeline/OutputPathComponent.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

// One name as it might come from data, and the single path component it must turn into.
struct ComponentCase : qz::test::NamedCase {
    QString text;
    QString expected;
};

class SafeComponent : public ::testing::TestWithParam<ComponentCase>
{
};

} // namespace

TEST_P(SafeComponent, FromData)
{
    const ComponentCase &c = GetParam();
    // Every row gets the same fallback, so an expected "Fallback" means that nothing usable was
    // left of the text.
    EXPECT_EQ(OutputPathComponent::component(c.text, QStringLiteral("Fallback")), c.expected);
}

// Dots and blanks are dropped only at the front: ".. . x" gives "x", while "v1.2." keeps its last
// dot. The Nul row passes the length 3, as fromUtf16 would otherwise stop at the zero. In the
// Controls row the literals are split so that the hex escapes don't swallow the letters b and c.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeComponent,
    ::testing::Values(ComponentCase{{"Plain"}, QStringLiteral("Canon EOS R5"), QStringLiteral("Canon EOS R5")},
                      ComponentCase{{"Empty"}, QString(), QStringLiteral("Fallback")},
                      ComponentCase{{"Blanks"}, QStringLiteral(" \n\t "), QStringLiteral("Fallback")},
                      ComponentCase{{"Dot"}, QStringLiteral("."), QStringLiteral("Fallback")},
                      ComponentCase{{"DotDot"}, QStringLiteral(".."), QStringLiteral("Fallback")},
                      ComponentCase{{"DotDotTrimmed"}, QStringLiteral(" .. "), QStringLiteral("Fallback")},
                      ComponentCase{{"Traversal"}, QStringLiteral("../../etc"), QStringLiteral("etc")},
                      ComponentCase{{"Controls"}, QStringLiteral("a\x01" "b\x7f" "c"), QStringLiteral("abc")},
                      ComponentCase{{"Nul"}, QString::fromUtf16(u"x\u0000y", 3), QStringLiteral("xy")},
                      ComponentCase{{"OnlyControls"}, QStringLiteral("\x1b\x02"), QStringLiteral("Fallback")},
                      ComponentCase{{"C1Control"}, QString::fromUtf16(u"a\u0085b"), QStringLiteral("ab")},
                      ComponentCase{{"ColonKept"}, QStringLiteral("12:30"), QStringLiteral("12:30")},
                      ComponentCase{{"HiddenName"}, QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
                      ComponentCase{{"HiddenAfterBlanks"}, QStringLiteral(" \t.ssh"), QStringLiteral("ssh")},
                      ComponentCase{{"DotsThenBlank"}, QStringLiteral(".. . x"), QStringLiteral("x")},
                      ComponentCase{{"OnlyDots"}, QStringLiteral("..."), QStringLiteral("Fallback")},
                      ComponentCase{{"InnerDotsKept"}, QStringLiteral("v1.2."), QStringLiteral("v1.2.")}));

TEST(SafeComponentRule, CleanedReplacesColonAndSlashAfterTrimming)
{
    // Differs from component, which keeps the colon in "12:30". Here both separators become
    // blanks, and the outer blanks are gone.
    EXPECT_EQ(OutputPathComponent::cleaned(QStringLiteral(" A:B/C \n")), QStringLiteral("A B C"));
    EXPECT_EQ(OutputPathComponent::component(QStringLiteral("x"), QStringLiteral("..")), QStringLiteral("x"));
    // The fallback is checked like the text itself: ".." is refused there too, and "_" takes its
    // place.
    EXPECT_EQ(OutputPathComponent::component(QString(), QStringLiteral("..")), QStringLiteral("_"));
}

TEST(SafeComponentRule, CutTo255BytesOnACharacterBoundary)
{
    // Two-byte letters and four-byte emoji: an odd byte limit must not split either.
    const QString umlauts(200, QChar(0x00e9));
    // 200 letters of two bytes make 400. 127 of them fill 254 bytes and one more would reach 256,
    // so the result stops one byte short of the limit.
    const QString cut = OutputPathComponent::component(umlauts, QString());
    EXPECT_LE(cut.toUtf8().size(), 255);
    EXPECT_EQ(cut.toUtf8().size(), 254);
    // Half a character would come back from UTF-8 as a replacement character and break this
    // equality.
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
    QString emoji;
    // 70 emoji of four bytes make 280; 63 of them, 252 bytes, are the most that fit.
    for (int i = 0; i < 70; ++i)
        emoji += QString::fromUtf16(u"\U0001F600");
    const QString cutEmoji = OutputPathComponent::component(emoji, QString());
    EXPECT_EQ(cutEmoji.toUtf8().size(), 252);
    // QString holds such an emoji as two UTF-16 units. A high surrogate at the end would mean the
    // cut went through the middle of a pair.
    EXPECT_FALSE(cutEmoji.back().isHighSurrogate());
    // A file name keeps its extension.
    const QString name = OutputPathComponent::fileName(QString(300, QLatin1Char('a')) + QStringLiteral(".JPG"), QString());
    // The stem gives way, not the extension: 251 letters and the 4 bytes of ".JPG" make 255.
    EXPECT_EQ(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(QStringLiteral("a.JPG")));
}

TEST(SafeComponentRule, FolderComponentsNestOnSlashes)
{
    EXPECT_EQ(OutputPathComponent::folderComponents(QStringLiteral("12/05/2016")),
              (QStringList{QStringLiteral("12"), QStringLiteral("05"), QStringLiteral("2016")}));
    // Dot components and empty ones are dropped, not resolved. Resolving the last ".." would have
    // taken "b" away as well.
    EXPECT_EQ(OutputPathComponent::folderComponents(QStringLiteral("../a/./b//..")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // An empty list is a valid answer, so a caller can't count on a first component.
    EXPECT_TRUE(OutputPathComponent::folderComponents(QStringLiteral("/")).isEmpty());
    // No folder made from data is hidden.
    EXPECT_EQ(OutputPathComponent::folderComponents(QStringLiteral(".cache/.x/y")),
              (QStringList{QStringLiteral("cache"), QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(SafeComponentRule, InsideByWholeComponents)
{
    // The folder counts as inside itself, and a slash at its end makes no difference.
    EXPECT_TRUE(OutputPathComponent::liesInside(QStringLiteral("/photos/out"), QStringLiteral("/photos/out")));
    EXPECT_TRUE(OutputPathComponent::liesInside(QStringLiteral("/photos/out/a/b"), QStringLiteral("/photos/out/")));
    // A plain comparison of the leading text would accept this one, since "/photos/out2" begins
    // with "/photos/out".
    EXPECT_FALSE(OutputPathComponent::liesInside(QStringLiteral("/photos/out2"), QStringLiteral("/photos/out")));
    // The ".." is resolved before comparing: the path really means /photos/x, outside the folder.
    EXPECT_FALSE(OutputPathComponent::liesInside(QStringLiteral("/photos/out/../x"), QStringLiteral("/photos/out")));
    // An empty path lies in no folder.
    EXPECT_FALSE(OutputPathComponent::liesInside(QString(), QStringLiteral("/photos")));
}
