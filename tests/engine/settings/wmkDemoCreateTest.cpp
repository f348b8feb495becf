// The default watermarks: which are added and when, their fixed identifiers, and their items.

#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkDemoCreate.h"
#include "platform/core/SystemInfo.h"
#include "tests/engine/settings/PlainWatermarkListController.h"
#include "tests/engine/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qz;

using qz::test::PlainWatermarkListController;
using qz::test::SettingsFixture;
using qz::test::strings;

namespace {

const QString kName = QStringLiteral("Name");
const QString kID = QStringLiteral("ID");
const QString kItems = QStringLiteral("WatermarkItems");

// Same order in which the defaults enter an empty list, so comparing identifiers against this
// constant checks their order as well as their presence.
const QStringList kDefaultIDs{kDefaultWmkCameraModelID, kDefaultWmkCopyrightCenteredID, kDefaultWmkPhotoInfoID};

// Takes one key out of each map in the list. Order and duplicates are kept, and an entry without
// the key yields an empty string, so the result is as long as the list and can be compared
// position by position.
QStringList values(const QVariantList &list, const QString &key)
{
    QStringList result;
    for (const QVariant &entry : list)
        result.append(entry.toMap().value(key).toString());
    return result;
}

// The least a stored watermark needs for these tests: a name, an identifier and an empty item
// list. Callers vary the name and the identifier separately to show which of the two decides
// whether a default counts as present.
QVariantMap userDocument(const QString &name, const QString &identifier)
{
    return QVariantMap{{kName, QVariant(name)}, {kID, QVariant(identifier)}, {kItems, QVariantList()}};
}

// Colours are compared as stored text, so the six decimals and the missing spaces matter as much
// as the numbers. The fourth component is opacity: 1 for solid black and white, 0 for the fully
// transparent one.
const QString kBlack = QStringLiteral("RGBA:0.000000,0.000000,0.000000,1.000000");
const QString kWhite = QStringLiteral("RGBA:1.000000,1.000000,1.000000,1.000000");
const QString kClear = QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.000000");

} // namespace

class DefaultWatermarks : public SettingsFixture
{
protected:
    // Asks the settings anew on each call, so a check placed after a second run sees the result of
    // that run.
    QVariantList list() { return settings()->watermarkTemplateList(); }
};

TEST_F(DefaultWatermarks, AnEmptyListGetsTheThreeInOrder)
{
    // Nothing is called on this object, but it has to exist before the defaults are added: without
    // a list controller addDefaultWatermarksForce() leaves the list alone.
    const PlainWatermarkListController controller;
    settings()->setWatermarkTemplateList({});
    wmkDemoCreate::addDefaultWatermarksForce();

    // Stops the test on a mismatch, because first() below must not be called on an empty list.
    ASSERT_EQ(values(list(), kID), kDefaultIDs);
    EXPECT_EQ(values(list(), kName), strings({"© + Camera Model", "© (centered)", "Photo Info"}));
    const QVariantList firstItems = list().first().toMap().value(kItems).toList();
    // Guards the at(0) and at(1) that follow; an index past the end is not allowed.
    ASSERT_EQ(firstItems.size(), 2);
    EXPECT_EQ(firstItems.at(0).toMap().value(QStringLiteral("string")), QVariant(QStringLiteral("<Label+Model>")));
    EXPECT_EQ(firstItems.at(1).toMap().value(QStringLiteral("string")),
              QVariant(QStringLiteral("© <Year> Copyright, All Rights Reserved.")));

    for (const QVariant &entry : list()) {
        const QVariantMap document = entry.toMap();
        SCOPED_TRACE(document.value(kName).toString().toStdString());
        // The expected text is joined from the running bundle's version, so a version change needs
        // no edit here.
        EXPECT_EQ(document.value(QStringLiteral("Software")), QVariant(QStringLiteral("Quazel Pro V") + qz::bundleVersion()));
        EXPECT_EQ(document.value(QStringLiteral("version")), QVariant(QStringLiteral("V4.2")));
        EXPECT_EQ(document.value(QStringLiteral("Enabled")), QVariant(true));
        EXPECT_EQ(document.value(QStringLiteral("Shared")), QVariant(false));
        EXPECT_EQ(document.value(QStringLiteral("ReadOnly")), QVariant(false));
    }
}

