// The previous version's set files: the bounded reader, the file references, the conversion into
// watermark documents and the folder walk.

#include "engine/settings/MacRomanText.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/V3WatermarkSets.h"
#include "platform/core/Paths.h"
#include "platform/text/ArchivedText.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/engine/settings/V3TestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QSet>

using namespace qz;

using qz::RgbaColor;
using qz::test::v3::be16;
using qz::test::v3::le32;
using qz::test::v3::record;
using Status = V3WatermarkSets::SetFileStatus;

namespace {

const QString kItems = QStringLiteral("WatermarkItems");

QString setsFolder()
{
    return qz::paths::expandTilde(V3WatermarkSets::version3SetsFolder());
}

// Documents keep colours as text, so expected colours go through the same formatter. The tests
// then depend on the colour values and not on how the text is laid out.
QString colorText(const RgbaColor &color)
{
    return RGBAColorString::format(color);
}

// An index past the end gives an empty map rather than a failed access, so tests check the number
// of items first where the difference matters.
QVariantMap itemAt(const QVariantMap &document, qsizetype index)
{
    return document.value(kItems).toList().value(index).toMap();
}

// The styled text archived under "string".
qz::AttributedString archivedText(const QVariantMap &item)
{
    // Data that can't be unarchived becomes an empty styled text, so a broken archive shows up in
    // the caller's attribute checks and not as a failure here.
    return qz::typedstream::unarchiveAttributedString(item.value(QStringLiteral("string")).toByteArray()).value_or(qz::AttributedString());
}

// Every test of this fixture gets its own freshly written folder of set files. The helpers lead
// along the path of the import: setFile() gives the bytes, rawSet() the records read from them,
// and converted() the finished watermark document.
class V3WatermarkSetsTest : public qz::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Old files must go before new ones are written, since the folder walk takes in whatever
        // it finds there.
        EXPECT_TRUE(qz::test::removeTestFolder(setsFolder()));
        m_boundaries = qz::test::v3::writeSetFolder(setsFolder());
        // An empty answer means that the fixture script failed. The fatal check keeps the test
        // body from running against missing files.
        ASSERT_FALSE(m_boundaries.isEmpty());
    }
    void TearDown() override
    {
        EXPECT_TRUE(qz::test::removeTestFolder(setsFolder()));
        SettingsFixture::TearDown();
    }

    QByteArray setFile(const QString &name) const { return qz::test::readFile(QDir(setsFolder()).filePath(name)); }

    QVariantMap rawSet(const QString &name) const
    {
        const auto reading = V3WatermarkSets::readV3SetFile(setFile(name), name);
        // The check can't be fatal because the helper returns a value; after a refused file the
        // test goes on with whatever the reading holds and reports further mismatches.
        EXPECT_EQ(reading.status, Status::Read) << qPrintable(reading.error);
        return reading.rawSet;
    }

    QVariantMap converted(const QString &name) const { return V3WatermarkSets::convertV3WkSettings(rawSet(name)); }

    // For each set file name, the sizes at which the file may be cut with only whole records
    // before the cut. The full size is among them.
    QJsonObject m_boundaries;
};

// Covers the reader alone, before any conversion. Most records keep their own key and type, while
// three kinds are rearranged: a colour changes its key, the styled-text block is split into
// separate text values, and the picture reference is replaced by the path found in it.
TEST_F(V3WatermarkSetsTest, RawSetHoldsRecordsBlocksAndReferences)
{
    const QVariantMap raw = rawSet(QStringLiteral("sunset.qzlk"));
    EXPECT_EQ(raw.value(QStringLiteral("fileName")).toString(), QStringLiteral("sunset.qzlk"));
    EXPECT_EQ(raw.value(QStringLiteral("Name")).toString(), QStringLiteral("Sunset ©"));
    EXPECT_EQ(raw.value(QStringLiteral("WatermarkMode")).toLongLong(), 2);
    EXPECT_EQ(raw.value(QStringLiteral("watermarkrepeat")), QVariant(true));
    // A colour record lands under the background key whatever its own key.
    EXPECT_FALSE(raw.contains(QStringLiteral("BackColor")));
    // The colour is still opaque at this stage; its transparency is combined with it only in the
    // conversion.
    EXPECT_EQ(raw.value(QStringLiteral("watermarkBackgroundColor")).value<RgbaColor>(), RgbaColor::rgb(0, 0, 1, 1));
    // The styled-text block is taken apart.
    EXPECT_FALSE(raw.contains(QStringLiteral("Text")));
    EXPECT_EQ(raw.value(QStringLiteral("text")).toString(), QStringLiteral("© 2009 Ann"));
    EXPECT_EQ(raw.value(QStringLiteral("textFontName")).toString(), QStringLiteral("DejaVuSans"));
    EXPECT_EQ(raw.value(QStringLiteral("textFontSize")).toLongLong(), 36);
    EXPECT_EQ(raw.value(QStringLiteral("textAlignment")).toLongLong(), 2);
    EXPECT_EQ(raw.value(QStringLiteral("textFontColor")).value<RgbaColor>(), RgbaColor::rgb(1, 0, 0, 1));
    // The picture reference becomes its path.
    EXPECT_FALSE(raw.contains(QStringLiteral("WatermarkPictureFile")));
    EXPECT_EQ(raw.value(QStringLiteral("WatermarkPictureFilefullpath")).toString(), QStringLiteral("Users/ann/Pictures/logo.png"));
    // The types that hold nothing store nothing, and the walk goes past them.
    for (const char *skipped : {"Stamp", "Flags", "Res"})
        EXPECT_FALSE(raw.contains(QString::fromLatin1(skipped))) << skipped;
}

