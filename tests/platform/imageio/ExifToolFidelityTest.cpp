// The metadata of a camera-like JPEG survives a decode and an encode with its own properties, as
// ExifTool sees it: every tag is kept with its value, except those that describe the new file
// (its JFIF header, its thumbnail, the XMP toolkit that wrote it), and the ICC profile is kept byte
// for byte.

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/platform/imageio/ImageTestSupport.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qz;
using namespace qz::test;

namespace {

// Tags a camera, a photo editor and a picture agency leave in a photograph.
QStringList cameraTags()
{
    // Each entry is an ExifTool assignment, written as on its command line. A tag given more than
    // once, such as the three IPTC keywords, becomes one list with its items in that order. The
    // "#" after Orientation makes ExifTool take the number as it is stored instead of matching it
    // against its descriptions. The city and other facts are repeated under IPTC and XMP on
    // purpose of coverage: tagsOf keys them by group, so each copy is compared separately.
    // Accented values exercise the text encodings.
    return {
        // EXIF: the camera
        QStringLiteral("-Make=Canon"), QStringLiteral("-Model=Canon EOS 5D Mark IV"),
        QStringLiteral("-Software=Firmware Version 1.2.3"), QStringLiteral("-Artist=Jane Doe"),
        QStringLiteral("-Copyright=(c) 2024 Jane Doe"), QStringLiteral("-ImageDescription=Harbour at dawn"),
        QStringLiteral("-ModifyDate=2024:05:01 14:03:22"), QStringLiteral("-DateTimeOriginal=2024:05:01 14:03:22"),
        QStringLiteral("-CreateDate=2024:05:01 14:03:22"), QStringLiteral("-OffsetTimeOriginal=+02:00"),
        QStringLiteral("-SubSecTimeOriginal=42"), QStringLiteral("-ExposureTime=1/250"), QStringLiteral("-FNumber=2.8"),
        QStringLiteral("-ExposureProgram=3"), QStringLiteral("-ISO=400"), QStringLiteral("-ExifVersion=0231"),
        QStringLiteral("-ShutterSpeedValue=1/250"), QStringLiteral("-ApertureValue=2.8"),
        QStringLiteral("-ExposureCompensation=-1/3"), QStringLiteral("-MaxApertureValue=2.8"),
        QStringLiteral("-MeteringMode=5"), QStringLiteral("-LightSource=0"), QStringLiteral("-Flash=16"),
        QStringLiteral("-FocalLength=35"), QStringLiteral("-UserComment=Shot from the pier"),
        QStringLiteral("-FlashpixVersion=0100"), QStringLiteral("-ColorSpace=1"),
        QStringLiteral("-FocalPlaneXResolution=1600"), QStringLiteral("-FocalPlaneYResolution=1600"),
        QStringLiteral("-FocalPlaneResolutionUnit=2"), QStringLiteral("-SensingMethod=2"),
        QStringLiteral("-SceneType=1"), QStringLiteral("-FileSource=3"), QStringLiteral("-CustomRendered=0"),
        QStringLiteral("-ExposureMode=0"), QStringLiteral("-WhiteBalance=0"), QStringLiteral("-DigitalZoomRatio=1"),
        QStringLiteral("-FocalLengthIn35mmFormat=35"), QStringLiteral("-SceneCaptureType=0"),
        QStringLiteral("-Contrast=0"), QStringLiteral("-Saturation=0"), QStringLiteral("-Sharpness=0"),
        QStringLiteral("-SubjectDistanceRange=0"), QStringLiteral("-ImageUniqueID=0123456789abcdef0123456789abcdef"),
        QStringLiteral("-OwnerName=Jane Doe"), QStringLiteral("-SerialNumber=012345678901"),
        QStringLiteral("-LensInfo=24 70 2.8 2.8"), QStringLiteral("-LensMake=Canon"),
        QStringLiteral("-LensModel=EF24-70mm f/2.8L II USM"), QStringLiteral("-LensSerialNumber=0000123456"),
        QStringLiteral("-XResolution=300"), QStringLiteral("-YResolution=300"), QStringLiteral("-ResolutionUnit=inches"),
        QStringLiteral("-YCbCrPositioning=1"), QStringLiteral("-Orientation#=1"), QStringLiteral("-Rating=4"),
        QStringLiteral("-XPTitle=A title only Windows shows"), QStringLiteral("-InteropIndex=R98"),
        // GPS
        QStringLiteral("-GPSVersionID=2.3.0.0"), QStringLiteral("-GPSLatitude=38.6916"),
        QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=9.2160"), QStringLiteral("-GPSLongitudeRef=W"),
        QStringLiteral("-GPSAltitude=12.5"), QStringLiteral("-GPSAltitudeRef=0"), QStringLiteral("-GPSTimeStamp=12:03:22"),
        QStringLiteral("-GPSDateStamp=2024:05:01"), QStringLiteral("-GPSSpeed=5.5"), QStringLiteral("-GPSSpeedRef=K"),
        QStringLiteral("-GPSImgDirection=270.5"), QStringLiteral("-GPSImgDirectionRef=T"),
        QStringLiteral("-GPSMapDatum=WGS-84"), QStringLiteral("-GPSSatellites=8"),
        QStringLiteral("-GPSProcessingMethod=GPS"), QStringLiteral("-GPSDOP=1.5"),
        // IPTC IIM, in UTF-8
        QStringLiteral("-IPTC:CodedCharacterSet=UTF8"), QStringLiteral("-IPTC:ObjectName=Harbour"),
        QStringLiteral("-IPTC:Keywords=harbour"), QStringLiteral("-IPTC:Keywords=dawn"),
        QStringLiteral("-IPTC:Keywords=boats"), QStringLiteral("-IPTC:By-line=Jane Doe"),
        QStringLiteral("-IPTC:By-lineTitle=Photographer"), QStringLiteral("-IPTC:City=Lisboa"),
        QStringLiteral("-IPTC:Sub-location=Belém"), QStringLiteral("-IPTC:Province-State=Lisboa"),
        QStringLiteral("-IPTC:Country-PrimaryLocationName=Portugal"),
        QStringLiteral("-IPTC:Country-PrimaryLocationCode=PRT"), QStringLiteral("-IPTC:Headline=Boats at dawn"),
        QStringLiteral("-IPTC:Caption-Abstract=Fishing boats return to the harbour at dawn."),
        QStringLiteral("-IPTC:Credit=Jane Doe Photography"), QStringLiteral("-IPTC:Source=Agência"),
        QStringLiteral("-IPTC:CopyrightNotice=© 2024 Jane Doe"), QStringLiteral("-IPTC:DateCreated=2024:05:01"),
        QStringLiteral("-IPTC:TimeCreated=14:03:22+02:00"), QStringLiteral("-IPTC:SpecialInstructions=No archive"),
        QStringLiteral("-IPTC:OriginalTransmissionReference=JOB-42"), QStringLiteral("-IPTC:Writer-Editor=Sam Editor"),
        QStringLiteral("-IPTC:Category=TRV"), QStringLiteral("-IPTC:SupplementalCategories=Travel"),
        QStringLiteral("-IPTC:SupplementalCategories=Sea"), QStringLiteral("-IPTC:Urgency=5"),
        QStringLiteral("-IPTC:ObjectAttributeReference=001:Current"), QStringLiteral("-IPTC:Contact=desk@example.org"),
        // XMP: IPTC Core, Dublin Core, the editor's own schemas
        QStringLiteral("-XMP-dc:Title=Harbour"), QStringLiteral("-XMP-dc:Subject=harbour"),
        QStringLiteral("-XMP-dc:Subject=dawn"), QStringLiteral("-XMP-dc:Subject=boats"),
        QStringLiteral("-XMP-dc:Creator=Jane Doe"), QStringLiteral("-XMP-dc:Rights=© 2024 Jane Doe"),
        QStringLiteral("-XMP-dc:Description=Fishing boats return to the harbour at dawn."),
        QStringLiteral("-XMP-photoshop:Headline=Boats at dawn"), QStringLiteral("-XMP-photoshop:City=Lisboa"),
        QStringLiteral("-XMP-photoshop:State=Lisboa"), QStringLiteral("-XMP-photoshop:Country=Portugal"),
        QStringLiteral("-XMP-photoshop:Credit=Jane Doe Photography"), QStringLiteral("-XMP-photoshop:Source=Agência"),
        QStringLiteral("-XMP-photoshop:DateCreated=2024:05:01 14:03:22+02:00"),
        QStringLiteral("-XMP-photoshop:AuthorsPosition=Photographer"),
        QStringLiteral("-XMP-photoshop:CaptionWriter=Sam Editor"),
        QStringLiteral("-XMP-photoshop:TransmissionReference=JOB-42"),
        QStringLiteral("-XMP-iptcCore:Location=Belém"), QStringLiteral("-XMP-iptcCore:CountryCode=PRT"),
        QStringLiteral("-XMP-iptcCore:CreatorCity=Lisboa"), QStringLiteral("-XMP-iptcCore:CreatorCountry=Portugal"),
        QStringLiteral("-XMP-iptcCore:CreatorWorkEmail=jane@example.org"), QStringLiteral("-XMP-iptcCore:Scene=011100"),
        QStringLiteral("-XMP-iptcCore:IntellectualGenre=Current"), QStringLiteral("-XMP-xmp:Rating=4"),
        QStringLiteral("-XMP-xmp:Label=Green"), QStringLiteral("-XMP-xmpRights:UsageTerms=Editorial use only"),
        QStringLiteral("-XMP-xmpRights:Marked=True"), QStringLiteral("-XMP-lr:HierarchicalSubject=Places|Lisboa"),
        QStringLiteral("-XMP-aux:Lens=EF24-70mm f/2.8L II USM"), QStringLiteral("-XMP-aux:SerialNumber=012345678901"),
        QStringLiteral("-XMP-aux:Firmware=1.2.3"),
    };
}

// ExifTool's view of a file: "group:tag" to value, in its numeric form, without the tags that
// describe the file rather than the photograph.
QJsonObject tagsOf(const QString &path)
{
    // The switches decide what counts as the same tag. -G1 puts the exact group before the name,
    // and -a reports a name found in several groups, so IPTC:City and XMP-photoshop:City both
    // appear. -n gives plain numbers instead of descriptions, and -struct keeps XMP structures
    // nested. The colour profile is left out because the test compares its bytes directly.
    const QByteArray json = exiftool({QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"),
                                      QStringLiteral("-n"), QStringLiteral("-struct"),
                                      QStringLiteral("-x"), QStringLiteral("ICC_Profile:all"), path});
    // ExifTool prints an array with one object a file, and only one path is given. Output that is
    // no JSON gives an empty array and so an empty object, which the caller sees as a file without
    // tags.
    const QJsonArray files = QJsonDocument::fromJson(json).array();
    QJsonObject tags = files.isEmpty() ? QJsonObject() : files.first().toObject();
    // keys() returns a list of its own, so removing entries from the object does not disturb the
    // loop.
    for (const QString &key : tags.keys()) {
        // "IPTC:City" gives "IPTC". A key without a colon gives itself, which is why SourceFile is
        // tested by its whole key below.
        const QString group = key.section(QLatin1Char(':'), 0, 0);
        // System and File hold such things as the name, size and dates, which differ between any
        // two files. Composite tags are worked out by ExifTool from other tags, so a difference in
        // one would only repeat a difference already found in its sources.
        if (key == QLatin1String("SourceFile") || group == QLatin1String("ExifTool") || group == QLatin1String("System")
            || group == QLatin1String("File") || group == QLatin1String("Composite"))
            tags.remove(key);
    }
    return tags;
}

// Tags that must describe the new file: its JFIF header, the EXIF thumbnail (never copied: it
// would show the picture as it was before), and the toolkit named in the XMP packet.
bool mayChange(const QString &key)
{
    // JFIF and IFD1 are exempt as whole groups, so the thumbnail's own resolution and compression
    // tags are covered too. Of the XMP only the one toolkit key is exempt: any other tag in that
    // group must still match.
    const QString group = key.section(QLatin1Char(':'), 0, 0);
    return group == QLatin1String("JFIF") || group == QLatin1String("IFD1")
           || key == QLatin1String("XMP-x:XMPToolkit");
}

// The fixture is built with ImageMagick and ExifTool, taken through ImageSource and
// ImageDestination, and listed by ExifTool before and after. The comparison runs from the
// original's tags to the copy's, so a tag that only the copy has is not reported.
TEST(ExifToolFidelity, DecodeAndEncodeKeepsEveryTagAndTheProfile)
{
    const QString original = tempPath(QStringLiteral("camera.jpg"));
    // The steps below work on the file at `original`, so the name given here has to stay the same
    // as the one above.
    ASSERT_FALSE(magickSample(QStringLiteral("camera.jpg"), {QStringLiteral("-quality"), QStringLiteral("92")}, false,
                              1200, 800)
                     .isEmpty());
    const QString icc = tempPath(QStringLiteral("displayp3.icc"));
    // A profile other than sRGB: a copy that was merely labelled sRGB would fail the byte
    // comparison at the end.
    const QByteArray profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    ASSERT_TRUE(writeFile(icc, profile));
    // Without a thumbnail in the original, the check that the copy has none would prove nothing.
    const QString thumb = tempPath(QStringLiteral("camera-thumb.jpg"));
    magick({QStringLiteral("-size"), QStringLiteral("160x107"), QStringLiteral("xc:gray"), thumb}, thumb);
    // "<=" makes ExifTool read the value from the named file. -overwrite_original changes the
    // picture in place without leaving a backup beside it, and the charset option has the IPTC
    // text handled as UTF-8.
    QStringList args{QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-charset"),
                     QStringLiteral("iptc=UTF8"), QStringLiteral("-ICC_Profile<=") + icc,
                     QStringLiteral("-ThumbnailImage<=") + thumb};
    // All assignments go into a single command. In separate commands a later keyword would replace
    // the earlier one instead of joining its list.
    args << cameraTags() << original;
    exiftool(args);
    // The reference is what ExifTool reads back, not the text of cameraTags(): an exposure time
    // given as 1/250 is listed as 0.004. Rounding done when the fixture was stored therefore does
    // not count as a change.
    const QJsonObject before = tagsOf(original);
    // The result of the ExifTool call is checked only here. With an empty listing the loop below
    // would compare nothing and pass.
    ASSERT_GT(before.size(), 120) << "ExifTool did not write the fixture";

    const auto source = ImageSource::createWithFile(original);
    ASSERT_TRUE(source);
    // The properties go to the encoder unedited, so a tag missing from the copy was dropped either
    // on reading or on writing.
    const QVariantMap properties = source->propertiesAtIndex(0);
    const QImage image = source->createImageAtIndex(0);
    ASSERT_FALSE(image.isNull());
    // The copy gets a path of its own because the original's profile is read again at the end.
    const QString copy = tempPath(QStringLiteral("camera-copy.jpg"));
    auto destination = ImageDestination::createWithFile(copy, kUTTypeJPEG);
    destination->addImage(image, properties);
    // The copy is listed only after finalize() has succeeded; otherwise a failed encoding would
    // show up as a long list of lost tags.
    ASSERT_TRUE(destination->finalize()) << qPrintable(destination->errorString());

    const QJsonObject after = tagsOf(copy);
    QStringList lost;
    // An entry reads like "ExifIFD:ISO: [400] -> [200]". The brackets come from wrapping each
    // value in an array, since a QJsonDocument holds only an array or an object at its top level.
    QStringList changed;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (mayChange(it.key()))
            continue;
        // Presence is tested first, because value() of a missing key is undefined and would be
        // reported as a change. Lists are compared item by item, so keywords in another order
        // count as changed.
        if (!after.contains(it.key()))
            lost.append(it.key());
        else if (after.value(it.key()) != it.value())
            changed.append(QStringLiteral("%1: %2 -> %3")
                               .arg(it.key(), QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact)),
                                    QString::fromUtf8(QJsonDocument(QJsonArray{after.value(it.key())}).toJson(QJsonDocument::Compact))));
    }
    // Both lists are expectations, not assertions, so one run shows everything lost and everything
    // changed.
    EXPECT_TRUE(lost.isEmpty()) << "lost: " << qPrintable(lost.join(QStringLiteral(", ")));
    EXPECT_TRUE(changed.isEmpty()) << "changed: " << qPrintable(changed.join(QStringLiteral("\n")));
    // The loop skips the whole IFD1 group, so the absence of the old thumbnail needs a check of
    // its own.
    EXPECT_FALSE(after.contains(QStringLiteral("IFD1:ThumbnailImage")));

    // -b writes the profile's raw bytes. Both sides are extracted the same way, so the comparison
    // is between the two files and not with `profile`.
    const QByteArray profileBefore = exiftool({QStringLiteral("-b"), QStringLiteral("-ICC_Profile"), original});
    const QByteArray profileAfter = exiftool({QStringLiteral("-b"), QStringLiteral("-ICC_Profile"), copy});
    // Two files without a profile would compare equal, so the original's must be shown to be
    // there.
    EXPECT_FALSE(profileBefore.isEmpty());
    EXPECT_EQ(profileAfter, profileBefore);
}

} // namespace
