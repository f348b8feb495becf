/*
 * Runs whole watermark documents through two clean-ups, one for loading and one for saving, and
 * checks what happens to the keys of the items and of the document itself. The input comes from
 * property-list fixtures, goes through load() or save(), and single items are then picked out by
 * their "case" name. Both clean-ups return a new map, so a test can hold the input beside one or
 * both results. Some rules are the same on both sides and others differ on purpose, which is why
 * many tests loop over the two results while others compare them. The last test chains both sides
 * and demands a stable result.
 */
#include "engine/settings/QuazelGBSettings.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/plist/PropertyList.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/Rtf.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qz;

using qz::test::LogCapture;

namespace {

// An unreadable fixture is reported with EXPECT, because a gtest ASSERT can't be used in a
// function that returns a value. The test then goes on with an empty map, in which later item
// lookups find nothing.
QVariantMap fixture(const char *name)
{
    QString error;
    const std::optional<QVariant> value =
        qz::plist::readFile(qz::test::dataPath(QStringLiteral("documents/") + QLatin1String(name)), &error);
    EXPECT_TRUE(value) << name << ": " << error.toStdString();
    return value ? value->toMap() : QVariantMap();
}

QVariantMap load(const QVariantMap &document)
{
    return QuazelGBSettings::createCleanupCopyForDefaults(document);
}

QVariantMap save(const QVariantMap &document)
{
    return QuazelGBSettings::writeCleanupWatermarkObjects(document);
}

// Fixture items carry a "case" key naming them; the clean-ups keep keys they do not know.
std::optional<QVariantMap> item(const QVariantMap &document, const char *name)
{
    // A document without an items key gives an empty list here, so the loop is skipped and the
    // answer is nullopt. When two items carry the same name, the first one is returned.
    for (const QVariant &entry : document.value(kWmkDocItems).toList()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("case")).toString() == QLatin1String(name))
            return map;
    }
    return std::nullopt;
}

// Meant for items that have to exist: a missing one is reported by name, and the empty map
// returned in its place lets the remaining checks run without dereferencing an empty optional.
// Tests that expect an item to be gone call item() instead.
QVariantMap itemOrFail(const QVariantMap &document, const char *name)
{
    const std::optional<QVariantMap> found = item(document, name);
    EXPECT_TRUE(found) << "no item " << name;
    return found.value_or(QVariantMap());
}

// A missing key turns into an empty byte array before decoding. The result stays optional so that
// callers can tell text that doesn't decode from text that is merely empty.
std::optional<qz::AttributedString> archivedText(const QVariantMap &item)
{
    return qz::typedstream::unarchiveAttributedString(item.value(kLTViewWmkPropertyText).toByteArray());
}

} // namespace

// A document loads as it was saved: the offsets of centred positions stay (drawing ignores the one
// along the centred axis).
TEST(DocumentCleanup, OffsetsBecomeIntegersAndCentredPositionsKeepTheirs)
{
    struct Case
    {
        const char *name;
        qint64 x, y;
    };
    const QVariantMap cleaned = load(fixture("cleanup-cases.plist"));
    for (const Case &c : {Case{"centre", 10, 20}, Case{"top-centre", 5, 7}, Case{"bottom-right", 3, 4},
                          Case{"real-offsets", 12, -3}}) {
        const QVariantMap i = itemOrFail(cleaned, c.name);
        // QVariant compares numbers of different types by value, so the next check alone would
        // also accept a real 10.0. Testing the type first demands a 64-bit integer.
        EXPECT_EQ(i.value(kLTViewWmkPropertyOffsetX).typeId(), QMetaType::LongLong) << c.name;
        EXPECT_EQ(i.value(kLTViewWmkPropertyOffsetX), QVariant(c.x)) << c.name;
        EXPECT_EQ(i.value(kLTViewWmkPropertyOffsetY), QVariant(c.y)) << c.name;
    }
}

TEST(DocumentCleanup, TextThatDecodesToNothingIsDroppedOnBothSides)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    const qsizetype count = document.value(kWmkDocItems).toList().size();
    for (const QVariantMap &cleaned : {load(document), save(document)}) {
        EXPECT_FALSE(item(cleaned, "empty-archive"));
        // Comparing with the input's count minus one shows that a single item left, so a clean-up
        // that also dropped other items would fail here.
        EXPECT_EQ(cleaned.value(kWmkDocItems).toList().size(), count - 1);
    }
}