// Follows the same file through the conversion. Its mode 2 gives a text item and a picture item,
// in that order, which matters because the items are told apart by position. The name is stored a
// second time together with the file name, so a document can still be traced to its origin after
// it has been renamed.
TEST_F(V3WatermarkSetsTest, TextAndPictureSetBecomesTwoItems)
{
    const QVariantMap document = converted(QStringLiteral("sunset.qzlk"));
    EXPECT_EQ(document.value(QStringLiteral("ID")).toString(), QStringLiteral("SUNSET-ID"));
    EXPECT_EQ(document.value(QStringLiteral("Name")).toString(), QStringLiteral("Sunset ©"));
    EXPECT_EQ(document.value(QStringLiteral("V3Name")).toString(), QStringLiteral("Sunset ©"));
    EXPECT_EQ(document.value(QStringLiteral("V3fileName")).toString(), QStringLiteral("sunset.qzlk"));
    ASSERT_EQ(document.value(kItems).toList().size(), 2);

    const QVariantMap text = itemAt(document, 0);
    EXPECT_EQ(text.value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("© 2009 Ann"));
    EXPECT_EQ(text.value(QStringLiteral("textFontName")).toString(), QStringLiteral("DejaVuSans"));
    EXPECT_EQ(text.value(QStringLiteral("textFontSize")).toDouble(), 36.0);
    EXPECT_EQ(text.value(QStringLiteral("foregroundColorRGBA")).toString(), colorText(RgbaColor::rgb(1, 0, 0, 1)));
    // The alignment and the shadow are checked inside the archived text, since the item's own keys
    // and the archive hold them separately and could drift apart.
    const qz::TextAttributes attributes = archivedText(text).attributesAt(0);
    ASSERT_TRUE(attributes.paragraphStyle.has_value());
    EXPECT_EQ(attributes.paragraphStyle->alignment, qz::TextAlignment::Center);
    ASSERT_TRUE(attributes.shadow.has_value());
    EXPECT_EQ(attributes.shadow->blurRadius, 3.0);
    // Placement and look, shared by both items.
    for (const QVariantMap &item : {text, itemAt(document, 1)}) {
        EXPECT_EQ(item.value(QStringLiteral("location")).toLongLong(), 4);
        EXPECT_EQ(item.value(QStringLiteral("rotation")).toLongLong(), 45);
        EXPECT_EQ(item.value(QStringLiteral("scale")).toDouble(), 30.0);
        // The old scale runs to 255, so the value is about 0.749. The comparison allows for
        // rounding, as the fraction has no exact binary form.
        EXPECT_FLOAT_EQ(item.value(QStringLiteral("opacity")).toFloat(), float(191.0 / 255.0));
        EXPECT_EQ(item.value(QStringLiteral("repeat")), QVariant(true));
        // The opaque blue of the raw set has received an alpha of 204 / 255, which is 0.8.
        EXPECT_EQ(item.value(QStringLiteral("backgroundColorRGBA")).toString(), colorText(RgbaColor::rgb(0, 0, 1, 204.0 / 255.0)));
        EXPECT_EQ(item.value(QStringLiteral("borderColorRGBA")).toString(), colorText(RgbaColor::grey(0)));
        EXPECT_EQ(item.value(QStringLiteral("effect")).toLongLong(), 3);
        EXPECT_EQ(item.value(QStringLiteral("offsetX")).toDouble(), 0.0);
    }
    EXPECT_EQ(text.value(QStringLiteral("dropshadowColorRGBA")).toString(), colorText(RgbaColor::grey(0)));
    EXPECT_EQ(text.value(QStringLiteral("dropshadowDirection")).toDouble(), 135.0);

    // The picture item comes second and carries the text colour and a grey shadow.
    const QVariantMap picture = itemAt(document, 1);
    EXPECT_EQ(picture.value(QStringLiteral("graphicsPath")).toString(), QStringLiteral("Users/ann/Pictures/logo.png"));
    EXPECT_FALSE(picture.contains(QStringLiteral("string")));
    EXPECT_EQ(picture.value(QStringLiteral("foregroundColorRGBA")).toString(), colorText(RgbaColor::rgb(1, 0, 0, 1)));
    // The text item of the same document has a black shadow, so the shadow colour is one of the
    // few values the two items do not share.
    EXPECT_EQ(picture.value(QStringLiteral("dropshadowColorRGBA")).toString(), colorText(RgbaColor::grey(0.5)));
}

