// Output metadata written into real files, as ExifTool reads them back: a camera photo's metadata
// is kept, the GPS position removed, the resolution set, the keywords merged.

#include "engine/metadata/OutputMetaData.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qz;

namespace {

// Tag lists of one file by ExifTool, "Group:Tag" to value.
QJsonObject exiftoolTags(const QString &path)
{
    // The `-j` output is a JSON array with one object for each file. `-G1` puts the specific group
    // before each tag, such as IFD0 or ExifIFD, `-a` lets duplicate tags through and `-struct`
    // keeps XMP structures nested, so values of either file can be compared as whole JSON values.
    const test::ProcessResult result =
        test::runProgram(QStringLiteral("exiftool"), {QStringLiteral("-j"), QStringLiteral("-a"), QStringLiteral("-G1"),
                                                      QStringLiteral("-s"), QStringLiteral("-struct"), path});
    // Output that does not parse becomes an empty array and then an empty object, so a failed run
    // shows up only where the caller checks for emptiness.
    const QJsonArray files = QJsonDocument::fromJson(result.out).array();
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

// A missing tool fails the test instead of skipping it. ADD_FAILURE does not leave the calling
// function, so the caller has to return by itself on false.
bool requireExiftool()
{
    const ::testing::AssertionResult present =
        test::requireTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"));
    if (!present)
        ADD_FAILURE() << present.message();
    return bool(present);
}

// Groups that describe the file itself rather than the photograph.
bool isFileGroup(const QString &group)
{
    // Composite values are calculated by ExifTool from other tags, and IFD1 describes the embedded
    // thumbnail, so neither has to survive a rewrite of the pixels.
    static const QStringList groups{QStringLiteral("SourceFile"), QStringLiteral("ExifTool"), QStringLiteral("System"),
                                    QStringLiteral("File"),       QStringLiteral("JFIF"),     QStringLiteral("Composite"),
                                    QStringLiteral("IFD1"),       QStringLiteral("XMP-x"),    QStringLiteral("APP14")};
    return groups.contains(group);
}

// The tags that an output is meant to change.
bool changesOnPurpose(const QString &tag)
{
    // Names are matched whole, group included. A tag listed here is left out of the before and
    // after comparison, so an output that starts to change another tag needs an entry here as well
    // as its own value check in the test.
    static const QStringList tags{
        QStringLiteral("IFD0:Orientation"),       QStringLiteral("IFD0:XResolution"),
        QStringLiteral("IFD0:YResolution"),       QStringLiteral("IFD0:ResolutionUnit"),
        QStringLiteral("IFD0:Software"),          QStringLiteral("ExifIFD:ExifImageWidth"),
        QStringLiteral("ExifIFD:ExifImageHeight"), QStringLiteral("IPTC:Keywords"),
        QStringLiteral("XMP-dc:Subject"),          QStringLiteral("XMP-tiff:Orientation"),
        QStringLiteral("IPTC:CodedCharacterSet"),  QStringLiteral("IPTC:ApplicationRecordVersion"),
        QStringLiteral("IPTC:EnvelopeRecordVersion"), QStringLiteral("Photoshop:IPTCDigest"),
        QStringLiteral("ICC_Profile:ProfileDateTime"), QStringLiteral("ICC-header:ProfileDateTime"),
    };
    return tags.contains(tag);
}

// The name comes from the base, which is why the initializers below have an inner pair of braces.
// It also becomes part of the file names and of the test name.
struct Fixture : test::NamedCase {
    const char *corpusFile; // a camera's file from the corpus, or none for a generated photo
};

class OutputMetaDataFile : public ::testing::TestWithParam<Fixture>
{
protected:
    // The photo with GPS data, IPTC keywords "a" and "b" and orientation 6.
    QString makeInput()
    {
        // The case name keeps the files of the two fixtures apart.
        const QString path = test::homePath() + QStringLiteral("/input-") + QString::fromLatin1(GetParam().name)
                             + QStringLiteral(".jpg");
        // The corpus photo is copied first, because ExifTool edits the file in place below and the
        // shared original must stay as it is.
        if (GetParam().corpusFile) {
            const QString corpus = QStringLiteral(QZ_TEST_DATA_DIR "/camera-metadata/")
                                   + QString::fromLatin1(GetParam().corpusFile);
            EXPECT_TRUE(test::writeFile(path, test::readFile(corpus))) << corpus.toStdString();
        } else {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor(40, 90, 160));
            EXPECT_TRUE(test::writeFile(path, test::imageFileBytes(picture, "JPG", 90)));
        }
        // Without `-overwrite_original` ExifTool would leave a backup copy beside the edited file.
        QStringList arguments{QStringLiteral("-overwrite_original"), QStringLiteral("-q")};
        // A freshly painted picture has no camera metadata. The thirteen tags from Make to
        // UserComment must come through unchanged, while the resolution and Software tags are
        // given values that the output has to replace.
        if (!GetParam().corpusFile) {
            arguments << QStringLiteral("-Make=Canon") << QStringLiteral("-Model=Canon EOS R5")
                      << QStringLiteral("-Artist=Jane Doe") << QStringLiteral("-Copyright=(c) Jane Doe")
                      << QStringLiteral("-DateTimeOriginal=2024:05:01 14:03:22")
                      << QStringLiteral("-ExposureTime=1/250") << QStringLiteral("-FNumber=2.8")
                      << QStringLiteral("-ISO=400") << QStringLiteral("-FocalLength=35")
                      << QStringLiteral("-LensModel=RF24-70mm F2.8 L IS USM") << QStringLiteral("-Flash=16")
                      << QStringLiteral("-MeteringMode=5") << QStringLiteral("-UserComment=From the pier")
                      << QStringLiteral("-XResolution=72") << QStringLiteral("-YResolution=72")
                      << QStringLiteral("-ResolutionUnit=inches") << QStringLiteral("-Software=Firmware 1.0");
        }
        // Both fixtures get a position to lose, two keywords to merge and a rotation to reset.
        // Repeating `-IPTC:Keywords=` builds a list of two entries, and the `#` after Orientation
        // writes the raw number 6 instead of looking up a printed name.
        arguments << QStringLiteral("-GPSLatitude=37.7749") << QStringLiteral("-GPSLatitudeRef=N")
                  << QStringLiteral("-GPSLongitude=122.4194") << QStringLiteral("-GPSLongitudeRef=W")
                  << QStringLiteral("-GPSAltitude=12") << QStringLiteral("-IPTC:Keywords=a")
                  << QStringLiteral("-IPTC:Keywords=b") << QStringLiteral("-Orientation#=6") << path;
        const test::ProcessResult made = test::runProgram(QStringLiteral("exiftool"), arguments);
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return path;
    }
};

TEST_P(OutputMetaDataFile, KeepsTheCameraMetadataWithoutThePosition)
{
    if (!requireExiftool())
        return;
    const QString input = makeInput();
    auto source = ImageSource::createWithFile(input);
    ASSERT_TRUE(source);
    const QVariantMap properties = source->propertiesAtIndex(0);
    // The metadata carried under this key is the input's own record; without it the later
    // comparison would have nothing to rest on.
    ASSERT_TRUE(properties.contains(kQzImagePropertySourceMetadata));
    const QImage image = source->createImageAtIndex(0);
    ASSERT_FALSE(image.isNull());

    // Resolution 300 differs from the 72 of the generated photo, so a value that was merely copied
    // would be noticed.
    DrawWatermarkMetaData::OutputMetaDataSettings settings;
    settings.savingEmbed = true;
    settings.mIPTCembeded = true;
    settings.mergeIPTCKeywords = true;
    settings.removeGEOTag = true;
    settings.resamplePictures = true;
    settings.resampleDPI = 300;
    settings.fileFormatUTType = kUTTypeJPEG;
    settings.imageQuality = 80;
    // "b" is in the photo already: a, b merged with b, c must give a, b, c, with "b" only once.
    const QVariantMap additions{
        {kCGImagePropertyIPTCKeywords, QVariantList{QStringLiteral("b"), QStringLiteral("c")}}};
    const QVariantMap baseTiff{{kCGImagePropertyTIFFOrientation, 1},
                               {kCGImagePropertyTIFFSoftware, QStringLiteral("Quazel Pro")}};
    QVariantMap output = DrawWatermarkMetaData::makeOutputMetaData(settings, properties, additions, baseTiff);
    // The run writes the pixels upright, so the output says so at the top level too.
    output.insert(kCGImagePropertyOrientation, 1);

    // The output gets its own name, since the input is read again by ExifTool after the writing.
    const QString written = test::homePath() + QStringLiteral("/output-") + QString::fromLatin1(GetParam().name)
                            + QStringLiteral(".jpg");
    QString error;
    auto destination = ImageDestination::createWithFile(written, kUTTypeJPEG, &error);
    ASSERT_TRUE(destination) << error.toStdString();
    // Adding the image is not enough for the test to go on; the written file is read back only
    // after finalize has reported success.
    destination->addImage(image, output);
    ASSERT_TRUE(destination->finalize()) << destination->errorString().toStdString();

    const QJsonObject before = exiftoolTags(input);
    const QJsonObject after = exiftoolTags(written);
    // An empty result would let the loops below run over nothing, so both tag lists have to be
    // there first.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(after.isEmpty());

    EXPECT_EQ(after.value(QStringLiteral("IFD0:Software")).toString(), QStringLiteral("Quazel Pro"));
    EXPECT_EQ(after.value(QStringLiteral("IFD0:XResolution")).toInt(), 300);
    EXPECT_EQ(after.value(QStringLiteral("IFD0:YResolution")).toInt(), 300);
    EXPECT_EQ(after.value(QStringLiteral("IFD0:ResolutionUnit")).toString(), QStringLiteral("inches"));
    // ExifTool prints names rather than numbers here, and this is its text for orientation 1.
    EXPECT_EQ(after.value(QStringLiteral("IFD0:Orientation")).toString(), QStringLiteral("Horizontal (normal)"));
    EXPECT_EQ(after.value(QStringLiteral("IPTC:Keywords")).toArray(),
              (QJsonArray{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // A position can sit in the EXIF GPS group and also in XMP, where the tags are in XMP-exif
    // with names starting with GPS, so both prefixes are searched.
    for (auto it = after.begin(); it != after.end(); ++it) {
        EXPECT_FALSE(it.key().startsWith(QLatin1String("GPS:")) || it.key().startsWith(QLatin1String("XMP-exif:GPS")))
            << it.key().toStdString() << " is still there";
    }
    int kept = 0;
    // The comparison runs from the input to the output only. A tag lost on the way gives an
    // undefined value and fails, while a tag that only the output has is not looked at.
    for (auto it = before.begin(); it != before.end(); ++it) {
        // The text before the first colon is the group. "SourceFile" has no colon, so the whole
        // key is returned and is found in the file groups.
        const QString group = it.key().section(u':', 0, 0);
        if (isFileGroup(group) || group == QLatin1String("GPS") || changesOnPurpose(it.key()))
            continue;
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        ++kept;
    }
    // Guards the loop itself: if the exclusions grew to cover nearly everything, it would pass
    // without comparing much. At least 16 tags must have been compared.
    EXPECT_GT(kept, 15);
}

// The last argument turns the fixture name into the test's suffix, so names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Photos, OutputMetaDataFile,
                         ::testing::Values(Fixture{{"generated"}, nullptr}, Fixture{{"canon_maker_notes"}, "Canon.jpg"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