// The same item ends with a different plain text on each side: "old text" after loading, "new
// text" after saving. The two clean-ups therefore can't share one order of preference for this
// key.
TEST(DocumentCleanup, PlainStringBesideAnOlderPlainForm)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    EXPECT_EQ(itemOrFail(load(document), "plain-beside-old").value(kWmkItemTextUTF8), QStringLiteral("old text"));
    EXPECT_EQ(itemOrFail(save(document), "plain-beside-old").value(kWmkItemTextUTF8), QStringLiteral("new text"));
}

TEST(DocumentCleanup, RtfAloneRebuildsTheArchivedText)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    const QVariantMap before = itemOrFail(document, "rtf-only");
    const QVariantMap after = itemOrFail(load(document), "rtf-only");
    const std::optional<qz::AttributedString> text = archivedText(after);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("Rebuilt from RTF"));
    // Colour, font size and alignment are all checked because the archive has to carry the styling
    // of the RTF, not only its characters.
    const qz::TextAttributes a = text->attributesAt(0);
    EXPECT_EQ(a.foregroundColor, qz::RgbaColor::rgb(0, 0, 1, 1));
    ASSERT_TRUE(a.font);
    EXPECT_EQ(a.font->pointSize, 18);
    EXPECT_EQ(a.paragraphStyle, qz::ParagraphStyle{qz::TextAlignment::Center});
    EXPECT_EQ(after.value(kWmkItemTextRTF), before.value(kWmkItemTextRTF)) << "the other forms stay as they are";
    // Rebuilding the archive on load does not add a plain-text form; the key has to stay absent.
    EXPECT_FALSE(after.contains(kWmkItemTextUTF8));
}

// The reverse of the previous case: here the archive is the source and must come through
// unchanged, while plain text, RTF, colour string, font name and size are derived from it. The RTF
// is compared as a parsed text with the archive of the untouched input, so both must agree in
// characters and attributes.
TEST(DocumentCleanup, ArchivedTextWritesItsCrossPlatformForms)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    const QVariantMap before = itemOrFail(document, "archived-styled");
    const QVariantMap after = itemOrFail(load(document), "archived-styled");
    EXPECT_EQ(after.value(kLTViewWmkPropertyText), before.value(kLTViewWmkPropertyText));
    EXPECT_EQ(after.value(kWmkItemTextUTF8), QStringLiteral("Hello world!"));
    const std::optional<qz::AttributedString> rtf = qz::rtf::read(after.value(kWmkItemTextRTF).toString().toUtf8());
    ASSERT_TRUE(rtf);
    EXPECT_EQ(*rtf, *archivedText(before));
    EXPECT_EQ(after.value(QStringLiteral("foregroundColorRGBA")), QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000"));
    EXPECT_EQ(after.value(kLTViewWmkPropertyTextFontName), QStringLiteral("Helvetica"));
    EXPECT_EQ(after.value(kLTViewWmkPropertyTextFontSize), QVariant(24.0));
}

TEST(DocumentCleanup, ColoursTakeTheirStringForm)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    const QVariantMap cleaned = load(document);

    // A transparent text colour is made opaque.
    EXPECT_EQ(itemOrFail(cleaned, "transparent").value(QStringLiteral("foregroundColorRGBA")),
              QStringLiteral("RGBA:0.200000,0.400000,0.600000,1.000000"));

    // The archived colour replaces an older string form.
    const QVariantMap coloured = itemOrFail(cleaned, "archived-colour");
    EXPECT_EQ(coloured.value(QStringLiteral("foregroundColorRGBA")), QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000"));
    // Once the colour has its string form the archived key goes, which leaves the item with one
    // statement of its text colour.
    EXPECT_FALSE(coloured.contains(kLTViewWmkPropertyTextColor));

    // Both sides keep a colour that only has its archived (or plain-text) form.
    for (const QVariantMap &side : {cleaned, save(document)}) {
        const QVariantMap graphic = itemOrFail(side, "colour-without-string");
        // The background is expected with alpha 0.5, so the step that makes a transparent text
        // colour opaque must not touch this key.
        EXPECT_EQ(graphic.value(QStringLiteral("backgroundColorRGBA")), QStringLiteral("RGBA:0.250000,0.250000,0.250000,0.500000"));
        EXPECT_EQ(graphic.value(QStringLiteral("borderColorRGBA")), QStringLiteral("RGBA:0.100000,0.200000,0.300000,1.000000"));
        EXPECT_FALSE(graphic.contains(kLTViewWmkPropertyBackgroundColor));
        EXPECT_FALSE(graphic.contains(kLTViewWmkPropertyFrameColor));
    }
}