// The set has unusable or clashing values in several places, and each one gets its own
// replacement, so one bad value doesn't cost the document its other settings.
TEST_F(V3WatermarkSetsTest, TextSetFallsBackAndInvertsTextMatchingItsBackground)
{
    const QVariantMap document = converted(QStringLiteral("plain.qzlk"));
    ASSERT_EQ(document.value(kItems).toList().size(), 1);
    const QVariantMap text = itemAt(document, 0);
    // White text on an opaque white background turns black.
    EXPECT_EQ(text.value(QStringLiteral("foregroundColorRGBA")).toString(), colorText(RgbaColor::rgb(0, 0, 0, 1)));
    // A font that is not installed gives the title-bar font; size 0 gives 72 points.
    EXPECT_EQ(text.value(QStringLiteral("textFontName")).toString(), QStringLiteral("LucidaGrande"));
    EXPECT_EQ(text.value(QStringLiteral("textFontSize")).toDouble(), 72.0);
    const qz::TextAttributes attributes = archivedText(text).attributesAt(0);
    ASSERT_TRUE(attributes.paragraphStyle.has_value());
    // The alignment is taken over although the font and the size were replaced.
    EXPECT_EQ(attributes.paragraphStyle->alignment, qz::TextAlignment::Right);
    // Old effect 0 is "no effect": no shadow at all.
    EXPECT_EQ(text.value(QStringLiteral("effect")).toLongLong(), 1);
    EXPECT_EQ(text.value(QStringLiteral("dropshadow")).toDouble(), 0.0);
    EXPECT_FALSE(attributes.shadow.has_value());
}

// A file with no usable records still counts as a set and becomes a text item with a visible
// message. It gets no identifier, so a repeated import has nothing to match it by and appends it
// again.
TEST_F(V3WatermarkSetsTest, HeaderOnlySetGivesPlaceholderText)
{
    const QVariantMap document = converted(QStringLiteral("header-only.qzlk"));
    EXPECT_FALSE(document.contains(QStringLiteral("ID")));
    EXPECT_FALSE(document.contains(QStringLiteral("Name")));
    ASSERT_EQ(document.value(kItems).toList().size(), 1);
    const QVariantMap text = itemAt(document, 0);
    EXPECT_EQ(text.value(QStringLiteral("string_UTF8TEXT")).toString(), QStringLiteral("Error: NA, please update"));
    EXPECT_EQ(text.value(QStringLiteral("foregroundColorRGBA")).toString(), colorText(RgbaColor::rgb(1, 1, 0, 1)));
    EXPECT_EQ(text.value(QStringLiteral("textFontName")).toString(), QStringLiteral("LucidaGrande"));
    EXPECT_EQ(text.value(QStringLiteral("textFontSize")).toDouble(), 72.0);
    // The optional style is compared directly with a value, so a missing paragraph style fails
    // here just like a wrong alignment.
    EXPECT_EQ(archivedText(text).attributesAt(0).paragraphStyle, qz::ParagraphStyle{qz::TextAlignment::Left});
}

// These are the values the effect table below gives for old effect 5. The special blend mode 99
// belongs to picture items; a text item with the same effect keeps 1000.
TEST_F(V3WatermarkSetsTest, PictureSetWithKnockOutEffect)
{
    const QVariantMap document = converted(QStringLiteral("picture.qzlk"));
    ASSERT_EQ(document.value(kItems).toList().size(), 1);
    const QVariantMap picture = itemAt(document, 0);
    // The reference's path is read in the old 8-bit character set.
    EXPECT_EQ(picture.value(QStringLiteral("graphicsPath")).toString(), QStringLiteral("Users/ann/Art/Café logo.png"));
    EXPECT_EQ(picture.value(QStringLiteral("effect")).toLongLong(), 1013);
    EXPECT_EQ(picture.value(QStringLiteral("CGBlendMode")).toLongLong(), 99);
}

// The text is stored up to 2040 characters, but the reader has to move on by the full 3000. If it
// moved on by only 2040, the remaining 960 characters would be taken for the next key length and
// the ID would be lost.
TEST_F(V3WatermarkSetsTest, LongTextIsCutAndTheNextRecordStillRead)
{
    qz::test::LogCapture log;
    const QVariantMap raw = rawSet(QStringLiteral("long.qzlk"));
    EXPECT_EQ(raw.value(QStringLiteral("Comment")).toString(), QString(2040, QLatin1Char('x')));
    EXPECT_EQ(raw.value(QStringLiteral("ID")).toString(), QStringLiteral("LONG-ID"));
    EXPECT_TRUE(log.contains(QStringLiteral("v3 prefs string truncated to 2040 (from 3000)")));
}