TEST_F(DefaultWatermarks, OnlyTheMissingOnesAreAdded)
{
    const struct {
        const char *name;
        QVariantList before;
        QString searchText;   // hides what does not contain it
        QStringList expectedIDs;
    } cases[] = {
        {"one present under another name", {userDocument(QStringLiteral("Renamed"), kDefaultWmkCopyrightCenteredID)}, QString(),
         {kDefaultWmkCopyrightCenteredID, kDefaultWmkCameraModelID, kDefaultWmkPhotoInfoID}},
        {"all present but hidden by the search", {userDocument(QStringLiteral("One"), kDefaultWmkPhotoInfoID),
          userDocument(QStringLiteral("Two"), kDefaultWmkCameraModelID), userDocument(QStringLiteral("Three"), kDefaultWmkCopyrightCenteredID)},
         QStringLiteral("nothing shows"), {kDefaultWmkPhotoInfoID, kDefaultWmkCameraModelID, kDefaultWmkCopyrightCenteredID}},
        {"a user watermark stays first", {userDocument(QStringLiteral("Mine"), QStringLiteral("M"))}, QString(),
         {QStringLiteral("M"), kDefaultWmkCameraModelID, kDefaultWmkCopyrightCenteredID, kDefaultWmkPhotoInfoID}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlainWatermarkListController controller;
        // With this filter in place before the list is stored, the second case has three
        // watermarks that none of the searches match. They must still count as present, so the
        // lookup has to use the whole list and not just the visible part.
        controller.setSearchText(c.searchText);
        settings()->setWatermarkTemplateList(c.before);
        wmkDemoCreate::addDefaultWatermarksForce();
        EXPECT_EQ(values(list(), kID), c.expectedIDs);
        EXPECT_EQ(list().first().toMap().value(kName), c.before.first().toMap().value(kName));   // left as it was

        wmkDemoCreate::addDefaultWatermarksForce();   // a second run adds nothing
        EXPECT_EQ(values(list(), kID), c.expectedIDs);
    }
}

TEST_F(DefaultWatermarks, NothingIsAddedWithoutAListController)
{
    settings()->setWatermarkTemplateList({userDocument(QStringLiteral("Mine"), QStringLiteral("M"))});
    // Checks the precondition of the test. With a controller around, the three defaults would be
    // appended after "M", and the final comparison would mean something else.
    ASSERT_EQ(qz::ApplicationObjects::myWatermarksArrayCtrl(), nullptr);
    wmkDemoCreate::addDefaultWatermarksForce();
    EXPECT_EQ(values(list(), kID), strings({"M"}));
}

TEST_F(DefaultWatermarks, AResetAddsEachDefaultOnceWhileTheSearchHidesThem)
{
    // The demo scan brings back a sample that carries a default's identifier; the search field of
    // the library hides every watermark while the defaults are added.
    const std::function<void(QuazelGBSettings &)> resetWithDemos = [](QuazelGBSettings &s) {
        // The demo hook below puts its sample in only when the list is empty, so the list is
        // cleared before the reset starts.
        s.setWatermarkTemplateList({});
        s.reloadDefaults();
    };
    const std::function<void(QuazelGBSettings &)> sampleUpgradeOfAStoredList = [](QuazelGBSettings &s) {
        // A list saved with the defaults in it, loaded before the sample upgrade ran.
        s.loadPrefs();
    };
    const struct {
        const char *name;
        // Null skips the writing of preferences, so that case depends only on what its run
        // function does.
        const char *storedDomain;   // JSON, or null
        std::function<void(QuazelGBSettings &)> run;
    } cases[] = {
        {"reset of the defaults", nullptr, resetWithDemos},
        {"sample upgrade at load",
         R"json({"v2.00": false, "v1.17": false, "1st Time": false, "watermarkTemplateList": [
             {"Name": "© + Camera Model", "ID": "D3011446-A171-473D-8A5F-D5708B1F3E46"},
             {"Name": "© (centered)", "ID": "4C91FEE2-F739-427A-B7D4-891BE1E05B88"},
             {"Name": "Photo Info", "ID": "10C27D39-7492-467A-B858-1626CFAAE599"}]})json",
         sampleUpgradeOfAStoredList},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written before relaunch(), so that the stored list is already there when the settings
        // object used by the case is set up.
        if (c.storedDomain)
            qz::test::writePrefsWithPython(c.storedDomain);
        QuazelGBSettings::WatermarkListHooks hooks;
        hooks.scanAndAddDemoWatermarks = [](QuazelGBSettings &s) {
            if (s.watermarkTemplateList().isEmpty())
                s.setWatermarkTemplateList({userDocument(QStringLiteral("Sample"), kDefaultWmkCopyrightCenteredID)});
        };
        // The hooks belong to the class, not to an instance, and can therefore be in place before
        // relaunch() returns the object under test.
        QuazelGBSettings::setWatermarkListHooks(hooks);
        QuazelGBSettings *s = relaunch();
        PlainWatermarkListController controller;
        controller.setSearchText(QStringLiteral("hides all"));

        c.run(*s);

        const QStringList identifiers = values(s->watermarkTemplateList(), kID);
        // One occurrence each rules out a default that is missing or doubled, and the total of
        // three rules out extra entries. Had the sample been overlooked, its identifier would be
        // counted twice and the list would hold four.
        for (const QString &identifier : kDefaultIDs)
            EXPECT_EQ(identifiers.count(identifier), 1) << identifier.toStdString();
        EXPECT_EQ(identifiers.size(), 3);
    }
}

