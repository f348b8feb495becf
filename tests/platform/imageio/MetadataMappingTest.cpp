/*
 * Checks that image metadata survives the trip from a properties dictionary into an encoded file
 * and back. Most tests build a dictionary, encode a small picture with it, then read the file
 * through ImageSource, through the separate program ExifTool, or both, so that an error shared by
 * writer and reader can still show. The table tests take their rows from keyTable() and derive a
 * sample value from the row number; the mapping tests start from a literal dictionary or from a
 * tagged photograph that ExifTool prepares. Tests that use Exiv2 keys directly call initExiv2()
 * first.
 */
#include "platform/imageio/Exiv2Metadata_p.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/MetadataKeyTable_p.h"
#include "platform/imageio/MetadataValues_p.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace qz;
using namespace qz::test;

namespace {

// A missing name, or a value that is not a map, gives an empty map, so a lookup in the result
// yields an invalid QVariant and the expectation fails instead of the test crashing.
QVariantMap record(const QVariantMap &properties, const QString &name)
{
    return properties.value(name).toMap();
}

// Reads from memory and takes the properties of the first image. The source is a temporary that
// ends with this statement; the caller keeps a map of its own.
QVariantMap readBack(const QByteArray &file)
{
    return ImageSource::createWithData(file)->propertiesAtIndex(0);
}

// ExifTool's reading of some tags, in numeric form, one "Tag: value" line each.
QString exiftoolTags(const QByteArray &file, const QStringList &tags)
{
    const QString path = tempPath(QStringLiteral("judged-metadata.jpg"));
    writeFile(path, file);
    // -s prints tag names instead of descriptions, -n leaves values unconverted, -a keeps tags
    // that occur more than once, and -G1 puts the specific group in front. The last two let the
    // tests tell the City of [IPTC] from the one of [XMP-photoshop].
    QStringList args{QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("-a"), QStringLiteral("-G1")};
    for (const QString &tag : tags)
        args.append(QLatin1Char('-') + tag);
    args.append(path);
    return QString::fromUtf8(exiftool(args));
}

TEST(MetadataKeyTable, EveryKeyIsOneTheLibraryKnows)
{
    // Has to come before the keys below: Exiv2 resolves an XMP key's prefix against its registered
    // namespaces, and the constructor throws for a prefix it does not know.
    imageio::initExiv2();
    QSet<QString> seen;
    for (const imageio::KeyMapping &entry : imageio::keyTable()) {
        // The record is part of the id because the same key name may occur in several records. A
        // row of the top level has an empty record, so its id begins with the slash.
        const QString id = entry.record + QLatin1Char('/') + entry.key;
        EXPECT_FALSE(seen.contains(id)) << qPrintable(id) << " appears twice";
        seen.insert(id);
        // A row with none of the three keys would have no place in a file to be written to or read
        // from.
        EXPECT_TRUE(entry.exif || entry.iptc || entry.xmp) << qPrintable(id);
        // Constructing the key is the whole check: Exiv2 parses the string and throws on a group
        // or name it cannot resolve. The objects themselves are not used. A row may set several of
        // the keys, hence three separate ifs.
        EXPECT_NO_THROW({
            if (entry.exif)
                Exiv2::ExifKey key(entry.exif);
            if (entry.iptc)
                Exiv2::IptcKey key(entry.iptc);
            if (entry.xmp)
                Exiv2::XmpKey key(entry.xmp);
        }) << qPrintable(id);
    }
}

// A value of the entry's shape, distinct for every row so that a row writing to another row's tag
// shows up.
QVariant sampleValue(const imageio::KeyMapping &entry, int row)
{
    using S = imageio::ValueShape;
    // Text shapes carry the row number itself, so row 12 gives "v12" as Text and "a12", "b12" as
    // TextList.
    const QString tag = QString::number(row);
    // Orientations run from 1 to 8, which the general integer below would exceed: row 10 would
    // give 12. Rows of different records whose key ends this way also get the same 6, so they do
    // not contradict one another.
    if (entry.key.endsWith(QLatin1String("Orientation")) && entry.shape == S::Int)
        return 6;
    switch (entry.shape) {
    case S::Text:
        return QString(QStringLiteral("v") + tag);
    case S::Int:
        // Stays within 2 to 51, small enough for a one-byte tag. Rows 50 apart share a value: rows
        // 3 and 53 both give 5.
        return 2 + row % 50;
    case S::Real:
        // A half is exact both in binary and as a fraction, so row 7 gives 7.5, which is 15/2,
        // with nothing lost to rounding.
        return row + 0.5;
    case S::IntList:
        // The remainder keeps the last number below 200, so that it fits a byte as well as a wider
        // integer.
        return QVariantList{1, 2, 3, row % 200};
    case S::RealList:
        return QVariantList{24.0, 70.0, 2.8, row + 0.25};
    case S::TextList:
        if (entry.key == kCGImagePropertyIPTCReferenceDate)   // an IIM date field
            return QStringList{QStringLiteral("2024-05-01"), QStringLiteral("2024-06-02")};
        return QStringList{QStringLiteral("a") + tag, QStringLiteral("b") + tag};
    case S::Version:
        // Three numbers stand for the four characters 0231 in EXIF; ExifToolReadsWhatWasMeant
        // checks that form.
        return QVariantList{2, 3, 1};
    case S::Comment:
        // The accented letter makes the comment's character encoding part of the round trip.
        return QString(QStringLiteral("Café ") + tag);
    case S::GpsCoord:
        // Steps of a quarter degree are whole minutes: row 1 gives 12.75, or 12 degrees 45
        // minutes. The value stays below 90, the limit for a latitude, up to row 309.
        return 12.5 + row / 4.0;
    case S::GpsTime:
        return QStringLiteral("09:41:07");
    case S::MakerNote:
        return QString(QStringLiteral("Note by ") + tag);
    case S::IptcDate:
        // Days run from 01 to 28 and are padded to two digits, so the date is valid for whatever
        // row: row 30 gives 1 + 2, written as 03.
        return QStringLiteral("2024-05-%1").arg(1 + row % 28, 2, 10, QLatin1Char('0'));
    case S::IptcTime:
        // The row sets the seconds, wrapped at 60 and padded: row 75 gives 14:03:15+02:00.
        return QStringLiteral("14:03:%1+02:00").arg(row % 60, 2, 10, QLatin1Char('0'));
    case S::ContactInfo:
        return QVariantMap{{kCGImagePropertyIPTCContactInfoCity, QStringLiteral("Zürich")}};
    }
    // Reached only by a shape that no case names. The switch has no default label, so a compiler
    // that warns about unhandled enumerators can point here when a shape is added.
    return {};
}

// Where ExifTool (-G1 -D) shows the tag a table key names: its group and its id.
std::pair<QString, QString> exiftoolLocation(const char *key)
{
    const QString k = QString::fromLatin1(key);
    if (k.startsWith(QLatin1String("Exif."))) {
        const Exiv2::ExifKey exif(key);
        // Exiv2 and ExifTool name the same directories differently. A group other than GPSInfo and
        // Photo is taken to be the main directory, IFD0.
        const std::string group = exif.groupName();
        const QString g = group == "GPSInfo" ? QStringLiteral("GPS")
                          : group == "Photo"  ? QStringLiteral("ExifIFD")
                                              : QStringLiteral("IFD0");
        // The id is in decimal, as -D prints it: Exif.Image.Artist becomes IFD0 and 315.
        return {g, QString::number(exif.tag())};
    }
    if (k.startsWith(QLatin1String("Iptc."))) {
        const Exiv2::IptcKey iptc(key);
        // The IIM record number is dropped and the dataset number kept, so
        // Iptc.Application2.Keywords becomes IPTC and 25.
        return {QStringLiteral("IPTC"), QString::number(iptc.tag())};
    }
    const Exiv2::XmpKey xmp(key);
    QString prefix = QString::fromStdString(xmp.groupName());
    // Exiv2 registers the IPTC Core namespace under the prefix iptc, while ExifTool calls its
    // group XMP-iptcCore. Other prefixes pass through unchanged.
    if (prefix == QLatin1String("iptc"))
        prefix = QStringLiteral("iptcCore");
    // XMP properties have no numbers; ExifTool gives their name as the id. Xmp.dc.subject becomes
    // XMP-dc and subject.
    return {QStringLiteral("XMP-") + prefix, QString::fromStdString(xmp.tagName())};
}

// Every row of the key table, written with a value of its shape into one JPEG, comes back from the
// image layer as written and is where ExifTool expects that key: a dropped or misspelt row fails
// here by name.
TEST(MetadataKeyTable, EveryRowIsWrittenAndReadBack)
{
    // Repeated here so that this test also works when it is run alone through a filter.
    imageio::initExiv2();
    const auto &table = imageio::keyTable();
    QVariantMap written;
    // Keeps the row number beside the value, so the second loop checks exactly what was written
    // and can find the table entry again.
    QList<std::pair<int, QVariant>> rows;
    for (int row = 0; row < int(table.size()); ++row) {
        const imageio::KeyMapping &entry = table.at(size_t(row));
        // A row that is not written, or not read, cannot make the round trip.
        if (entry.flags & (imageio::ReadOnly | imageio::WriteOnly))
            continue;
        // The encoder writes the picture's own size.
        if (entry.key == kCGImagePropertyExifPixelXDimension || entry.key == kCGImagePropertyExifPixelYDimension)
            continue;
        const QVariant value = sampleValue(entry, row);
        rows.append({row, value});
        if (entry.record.isEmpty()) {
            written.insert(entry.key, value);
        } else {
            // value() hands out a copy of the nested map, so the changed copy has to be inserted
            // again. For the first row of a record the copy is an empty map.
            QVariantMap record = written.value(entry.record).toMap();
            record.insert(entry.key, value);
            written.insert(entry.record, record);
        }
    }
    const QByteArray file = encode(quadrantPicture(40, 30), kUTTypeJPEG, written);
    ASSERT_FALSE(file.isEmpty());
    const QVariantMap read = readBack(file);

    const QString path = tempPath(QStringLiteral("every-key.jpg"));
    writeFile(path, file);
    // With -j and -D each tag becomes an object holding "id" and "val", and -G1 makes the member
    // name "group:tag". The output is an array with one object per file, so an array of another
    // size means the file was not read.
    const QJsonArray judged = QJsonDocument::fromJson(exiftool({QStringLiteral("-j"), QStringLiteral("-D"),
                                                                QStringLiteral("-G1"), QStringLiteral("-n"), path}))
                                  .array();
    ASSERT_EQ(judged.size(), 1) << "ExifTool (package libimage-exiftool-perl) did not read the file";
    const QJsonObject tags = judged.at(0).toObject();

    for (const auto &[row, value] : rows) {
        const imageio::KeyMapping &entry = table.at(size_t(row));
        const QString id = entry.record + QLatin1Char('/') + entry.key;
        // Rows without a record sit directly in the properties; the others are one map deeper.
        const QVariant actual = entry.record.isEmpty() ? read.value(entry.key)
                                                       : record(read, entry.record).value(entry.key);
        // sameValue stands in for plain equality because a value's container may differ after
        // reading: keywords written as a string list can come back as a list of variants.
        EXPECT_TRUE(imageio::sameValue(actual, value))
            << qPrintable(id) << ": read " << QJsonDocument::fromVariant(QVariantList{actual}).toJson(QJsonDocument::Compact).constData()
            << ", written " << QJsonDocument::fromVariant(QVariantList{value}).toJson(QJsonDocument::Compact).constData();

        // One row may map to EXIF, IPTC and XMP at once, and the places are looked up separately:
        // the image layer's reader returns a single value, which does not show what the other
        // places hold.
        QList<const char *> keys;
        if (entry.exif)
            keys.append(entry.exif);
        if (entry.iptc)
            keys.append(entry.iptc);
        // A row flagged XmpMirror has its XMP key left out of the ExifTool comparison; its EXIF
        // and IPTC keys are still compared.
        if (entry.xmp && !(entry.flags & imageio::XmpMirror))
            keys.append(entry.xmp);
        for (const char *key : keys) {
            const auto [group, tagId] = exiftoolLocation(key);
            QJsonValue found;
            for (auto it = tags.begin(); it != tags.end(); ++it) {
                const QJsonObject tag = it.value().toObject();
                // The id arrives as a JSON number or as a string. Both are turned into text so
                // that they compare with the ids exiftoolLocation returns.
                const QString tagIdText = tag.value(QLatin1String("id")).isDouble()
                                              ? QString::number(tag.value(QLatin1String("id")).toInt())
                                              : tag.value(QLatin1String("id")).toString();
                // XMP ids match by prefix, so that the name of a structure finds one of its
                // fields. Numeric ids have to match whole, or 25 would also accept 255. The group
                // with its colon must match in both cases.
                const bool xmp = group.startsWith(QLatin1String("XMP-"));
                // ExifTool flattens an XMP structure into fields named after it.
                if (it.key().startsWith(group + QLatin1Char(':')) && (xmp ? tagIdText.startsWith(tagId) : tagIdText == tagId)) {
                    found = tag.value(QLatin1String("val"));
                    break;
                }
            }
            EXPECT_FALSE(found.isUndefined()) << qPrintable(id) << ": ExifTool finds no " << key;
            // Other shapes are not compared as text, because ExifTool may lay out numbers, dates
            // and coordinates in its own way; their values are judged by the read-back above.
            const bool text = entry.shape == imageio::ValueShape::Text || entry.shape == imageio::ValueShape::TextList
                              || entry.shape == imageio::ValueShape::Comment;
            if (text && !found.isUndefined()) {
                // A list may arrive as a JSON array or as one string with ", " between the items.
                // Both are brought to the same form: "a12, b12" and the array of the two become
                // "a12,b12".
                QString shown = found.isArray() ? found.toVariant().toStringList().join(QLatin1Char(','))
                                                : found.toVariant().toString();
                shown.replace(QLatin1String(", "), QLatin1String(","));
                // ExifTool writes dates with colons, as 2024:05:01, where the sample has hyphens.
                if (entry.key == kCGImagePropertyIPTCReferenceDate)
                    shown.replace(QLatin1Char(':'), QLatin1Char('-'));
                const QString expected = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                                   : value.toString();
                EXPECT_EQ(shown, expected) << qPrintable(id) << " as ExifTool reads " << key;
            }
        }
    }
}

// Covers short decimals, a repeating fraction, a negative number, a whole number and zero. The
// result is in lowest terms, so 2.8 is 14/5 and not 28/10.
TEST(MetadataValues, FractionsAreTheOnesCamerasWrite)
{
    using imageio::approximateFraction;
    EXPECT_EQ(approximateFraction(0.004), std::make_pair(qint64(1), qint64(250)));
    EXPECT_EQ(approximateFraction(2.8), std::make_pair(qint64(14), qint64(5)));
    EXPECT_EQ(approximateFraction(1.0 / 3.0), std::make_pair(qint64(1), qint64(3)));
    // The ten digits are close to a third but not equal to it, so the nearest simple fraction has
    // to win over the exact decimal one. The sign goes to the numerator.
    EXPECT_EQ(approximateFraction(-0.3333333333), std::make_pair(qint64(-1), qint64(3)));
    EXPECT_EQ(approximateFraction(30.0), std::make_pair(qint64(30), qint64(1)));
    // Zero still gets the denominator 1, which keeps the fraction valid for a rational tag.
    EXPECT_EQ(approximateFraction(0.0), std::make_pair(qint64(0), qint64(1)));
}

// The dictionary a pipeline builds for an output, as it must come back from every format that
// holds metadata.
QVariantMap richProperties()
{
    // Orientation is given twice, at the top level and in the TIFF record, with the same 6.
    // Longitude is positive and its direction is in the Ref entry. EXIF and GPS dates use colons,
    // IPTC dates hyphens. ExifToolReadsWhatWasMeant compares against several of these values as
    // literal text, so a change here needs the same change there.
    return {
        {kCGImagePropertyOrientation, 6},
        {kCGImagePropertyTIFFDictionary,
         QVariantMap{{kCGImagePropertyTIFFMake, QStringLiteral("Camera Maker")},
                     {kCGImagePropertyTIFFModel, QStringLiteral("Model 7")},
                     {kCGImagePropertyTIFFSoftware, QStringLiteral("Quazel Pro")},
                     {kCGImagePropertyTIFFArtist, QStringLiteral("Åsa Ünal")},
                     {kCGImagePropertyTIFFCopyright, QStringLiteral("(c) 2024 Åsa Ünal")},
                     {kCGImagePropertyTIFFDateTime, QStringLiteral("2024:05:01 14:03:22")},
                     {kCGImagePropertyTIFFXResolution, 300.0},
                     {kCGImagePropertyTIFFYResolution, 300.0},
                     {kCGImagePropertyTIFFResolutionUnit, 2},
                     {kCGImagePropertyTIFFOrientation, 6}}},
        {kCGImagePropertyExifDictionary,
         QVariantMap{{kCGImagePropertyExifExposureTime, 0.004},
                     {kCGImagePropertyExifFNumber, 2.8},
                     {kCGImagePropertyExifISOSpeedRatings, QVariantList{400}},
                     {kCGImagePropertyExifVersion, QVariantList{2, 3, 1}},
                     {kCGImagePropertyExifDateTimeOriginal, QStringLiteral("2024:05:01 14:03:22")},
                     {kCGImagePropertyExifFlash, 16},
                     {kCGImagePropertyExifFocalLength, 35.0},
                     {kCGImagePropertyExifExposureBiasValue, -1.0 / 3.0},
                     {kCGImagePropertyExifUserComment, QStringLiteral("Café at noon")},
                     {kCGImagePropertyExifLensInfo, QVariantList{24.0, 70.0, 2.8, 2.8}},
                     {kCGImagePropertyExifSubjectArea, QVariantList{10, 20, 30, 40}},
                     {kCGImagePropertyExifFileSource, 3},
                     {kCGImagePropertyExifMakerNote, QStringLiteral("Author: Åsa Ünal")}}},
        {kCGImagePropertyGPSDictionary,
         QVariantMap{{kCGImagePropertyGPSLatitude, 37.7749},
                     {kCGImagePropertyGPSLatitudeRef, QStringLiteral("N")},
                     {kCGImagePropertyGPSLongitude, 122.4194},
                     {kCGImagePropertyGPSLongitudeRef, QStringLiteral("W")},
                     {kCGImagePropertyGPSAltitude, 12.5},
                     {kCGImagePropertyGPSAltitudeRef, 0},
                     {kCGImagePropertyGPSTimeStamp, QStringLiteral("09:41:07")},
                     {kCGImagePropertyGPSDateStamp, QStringLiteral("2024:05:01")},
                     {kCGImagePropertyGPSVersion, QVariantList{2, 3, 0, 0}},
                     {kCGImagePropertyGPSSpeed, 5.5},
                     {kCGImagePropertyGPSSpeedRef, QStringLiteral("K")}}},
        {kCGImagePropertyIPTCDictionary,
         QVariantMap{{kCGImagePropertyIPTCKeywords, QStringList{QStringLiteral("sun"), QStringLiteral("sea")}},
                     {kCGImagePropertyIPTCObjectName, QStringLiteral("Straße")},
                     {kCGImagePropertyIPTCByline, QStringList{QStringLiteral("Jane Doe")}},
                     {kCGImagePropertyIPTCCity, QStringLiteral("Zürich")},
                     {kCGImagePropertyIPTCCountryPrimaryLocationName, QStringLiteral("Switzerland")},
                     {kCGImagePropertyIPTCCaptionAbstract, QStringLiteral("A caption")},
                     {kCGImagePropertyIPTCDateCreated, QStringLiteral("2024-05-01")},
                     {kCGImagePropertyIPTCTimeCreated, QStringLiteral("14:03:22+02:00")},
                     {kCGImagePropertyIPTCStarRating, 4},
                     {kCGImagePropertyIPTCRightsUsageTerms, QStringLiteral("No reuse")},
                     {kCGImagePropertyIPTCScene, QStringList{QStringLiteral("011100")}},
                     {kCGImagePropertyIPTCCreatorContactInfo,
                      QVariantMap{{kCGImagePropertyIPTCContactInfoCity, QStringLiteral("Zürich")},
                                  {kCGImagePropertyIPTCContactInfoCountry, QStringLiteral("CH")}}}}},
        {kCGImagePropertyExifAuxDictionary,
         QVariantMap{{kCGImagePropertyExifAuxLensModel, QStringLiteral("EF 24-70")},
                     {kCGImagePropertyExifAuxSerialNumber, QStringLiteral("123")},
                     {kCGImagePropertyExifAuxLensInfo, QVariantList{24.0, 70.0, 2.8, 2.8}}}},
    };
}

// One parameter of MetadataRoundTrip: the format to encode to, and the two ways in which its
// result may differ from what was written.
struct MetadataFormat {
    QString type;
    bool holdsIim;            // IPTC datasets of their own; without them only the IPTC fields XMP carries come back
    bool turnsPixels = false; // the container rotates while decoding (HEIF): read back upright, orientation 1
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MetadataFormat. Without it a failure would show the parameter as raw bytes.
void PrintTo(const MetadataFormat &f, std::ostream *os)
{
    *os << f.type.toStdString();
}

// Holds no state of its own; it gives the test access to its parameter.
class MetadataRoundTrip : public ::testing::TestWithParam<MetadataFormat>
{
};

TEST_P(MetadataRoundTrip, EveryEntryComesBackInItsShape)
{
    const QVariantMap written = richProperties();
    const QByteArray file = encode(quadrantPicture(64, 48), GetParam().type, written);
    ASSERT_FALSE(file.isEmpty());
    const QVariantMap read = readBack(file);
    // Orientation 6 is a quarter turn. A container that turns the pixels returns the 64 by 48
    // picture as 48 by 64 and upright, so the expected orientation is 1 and the width 48;
    // elsewhere the pixels and the 6 stay as written.
    const int orientation = GetParam().turnsPixels ? 1 : 6;
    EXPECT_EQ(read.value(kCGImagePropertyOrientation).toInt(), orientation);
    EXPECT_EQ(read.value(kCGImagePropertyPixelWidth).toInt(), GetParam().turnsPixels ? 48 : 64);
    for (auto r = written.cbegin(); r != written.cend(); ++r) {
        // Leaves out the top-level orientation, which is not a record and was checked above.
        if (r.value().typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap expected = r.value().toMap();
        const QVariantMap actual = record(read, r.key());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // The creation time is the one entry here that needs IIM datasets. A format without
            // them is excused from this entry alone; its other IPTC entries must come back through
            // XMP.
            const bool iimOnly = r.key() == kCGImagePropertyIPTCDictionary
                                 && it.key() == kCGImagePropertyIPTCTimeCreated;
            if (iimOnly && !GetParam().holdsIim)
                continue;
            // Compared with the orientation expected of the format, because the written 6 would be
            // wrong for one that turns its pixels.
            if (it.key() == kCGImagePropertyTIFFOrientation) {
                EXPECT_EQ(actual.value(it.key()).toInt(), orientation);
                continue;
            }
            EXPECT_TRUE(imageio::sameValue(actual.value(it.key()), it.value()))
                << qPrintable(r.key()) << " " << qPrintable(it.key()) << ": " << qPrintable(actual.value(it.key()).toString())
                << " written as " << qPrintable(it.value().toString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, MetadataRoundTrip,
                         ::testing::Values(MetadataFormat{kUTTypeJPEG, true}, MetadataFormat{kUTTypePNG, true},
                                           MetadataFormat{kUTTypeTIFF, true}, MetadataFormat{kUTTypeJPEG2000, true},
                                           MetadataFormat{kUTTypePhotoshopImage, true},
                                           MetadataFormat{kUTTypeHEIC, false, true}),
                         [](const ::testing::TestParamInfo<MetadataFormat> &info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name and wants the names to differ. Type identifiers contain dots;
                             // the file extensions do not.
                             return types::preferredExtension(info.param.type).toStdString();
                         });

// The expectations match ExifTool's printed lines literally, with the tag name padded to 32
// columns and the group in a 16-column field before it. Spaces in the strings therefore count.
// Where a string names no group, a line from whichever group satisfies it.
TEST(MetadataMapping, ExifToolReadsWhatWasMeant)
{
    const QString tags = exiftoolTags(encode(quadrantPicture(64, 48), kUTTypeJPEG, richProperties()),
                                      {QStringLiteral("ExposureTime"), QStringLiteral("FNumber"), QStringLiteral("GPSLatitude"),
                                       QStringLiteral("GPSLatitudeRef"), QStringLiteral("GPSLongitude"),
                                       QStringLiteral("GPSLongitudeRef"), QStringLiteral("City"), QStringLiteral("Artist"),
                                       QStringLiteral("Keywords"), QStringLiteral("Subject"), QStringLiteral("Rating"),
                                       QStringLiteral("CreatorCity"), QStringLiteral("UserComment"),
                                       QStringLiteral("ExifVersion")});
    EXPECT_TRUE(tags.contains(QStringLiteral("ExposureTime                    : 0.004")));
    EXPECT_TRUE(tags.contains(QStringLiteral("FNumber                         : 2.8")));
    EXPECT_TRUE(tags.contains(QStringLiteral("GPSLatitude                     : 37.7749")));
    EXPECT_TRUE(tags.contains(QStringLiteral("GPSLongitudeRef                 : W")));
    // City and, further down, the keywords are expected both as IPTC datasets and as XMP, although
    // the dictionary holds them once.
    EXPECT_TRUE(tags.contains(QStringLiteral("[IPTC]          City                            : Zürich")));
    EXPECT_TRUE(tags.contains(QStringLiteral("[XMP-photoshop] City                            : Zürich")));
    EXPECT_TRUE(tags.contains(QStringLiteral("Artist                          : Åsa Ünal")));
    EXPECT_TRUE(tags.contains(QStringLiteral("[IPTC]          Keywords                        : sun, sea")));
    EXPECT_TRUE(tags.contains(QStringLiteral("[XMP-dc]        Subject                         : sun, sea")));
    EXPECT_TRUE(tags.contains(QStringLiteral("Rating                          : 4")));
    EXPECT_TRUE(tags.contains(QStringLiteral("CreatorCity                     : Zürich")));
    EXPECT_TRUE(tags.contains(QStringLiteral("UserComment                     : Café at noon")));
    // The list 2, 3, 1 becomes a two-digit major version followed by two single digits.
    EXPECT_TRUE(tags.contains(QStringLiteral("ExifVersion                     : 0231"))) << qPrintable(tags);
}

// A photograph whose EXIF, XMP and IPTC all hold a position and an author, with a thumbnail.
QByteArray taggedPhoto()
{
    const QString path = tempPath(QStringLiteral("tagged.jpg"));
    magickSample(QStringLiteral("tagged.jpg"), {}, false, 400, 300);
    const QString thumb = tempPath(QStringLiteral("tagged-thumb.jpg"));
    magick({QStringLiteral("-size"), QStringLiteral("160x120"), QStringLiteral("xc:gray"), thumb}, thumb);
    // The # after a tag name passes its value unconverted, so 6 is the orientation number itself.
    // EXIF takes a positive longitude with the reference W, whereas the XMP value carries the
    // sign, -9.21. The form <= reads the thumbnail from the file made just before, so that file
    // has to exist by now.
    exiftool({QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-GPSLatitude=38.69"),
              QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=9.21"), QStringLiteral("-GPSLongitudeRef=W"),
              QStringLiteral("-XMP-exif:GPSLatitude#=38.69"), QStringLiteral("-XMP-exif:GPSLongitude#=-9.21"),
              QStringLiteral("-Artist=Old Author"), QStringLiteral("-XMP-tiff:Orientation#=6"), QStringLiteral("-Orientation#=6"),
              QStringLiteral("-ExifImageWidth=400"), QStringLiteral("-ExifImageHeight=300"),
              QStringLiteral("-XMP-xmp:Label=Red"), QStringLiteral("-XPTitle=Kept though unnamed"),
              QStringLiteral("-IPTC:City=Lisboa"), QStringLiteral("-ThumbnailImage<=") + thumb, path});
    return readFile(path);
}

TEST(MetadataMapping, DictionaryChangesReachTheFileAndTheRestIsKept)
{
    const QByteArray photo = taggedPhoto();
    // Makes sure the fixture really holds these XMP tags. If ExifTool had not written them, the
    // later check that no position is left would pass without proving anything.
    const QString fixture = exiftoolTags(photo, {QStringLiteral("XMP-exif:GPSLatitude"), QStringLiteral("XMP-tiff:Orientation")});
    ASSERT_TRUE(fixture.contains(QStringLiteral("GPSLatitude")) && fixture.contains(QStringLiteral("Orientation")))
        << qPrintable(fixture);
    const auto source = ImageSource::createWithData(photo);
    QVariantMap properties = source->propertiesAtIndex(0);
    ASSERT_TRUE(properties.contains(kCGImagePropertyGPSDictionary));
    // The carried form of the source metadata is what can bring Label and XPTitle into the output;
    // the test does not set either of them.
    ASSERT_TRUE(properties.contains(kQzImagePropertySourceMetadata));

    // What an output of a run does: no GPS, a new artist, upright, a smaller image.
    properties.remove(kCGImagePropertyGPSDictionary);
    QVariantMap tiff = record(properties, kCGImagePropertyTIFFDictionary);
    tiff.insert(kCGImagePropertyTIFFArtist, QStringLiteral("New Author"));
    tiff.insert(kCGImagePropertyTIFFOrientation, 1);
    properties.insert(kCGImagePropertyTIFFDictionary, tiff);
    properties.insert(kCGImagePropertyOrientation, 1);
    QVariantMap iptc = record(properties, kCGImagePropertyIPTCDictionary);
    iptc.insert(kCGImagePropertyIPTCCity, QVariant());   // null: leave it out
    properties.insert(kCGImagePropertyIPTCDictionary, iptc);

    // Half the size of the photograph, so a width or height left over from the source would show
    // as 400 or 300.
    const QByteArray output = encode(quadrantPicture(200, 150), kUTTypeJPEG, properties);
    const QString tags = exiftoolTags(output, {QStringLiteral("GPS:all"), QStringLiteral("XMP-exif:all"),
                                               QStringLiteral("Artist"), QStringLiteral("Orientation"),
                                               QStringLiteral("ExifImageWidth"), QStringLiteral("ExifImageHeight"),
                                               QStringLiteral("ThumbnailImage"), QStringLiteral("Label"),
                                               QStringLiteral("XPTitle"), QStringLiteral("City")});
    // Searches the whole output, which includes XMP-exif, so a position left in XMP fails here as
    // well as one in EXIF. Removing the one dictionary has to clear both.
    EXPECT_FALSE(tags.contains(QStringLiteral("GPS"))) << qPrintable(tags);
    EXPECT_TRUE(tags.contains(QStringLiteral("Artist                          : New Author")));
    EXPECT_FALSE(tags.contains(QStringLiteral("Old Author")));
    EXPECT_TRUE(tags.contains(QStringLiteral("[IFD0]          Orientation                     : 1")));
    // The orientation was changed in the dictionary only, yet the XMP copy from the source must
    // follow. A stale 6 there would contradict the EXIF value.
    EXPECT_TRUE(tags.contains(QStringLiteral("[XMP-tiff]      Orientation                     : 1")));
    EXPECT_TRUE(tags.contains(QStringLiteral("ExifImageWidth                  : 200")));
    EXPECT_TRUE(tags.contains(QStringLiteral("ExifImageHeight                 : 150")));
    // The source's thumbnail shows the old picture and must not travel with the new one.
    EXPECT_FALSE(tags.contains(QStringLiteral("ThumbnailImage")));
    EXPECT_TRUE(tags.contains(QStringLiteral("Label                           : Red")));
    EXPECT_TRUE(tags.contains(QStringLiteral("XPTitle                         : Kept though unnamed")));
    EXPECT_FALSE(tags.contains(QStringLiteral("City")));
}

// The photograph carries 400 by 300 in its EXIF, and the encoder would otherwise write the new
// picture's size, as the test above shows with 200 and 150. A null has to suppress both.
TEST(MetadataMapping, DimensionsSetToNullAreLeftOut)
{
    QVariantMap properties = ImageSource::createWithData(taggedPhoto())->propertiesAtIndex(0);
    QVariantMap exif = record(properties, kCGImagePropertyExifDictionary);
    // This variant is valid but holds a null pointer, unlike the invalid QVariant() used for the
    // city above. Both forms must mean that the entry is left out.
    exif.insert(kCGImagePropertyExifPixelXDimension, QVariant::fromValue(nullptr));
    exif.insert(kCGImagePropertyExifPixelYDimension, QVariant::fromValue(nullptr));
    properties.insert(kCGImagePropertyExifDictionary, exif);
    const QVariantMap read = readBack(encode(quadrantPicture(40, 30), kUTTypeJPEG, properties));
    EXPECT_FALSE(record(read, kCGImagePropertyExifDictionary).contains(kCGImagePropertyExifPixelXDimension));
    EXPECT_FALSE(record(read, kCGImagePropertyExifDictionary).contains(kCGImagePropertyExifPixelYDimension));
}

TEST(MetadataMapping, WithoutCarriedMetadataOnlyTheDictionaryIsWritten)
{
    // The output metadata of a run that does not copy the input's metadata.
    const QVariantMap properties{
        {kCGImagePropertyOrientation, 1},
        {kCGImagePropertyTIFFDictionary, QVariantMap{{kCGImagePropertyTIFFSoftware, QStringLiteral("Quazel Pro")},
                                                     {kCGImagePropertyTIFFOrientation, 1}}},
        {kCGImagePropertyIPTCDictionary,
         QVariantMap{{kCGImagePropertyIPTCKeywords, QStringLiteral("a; b; c")},
                     {kCGImagePropertyIPTCCreatorContactInfo,
                      QVariantMap{{kCGImagePropertyIPTCContactInfoCountry, QStringLiteral("Portugal")}}},
                     {QStringLiteral("UsageTerms"), QStringLiteral("Editorial use only")}}}};
    const QVariantMap read = readBack(encode(quadrantPicture(40, 30), kUTTypeJPEG, properties));
    EXPECT_EQ(record(read, kCGImagePropertyTIFFDictionary).value(kCGImagePropertyTIFFSoftware), QStringLiteral("Quazel Pro"));
    // A single string is one keyword and is not split at its semicolons; it comes back as a list
    // with one item.
    EXPECT_EQ(record(read, kCGImagePropertyIPTCDictionary).value(kCGImagePropertyIPTCKeywords),
              QVariant(QVariantList{QStringLiteral("a; b; c")}));
    // Written under the plain key "UsageTerms" and read back under the key for the usage terms of
    // the rights.
    EXPECT_EQ(record(read, kCGImagePropertyIPTCDictionary).value(kCGImagePropertyIPTCRightsUsageTerms),
              QStringLiteral("Editorial use only"));
    EXPECT_EQ(record(record(read, kCGImagePropertyIPTCDictionary), kCGImagePropertyIPTCCreatorContactInfo)
                  .value(kCGImagePropertyIPTCContactInfoCountry),
              QStringLiteral("Portugal"));
    EXPECT_FALSE(read.contains(kCGImagePropertyGPSDictionary));
    // The picture's size is not added on its own account either: without EXIF entries in the
    // dictionary, no EXIF record comes back.
    EXPECT_FALSE(read.contains(kCGImagePropertyExifDictionary));
}

TEST(MetadataMapping, DamagedCarriedMetadataIsLeftOut)
{
    QVariantMap properties{{kQzImagePropertySourceMetadata, QByteArrayLiteral("QZMD\x01Iwhatever")},
                           {kCGImagePropertyTIFFDictionary, QVariantMap{{kCGImagePropertyTIFFArtist, QStringLiteral("A")}}}};
    // Carried bytes that cannot be used must not stop the encoding or take the dictionary's own
    // entries with them: the artist still arrives.
    const QVariantMap read = readBack(encode(quadrantPicture(40, 30), kUTTypeJPEG, properties));
    EXPECT_EQ(record(read, kCGImagePropertyTIFFDictionary).value(kCGImagePropertyTIFFArtist), QStringLiteral("A"));
}

TEST(MetadataMapping, MakerNoteTextReplacesTheCameraNote)
{
    // A camera's binary maker note is carried, not shown; a text note replaces it.
    QVariantMap properties = ImageSource::createWithData(taggedPhoto())->propertiesAtIndex(0);
    QVariantMap exif = record(properties, kCGImagePropertyExifDictionary);
    exif.insert(kCGImagePropertyExifMakerNote, QStringLiteral("By Jane"));
    properties.insert(kCGImagePropertyExifDictionary, exif);
    // The properties still hold the carried source metadata, so the encoder receives both it and
    // the new text; the text from the dictionary has to win.
    const QVariantMap read = readBack(encode(quadrantPicture(40, 30), kUTTypeJPEG, properties));
    EXPECT_EQ(record(read, kCGImagePropertyExifDictionary).value(kCGImagePropertyExifMakerNote), QStringLiteral("By Jane"));
}

TEST(MetadataMapping, MetadataTooLargeForJpegLosesTheMakerNoteOnly)
{
    // A JPEG segment holds 64 KB: a maker note beyond that is dropped, the rest is written.
    const QVariantMap properties{
        {kCGImagePropertyTIFFDictionary, QVariantMap{{kCGImagePropertyTIFFArtist, QStringLiteral("Jane")}}},
        {kCGImagePropertyExifDictionary,
         QVariantMap{{kCGImagePropertyExifMakerNote, QString(70000, QLatin1Char('x'))},
                     {kCGImagePropertyExifFNumber, 4.0}}}};
    const QByteArray file = encode(quadrantPicture(40, 30), kUTTypeJPEG, properties);
    ASSERT_FALSE(file.isEmpty());
    // The note alone is 70000 characters, so a file this small cannot contain it uncompressed,
    // while the 40 by 30 picture needs little room.
    EXPECT_LT(file.size(), 60000);
    const QVariantMap read = readBack(file);
    EXPECT_EQ(record(read, kCGImagePropertyTIFFDictionary).value(kCGImagePropertyTIFFArtist), QStringLiteral("Jane"));
    // The aperture shares the EXIF record with the dropped note, so its return shows that the
    // record was not thrown away as a whole.
    EXPECT_DOUBLE_EQ(record(read, kCGImagePropertyExifDictionary).value(kCGImagePropertyExifFNumber).toDouble(), 4.0);
    // The note has to be absent altogether; a shortened one would fail here.
    EXPECT_FALSE(record(read, kCGImagePropertyExifDictionary).contains(kCGImagePropertyExifMakerNote));
}

} // namespace