// Every prefix of a set file: cut on a record boundary it reads the records before the cut; cut
// anywhere else it is refused with a reason. Never a read past the data (the sanitizer build).
TEST_F(V3WatermarkSetsTest, EveryTruncationIsReadOrRefused)
{
    const QByteArray whole = setFile(QStringLiteral("sunset.qzlk"));
    QSet<qsizetype> boundaries;
    for (const QJsonValue &value : m_boundaries.value(QStringLiteral("sunset.qzlk")).toArray())
        boundaries.insert(value.toInteger());
    // This guards the loop against a boundary list that doesn't belong to the file, which would
    // make the expectations below meaningless.
    ASSERT_TRUE(boundaries.contains(whole.size()));
    // The upper end is included, so the uncut file is the last case and has to be read completely.
    for (qsizetype size = 0; size <= whole.size(); ++size) {
        const auto reading = V3WatermarkSets::readV3SetFile(whole.left(size), QStringLiteral("cut.qzlk"));
        // The header takes 8 bytes. Anything shorter is reported as no set file at all, which is a
        // different status from a set file with broken records.
        if (size < 8) {
            EXPECT_EQ(reading.status, Status::BadHeader) << size;
        } else if (boundaries.contains(size)) {
            EXPECT_EQ(reading.status, Status::Read) << size << " " << qPrintable(reading.error);
        } else {
            EXPECT_EQ(reading.status, Status::Damaged) << size;
            EXPECT_FALSE(reading.error.isEmpty()) << size;
        }
    }
}

// Each body follows a valid header, so a refusal can only come from the record itself. A refusal
// must carry a reason, because the reason is what ends up in the log.
TEST(V3SetFileDamage, LengthsThatDisagreeWithTheDataAreRefused)
{
    const QByteArray header = QByteArrayLiteral("bdicsamr");
    // The marker and the nine bytes after it make 13 bytes; the next byte of a styled block is the
    // length of the font name.
    const QByteArray styt = QByteArrayLiteral("styt") + QByteArray(9, '\0');
    struct Case {
        const char *name;
        QByteArray body;
    };
    // The largest key length must be compared with the bytes left, because adding it to a 32-bit
    // position would overflow. The two bytes 04 00 are too few for the four-byte length; the
    // literal macro keeps the zero byte. In the last row the outer length is right, 13 + 1 + 16 =
    // 30, but the font name claims 50 bytes where only 16 follow, so the inner length needs a
    // check of its own. The row before ends after 9 bytes, ahead of the font length.
    const Case cases[] = {
        {"negative key length", le32(-1) + QByteArrayLiteral("abcdefgh")},
        {"key past the end", le32(100) + QByteArrayLiteral("abc")},
        {"largest key length", le32(0x7fffffff) + QByteArrayLiteral("ab")},
        {"key length cut short", QByteArrayLiteral("\x04\x00")},
        {"negative text length", record("Name", 8, le32(-5) + QByteArrayLiteral("abcde"))},
        {"text past the end", record("Name", 8, le32(1000) + QByteArrayLiteral("abc"))},
        {"integer cut short", record("Effect", 3, QByteArrayLiteral("\x01\x02"))},
        {"colour cut short", record("Back", 23, QByteArrayLiteral("\x01\x02\x03"))},
        {"skipped value cut short", record("Stamp", 5, QByteArrayLiteral("\x01\x02\x03"))},
        {"styled text without its font length", record("Text", 8, le32(9) + QByteArrayLiteral("styt12345"))},
        {"styled text shorter than its fields", record("Text", 8, le32(30) + styt + QByteArray(1, char(50)) + QByteArray(16, 'f'))},
    };
    for (const Case &c : cases) {
        qz::test::LogCapture log;
        const auto reading = V3WatermarkSets::readV3SetFile(header + c.body, QStringLiteral("damaged.qzlk"));
        EXPECT_EQ(reading.status, Status::Damaged) << c.name;
        EXPECT_FALSE(reading.error.isEmpty()) << c.name;
    }
}

// Here the lengths are right and only the contents are odd, so the file counts as read. The
// unmarked block is logged and skipped, and the records after it are still reached.
TEST(V3SetFileDamage, TextBlockWithoutMarkerAndInvalidUtf8StoreNothing)
{
    qz::test::LogCapture log;
    // The key Name comes twice on purpose, first with valid text and then with bytes that are no
    // UTF-8, to show that the later record decides.
    const QByteArray data = QByteArrayLiteral("bdicsamr") + record("Text", 8, le32(6) + QByteArrayLiteral("plain!"))
                            + record("Name", 8, le32(3) + QByteArrayLiteral("Old"))
                            + record("Name", 8, le32(2) + QByteArrayLiteral("\xff\xfe"));
    const auto reading = V3WatermarkSets::readV3SetFile(data, QStringLiteral("odd.qzlk"));
    ASSERT_EQ(reading.status, Status::Read) << qPrintable(reading.error);
    EXPECT_FALSE(reading.rawSet.contains(QStringLiteral("text")));
    EXPECT_FALSE(reading.rawSet.contains(QStringLiteral("textFontName")));
    EXPECT_TRUE(log.contains(QStringLiteral("bad Text block")));
    // Bytes that are no UTF-8 remove the earlier value of the key.
    EXPECT_FALSE(reading.rawSet.contains(QStringLiteral("Name")));
}