TEST(DocumentCleanup, KindsLoseTheKeysThatDoNotApply)
{
    const QVariantMap cleaned = load(fixture("cleanup-cases.plist"));
    const QVariantMap banner = itemOrFail(cleaned, "banner");
    for (const QString &key : {kLTViewWmkPropertyRotation, kLTViewWmkPropertyRepeat, kLTViewWmkPropertyCornerRadius,
                               kLTViewWmkPropertyFrameThickness, kLTViewWmkPropertyScaleType, kLTViewWmkPropertyScale})
        EXPECT_FALSE(banner.contains(key)) << key.toStdString();
    // The opacity key guards the other direction: a clean-up that emptied the banner altogether
    // would pass the loop above but fail here.
    EXPECT_TRUE(banner.contains(kLTViewWmkPropertyOpacity));

    const QVariantMap hidden = itemOrFail(cleaned, "hidden");
    for (const QString &key : {kLTViewWmkPropertyDropshadow, QStringLiteral("dropshadowColorRGBA"),
                               kLTViewWmkPropertyDropshadowDirection, kLTViewWmkPropertyDropshadowRaduis,
                               QStringLiteral("foregroundColorRGBA"), kLTViewWmkPropertyScale})
        EXPECT_FALSE(hidden.contains(key)) << key.toStdString();
    // The text key of this item is expected to hold a plain string and not archive bytes, so the
    // text conversions must leave it as it is.
    EXPECT_EQ(hidden.value(kLTViewWmkPropertyText), QStringLiteral("hidden"));
}

// Loading gives a plain item without a kind the text kind, while saving leaves the kind out. A
// graphic item without one gets the graphic kind on both sides, so that case must be recognised
// before the text default is applied.
TEST(DocumentCleanup, KindsOfItemsWithoutOne)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    const QVariantMap loaded = load(document);
    const QVariantMap saved = save(document);
    EXPECT_EQ(itemOrFail(loaded, "no-kind").value(kWmkItemWatermarkType), QVariant(qint64(WatermarkTypeText)));
    EXPECT_FALSE(itemOrFail(saved, "no-kind").contains(kWmkItemWatermarkType));
    EXPECT_EQ(itemOrFail(loaded, "graphic-no-kind").value(kWmkItemWatermarkType), QVariant(qint64(WatermarkTypeGraphic)));
    EXPECT_EQ(itemOrFail(saved, "graphic-no-kind").value(kWmkItemWatermarkType), QVariant(qint64(WatermarkTypeGraphic)));

    // A document-level kind overrides every item's and leaves the document.
    const QVariantMap arcs = fixture("document-level-kind.plist");
    for (const QVariantMap &side : {load(arcs), save(arcs)}) {
        EXPECT_FALSE(side.contains(kWmkDocWatermarkType));
        const QVariantList items = side.value(kWmkDocItems).toList();
        // The size is asserted before the loop, because with an empty list the loop would check
        // nothing and the test would pass.
        ASSERT_EQ(items.size(), 2);
        for (const QVariant &i : items)
            EXPECT_EQ(i.toMap().value(kWmkItemWatermarkType).toInt(), WatermarkTypeArcText);
    }
}

// The art is stored once for the whole document and ends up as a copy in each vector item, after
// which the document's key is gone. The "centre" item stands for the items that must not receive
// it.
TEST(DocumentCleanup, VectorArtMovesIntoEveryVectorItem)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    const QVariantMap cleaned = load(document);
    EXPECT_FALSE(cleaned.contains(kWmkDocEmbeddedVectorArt));
    for (const char *name : {"vector-a", "vector-b"})
        EXPECT_EQ(itemOrFail(cleaned, name).value(kEmbeddedVectorArtTag_iOS), document.value(kWmkDocEmbeddedVectorArt)) << name;
    EXPECT_FALSE(itemOrFail(cleaned, "centre").contains(kEmbeddedVectorArtTag_iOS));
}

