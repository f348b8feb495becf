// Output file names from the rename pattern, thumbnail names, the sixteen folder structures, the
// mirror of input folders, camera values that try to leave the output folder, and the alert of a
// folder that cannot be made.

#include "engine/pipeline/DrawWatermarkNames.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace qz;

using namespace DrawWatermarkMetaData;

namespace {

// Keeps the tables below short. The text is read as UTF-8 up to its terminating zero.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Dates are given as strings without leading zeros, month "5" and minute "7", so the expected
// names show which tokens pad: "Month##" gives 05, while "Min" stays 7.
QVariantMap fileInfo(const QString &path = QStringLiteral("/photos/2016/IMG_0042.jpg"))
{
    return {{s("path"), path},          {s("Year"), s("2016")},  {s("Month"), s("5")},
            {s("Day"), s("12")},        {s("Hour"), s("14")},    {s("Min"), s("7")},
            {s("modifiedDate"), s("5/12/16")}, {s("modifiedTime"), s("2:05 PM")}};
}

// Puts each value where image properties keep it: the DPI at the top level, model and make in the
// TIFF dictionary, the lens in the auxiliary Exif dictionary. The lens has a slash on purpose,
// which has to become a space in a folder name.
QVariantMap cameraMetaData(const QString &model, const QString &make = s("Canon"))
{
    return {{qz::kCGImagePropertyDPIWidth, 72},
            {qz::kCGImagePropertyTIFFDictionary,
             QVariantMap{{qz::kCGImagePropertyTIFFModel, model}, {qz::kCGImagePropertyTIFFMake, make}}},
            {qz::kCGImagePropertyExifAuxDictionary, QVariantMap{{qz::kCGImagePropertyExifAuxLensModel, s("EF50mm f/1.8")}}}};
}

// Settings with renaming switched on, since the pattern is ignored otherwise. `start` is the
// number that the first image gets.
OutputNamingSettings renaming(qint64 start = 1)
{
    OutputNamingSettings settings;
    settings.renameFilesNumerically = true;
    settings.renameCounterStart = start;
    return settings;
}

// One pattern and the name it must give. `counter` is the image's place in the run, starting at 1,
// and `total` is the length of the run, which together with `start` decides how many digits the
// number has.
struct NameCase : qz::test::NamedCase {
    QStringList pattern;
    quint64 counter;
    quint64 total;
    qint64 start;
    QString expected;
};

class FileName : public ::testing::TestWithParam<NameCase>
{
};

} // namespace

TEST_P(FileName, FromThePattern)
{
    const NameCase &c = GetParam();
    // Fixes the default locale, so that text which may depend on it, such as the short month name
    // "May", can't vary with the machine. It is not put back afterwards, so later tests in the
    // same process run with it as well.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The model is given as " A:B/C " and must come out as "A B C": outer blanks trimmed, colon
    // and slash each turned into a space. Prefix and suffix are passed in each case but show up
    // only where the pattern asks for them.
    EXPECT_EQ(buildFileName(renaming(c.start), s("Pre"), s("Suf"), s("JPG"), fileInfo(), c.pattern, c.counter, c.total,
                            cameraMetaData(s(" A:B/C "))),
              c.expected);
}