// The text has no length of its own: it is what lies between the style byte and the closing three
// bytes. Empty text and a single character are therefore the places where an offset that is wrong
// by one shows up.
TEST(V3SetFileText, StyledBlockWithNoTextOrOneCharacter)
{
    // "styt", 9 bytes, font name length and name, size, red, green, blue, style, text, 2 bytes, alignment.
    const auto block = [](const QByteArray &text, char alignment) -> QByteArray {
        // The colour bytes are 0x10, 0x20 and 0x30, three different values, so channels in the
        // wrong order would be noticed. The size is big-endian, unlike the record lengths around
        // the block.
        return QByteArrayLiteral("styt") + QByteArray(9, '\0') + QByteArray(1, char(4)) + QByteArrayLiteral("Font") + be16(18)
               + QByteArrayLiteral("\x10\x20\x30\x01") + text + QByteArray(2, '\0') + QByteArray(1, alignment);
    };
    const auto read = [](const QByteArray &value) {
        // The record length is taken from the finished block, so the outer frame is consistent and
        // only the inside of the block is tested.
        const auto reading = V3WatermarkSets::readV3SetFile(
            QByteArrayLiteral("bdicsamr") + record("Text", 8, le32(qint32(value.size())) + value), QStringLiteral("t.qzlk"));
        EXPECT_EQ(reading.status, Status::Read) << qPrintable(reading.error);
        return reading.rawSet;
    };
    const QVariantMap empty = read(block(QByteArray(), 3));
    // Asking for a missing key also gives something that reads as an empty text, which is why the
    // next line checks separately that the key was stored.
    EXPECT_EQ(empty.value(QStringLiteral("text")), QVariant(QString()));
    EXPECT_TRUE(empty.contains(QStringLiteral("text")));
    // The block does carry alignment 3, but with no text it is not stored. The same byte is stored
    // for the one-character block below.
    EXPECT_FALSE(empty.contains(QStringLiteral("textAlignment")));
    EXPECT_EQ(empty.value(QStringLiteral("textFontSize")).toLongLong(), 18);
    EXPECT_EQ(empty.value(QStringLiteral("textFontName")).toString(), QStringLiteral("Font"));

    const QVariantMap one = read(block(QByteArrayLiteral("A"), 3));
    EXPECT_EQ(one.value(QStringLiteral("text")).toString(), QStringLiteral("A"));
    EXPECT_EQ(one.value(QStringLiteral("textAlignment")).toLongLong(), 3);
    // The channels are the bytes divided by 255, so 0x10 gives 16 / 255. The block has no alpha,
    // and the colour is opaque.
    EXPECT_EQ(one.value(QStringLiteral("textFontColor")).value<RgbaColor>(), RgbaColor::rgb(16 / 255.0, 32 / 255.0, 48 / 255.0, 1));
}

// A raw set as the reader gives it: text and picture, a green background at half transparency.
QVariantMap rawTextAndPicture(qint64 effect, qint64 alignment = 1)
{
    // Built by hand so that the conversion can be tested without any file. The callers vary only
    // the effect and the alignment, so differences between results come from those two.
    return QVariantMap{
        {QStringLiteral("fileName"), QStringLiteral("t.qzlk")},
        {QStringLiteral("WatermarkMode"), qint64(2)},
        {QStringLiteral("Effect"), effect},
        {QStringLiteral("WatermarkBackgroundUse"), true},
        {QStringLiteral("watermarkBackgroundColor"), QVariant::fromValue(RgbaColor::rgb(0, 1, 0, 1))},
        {QStringLiteral("WatermarkBackgroundTransparency"), qint64(128)},
        {QStringLiteral("text"), QStringLiteral("T")},
        {QStringLiteral("textFontColor"), QVariant::fromValue(RgbaColor::rgb(1, 0, 0, 1))},
        {QStringLiteral("textAlignment"), alignment},
        {QStringLiteral("WatermarkPictureFilefullpath"), QStringLiteral("Users/a/p.png")},
    };
}