// Calls the item builders directly, with no settings list or controller involved. The number
// passed to each builder comes back as the item's location, such as 6 for the camera model.
TEST_F(DefaultWatermarks, Items)
{
    const struct {
        const char *name;
        QVariantMap item;
        // Compared character for character, line ends included: the photo text has one \n after
        // its first line and \r after the other seven, the last of them closing the text.
        QString text;
        qint64 location;
        qint64 effect;
        double opacity;
        double scale;
        // One number for both directions: it is expected in offsetX and in offsetY.
        double offset;
    } cases[] = {
        {"camera model", wmkDemoCreate::makeCameraModel(6), QStringLiteral("<Label+Model>"), 6, 2, 1.0, 25.0, 1.0},
        {"copyright", wmkDemoCreate::makeCopyrightSettings(1), QStringLiteral("© <Year> Copyright, All Rights Reserved."),
         1, 3, 0.5, 90.0, 5.0},
        {"photo information", wmkDemoCreate::makePhotoInfoSettings(8),
         QStringLiteral("<Label+file name>, <Image (W x H)>,<Label+ISOSpeedRatings>\n<Label+FocalLength>, "
                        "<Label+FocalLenIn35mmFilm>\r<Label+ExposureTime>, <Label+FNumber>, <Label+ShutterSpeedValue>\r"
                        "<Label+DateTime>\r<Label+Make>\r<Label+Model>\r<Label+LensModel>\r<Label+ImageNumber>\r"),
         8, 3, 0.75, 50.0, 5.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap &item = c.item;
        EXPECT_FALSE(item.contains(QStringLiteral("watermarkType_iOS")));   // a text item by having no kind
        // The same text is stored under two keys, so a change to a default's wording has to reach
        // both of them.
        EXPECT_EQ(item.value(QStringLiteral("string")), QVariant(c.text));
        EXPECT_EQ(item.value(QStringLiteral("string_UTF8TEXT")), QVariant(c.text));
        EXPECT_EQ(item.value(QStringLiteral("textFontName")), QVariant(QStringLiteral("LucidaGrande")));
        EXPECT_EQ(item.value(QStringLiteral("textFontSize")), QVariant(32.0));

        // Location and effect are integers; scale, opacity and offsets reals.
        EXPECT_EQ(item.value(QStringLiteral("location")), QVariant(c.location));
        EXPECT_EQ(item.value(QStringLiteral("effect")), QVariant(c.effect));
        EXPECT_EQ(item.value(QStringLiteral("opacity")), QVariant(c.opacity));
        EXPECT_EQ(item.value(QStringLiteral("scale")), QVariant(c.scale));
        EXPECT_EQ(item.value(QStringLiteral("offsetX")), QVariant(c.offset));
        EXPECT_EQ(item.value(QStringLiteral("offsetY")), QVariant(c.offset));

        // What every default item shares.
        EXPECT_EQ(item.value(QStringLiteral("cornerRadius")), QVariant(5.0));
        EXPECT_EQ(item.value(QStringLiteral("frameThickness")), QVariant(0.0));
        EXPECT_EQ(item.value(QStringLiteral("dropshadow")), QVariant(3.0));
        EXPECT_EQ(item.value(QStringLiteral("dropshadowDirection")), QVariant(180.0));
        EXPECT_EQ(item.value(QStringLiteral("dropshadowRadius")), QVariant(5.0));
        EXPECT_EQ(item.value(QStringLiteral("rotation")), QVariant(qint64(0)));
        EXPECT_EQ(item.value(QStringLiteral("repeat")), QVariant(false));
        EXPECT_EQ(item.value(QStringLiteral("backgroundColorRGBA")), QVariant(kClear));
        EXPECT_EQ(item.value(QStringLiteral("foregroundColorRGBA")), QVariant(kBlack));
        EXPECT_EQ(item.value(QStringLiteral("borderColorRGBA")), QVariant(kBlack));
        EXPECT_EQ(item.value(QStringLiteral("outlineColorRGBA")), QVariant(kWhite));
        EXPECT_EQ(item.value(QStringLiteral("dropshadowColorRGBA")), QVariant(kWhite));
    }
}