// The number is start + counter - 1, padded to the width of the run's last number. Ten images from
// 95 end at 104, so the first is written 095, while nine images from 1 need one digit. Strings
// that are not tokens, such as "_" or the lower-case "prefix", are copied as they stand. No
// extension is added to a name made from a pattern: it appears only through its own token, or when
// the pattern is empty and the plain name is used.
INSTANTIATE_TEST_SUITE_P(
    Table, FileName,
    ::testing::Values(
        NameCase{{"PrefixCounterModel"}, {s("Prefix"), s("Counter"), s("_"), s("Model")}, 3, 20, 1, s("Pre03_A B C")},
        NameCase{{"SameAsRenamingOff"}, {s("File Name"), s("."), s("File Ext.")}, 1, 1, 1, s("IMG_0042.JPG")},
        NameCase{{"CounterOneDigit"}, {s("Counter")}, 9, 9, 1, s("9")},
        NameCase{{"CounterTwoDigits"}, {s("Counter")}, 1, 10, 1, s("01")},
        NameCase{{"CounterFromStart95"}, {s("Counter")}, 1, 10, 95, s("095")},
        NameCase{{"CounterLastFromStart95"}, {s("Counter")}, 10, 10, 95, s("104")},
        NameCase{{"LeadingPointGetsBar"}, {s("."), s("File Name")}, 1, 1, 1, s("|.IMG_0042")},
        NameCase{{"ModTimeColon"}, {s("Mod. Time")}, 1, 1, 1, s("2 05 PM")},
        NameCase{{"ModDateSlashes"}, {s("Mod. Date")}, 1, 1, 1, s("5 12 16")},
        NameCase{{"Months"}, {s("Month##"), s("-"), s("Month"), s("-"), s("Month ##"), s("-"), s("Month Abr")}, 1, 1, 1,
                 s("05-5-05-May")},
        NameCase{{"DateParts"}, {s("Year"), s("Day"), s("Hour"), s("Min")}, 1, 1, 1, s("201612147")},
        NameCase{{"DpiAndSuffix"}, {s("DPI"), s("Suffix")}, 1, 1, 1, s("72Suf")},
        NameCase{{"LiteralTokensCaseSensitive"}, {s("prefix"), s("counter")}, 1, 1, 1, s("prefixcounter")},
        // Nothing usable: the name renaming off would give, never the folder itself.
        NameCase{{"EmptyPatternFallsBack"}, {}, 1, 1, 1, s("IMG_0042.JPG")}));

// With renaming off, the pattern holding "Prefix" must leave no trace and just the last extension
// is exchanged, so "a:b.c.jpg" keeps its inner point.
TEST(FileNameRule, RenamingOffIgnoresPatternAndKeepsColons)
{
    OutputNamingSettings settings;
    EXPECT_EQ(buildFileName(settings, s("Pre"), s("Suf"), s("JPG"), fileInfo(s("/in/a:b.c.jpg")), {s("Prefix")}, 1, 1,
                            QVariantMap()),
              s("a:b.c.JPG"));
    // Without a path there is no base name to take, and "NA" stands in for it.
    EXPECT_EQ(buildFileName(settings, QString(), QString(), s("PNG"), QVariantMap(), {}, 1, 1, QVariantMap()),
              s("NA.PNG"));
}

// A token without a usable value adds nothing and the rest of the pattern still counts. The plain
// name is used only when the whole result is empty.
TEST(FileNameRule, UnusableValuesAndMissingData)
{
    QVariantMap info = fileInfo();
    info.insert(s("Month"), QString());
    // An empty month has no short name; missing metadata gives no model or DPI.
    EXPECT_EQ(buildFileName(renaming(), QString(), QString(), s("JPG"), info,
                            {s("File Name"), s("Month Abr"), s("Model"), s("DPI")}, 1, 1, QVariantMap()),
              s("IMG_0042"));
    // Month 13 has no short name either. The literal "x" keeps the result from being empty, so
    // this shows the token being dropped and not the fallback to the plain name.
    info.insert(s("Month"), s("13"));
    EXPECT_EQ(buildFileName(renaming(), QString(), QString(), s("JPG"), info, {s("Month Abr"), s("x")}, 1, 1,
                            QVariantMap()),
              s("x"));
    // A model of control characters leaves nothing: the plain name instead.
    EXPECT_EQ(buildFileName(renaming(), QString(), QString(), s("JPG"), fileInfo(), {s("Model")}, 1, 1,
                            cameraMetaData(s("\x01\x02"))),
              s("IMG_0042.JPG"));
    // A model of ".." cannot name the folder above.
    const QString dots = buildFileName(renaming(), QString(), QString(), s("JPG"), fileInfo(), {s("Model")}, 1, 1,
                                       cameraMetaData(s("..")));
    // The bar in front makes it an ordinary file name. A bare ".." joined to the output folder
    // would mean its parent.
    EXPECT_EQ(dots, s("|.."));
}