TEST(DocumentCleanup, ItemsKeepOnlyTheirOwnKeysAndGainDefaults)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    const QVariantMap stray = itemOrFail(load(document), "stray-keys");
    // These keys describe a document, apart from the mode key, and must not remain on an item.
    for (const QString &key : {kWmkDocVersion, kWmkDocSoftware, kWmkDocSoftwareOS, kWmkDocEnabled, kWmkDocShared,
                               kWmkDocReadOnly, kWmkItemMode})
        EXPECT_FALSE(stray.contains(key)) << key.toStdString();
    EXPECT_EQ(stray.value(kWmkItemTextAlignmentIOS), QVariant(qint64(1)));
    EXPECT_EQ(stray.value(kLTViewWmkPropertyLocationUnits), QVariant(qint64(1)));
    EXPECT_EQ(stray.value(kWmkItemTextboxPadding), QVariant(2.5));
    // Keys of the mobile edition that this system does not use pass both sides unchanged.
    const QVariantMap original = itemOrFail(document, "stray-keys");
    for (const QVariantMap &side : {stray, itemOrFail(save(document), "stray-keys")}) {
        for (const QString &key : {ktile_iOS, kNameTag_iOScropSizeMode, kNameTag_iOSphotoFilter})
            EXPECT_EQ(side.value(key), original.value(key)) << key.toStdString();
    }

    const QVariantMap plain = itemOrFail(load(document), "centre");
    // This item ends with units 0 and padding 0.0 but without an alignment key, so the text
    // alignment is not something the clean-up fills in for every item.
    EXPECT_EQ(plain.value(kLTViewWmkPropertyLocationUnits), QVariant(qint64(0)));
    EXPECT_EQ(plain.value(kWmkItemTextboxPadding), QVariant(0.0));
    EXPECT_FALSE(plain.contains(kWmkItemTextAlignmentIOS));
}

TEST(DocumentCleanup, DocumentLevelSteps)
{
    const QVariantMap document = fixture("cleanup-cases.plist");
    // QVariantMap is implicitly shared: a write to one copy detaches it and leaves the other as it
    // was. The comparison at the end of the test can therefore reveal a clean-up that changed its
    // input.
    const QVariantMap original = document;
    const QVariantMap loaded = load(document);
    EXPECT_FALSE(loaded.contains(kWmkDocEmbeddedHTMLSummary));
    EXPECT_FALSE(loaded.contains(kWmkEmbeddedPreview));
    EXPECT_EQ(loaded.value(kWmkDocID), document.value(kWmkDocID));

    // An older writer's header is completed on load; the save side completes every header.
    const QVariantMap arcs = load(fixture("document-level-kind.plist"));
    EXPECT_EQ(arcs.value(kWmkDocVersion), QStringLiteral("V4.2"));
    EXPECT_TRUE(arcs.value(kWmkDocSoftware).toString().startsWith(QStringLiteral("Quazel Pro V")));
    const QVariantMap saved = save(document);
    EXPECT_EQ(saved.value(kWmkDocVersion), QStringLiteral("V4.2"));
    EXPECT_TRUE(saved.value(kWmkDocSoftwareOS).toString().startsWith(QStringLiteral("MacOS X V10.")));

    // A document without identifier or items.
    const QVariantMap bare = load(QVariantMap{{kWmkDocName, QStringLiteral("bare")}});
    // Only the length is checked. It is that of a UUID written with hyphens and without braces: 32
    // digits and 4 hyphens.
    EXPECT_EQ(bare.value(kWmkDocID).toString().size(), 36);
    // An empty list is not equal to an invalid QVariant, so the items key must really be present,
    // even for a document that came without it or was empty.
    EXPECT_EQ(bare.value(kWmkDocItems), QVariant(QVariantList()));
    EXPECT_EQ(save(QVariantMap()).value(kWmkDocItems), QVariant(QVariantList()));

    EXPECT_EQ(document, original) << "the clean-ups work on copies";
}

