// What a JPEG written from a camera file does with the metadata the properties change: the maker
// note stays as it was, what is removed leaves no trace, values are not given invented zones,
// packets the metadata library cannot parse travel as bytes, and the segment table drops what
// shows the old picture.

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QtEndian>

using namespace qz;
using namespace qz::test;

namespace {

QByteArray corpusFile(const char *name)
{
    return readFile(dataPath(QStringLiteral("camera-metadata/%1").arg(QString::fromLatin1(name))));
}

// Decodes the file and writes it as JPEG with its properties, changed by `edit`.
QByteArray rewritten(const QByteArray &file, const std::function<void(QVariantMap &)> &edit = {})
{
    const auto source = ImageSource::createWithData(file);
    QVariantMap properties = source->propertiesAtIndex(0);
    // An empty function tests false, so leaving out the edit rewrites the file with its properties
    // unchanged.
    if (edit)
        edit(properties);
    return encode(source->createImageAtIndex(0), kUTTypeJPEG, properties);
}

// ExifTool's lines of the groups given ("-Canon:all").
QString exiftoolLines(const QByteArray &file, const QStringList &selection)
{
    // Each call overwrites the same probe file, so two listings can be compared without a
    // differing file name getting in the way.
    const QString path = tempPath(QStringLiteral("probe.jpg"));
    writeFile(path, file);
    // The options keep duplicate tags (-a), put the specific group in brackets before each line
    // (-G1) and print tag names instead of descriptions (-s). The text searches in the tests rely
    // on this form.
    return QString::fromUtf8(exiftool(QStringList{QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-s")}
                                      + selection + QStringList{path}));
}

// Inserts a segment directly behind the two-byte start marker, ahead of the segments already
// there. The payload can hold at most 65533 bytes, since the 16-bit length has to cover itself as
// well.
QByteArray withSegment(const QByteArray &jpeg, quint8 marker, const QByteArray &payload)
{
    char head[4] = {char(0xff), char(marker), 0, 0};
    // The length is big endian and counts its own two bytes but not the marker: a payload of 10
    // bytes is written as 00 0C.
    qToBigEndian(quint16(payload.size() + 2), head + 2);
    return jpeg.left(2) + QByteArray(head, 4) + payload + jpeg.mid(2);
}

class JpegMetadata : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. Several tests take empty output
        // as proof that a tag is gone, which means nothing without the tool.
        ASSERT_TRUE(hasProgram(QStringLiteral("exiftool"))) << "exiftool is missing (Debian package libimage-exiftool-perl)";
    }
};

// Maker notes can hold offsets that go wrong when the block around them is moved or rebuilt. The
// edits therefore mix a value that grows, a tag that is added and a number that is replaced, and
// the whole Canon listing must come out the same.
TEST_F(JpegMetadata, ChangedTagsLeaveTheMakerNoteAsItWas)
{
    const QByteArray canon = corpusFile("Canon.jpg");
    // Far too long for the four bytes inside a directory entry, so the text needs space elsewhere
    // in the EXIF block.
    const QString longText(300, QLatin1Char('x'));
    const QByteArray out = rewritten(canon, [&](QVariantMap &p) {
        // toMap returns a copy, so the changed dictionary has to be inserted again below.
        QVariantMap tiff = p.value(kCGImagePropertyTIFFDictionary).toMap();
        tiff.insert(kCGImagePropertyTIFFImageDescription, longText);   // grows: appended
        tiff.insert(kCGImagePropertyTIFFArtist, QStringLiteral("Jane Doe"));   // new in IFD0
        tiff.insert(kCGImagePropertyTIFFOrientation, 1);
        p.insert(kCGImagePropertyTIFFDictionary, tiff);
        // The orientation is present both here and in the TIFF dictionary; both get the same value
        // so that they cannot contradict each other.
        p.insert(kCGImagePropertyOrientation, 1);
        QVariantMap exif = p.value(kCGImagePropertyExifDictionary).toMap();
        exif.insert(kCGImagePropertyExifFNumber, 2.8);   // changed in place
        p.insert(kCGImagePropertyExifDictionary, exif);
    });
    ASSERT_FALSE(out.isEmpty());
    const QString makerBefore = exiftoolLines(canon, {QStringLiteral("-Canon:all")});
    // Guards the comparison below, which two empty listings would also pass.
    EXPECT_GT(makerBefore.count(QLatin1Char('\n')), 50);
    EXPECT_EQ(exiftoolLines(out, {QStringLiteral("-Canon:all")}), makerBefore);
    const QString tags = exiftoolLines(out, {QStringLiteral("-IFD0:all"), QStringLiteral("-ExifIFD:FNumber"),
                                             QStringLiteral("-Warning")});
    EXPECT_TRUE(tags.contains(QStringLiteral("Artist                          : Jane Doe"))) << qPrintable(tags);
    EXPECT_TRUE(tags.contains(longText)) << qPrintable(tags);
    EXPECT_TRUE(tags.contains(QStringLiteral("FNumber                         : 2.8"))) << qPrintable(tags);
    // ExifTool reports damaged structures as a Warning tag, which is why the selection above asks
    // for it.
    EXPECT_FALSE(tags.contains(QStringLiteral("Warning"))) << qPrintable(tags);
}

