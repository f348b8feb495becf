// Colour profiles: the installed lists over a fixture XDG tree of good and broken profiles, the
// profiles by path and by preference key, the sRGB profile, and the built-in linear RGB profile
// judged by exiftool and lcms2.

#include "app/colourprofiles/LinearRGBProfile.h"
#include "app/colourprofiles/Profile.h"

#include "platform/plist/PreferenceStore.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <lcms2.h>

#include <memory>

using namespace qz;

using namespace qz::test;
using qz::shell::Profile;

namespace {

// Lets unique_ptr close lcms2 handles, also when a failed assertion leaves a test early.
struct ProfileCloser {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using Handle = std::unique_ptr<void, ProfileCloser>;

// Serialises a profile in two calls: with a null buffer lcms2 reports the size needed, and the
// second call fills a buffer of that size.
QByteArray saved(const Handle &profile)
{
    cmsUInt32Number bytes = 0;
    EXPECT_TRUE(cmsSaveProfileToMem(profile.get(), nullptr, &bytes));
    QByteArray data(qsizetype(bytes), '\0');
    EXPECT_TRUE(cmsSaveProfileToMem(profile.get(), data.data(), &bytes));
    return data;
}

// An lcms2 profile of the class and space, with the description (none: without one).
QByteArray makeProfile(cmsProfileClassSignature profileClass, bool gray, const char *description)
{
    Handle profile;
    if (gray) {
        // The profile keeps its own copy of the curve, so the curve is freed here and not by the
        // handle.
        cmsToneCurve *curve = cmsBuildGamma(nullptr, 2.2);
        profile.reset(cmsCreateGrayProfile(cmsD50_xyY(), curve));
        cmsFreeToneCurve(curve);
    } else {
        profile.reset(cmsCreate_sRGBProfile());
    }
    // Both constructors make display profiles. Overwriting the class gives printer, scanner and
    // colour space variants without building real ones.
    cmsSetDeviceClass(profile.get(), profileClass);
    if (description) {
        cmsMLU *text = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(text, "en", "US", description);
        cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text);
        cmsMLUfree(text);
    } else {
        // Writing a null tag removes it, which leaves a profile that is otherwise valid but has no
        // description.
        cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, nullptr);
    }
    return saved(profile);
}

// Builds a small tree of profiles and points XDG_DATA_DIRS at it alone, so the lists depend on
// these files and not on what the machine has installed. The files differ in class, colour space,
// description, extension and folder depth, and some are broken, so that each filter has something
// to reject.
class Profiles : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Kept for TearDown(), since the environment belongs to the whole process and would carry
        // over into later tests.
        m_oldDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(tree.path()));
        const QString colour = tree.path() + QStringLiteral("/color/icc");
        const QString plain = tree.path() + QStringLiteral("/icc");
        QDir().mkpath(colour + QStringLiteral("/vendor"));
        QDir().mkpath(plain);
        write(colour + QStringLiteral("/a-display.icc"), makeProfile(cmsSigDisplayClass, false, "Studio Display"));
        // The upper-case extension and the second folder check that neither is overlooked.
        write(plain + QStringLiteral("/b-printer.ICM"), makeProfile(cmsSigOutputClass, false, "Glossy Paper"));
        write(colour + QStringLiteral("/c-scanner.icc"), makeProfile(cmsSigInputClass, false, "Scanner"));
        write(colour + QStringLiteral("/d-space.icc"), makeProfile(cmsSigColorSpaceClass, false, "Wide Space"));
        // One level further down, to show that subfolders are searched.
        write(colour + QStringLiteral("/vendor/e-gray.icc"), makeProfile(cmsSigDisplayClass, true, "Gray Display"));
        write(colour + QStringLiteral("/f-nameless.icc"), makeProfile(cmsSigDisplayClass, false, nullptr));
        // 300 bytes keep the 128-byte header but not all the data its tags refer to, so reading
        // the header alone would not reveal the damage.
        write(colour + QStringLiteral("/g-truncated.icc"), makeProfile(cmsSigDisplayClass, false, "Cut").left(300));
        write(colour + QStringLiteral("/notes.txt"), "not a profile");
        // The right extension and more bytes than a header needs, but no profile inside; notes.txt
        // is refused by its extension instead.
        write(colour + QStringLiteral("/h-text.icc"), QByteArray(400, 'x'));
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_DIRS", m_oldDirs);
        ShellFixture::TearDown();
    }

    // The ASSERT macros may be used only in functions that return void, hence a helper without a
    // result.
    static void write(const QString &path, const QByteArray &data) { ASSERT_TRUE(writeFile(path, data)); }
    QString fixture(const QString &relative) const { return tree.path() + QLatin1Char('/') + relative; }

    // Reduces profiles to their file names in list order, since the temporary folder has a
    // different path in each run.
    static QStringList paths(const QList<Profile> &profiles)
    {
        QStringList result;
        for (const Profile &profile : profiles)
            result.append(QFileInfo(profile.path()).fileName());
        return result;
    }

    QTemporaryDir tree;