// The image's extension is dropped, then the thumbnail text and the thumbnail's own format
// extension are added. An empty text leaves the base name with the new extension, so "IMG_1.JPG"
// becomes "IMG_1.PNG".
TEST(ThumbnailName, BaseNameExtensionTextAndFormat)
{
    OutputNamingSettings settings;
    settings.thumbnailsExtension = s("_thumb");
    settings.thumbnailsFormatExt = s("PNG");
    EXPECT_EQ(makeThumbnailFileName(settings, s("IMG_1.JPG")), s("IMG_1_thumb.PNG"));
    settings.thumbnailsExtension.clear();
    EXPECT_EQ(makeThumbnailFileName(settings, s("IMG_1.JPG")), s("IMG_1.PNG"));
}

namespace {

// One folder structure with the inputs it may draw on. Width and height matter to the orientation
// cases, and `wtk` is the watermark's name, used by structure 9. Cases that don't depend on the
// size pass 1 by 1.
struct StructureCase : qz::test::NamedCase {
    quint64 structure;
    QVariantMap info;
    QVariantMap metaData;
    quint64 width;
    quint64 height;
    QString wtk;
    QString folder;   // relative to the base folder; empty for flat
};

class Structure : public ::testing::TestWithParam<StructureCase>
{
};

// Adds the list of found faces to the usual file info. Info without this key is the "No Face"
// case.
QVariantMap withFaces(const QVariantList &faces)
{
    QVariantMap info = fileInfo();
    info.insert(s("CIFaceFeature"), faces);
    return info;
}

// One detected face, reduced to the three flags by which the face structures sort.
QVariantMap face(bool leftClosed, bool rightClosed, bool smile)
{
    return {{kFaceLeftEyeClosed, leftClosed}, {kFaceRightEyeClosed, rightClosed}, {kFaceHasSmile, smile}};
}

// Camera data with an Exif orientation code. Codes 5 to 8 mean that the stored picture is turned
// by a quarter, so its width and height change places when it is shown.
QVariantMap oriented(int orientation)
{
    QVariantMap metaData = cameraMetaData(s("EOS"));
    metaData.insert(qz::kCGImagePropertyOrientation, orientation);
    return metaData;
}

} // namespace

// Runs one case against a real temporary folder, because the call has to create the folder as well
// as name it. Both the returned path and the folder on disk are checked.
TEST_P(Structure, FolderOfEachStructure)
{
    const StructureCase &c = GetParam();
    QTemporaryDir dir;
    // Not created here, so the call must make the base folder along with the folders below it.
    const QString base = dir.path() + s("/Out");
    OutputNamingSettings settings;
    settings.outputStructure = c.structure;
    // A fixed time, so that structures 7 and 8 can expect "2016-05-12" and "2016-05-12 14 05" on
    // whatever day the test runs.
    const QDateTime now(QDate(2016, 5, 12), QTime(14, 5));
    QVariantMap info = c.info;
    // The temporary folder's path is unknown when the table is built, so a case writes "@" for it
    // and the real path goes in here. Paths without "@" pass unchanged.
    info.insert(s("path"), info.value(s("path")).toString().replace(s("@"), dir.path()));
    QString error;
    const QUrl url = newCreateOutputFolderURL(settings, s("IMG_1.JPG"), c.wtk, info, QUrl::fromLocalFile(base),
                                              c.width, c.height, c.metaData, &error, now);
    ASSERT_TRUE(url.isLocalFile()) << error.toStdString();
    const QString expected = c.folder.isEmpty() ? QString(base + s("/IMG_1.JPG")) : QString(base + s("/") + c.folder + s("/IMG_1.JPG"));
    EXPECT_EQ(url.toLocalFile(), expected);
    // Checks the parent of the expected file, which for "5/12/16" means that three nested folders
    // were made.
    EXPECT_TRUE(QFileInfo(QFileInfo(expected).path()).isDir());
}