TEST_F(JpegMetadata, DroppedGpsRecordLeavesNoCoordinatesBehind)
{
    const QByteArray photo = corpusFile("GPS.jpg");
    const QByteArray out = rewritten(photo, [](QVariantMap &p) { p.remove(kCGImagePropertyGPSDictionary); });
    ASSERT_FALSE(out.isEmpty());
    // The original must show a latitude, or its absence from the output would prove nothing.
    EXPECT_TRUE(exiftoolLines(photo, {QStringLiteral("-GPS:all")}).contains(QStringLiteral("GPSLatitude")));
    EXPECT_TRUE(exiftoolLines(out, {QStringLiteral("-GPS:all")}).isEmpty());
    // Not even the number is left for a reader that looks for it by name.
    const QString latitude = QString::fromLatin1(exiftool({QStringLiteral("-b"), QStringLiteral("-GPSLatitude#"),
                                                           dataPath(QStringLiteral("camera-metadata/GPS.jpg"))}));
    // The same query on the original has to find a number first, which shows that the empty answer
    // for the rewritten file comes from the removal and not from the query.
    EXPECT_FALSE(latitude.isEmpty());
    const QString path = tempPath(QStringLiteral("no-gps.jpg"));
    writeFile(path, out);
    EXPECT_TRUE(exiftool({QStringLiteral("-b"), QStringLiteral("-GPSLatitude#"), path}).isEmpty());
    // The capture time must match the original, so dropping the whole EXIF block would not pass.
    EXPECT_EQ(exiftoolLines(out, {QStringLiteral("-ExifIFD:DateTimeOriginal")}),
              exiftoolLines(photo, {QStringLiteral("-ExifIFD:DateTimeOriginal")}));
}

TEST_F(JpegMetadata, IptcTimeWithoutZoneGainsNone)
{
    const QByteArray out = rewritten(corpusFile("Nikon.jpg"), [](QVariantMap &p) {
        QVariantMap iptc = p.value(kCGImagePropertyIPTCDictionary).toMap();
        iptc.insert(kCGImagePropertyIPTCTimeCreated, QStringLiteral("14:03:22"));
        p.insert(kCGImagePropertyIPTCDictionary, iptc);
    });
    const QString lines = exiftoolLines(out, {QStringLiteral("-IPTC:TimeCreated")});
    // The line break directly after the seconds is the actual check: a time written as
    // 14:03:22+00:00 would not match.
    EXPECT_TRUE(lines.contains(QStringLiteral(": 14:03:22\n"))) << qPrintable(lines);
}