// One row for each old effect code with every value that depends on it. The effect decides the
// blend modes, the frame, the shadow, the outline and even the background, so a change to one code
// has to be checked against the whole row.
TEST(V3SetConversion, EffectTable)
{
    // The old value counts transparency and the new one opacity: 128 out of 255 becomes 255 - 128
    // = 127.
    const RgbaColor given = RgbaColor::rgb(0, 1, 0, 127.0 / 255.0);
    struct Case {
        const char *name;
        qint64 old;
        qint64 effect;
        qint64 textBlend;
        qint64 pictureBlend;
        double frame;
        double dropshadow;       // -1: no shadow keys
        double direction;
        RgbaColor shadowColor;
        double outline;
        RgbaColor background;
    };
    // Most codes pass through unchanged; 0 becomes 1, 5 becomes 1013 and 10 becomes 0, so the new
    // code alone doesn't always show the old one. Codes 7, 8, 9 and 12 draw a frame 15 thick. The
    // first three replace the given background with their own colour, while 12 keeps the green but
    // makes it opaque. Code 21 has no special handling and gets the plain values.
    const Case cases[] = {
        {"0 no effect", 0, 1, 1000, 1000, 0, 0, 135, RgbaColor::grey(0), 45, given},
        {"2 white shadow", 2, 2, 1000, 1000, 0, 3, 180, RgbaColor::grey(1), 45, given},
        {"3 black shadow", 3, 3, 1000, 1000, 0, 3, 135, RgbaColor::grey(0), 45, given},
        {"4 outline", 4, 4, 1000, 1000, 0, -1, 0, RgbaColor(), 5, given},
        {"5 knock-out", 5, 1013, 1000, 99, 0, 0, 135, RgbaColor::grey(0), 45, given},
        {"6 embossed", 6, 6, 1012, 1012, 0, 0, 135, RgbaColor::grey(0), 45, given},
        {"7 orange frame", 7, 7, 1000, 1000, 15, 0, 135, RgbaColor::grey(0), 45, RgbaColor::rgb(1, 0.5, 0, 1)},
        {"8 light grey frame", 8, 8, 1000, 1000, 15, 0, 135, RgbaColor::grey(0), 45, RgbaColor::rgb(2.0 / 3, 2.0 / 3, 2.0 / 3, 1)},
        {"9 yellow frame", 9, 9, 1000, 1000, 15, 0, 135, RgbaColor::grey(0), 45, RgbaColor::rgb(1, 1, 0, 1)},
        {"10", 10, 0, 1000, 1000, 0, 0, 135, RgbaColor::grey(0), 45, given},
        {"12 opaque frame", 12, 12, 1000, 1000, 15, 0, 135, RgbaColor::grey(0), 45, RgbaColor::rgb(0, 1, 0, 1)},
        {"21 unknown", 21, 21, 1000, 1000, 0, 0, 135, RgbaColor::grey(0), 45, given},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap document = V3WatermarkSets::convertV3WkSettings(rawTextAndPicture(c.old));
        ASSERT_EQ(document.value(kItems).toList().size(), 2);
        const QVariantMap text = itemAt(document, 0);
        const QVariantMap picture = itemAt(document, 1);
        EXPECT_EQ(picture.value(QStringLiteral("graphicsPath")).toString(), QStringLiteral("Users/a/p.png"));
        // These keys must agree in both items, whichever effect is used.
        for (const QVariantMap &item : {text, picture}) {
            EXPECT_EQ(item.value(QStringLiteral("effect")).toLongLong(), c.effect);
            EXPECT_EQ(item.value(QStringLiteral("frameThickness")).toDouble(), c.frame);
            EXPECT_EQ(item.value(QStringLiteral("outlineThickness")).toDouble(), c.outline);
            EXPECT_EQ(item.value(QStringLiteral("backgroundColorRGBA")).toString(), colorText(c.background));
        }
        // The blend modes are compared apart because the knock-out effect changes only the
        // picture, whereas embossing changes both.
        EXPECT_EQ(text.value(QStringLiteral("CGBlendMode")).toLongLong(), c.textBlend);
        EXPECT_EQ(picture.value(QStringLiteral("CGBlendMode")).toLongLong(), c.pictureBlend);
        // For the outline the shadow keys must be missing altogether, not zero, and a white
        // outline colour takes their place.
        if (c.dropshadow < 0) {
            EXPECT_FALSE(text.contains(QStringLiteral("dropshadow")));
            EXPECT_FALSE(text.contains(QStringLiteral("dropshadowColorRGBA")));
            EXPECT_EQ(text.value(QStringLiteral("outlineColorRGBA")).toString(), colorText(RgbaColor::grey(1)));
        } else {
            EXPECT_EQ(text.value(QStringLiteral("dropshadow")).toDouble(), c.dropshadow);
            EXPECT_EQ(text.value(QStringLiteral("dropshadowDirection")).toDouble(), c.direction);
            EXPECT_EQ(text.value(QStringLiteral("dropshadowColorRGBA")).toString(), colorText(c.shadowColor));
        }
        // The text's own shadow follows the effect: on for shadows and the outline, off otherwise.
        const bool textShadow = c.old == 2 || c.old == 3 || c.old == 4;
        // The outline is the special case: its item has no shadow keys, yet the archived text has
        // a shadow. The two can't be derived from each other.
        EXPECT_EQ(archivedText(text).attributesAt(0).shadow.has_value(), textShadow);
    }
}