// For structure 1, a picture of 4000 by 3000 with orientation 6 is shown as 3000 by 4000 and so
// counts as Portrait. The slashes of a modified date make nested folders, while those in a model,
// lens or watermark name become spaces: " EOS: R5/x " gives "EOS  R5 x", with two spaces because
// the colon's place is kept beside the blank after it. Values that are blank or ".." fall back to
// the name for unknown. Closed eyes win over a smile, as in S14EyesClosed, where the first face
// has both.
INSTANTIATE_TEST_SUITE_P(
    Sixteen, Structure,
    ::testing::Values(
        StructureCase{{"S0Flat"}, 0, fileInfo(), cameraMetaData(s("EOS")), 4000, 3000, s("Mark"), QString()},
        StructureCase{{"S1Landscape"}, 1, fileInfo(), oriented(1), 4000, 3000, s("Mark"), s("Landscape")},
        StructureCase{{"S1Orientation6Portrait"}, 1, fileInfo(), oriented(6), 4000, 3000, s("Mark"), s("Portrait")},
        // A flip keeps the sides: 4 (upside down mirrored) stays wide, 5 is the first turned code.
        StructureCase{{"S1Orientation4FlipLandscape"}, 1, fileInfo(), oriented(4), 4000, 3000, s("Mark"), s("Landscape")},
        StructureCase{{"S1Orientation5Portrait"}, 1, fileInfo(), oriented(5), 4000, 3000, s("Mark"), s("Portrait")},
        StructureCase{{"S1TallPortrait"}, 1, fileInfo(), QVariantMap(), 3000, 4000, s("Mark"), s("Portrait")},
        StructureCase{{"S2ModifiedDateNested"}, 2, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("5/12/16")},
        StructureCase{{"S2NoDateFlat"}, 2, QVariantMap{{s("path"), s("/a/b.jpg")}}, QVariantMap(), 1, 1, s("Mark"), QString()},
        StructureCase{{"S3YearMonth"}, 3, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("2016-05")},
        StructureCase{{"S3NoCreationDate"}, 3, QVariantMap{{s("Year"), QString()}, {s("Month"), QString()}}, QVariantMap(), 1, 1,
                      s("Mark"), s("-")},
        StructureCase{{"S4Model"}, 4, fileInfo(), cameraMetaData(s(" EOS: R5/x ")), 1, 1, s("Mark"), s("EOS  R5 x")},
        StructureCase{{"S4NoModel"}, 4, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("Uknown Model")},
        StructureCase{{"S4ModelDotDot"}, 4, fileInfo(), cameraMetaData(s("..")), 1, 1, s("Mark"), s("Uknown Model")},
        StructureCase{{"S4ModelBlank"}, 4, fileInfo(), cameraMetaData(s("  ")), 1, 1, s("Mark"), s("Uknown Model")},
        StructureCase{{"S5Make"}, 5, fileInfo(), cameraMetaData(s("EOS"), s("Canon")), 1, 1, s("Mark"), s("Canon")},
        StructureCase{{"S5NoMake"}, 5, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("Uknown Make")},
        StructureCase{{"S6Lens"}, 6, fileInfo(), cameraMetaData(s("EOS")), 1, 1, s("Mark"), s("EF50mm f 1.8")},
        StructureCase{{"S6NoLens"}, 6, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("Uknown Lens")},
        StructureCase{{"S7Today"}, 7, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("2016-05-12")},
        StructureCase{{"S8TodayTime"}, 8, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("2016-05-12 14 05")},
        StructureCase{{"S9WatermarkName"}, 9, fileInfo(), QVariantMap(), 1, 1, s("My: Mark/2"), s("My  Mark 2")},
        StructureCase{{"S9WatermarkDotDot"}, 9, fileInfo(), QVariantMap(), 1, 1, s(".."), s("Unnamed Watermark")},
        // "@" stands for the folder that holds the base folder.
        StructureCase{{"S10Mirror"}, 10, fileInfo(s("@/2016/Trip/a.jpg")), QVariantMap(), 1, 1, s("Mark"), s("Trip")},
        StructureCase{{"S11NoFace"}, 11, fileInfo(), QVariantMap(), 1, 1, s("Mark"), s("No Face")},
        StructureCase{{"S11Face"}, 11, withFaces({face(false, false, false)}), QVariantMap(), 1, 1, s("Mark"), s("Face")},
        StructureCase{{"S12FaceCount"}, 12, withFaces({face(false, false, false), face(false, false, true)}), QVariantMap(),
                      1, 1, s("Mark"), s("Face 2")},
        StructureCase{{"S13Flat"}, 13, fileInfo(), QVariantMap(), 1, 1, s("Mark"), QString()},
        StructureCase{{"S14Smile"}, 14, withFaces({face(false, false, false), face(false, false, true)}), QVariantMap(), 1,
                      1, s("Mark"), s("Face 2 w Smile")},
        StructureCase{{"S14EyesClosed"}, 14, withFaces({face(false, true, true), face(false, false, false)}), QVariantMap(),
                      1, 1, s("Mark"), s("Face 2, Eye(s) Closed")},
        StructureCase{{"S15Smile"}, 15, withFaces({face(false, false, true)}), QVariantMap(), 1, 1, s("Mark"),
                      s("Faces w Smile")},
        StructureCase{{"S15EyesClosed"}, 15, withFaces({face(true, false, false)}), QVariantMap(), 1, 1, s("Mark"),
                      s("Face(s), Eye(s) Closed")},
        StructureCase{{"S15Faces"}, 15, withFaces({face(false, false, false)}), QVariantMap(), 1, 1, s("Mark"), s("Faces")},
        StructureCase{{"S16Flat"}, 16, fileInfo(), QVariantMap(), 1, 1, s("Mark"), QString()}));

