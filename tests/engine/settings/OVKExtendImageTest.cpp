// The canvas-extension settings and their stored dictionary "extendImage".

#include "engine/settings/OVKExtendImage.h"
#include "engine/settings/PrefsKeys.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/engine/settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

using namespace qz;

using qz::test::SettingsFixture;
using qz::test::SettingsLog;

class ExtendImage : public SettingsFixture
{
protected:
    // Stores the preference file from JSON and reads it as a new launch would.
    void storeAndReload(const QByteArray &json)
    {
        qz::test::writePrefsWithPython(json);
        // The file was written by another program, so the store is reset to make the next object
        // read it and not values held in memory.
        qz::PreferenceStore::application().reset();
    }
};

TEST_F(ExtendImage, WithoutAStoredEntryTheDefaultsApply)
{
    const OVKExtendImage extend;
    EXPECT_FALSE(extend.extending());
    EXPECT_FALSE(extend.extendTop());
    EXPECT_TRUE(extend.extendBottom());
    EXPECT_FALSE(extend.extendLeft());
    EXPECT_TRUE(extend.extendRight());
    EXPECT_FLOAT_EQ(extend.extendByPixels(), 32.0f);
    // The default is a valid colour, transparent black, which is not the same as the invalid
    // QColor() expected further down for an entry without a colour.
    EXPECT_EQ(extend.backgroundColor(), QColor(0, 0, 0, 0));
}

TEST_F(ExtendImage, WrittenChoicesComeBackButTheSwitchStartsOff)
{
    {
        OVKExtendImage extend;
        // Switched on before writing, so that the missing "extending" key and the false after the
        // reload show that the switch isn't stored.
        extend.setExtending(true);
        // Each choice gets a value other than its default, for example top true and bottom false,
        // so a reload that fell back to defaults can't pass.
        extend.setExtendTop(true);
        extend.setExtendBottom(false);
        extend.setExtendLeft(true);
        extend.setExtendRight(false);
        extend.setExtendByPixels(12.5f);
        extend.setBackgroundColor(QColor::fromRgbF(1.0f, 0.2f, 0.0f, 1.0f));   // exact in 16-bit channels
        extend.writePrefs();
        // The values must have reached the file before the outside reader opens it.
        ASSERT_TRUE(qz::PreferenceStore::application().synchronize());
    }
    const QJsonObject stored = qz::test::readPrefsWithPython().object().value(kPrefsExtendImage).toObject();
    EXPECT_EQ(stored.value(QStringLiteral("backgroundColorRGBA")),
              QJsonValue(QStringLiteral("RGBA:1.000000,0.200000,0.000000,1.000000")));
    EXPECT_EQ(stored.value(QStringLiteral("extendByPixels")), QJsonValue(12.5));
    EXPECT_FALSE(stored.contains(QStringLiteral("extending")));

    // Drops what the store holds in memory, so the second object depends on the file alone.
    qz::PreferenceStore::application().reset();
    const OVKExtendImage reloaded;
    EXPECT_FALSE(reloaded.extending());
    EXPECT_TRUE(reloaded.extendTop());
    EXPECT_FALSE(reloaded.extendBottom());
    EXPECT_TRUE(reloaded.extendLeft());
    EXPECT_FALSE(reloaded.extendRight());
    EXPECT_FLOAT_EQ(reloaded.extendByPixels(), 12.5f);
    EXPECT_EQ(reloaded.backgroundColor(), QColor::fromRgbF(1.0f, 0.2f, 0.0f, 1.0f));
}

TEST_F(ExtendImage, StoredColourForms)
{
    const struct {
        const char *name;
        const char *stored;
        QColor expected;   // invalid: no colour
    } cases[] = {
        {"no colour", R"({"extendImage": {"extendTop": true}})", QColor()},
        {"suffixed key wins", R"({"extendImage": {"backgroundColorRGBA": "RGBA:0,0,1,1", "backgroundColor": "RGBA:1,0,0,1"}})",
         QColor::fromRgbF(0, 0, 1, 1)},
        {"plain key", R"({"extendImage": {"backgroundColor": "0.5,0.5,0.5,1"}})", QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1)},
        {"three numbers: transparent", R"({"extendImage": {"backgroundColorRGBA": "RGBA:1,0,0"}})",
         QColor::fromRgbF(1, 0, 0, 0)},
        {"unreadable text", R"({"extendImage": {"backgroundColorRGBA": "red"}})", QColor::fromRgbF(0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        storeAndReload(c.stored);
        const OVKExtendImage extend;
        // Validity is compared first, since an invalid QColor still returns a number from rgba().
        // The "no colour" case has a stored entry, so the default colour does not step in.
        EXPECT_EQ(extend.backgroundColor().isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(extend.backgroundColor().rgba(), c.expected.rgba());
        }
    }
}

TEST_F(ExtendImage, AnEntryThatNamesNoPropertyIsLoggedAndTheOthersLoad)
{
    // The unknown names sort before and after the known ones. A loader that stopped at the first
    // would lose extendLeft and extendTop, and the second log line would be missing. The text
    // given for extendByPixels must not stop it either.
    storeAndReload(R"({"extendImage": {"aRetiredEntry": 1, "extendLeft": true, "extendByPixels": "x",
                                        "zLastEntry": [], "extendTop": true}})");
    SettingsLog log;
    const OVKExtendImage extend;
    EXPECT_TRUE(extend.extendLeft());
    EXPECT_TRUE(extend.extendTop());
    EXPECT_TRUE(log.contains(QStringLiteral("Exception: Name: UnknownKey, Reason: extendImage entry aRetiredEntry")));
    EXPECT_TRUE(log.contains(QStringLiteral("zLastEntry")));
}

TEST_F(ExtendImage, TheSwitchIsNotifiedWhenAnyChoiceChanges)
{
    OVKExtendImage extend;
    QSignalSpy extending(&extend, &OVKExtendImage::extendingChanged);
    QSignalSpy pixels(&extend, &OVKExtendImage::extendByPixelsChanged);
    extend.setExtendTop(true);
    extend.setExtendByPixels(8.0f);
    extend.setBackgroundColor(Qt::white);
    extend.setExtendByPixels(8.0f);   // unchanged
    // Top, pixels and colour each count once, making three; the repeated 8.0 adds nothing. The
    // signal fires although extending() itself stays false, so a listener can't take it as a sign
    // that the switch moved.
    EXPECT_EQ(extending.count(), 3);
    EXPECT_EQ(pixels.count(), 1);
    EXPECT_FALSE(extend.extending());

    extend.reloadDefaults();
    EXPECT_FALSE(extend.extendTop());
    EXPECT_FLOAT_EQ(extend.extendByPixels(), 32.0f);
    EXPECT_EQ(extend.backgroundColor(), QColor(0, 0, 0, 0));
}