// The old numbers 1, 2 and 3 are mapped one by one. Values outside that range, on either side,
// fall back to left, so a damaged alignment never leaves the text without a paragraph style.
TEST(V3SetConversion, AlignmentKeepsLeftCentreAndRight)
{
    const std::pair<qint64, qz::TextAlignment> cases[] = {
        {1, qz::TextAlignment::Left}, {2, qz::TextAlignment::Center}, {3, qz::TextAlignment::Right},
        {0, qz::TextAlignment::Left}, {4, qz::TextAlignment::Left},   {-1, qz::TextAlignment::Left},
    };
    for (const auto &[old, expected] : cases) {
        const QVariantMap document = V3WatermarkSets::convertV3WkSettings(rawTextAndPicture(3, old));
        const std::optional<qz::ParagraphStyle> style = archivedText(itemAt(document, 0)).attributesAt(0).paragraphStyle;
        // The check comes before the access below, since reading a missing optional would be
        // undefined.
        ASSERT_TRUE(style.has_value()) << old;
        EXPECT_EQ(style->alignment, expected) << old;
    }
}

// The raw set lacks WatermarkPictureFilefullpath, the key under which the reader stores a path it
// has found. The conversion then leaves the picture item out instead of making one that points
// nowhere.
TEST(V3SetConversion, PictureSetWithoutUsablePictureHasNoItems)
{
    const QVariantMap raw{{QStringLiteral("Name"), QStringLiteral("P")}, {QStringLiteral("WatermarkMode"), qint64(1)},
                          {QStringLiteral("WatermarkPictureFile"), QStringLiteral("")}};
    EXPECT_TRUE(V3WatermarkSets::convertV3WkSettings(raw).value(kItems).toList().isEmpty());
}

// A file reference: name at 62, parent folder at 164, tagged entries after it.
QByteArray reference(const QByteArray &name, const QByteArray &parent, const QList<std::pair<quint16, QByteArray>> &entries)
{
    // The fixed part is 166 bytes: the name length at 62, the name from 63 on, and the parent
    // length in the last two bytes. Replacing equal numbers of bytes keeps that size, provided the
    // name ends before 164.
    QByteArray head(166, '\0');
    head[62] = char(name.size());
    head.replace(63, name.size(), name);
    head.replace(164, 2, be16(quint16(parent.size())));
    // Values of odd length are followed by one filler byte that their length doesn't count. "Art"
    // has length 3 but takes up 4 bytes, so the first entry starts at 170.
    QByteArray data = head + parent + (parent.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    for (const auto &[tag, value] : entries)
        data += be16(tag) + be16(quint16(value.size())) + value + (value.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    return data;
}

// Each row damages the reference a little earlier or later, and what was read before the damage
// must remain stored. The columns show this: an overlong parent leaves only the name, a broken
// entry leaves name and parent.
TEST(V3FileReference, ReadsWithinItsBytes)
{
    // The parts end at 170, 196, 204 and 224: the parent, then the entries with tags 2, 14 and 18.
    // Only tag 18 supplies the path; the others have to be stepped over.
    const QByteArray good = reference("logo.png", "Art", {{2, "Disk:Users:a:logo.png"}, {14, "abc"}, {18, "Users/a/logo.png"}});
    QByteArray parentTooLong = good;
    parentTooLong.replace(164, 2, be16(0xFFFF));
    QByteArray entryTooLong = reference("logo.png", "Art", {{18, "Users/a/logo.png"}});
    // The only entry starts at 166 + 4 = 170, and its length follows the two-byte tag, hence 172.
    // It now claims 400 bytes where 16 remain.
    entryTooLong.replace(166 + 4 + 2, 2, be16(400));
    QByteArray nameTooLong = good.left(100);
    // The name would run from 63 to 263 in data of 100 bytes, so not even the name may be stored.
    nameTooLong[62] = char(200);
    struct Case {
        const char *name;
        QByteArray data;
        const char *stored;   // the keys stored, space-separated
        const char *logged;
    };
    // The cut at 198 falls two bytes into the entry that starts at 196, inside its four-byte head.
    // With 62 bytes the last index is 61, so the name length at 62 doesn't exist.
    const Case cases[] = {
        {"whole reference", good, "ref refParent reffullpath", nullptr},
        {"odd parent and entry lengths are padded", reference("a", "Pix", {{15, "x"}, {18, "Users/b"}}), "ref refParent reffullpath", nullptr},
        {"no path entry", reference("a", "Pix", {{2, "Disk:a"}}), "ref refParent", nullptr},
        {"ends before the parent", good.left(150), "ref", "Bad alias maxlen exceeded 150"},
        {"parent past the end", parentTooLong, "ref", "Bad alias 2, maxlen exceeded"},
        {"entry past the end", entryTooLong, "ref refParent", "Bad alias entry"},
        {"entry head cut short", good.left(198), "ref refParent", "Bad alias entry"},
        {"name past the end", nameTooLong, "", "Bad alias name"},
        {"too short to hold a name", good.left(62), "", "bad ref itemAliasData (62 bytes)"},
    };
    for (const Case &c : cases) {
        qz::test::LogCapture log;
        QVariantMap found;
        V3WatermarkSets::basicFileDebug(c.data, found, QStringLiteral("ref"), 7);
        QStringList keys = found.keys();
        // The map answers its keys in sorted order, so the expected lists must be sorted too; the
        // capital P puts refParent before reffullpath.
        EXPECT_EQ(keys, QString::fromLatin1(c.stored).split(u' ', Qt::SkipEmptyParts)) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << c.name << ": " << qPrintable(log.lines().join(u'|'));
        }
        // Whether a path belongs in the row was settled by the key list, so this only checks that
        // the right entry supplied it.
        if (found.contains(QStringLiteral("reffullpath"))) {
            EXPECT_TRUE(found.value(QStringLiteral("reffullpath")).toString().startsWith(QStringLiteral("Users/"))) << c.name;
        }
    }
    // The plain form stores only the path, and ignores an empty reference.
    QVariantMap found;
    V3WatermarkSets::basicFileDebug(good, found, QStringLiteral("pic"));
    EXPECT_EQ(found, (QVariantMap{{QStringLiteral("picfullpath"), QStringLiteral("Users/a/logo.png")}}));
    QVariantMap none;
    V3WatermarkSets::basicFileDebug(QByteArray(), none, QStringLiteral("pic"));
    EXPECT_TRUE(none.isEmpty());
}

// Python's codec serves as an independent table, so no expected characters have to be copied into
// the test.
TEST(V3MacRoman, EveryByteMatchesPythonsCodec)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    QByteArray all;
    // Zero is left out because the conversion stops there, which would cut off everything after
    // it.
    for (int byte = 1; byte < 256; ++byte)
        all.append(char(byte));
    // The bytes go to the raw output buffer, so neither the locale's encoding nor newline handling
    // can alter them.
    const qz::test::ProcessResult python = qz::test::runPython(
        QStringLiteral("import sys\nsys.stdout.buffer.write(bytes(range(1, 256)).decode('mac_roman').encode('utf-8'))\n"));
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    EXPECT_EQ(qz::fromMacRoman(all), QString::fromUtf8(python.out));
    // Names end at the first zero byte.
    EXPECT_EQ(qz::fromMacRoman(QByteArrayLiteral("Caf\x8E\0rest")), QStringLiteral("Café"));
}