// Asks for the folder list directly, so nothing is created and the paths need not exist. The file
// name itself never belongs to the result.
TEST(MirrorStructure, WholeComponentsDecide)
{
    // The example: the input leaves the base folder's path at "2016", so the output goes to "Trip".
    EXPECT_EQ(outputFolderComponents(10, QString(), fileInfo(s("/Volumes/Photos/2016/Trip/a.jpg")), s("/Volumes/Photos/Out"),
                                     1, 1, QVariantMap(), QDateTime()),
              QStringList{s("Trip")});
    // "/photos2" is not inside "/photos": the path parts at "photos2", and 2016/a.jpg is below it.
    EXPECT_EQ(outputFolderComponents(10, QString(), fileInfo(s("/photos2/2016/x/a.jpg")), s("/photos/out"), 1, 1,
                                     QVariantMap(), QDateTime()),
              (QStringList{s("2016"), s("x")}));
    // An input inside the base folder's sub-folder is written flat.
    EXPECT_TRUE(outputFolderComponents(10, QString(), fileInfo(s("/photos/out/x/a.jpg")), s("/photos/out"), 1, 1,
                                       QVariantMap(), QDateTime())
                    .isEmpty());
    // Without an input path there is nothing to mirror, so the output goes straight into the base
    // folder.
    EXPECT_TRUE(outputFolderComponents(10, QString(), QVariantMap(), s("/photos/out"), 1, 1, QVariantMap(), QDateTime())
                    .isEmpty());
}