private:
    QByteArray m_oldDirs;
};

} // namespace

// Checks the full list and the lists by colour space, which are stricter: they also filter by
// class and description.
TEST_F(Profiles, ListsFilterBySpaceClassAndDescription)
{
    // The order is part of the check: the files of color/icc, then its subfolder, then icc. The
    // truncated file, the text and notes.txt are missing, while the nameless profile is still
    // listed here.
    EXPECT_EQ(paths(Profile::arrayOfAllProfiles()),
              (QStringList{QStringLiteral("a-display.icc"), QStringLiteral("c-scanner.icc"), QStringLiteral("d-space.icc"),
                           QStringLiteral("f-nameless.icc"), QStringLiteral("e-gray.icc"),
                           QStringLiteral("b-printer.ICM")}));
    // The scanner and colour space profiles drop out for their class and the nameless one for its
    // missing description, which leaves one display and one printer profile.
    EXPECT_EQ(paths(Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceRGB)),
              (QStringList{QStringLiteral("a-display.icc"), QStringLiteral("b-printer.ICM")}));
    EXPECT_EQ(paths(Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceGray)), QStringList{QStringLiteral("e-gray.icc")});
    EXPECT_TRUE(Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceCMYK).isEmpty());

    const Profile display = Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceRGB).first();
    EXPECT_EQ(display.description(), QStringLiteral("Studio Display"));
    EXPECT_EQ(display.classType(), Profile::kClassDisplay);
    EXPECT_EQ(display.url(), QUrl::fromLocalFile(fixture(QStringLiteral("color/icc/a-display.icc"))));
    EXPECT_TRUE(display.colorspace().isValid());
}