// One unusable file must not end the walk. Bad files are logged by name and left out, and the sets
// after them, such as sunset.qzlk behind the torn one in other orders of listing, still have to
// appear.
TEST_F(V3WatermarkSetsTest, FolderWalkSkipsBadFilesAndGoesOn)
{
    qz::test::ScriptedInteraction user;
    qz::test::LogCapture log;
    const QVariantList sets = QuazelGBSettings::qzlkSetList();
    QStringList files;
    for (const QVariant &set : sets)
        files.append(set.toMap().value(QStringLiteral("V3fileName")).toString());
    // Only "qzlk" files, extension case included; the bad ones are left out.
    EXPECT_EQ(files, qz::test::strings({"header-only.qzlk", "long.qzlk", "picture.qzlk", "plain.qzlk", "sunset.qzlk"}));
    EXPECT_TRUE(log.contains(QStringLiteral("bad header in file bad-header.qzlk")));
    EXPECT_TRUE(log.contains(QStringLiteral("qzlkSetList - fileName: torn.qzlk Exception")));
    // The file with the bad header is logged but adds no beep, so the count also tells the two
    // kinds of refusal apart.
    EXPECT_EQ(user.beeps(), 2);   // the torn file, and the mode-2 set's relative location

    QStringList media = QuazelGBSettings::mediaSetList();
    // Sorted here so that the comparison doesn't depend on the order of the listing. Upper.QZLK
    // turns up among the media because the extension is compared with its case.
    media.sort();
    EXPECT_EQ(media, qz::test::strings({"Upper.QZLK", "notes.txt"}));
    EXPECT_TRUE(QuazelGBSettings::version3SetsFolderExist());

    // A missing folder must give empty lists rather than an error. TearDown() removes the folder
    // once more and expects success, so removeTestFolder() has to accept one that is already gone.
    EXPECT_TRUE(qz::test::removeTestFolder(setsFolder()));
    EXPECT_TRUE(QuazelGBSettings::qzlkSetList().isEmpty());
    EXPECT_TRUE(QuazelGBSettings::mediaSetList().isEmpty());
    EXPECT_FALSE(QuazelGBSettings::version3SetsFolderExist());
}

} // namespace