// Camera models that try to climb out, read from real files whose Model exiftool set: every
// structure and name that uses the model stays inside the output folder.
TEST(HostileModel, OutputsStayInsideTheOutputFolder)
{
    // Fails the test rather than skipping it when the tool is absent, so that these checks can't
    // drop out of a run unnoticed.
    ASSERT_TRUE(qz::test::hasProgram(s("exiftool"))) << "exiftool is missing: install libimage-exiftool-perl";
    QTemporaryDir dir;
    const QString base = dir.path() + s("/Out");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    for (const QString &model : {s(".."), s("../../etc")}) {
        const QString path = dir.path() + s("/in.jpg");
        ASSERT_TRUE(qz::test::writeFile(path, qz::test::imageFileBytes(image, "JPG")));
        // By default exiftool leaves a backup of the file it changes, and that backup would appear
        // in the folder listing at the end. The option prevents it.
        ASSERT_EQ(qz::test::runProgram(s("exiftool"), {s("-q"), s("-overwrite_original"), s("-Model=") + model, path})
                      .exitCode,
                  0);
        auto source = qz::ImageSource::createWithFile(path);
        ASSERT_TRUE(source);
        const QVariantMap metaData = source->propertiesAtIndex(0);
        // Makes sure that the model comes back from the file exactly as written. If writing or
        // reading had altered it, the checks below would pass without having met the difficult
        // value.
        ASSERT_EQ(metaData.value(qz::kCGImagePropertyTIFFDictionary).toMap().value(qz::kCGImagePropertyTIFFModel).toString(),
                  model);
        // With 0 the model reaches only the file name, with 4 it names the folder too, so the two
        // uses are tried apart and together.
        for (const quint64 structure : {0ull, 4ull}) {
            OutputNamingSettings settings = renaming();
            settings.outputStructure = structure;
            const QString name = buildFileName(settings, QString(), QString(), s("JPG"), fileInfo(path),
                                               {s("Model")}, 1, 1, metaData);
            const QUrl url = newCreateOutputFolderURL(settings, name, s("Mark"), fileInfo(path),
                                                      QUrl::fromLocalFile(base), 16, 16, metaData);
            ASSERT_TRUE(url.isLocalFile()) << model.toStdString();
            // cleanPath resolves each ".." in the path, so a result that climbed out of the base
            // folder would no longer start with it. Comparing the raw path could miss that.
            const QString out = QDir::cleanPath(url.toLocalFile());
            EXPECT_TRUE(out.startsWith(base + s("/"))) << out.toStdString();
            EXPECT_NE(QFileInfo(out).fileName(), s(".."));
            QFile file(out);
            // Really creates the file, which shows that the path can be used and gives the listing
            // below something to find if an output landed in the wrong place.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << out.toStdString();
        }
    }
    // Nothing was made beside the output folder.
    QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Sorted by character code, where capitals come before small letters, so that "Out" stands
    // before "in.jpg" whatever order the folder listing gave.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{s("Out"), s("in.jpg")}));
}

// A folder that can't be made must be reported in three ways: an empty URL, an error text and a
// single alert. A missing base folder gives just the empty URL.
TEST(BadFolder, AlertAndNoURL)
{
    // Has to exist before the call, as it collects the alerts that are counted below.
    qz::test::ScriptedInteraction user;
    QTemporaryDir dir;
    // A file where the folder should be.
    ASSERT_TRUE(qz::test::writeFile(dir.path() + s("/Out"), QByteArray("x")));
    OutputNamingSettings settings;
    // Structure 5 with no metadata asks for the folder "Uknown Make" below "Out". Since "Out" is a
    // file, that folder can't be created.
    settings.outputStructure = 5;
    QString error;
    const QUrl url = newCreateOutputFolderURL(settings, s("a.JPG"), s("Mark"), fileInfo(),
                                              QUrl::fromLocalFile(dir.path() + s("/Out")), 1, 1, QVariantMap(), &error);
    EXPECT_TRUE(url.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().at(0).message, s("Unabled to Create output folder!"));
    // Only the beginning is compared, the part that names the folder, so the text after it is left
    // open.
    EXPECT_TRUE(user.alerts().at(0).informativeText.startsWith(s("Folder: \"") + dir.path() + s("/Out/Uknown Make\".")));
    EXPECT_EQ(user.alerts().at(0).buttons, QStringList{s("Abort")});
    // No base folder: no URL and no alert.
    EXPECT_TRUE(newCreateOutputFolderURL(settings, s("a.JPG"), s("Mark"), fileInfo(), QUrl(), 1, 1, QVariantMap()).isEmpty());
    // Still the one alert from the first call, which shows that the call without a base folder
    // raised none.
    EXPECT_EQ(user.alerts().size(), 1);
}