// Covers opening by path, comparing profiles and reading values by key.
TEST_F(Profiles, ByPathEqualityAndKeys)
{
    struct Case {
        const char *name;
        QString path;
        bool opens;
    };
    // Paths that give no profile must return an empty optional; the gray file shows that a good
    // one in the same tree opens.
    const QList<Case> cases{
        {"no path", QString(), false},
        {"missing file", fixture(QStringLiteral("color/icc/none.icc")), false},
        {"truncated", fixture(QStringLiteral("color/icc/g-truncated.icc")), false},
        {"no header", fixture(QStringLiteral("color/icc/h-text.icc")), false},
        {"folder", fixture(QStringLiteral("color/icc/vendor")), false},
        {"gray", fixture(QStringLiteral("color/icc/vendor/e-gray.icc")), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Profile::profileWithPath(c.path).has_value(), c.opens) << c.name;

    const QString path = fixture(QStringLiteral("color/icc/a-display.icc"));
    const std::optional<Profile> first = Profile::profileWithPath(path);
    // Opened a second time so that equality is tested between two separate objects for one file.
    const std::optional<Profile> second = Profile::profileWithPath(path);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isEqual(*second));
    EXPECT_TRUE(first->isEqual(QVariant::fromValue(*second)));
    // A variant holding the same path as text is not a profile, so it must not compare equal.
    EXPECT_FALSE(first->isEqual(QVariant(path)));
    EXPECT_FALSE(first->isEqual(*Profile::profileWithPath(fixture(QStringLiteral("icc/b-printer.ICM")))));
    // Profiles without a path are only equal to themselves.
    const Profile linear = Profile::profileWithLinearRGB();
    EXPECT_TRUE(linear.isEqual(linear));
    // Two linear profiles have the same content but no path to compare, so separate objects count
    // as different.
    EXPECT_FALSE(linear.isEqual(Profile::profileWithLinearRGB()));

    EXPECT_EQ(first->valueForKey(QStringLiteral("description")).toString(), QStringLiteral("Studio Display"));
    EXPECT_EQ(first->valueForKey(QStringLiteral("path")).toString(), path);
    ::testing::internal::CaptureStdout();
    // This key gives the text "0" and prints a line to standard output, which is captured so that
    // both effects can be checked.
    EXPECT_EQ(first->valueForKey(QStringLiteral("colourName")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Called\n");
}

// The default profiles are looked up through paths in the preferences. A missing value, a path to
// a damaged file and a number instead of a path must all give no profile.
TEST_F(Profiles, DefaultsByPreferenceKey)
{
    qz::PreferenceStore &defaults = qz::PreferenceStore::application();
    EXPECT_FALSE(Profile::profileDefaultRGB());
    defaults.setValue(QStringLiteral("DefaultRGBProfile"), fixture(QStringLiteral("color/icc/a-display.icc")));
    defaults.setValue(QStringLiteral("DefaultGrayProfile"), fixture(QStringLiteral("color/icc/g-truncated.icc")));
    defaults.setValue(QStringLiteral("DefaultCMYKProfile"), 3);
    const std::optional<Profile> rgb = Profile::profileDefaultRGB();
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->description(), QStringLiteral("Studio Display"));
    EXPECT_FALSE(Profile::profileDefaultGray());
    EXPECT_FALSE(Profile::profileDefaultCMYK());
}

// Looks up sRGB twice under different search paths: first with the fixture tree alone, which has
// no such profile, then with the system's folder added.
TEST_F(Profiles, SRGBIsTheInstalledOneWhenThereIsOne)
{
    // The fixture tree holds none: lcms2's own, without a path.
    const Profile builtIn = Profile::profileWithSRGB();
    EXPECT_TRUE(builtIn.path().isEmpty());
    EXPECT_EQ(builtIn.spaceType(), Profile::kSpaceRGB);
    EXPECT_EQ(builtIn.classType(), Profile::kClassDisplay);
    EXPECT_TRUE(builtIn.colorspace().isValid());

    const QString installed = QStringLiteral("/usr/share/color/icc/sRGB.icc");
    ASSERT_TRUE(requireFile(installed, QStringLiteral("the free sRGB profile"), QStringLiteral("icc-profiles-free")));
    // The fixture tree stays first in the list. TearDown() puts back the value from before the
    // test, so the change needs no undoing here.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(tree.path()) + ":/usr/share");
    const Profile system = Profile::profileWithSRGB();
    // Just the folder is checked, since more than one installed file may describe itself as sRGB.
    EXPECT_TRUE(system.path().startsWith(QStringLiteral("/usr/share/color/icc/"))) << system.path().toStdString();
    EXPECT_TRUE(system.description().value_or(QString()).contains(QStringLiteral("sRGB")));
    EXPECT_TRUE(system.colorspace().isValid());
    // Real installed profiles of every kind do not disturb the lists.
    const QList<Profile> gray = Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceGray);
    EXPECT_TRUE(paths(gray).contains(QStringLiteral("Gray.icc")));
    // With real files in the search path, the list must still hold gray profiles alone.
    for (const Profile &profile : gray)
        EXPECT_EQ(profile.spaceType(), Profile::kSpaceGray);
}