TEST_F(JpegMetadata, UnparseableXmpTravelsAsItsBytes)
{
    // The title and description elements are still open when the RDF element closes, so this is
    // not well-formed XML and a parser has to reject it.
    const QByteArray packet = QByteArrayLiteral(
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title>unclosed</rdf:RDF>");
    // 0xe1 is the APP1 marker, and the NUL-terminated name in front of the packet marks the
    // segment as XMP. The literal's size includes that NUL.
    const QByteArray photo = withSegment(corpusFile("Sony.jpg"), 0xe1,
                                         QByteArrayLiteral("http://ns.adobe.com/xap/1.0/\0") + packet);
    const QByteArray out = rewritten(photo);
    // Name and packet are searched as one run of bytes, so the packet must still directly follow
    // its header.
    EXPECT_TRUE(out.contains(QByteArray(QByteArrayLiteral("http://ns.adobe.com/xap/1.0/\0") + packet)));
    // A keyword change writes the IPTC, and still leaves the packet alone.
    const QByteArray changed = rewritten(photo, [](QVariantMap &p) {
        // This replaces the whole IPTC dictionary with one that holds a single keyword.
        p.insert(kCGImagePropertyIPTCDictionary, QVariantMap{{kCGImagePropertyIPTCKeywords, QVariantList{QStringLiteral("new")}}});
    });
    EXPECT_TRUE(changed.contains(packet));
    EXPECT_TRUE(exiftoolLines(changed, {QStringLiteral("-IPTC:Keywords")}).contains(QStringLiteral(": new")));
}

// Looks for group names in a full listing of the rewritten file. Thumbnails and previews embedded
// in the source would still show the old picture beside newly encoded pixels, while vendor data
// that does not depend on the pixels has to survive.
TEST_F(JpegMetadata, SegmentsOfTheOldPictureAreDroppedAndVendorSegmentsKept)
{
    const QByteArray out = rewritten(corpusFile("ExifTool.jpg"));
    const QString groups = exiftoolLines(out, {QStringLiteral("-all")});
    // Bracketed entries are ExifTool groups; PhotoshopThumbnail is a tag name, because its group,
    // Photoshop, is among those that must stay.
    for (const char *dropped : {"[JFXX]", "[MPF0]", "[FlashPix]", "[SPIFF]", "[JPEG-HDR]", "[JUMBF]", "[AVI1]",
                                "[GraphConv]", "PhotoshopThumbnail", "[IFD1]"})
        EXPECT_FALSE(groups.contains(QLatin1String(dropped))) << dropped;
    for (const char *kept : {"[CIFF]", "[Ducky]", "[PictureInfo]", "[MetaIFD]", "[RMETA]", "[Qualcomm]", "[NITF]",
                             "[MediaJukebox]", "[Photoshop]", "[IPTC]", "[XMP-dc]"})
        EXPECT_TRUE(groups.contains(QLatin1String(kept))) << kept;
}

// The Photoshop data stores a digest of the IPTC block, by which readers can tell whether the
// block was changed behind its back. ExifTool computes CurrentIPTCDigest from the block as it
// stands, so a digest left over from before the new headline would differ from it.
TEST_F(JpegMetadata, ChangedIptcKeepsTheDigestCurrent)
{
    const QByteArray out = rewritten(corpusFile("IPTC.jpg"), [](QVariantMap &p) {
        QVariantMap iptc = p.value(kCGImagePropertyIPTCDictionary).toMap();
        iptc.insert(kCGImagePropertyIPTCHeadline, QStringLiteral("A new headline"));
        p.insert(kCGImagePropertyIPTCDictionary, iptc);
    });
    const QString lines = exiftoolLines(out, {QStringLiteral("-Photoshop:IPTCDigest"), QStringLiteral("-CurrentIPTCDigest"),
                                              QStringLiteral("-IPTC:Headline"), QStringLiteral("-Warning")});
    EXPECT_TRUE(lines.contains(QStringLiteral("A new headline"))) << qPrintable(lines);
    EXPECT_FALSE(lines.contains(QStringLiteral("Warning"))) << qPrintable(lines);
    const QStringList rows = lines.split(QLatin1Char('\n'));
    QString digest;
    QString current;
    for (const QString &row : rows) {
        // The longer name is tested first because it contains the shorter one; in the other order
        // both rows would end up in digest.
        if (row.contains(QStringLiteral("CurrentIPTCDigest")))
            current = row.section(QLatin1Char(':'), 1).trimmed();
        else if (row.contains(QStringLiteral("IPTCDigest")))
            digest = row.section(QLatin1Char(':'), 1).trimmed();
    }
    // Without this, two missing rows would compare as equal empty strings.
    EXPECT_FALSE(digest.isEmpty());
    EXPECT_EQ(digest, current);
}

// Takes the metadata through two conversions, JPEG to HEIC and back to JPEG, and compares the
// result with the original camera file.
TEST_F(JpegMetadata, HeicInputKeepsTheMakerNoteAndGainsWhatAJpegRequires)
{
    // A HEIC holds the camera's EXIF block in its Exif item.
    const QByteArray canon = corpusFile("Canon.jpg");
    const auto camera = ImageSource::createWithData(canon);
    // The picture is squeezed to 64x64 without keeping its proportions, which keeps the HEIC step
    // small; only the metadata is checked afterwards.
    const QImage picture = camera->createImageAtIndex(0).scaled(64, 64);
    const QByteArray heic = encode(picture, kUTTypeHEIC, camera->propertiesAtIndex(0));
    ASSERT_FALSE(heic.isEmpty());
    // Confirms that the next step really starts from a HEIC.
    ASSERT_EQ(ImageSource::createWithData(heic)->type(), kUTTypeHEIC);
    const QByteArray out = rewritten(heic);
    ASSERT_FALSE(out.isEmpty());
    const QStringList selection{QStringLiteral("-Canon:all"), QStringLiteral("-ExifIFD:ExposureTime"),
                                QStringLiteral("-ExifIFD:FNumber"), QStringLiteral("-IFD0:Model"),
                                QStringLiteral("-InteropIFD:all")};
    // Both listings use the same selection, so a tag lost, added or altered on the way shows up as
    // a difference.
    EXPECT_EQ(exiftoolLines(out, selection), exiftoolLines(canon, selection));
    // Validation can report other things too; only warnings about missing required tags fail the
    // test.
    const QString warnings = exiftoolLines(out, {QStringLiteral("-validate"), QStringLiteral("-warning")});
    EXPECT_FALSE(warnings.contains(QStringLiteral("Missing required"))) << qPrintable(warnings);
}

} // namespace