TEST(DocumentCleanup, LightTableKeysLeaveOnTheSaveSide)
{
    // The capture has to exist before the save runs, because the line about the frame is written
    // during that call.
    LogCapture log;
    const QVariantMap framed = itemOrFail(save(fixture("cleanup-cases.plist")), "framed");
    EXPECT_FALSE(framed.contains(kLTViewWmkPropertyFrame));
    EXPECT_FALSE(framed.contains(kWmkItemFrameAsString));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("does have frame")));
}

TEST(DocumentCleanup, RepairsAreLogged)
{
    LogCapture log;
    load(fixture("cleanup-cases.plist"));
    // The bare percent sign and the trailing spaces belong to the expected log text, so tidying
    // these strings would make the test fail.
    for (const char *line : {"FIXED: kLTViewWmkPropertyLocationUnits missing set to % by default. ",
                             "FIXED: kLTViewWmkPropertyTextColor with Alpha Zero ",
                             "FIXED: kEmbeddedVectorArtTag_iOS moved to Object Level "})
        EXPECT_TRUE(log.lines().contains(QLatin1String(line))) << line;
}

TEST(DocumentCleanup, UnreadableTextIsRebuiltFromAnotherForm)
{
    const QVariantMap document = fixture("unreadable-text.plist");
    struct Expected
    {
        const char *name;
        const char *text; // nullptr: the item is dropped
    };
    // The four cases cover what can stand beside an archive that gives no text: RTF, plain text,
    // nothing usable, and plain text next to an archive that is empty. Only the third loses its
    // item; the others must come back with the text of the remaining form.
    const Expected expected[] = {{"unreadable-with-rtf", "Rebuilt from RTF"},
                                 {"unreadable-with-plain", "plain only"},
                                 {"unreadable-all-empty", nullptr},
                                 {"empty-archive-with-plain", "still here"}};
    for (const QVariantMap &side : {load(document), save(document)}) {
        for (const Expected &e : expected) {
            const std::optional<QVariantMap> found = item(side, e.name);
            if (!e.text) {
                EXPECT_FALSE(found) << e.name;
                continue;
            }
            ASSERT_TRUE(found) << e.name;
            // The plain-text key is expected even where RTF was the source. That differs from the
            // item with RTF alone, which gets no plain text on load.
            EXPECT_EQ(found->value(kWmkItemTextUTF8), QString::fromUtf8(e.text)) << e.name;
            const std::optional<qz::AttributedString> text = archivedText(*found);
            ASSERT_TRUE(text) << e.name << ": the archived text is replaced by a readable one";
            EXPECT_EQ(text->string(), QString::fromUtf8(e.text));
        }
    }
    const std::optional<qz::AttributedString> rebuilt = archivedText(itemOrFail(load(document), "unreadable-with-rtf"));
    // Blue can't come from plain text, so this shows that the RTF was used with its attributes and
    // not just for its characters.
    EXPECT_EQ(rebuilt->attributesAt(0).foregroundColor, qz::RgbaColor::rgb(0, 0, 1, 1)) << "styled from the RTF";
}

// Call the first saved copy S. It is written to XML, read back and loaded, giving R; then saving R
// must give S again, and loading R must give R. Without this, a document would change a little
// with every launch or export. A new clean-up step has to keep both equalities, for instance by
// not adding on load what a second load would alter once more.
TEST(DocumentCleanup, CleanedDocumentsAreAFixedPoint)
{
    for (const char *name : {"cleanup-cases.plist", "document-level-kind.plist", "unreadable-text.plist"}) {
        const QVariantMap firstSave = save(load(fixture(name)));
        // The saved copy goes through a file, as preferences and exports do.
        const std::optional<QVariant> stored = qz::plist::read(qz::plist::toXml(firstSave));
        // Stopping here also keeps the empty optional from being dereferenced on the next line.
        ASSERT_TRUE(stored) << name;
        const QVariantMap reloaded = load(stored->toMap());
        EXPECT_EQ(save(reloaded), firstSave) << name;
        EXPECT_EQ(load(reloaded), reloaded) << name;
    }
}