// Has an independent reader judge the built-in profile, so an error shared by this program's
// writing and reading code cannot hide.
TEST(LinearRGBProfile, ExiftoolReadsTheHeaderAndTags)
{
    const QByteArray data = qz::shell::linearRGBProfileData();
    EXPECT_EQ(data.size(), 544);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("linear.icc"));
    ASSERT_TRUE(writeFile(path, data));
    QByteArray out;
    // The "#" asks exiftool for the plain number. With the unit added, the JSON value would be a
    // string, and toInt() would return 0.
    ASSERT_TRUE(runTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"),
                        {QStringLiteral("-j"), QStringLiteral("-ICC_Profile:all"), QStringLiteral("-FileSize#"), path},
                        &out));
    const QJsonObject tags = QJsonDocument::fromJson(out).array().first().toObject();
    EXPECT_EQ(tags.value(QStringLiteral("FileSize")).toInt(), 544);
    EXPECT_EQ(tags.value(QStringLiteral("ProfileClass")).toString(), QStringLiteral("Display Device Profile"));
    // Colour space signatures are four characters long, so the shorter names are padded with a
    // space.
    EXPECT_EQ(tags.value(QStringLiteral("ColorSpaceData")).toString(), QStringLiteral("RGB "));
    EXPECT_EQ(tags.value(QStringLiteral("ProfileConnectionSpace")).toString(), QStringLiteral("XYZ "));
    EXPECT_EQ(tags.value(QStringLiteral("ProfileVersion")).toString(), QStringLiteral("2.2.0"));
    EXPECT_EQ(tags.value(QStringLiteral("ProfileDescription")).toString(), QStringLiteral("Linear RGB Profile"));
    EXPECT_EQ(tags.value(QStringLiteral("ProfileDateTime")).toString(), QStringLiteral("2002:05:13 12:00:00"));
    EXPECT_EQ(tags.value(QStringLiteral("ProfileCopyright")).toString().size(), 31);

    // exiftool gives the three coordinates as one string separated by spaces; this splits them
    // into numbers.
    const auto numbers = [&](const char *tag) {
        QList<double> values;
        for (const QString &part : tags.value(QLatin1String(tag)).toString().split(QLatin1Char(' ')))
            values.append(part.toDouble());
        return values;
    };
    // The three matrix columns add up to about 0.9642, 1.0004 and 0.8248, close to the connection
    // space illuminant, so full red, green and blue together make its white.
    const struct {
        const char *tag;
        QList<double> expected;
    } columns[] = {
        {"MediaWhitePoint", {0.95047, 1.0, 1.0891}},
        {"RedMatrixColumn", {0.45427, 0.24263, 0.01482}},
        {"GreenMatrixColumn", {0.35332, 0.67441, 0.09042}},
        {"BlueMatrixColumn", {0.15662, 0.08336, 0.71953}},
        {"ConnectionSpaceIlluminant", {0.9642, 1.0, 0.8249}},
    };
    for (const auto &column : columns) {
        const QList<double> values = numbers(column.tag);
        // Stops before the indexing below when a tag is absent or has another number of values.
        ASSERT_EQ(values.size(), 3) << column.tag;
        // The profile stores coordinates in steps of 1/65536, about 0.000015; the extra 0.00001
        // allows for rounding to five decimals in the printed values.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(values.at(i), column.expected.at(i), 1.0 / 65536 + 1e-5) << column.tag << ' ' << i;
    }
}

// Converts a mid grey with lcms2 to show that the curves are really linear, then checks the same
// properties through Profile.
TEST(LinearRGBProfile, LinearGreyBecomesSRGBGrey)
{
    const QByteArray data = qz::shell::linearRGBProfileData();
    const Handle linear(cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size())));
    ASSERT_TRUE(linear);
    const Handle srgb(cmsCreate_sRGBProfile());
    // Double formats keep the values between 0 and 1 without rounding them to 8 bits, which the
    // narrow tolerance below needs.
    cmsHTRANSFORM transform =
        cmsCreateTransform(linear.get(), TYPE_RGB_DBL, srgb.get(), TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_TRUE(transform);
    const double in[3] = {0.5, 0.5, 0.5};
    double out[3] = {0, 0, 0};
    cmsDoTransform(transform, in, out, 1);
    // A transform is not a profile handle, so Handle does not cover it and it is deleted by hand.
    cmsDeleteTransform(transform);
    // The sRGB curve turns linear 0.5 into 1.055 × 0.5^(1/2.4) - 0.055, about 0.735. Equal
    // channels show that grey stays neutral; a result near 0.5 would mean that the profile's curve
    // was not linear.
    for (const double channel : out)
        EXPECT_NEAR(channel, 0.735, 0.005);

    const Profile profile = Profile::profileWithLinearRGB();
    EXPECT_EQ(profile.description(), QStringLiteral("Linear RGB Profile"));
    EXPECT_EQ(profile.spaceType(), Profile::kSpaceRGB);
    EXPECT_TRUE(profile.colorspace().isValid());
    // Qt has to recognise the curve as linear too, not just accept the profile as valid.
    EXPECT_EQ(profile.colorspace().transferFunction(), QColorSpace::TransferFunction::Linear);
}
