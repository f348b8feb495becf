// The watermark pre-pass (metadata item into the IPTC additions, face switch), the hidden-text
// lookup and refusal, and the output properties with orientation 1, artist, copyright and the
// author as maker note, judged on a written file by exiftool.

#include "engine/pipeline/WatermarkPrepass.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace qz;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QVariantMap textItem()
{
    // Has neither the metadata type nor the face switch, so the tests use it as the item the
    // pre-pass must walk past.
    return {{kWmkItemWatermarkType, int(WatermarkTypeText)}, {kWmkItemTextUTF8, s("(c) me")}};
}

QVariantMap metadataItem(const QVariantMap &fields)
{
    QVariantMap item = fields;
    // Inserted after the copy, so the type holds even if the fields bring one of their own.
    item.insert(kWmkItemWatermarkType, int(WatermarkTypePhotoTags));
    return item;
}

QVariantMap hiddenTextItem(const QString &text)
{
    // Uses the same text key as a plain text item; the type alone tells the two apart.
    return {{kWmkItemWatermarkType, int(WatermarkTypeHiddenText)}, {kWmkItemTextUTF8, text}};
}

} // namespace

TEST(Prepass, CityOnlyGivesCityAndCreatorContact)
{
    // The keyword is there beforehand to show that the pre-pass adds to the caller's map instead
    // of replacing it.
    QVariantMap additions{{qz::kCGImagePropertyIPTCKeywords, QStringList{s("kept")}}};
    bool faces = false;
    const auto result = WatermarkPrepass::lookForAndProcessIOSMetaData(
        &additions, {textItem(), metadataItem({{kCityTag_iOSMetaData, s("Lisboa")}})}, &faces);
    EXPECT_TRUE(result.found);
    // Null tells "no author given" while found is still true: a city alone is enough for a hit.
    EXPECT_TRUE(result.authorMetaData.isNull());
    EXPECT_EQ(additions.value(qz::kCGImagePropertyIPTCCity).toString(), s("Lisboa"));
    // The one city lands in two places, the IPTC city and the nested contact record. Comparing the
    // whole map also proves that no empty state or country entry is added to the contact.
    EXPECT_EQ(additions.value(qz::kCGImagePropertyIPTCCreatorContactInfo).toMap(),
              (QVariantMap{{qz::kCGImagePropertyIPTCContactInfoCity, s("Lisboa")}}));
    EXPECT_EQ(additions.value(qz::kCGImagePropertyIPTCKeywords).toStringList(), QStringList{s("kept")});
}

TEST(Prepass, FirstMetadataItemWinsWithItsOwnHeadline)
{
    // The state comes from the caller's map and from neither item, so its turning up in the
    // contact record shows that the record is built from the merged additions.
    QVariantMap additions{{qz::kCGImagePropertyIPTCProvinceState, s("From the user's list")}};
    bool faces = false;
    const QVariantMap first = metadataItem({{kAuthorTag_iOSMetaData, s("Jane")},
                                            {kCopyrightTag_iOSMetaData, s("(c) Jane")},
                                            {qz::kCGImagePropertyIPTCHeadline, s("First")}});
    // Differs from the first item in author and headline, and alone names a country. A pre-pass
    // that merged both items would pass the headline check if the first value won, but would let
    // the country through.
    const QVariantMap second = metadataItem({{kAuthorTag_iOSMetaData, s("Joe")},
                                             {kCountryTag_iOSMetaData, s("Chile")},
                                             {qz::kCGImagePropertyIPTCHeadline, s("Second")}});
    const auto result = WatermarkPrepass::lookForAndProcessIOSMetaData(&additions, {first, second}, &faces);
    EXPECT_EQ(result.authorMetaData, s("Jane"));
    EXPECT_EQ(additions.value(qz::kCGImagePropertyIPTCHeadline).toString(), s("First"));
    EXPECT_EQ(additions.value(qz::kCGImagePropertyIPTCCopyrightNotice).toString(), s("(c) Jane"));
    // Chile must not appear: later metadata items are skipped whole, not used to fill gaps the
    // first one left.
    EXPECT_FALSE(additions.contains(qz::kCGImagePropertyIPTCCountryPrimaryLocationName));
    // The contact record takes the state the user's list already had.
    EXPECT_EQ(additions.value(qz::kCGImagePropertyIPTCCreatorContactInfo).toMap(),
              (QVariantMap{{qz::kCGImagePropertyIPTCContactInfoStateProvince, s("From the user's list")}}));
}

TEST(Prepass, NothingToTakeChangesNothing)
{
    const QVariantMap before{{qz::kCGImagePropertyIPTCCity, s("Porto")}};
    QVariantMap additions = before;
    bool faces = false;
    const auto result = WatermarkPrepass::lookForAndProcessIOSMetaData(&additions, {textItem(), textItem()}, &faces);
    EXPECT_FALSE(result.found);
    EXPECT_FALSE(faces);
    // Compares the full map, so an empty contact record or a rewritten city would fail as well.
    EXPECT_EQ(additions, before);
}

TEST(Prepass, FaceSwitchAloneEmbedsWithoutEntries)
{
    QVariantMap additions;
    bool faces = false;
    QVariantMap item = textItem();
    // The switch sits on an ordinary text item, so it is honoured without the metadata type.
    item.insert(kDetectFacesSmilesAndClosedEyes, true);
    const auto result = WatermarkPrepass::lookForAndProcessIOSMetaData(&additions, {item}, &faces);
    // found covers the face switch too, so a caller cannot take it to mean that additions were
    // made; here the map stays empty.
    EXPECT_TRUE(result.found);
    EXPECT_TRUE(faces);
    EXPECT_TRUE(additions.isEmpty());
    // A later item without the switch leaves it set.
    EXPECT_FALSE(WatermarkPrepass::isIOSMetaData(textItem(), &faces));
    EXPECT_TRUE(faces);
    // The switch has three states: true sets the flag, a missing key leaves it as it was, and an
    // explicit false clears it. The return value is false in both of the last two cases, so the
    // flag has to be read separately.
    QVariantMap off = textItem();
    off.insert(kDetectFacesSmilesAndClosedEyes, false);
    EXPECT_FALSE(WatermarkPrepass::isIOSMetaData(off, &faces));
    EXPECT_FALSE(faces);
}

TEST(HiddenText, FirstItemUsedLaterLoggedWithoutTheirText)
{
    // The text item in front shows that "first" means the first hidden-text item, not the first
    // item of the document.
    const QVariantMap document{
        {kWmkDocItems, QVariantList{textItem(), hiddenTextItem(s("secret one")), hiddenTextItem(s("secret two"))}}};
    // Has to exist before the lookup, which writes the line counted below.
    qz::test::LogCapture log;
    EXPECT_EQ(WatermarkPrepass::iosInkveilText(document), s("secret one"));
    // Two hidden texts give one line, for the one ignored. The next check keeps its text out of
    // the log, since a hidden text is meant to stay hidden.
    EXPECT_EQ(log.count(s("Inkveil 1st one being used. Ignoring:")), 1);
    EXPECT_FALSE(log.contains(s("secret two")));
    // Without a hidden-text item the answer is null.
    EXPECT_TRUE(WatermarkPrepass::iosInkveilText({{kWmkDocItems, QVariantList{textItem()}}}).isNull());
}

TEST(HiddenText, RefusedForOutputsOtherThanJpeg)
{
    const QVariantMap document{{kWmkDocItems, QVariantList{hiddenTextItem(s("x"))}}};
    // The answer is the message itself, and an empty one means go ahead. Both conditions are
    // needed for a refusal: hidden text with JPEG passes, and so does PNG with plain text only.
    EXPECT_EQ(WatermarkPrepass::hiddenTextRefusal(document, qz::kUTTypePNG),
              s("Nothing processed, Inkveil requires output type of JPEG"));
    EXPECT_TRUE(WatermarkPrepass::hiddenTextRefusal(document, qz::kUTTypeJPEG).isEmpty());
    EXPECT_TRUE(WatermarkPrepass::hiddenTextRefusal({{kWmkDocItems, QVariantList{textItem()}}}, qz::kUTTypePNG).isEmpty());
}

TEST(OutputTiff, AuthorAsArtistAndMakerNoteOrientationOne)
{
    DrawWatermarkMetaData::OutputMetaDataSettings settings;
    settings.savingEmbed = false;
    settings.mIPTCembeded = true;
    settings.fileFormatUTType = qz::kUTTypeJPEG;
    // Orientation is stored twice, at the top level and in the TIFF dictionary. Both start at 6
    // and both must come out as 1, or readers could disagree depending on which one they use.
    const QVariantMap input{{qz::kCGImagePropertyOrientation, 6},
                            {qz::kCGImagePropertyTIFFDictionary, QVariantMap{{qz::kCGImagePropertyTIFFOrientation, 6}}}};
    const QVariantMap additions{{qz::kCGImagePropertyIPTCCopyrightNotice, s("(c) Jane")}};
    const QVariantMap out = WatermarkPrepass::makeOutputTIFFMetaData(settings, input, additions, s("Jane"));
    EXPECT_EQ(out.value(qz::kCGImagePropertyOrientation).toInt(), 1);
    const QVariantMap tiff = out.value(qz::kCGImagePropertyTIFFDictionary).toMap();
    EXPECT_EQ(tiff.value(qz::kCGImagePropertyTIFFOrientation).toInt(), 1);
    EXPECT_EQ(tiff.value(qz::kCGImagePropertyTIFFArtist).toString(), s("Jane"));
    EXPECT_EQ(tiff.value(qz::kCGImagePropertyTIFFCopyright).toString(), s("(c) Jane"));
    EXPECT_EQ(tiff.value(qz::kCGImagePropertyTIFFSoftware).toString(), tiffSoftware);
    // The whole EXIF dictionary is compared, so the maker note must be its only entry.
    EXPECT_EQ(out.value(qz::kCGImagePropertyExifDictionary).toMap(),
              (QVariantMap{{qz::kCGImagePropertyExifMakerNote, s("Jane")}}));
    // Without an author no EXIF record is made.
    const QVariantMap plain = WatermarkPrepass::makeOutputTIFFMetaData(settings, input, additions, QString());
    EXPECT_FALSE(plain.contains(qz::kCGImagePropertyExifDictionary));
    EXPECT_FALSE(plain.value(qz::kCGImagePropertyTIFFDictionary).toMap().contains(qz::kCGImagePropertyTIFFArtist));
}

// The metadata item of a watermark, through the pre-pass and the output properties, written into
// a JPEG: exiftool reads the city, the creator's city, the artist and orientation 1.
TEST(OutputTiff, WrittenFileShowsTheMetadataItem)
{
    // A missing exiftool fails the test instead of skipping it.
    ASSERT_TRUE(qz::test::hasProgram(s("exiftool"))) << "exiftool is missing: install libimage-exiftool-perl";
    QVariantMap additions;
    bool faces = false;
    const auto result = WatermarkPrepass::lookForAndProcessIOSMetaData(
        &additions, {metadataItem({{kCityTag_iOSMetaData, s("Lisboa")}, {kAuthorTag_iOSMetaData, s("Jane Doe")}})},
        &faces);
    DrawWatermarkMetaData::OutputMetaDataSettings settings;
    settings.mIPTCembeded = true;
    settings.fileFormatUTType = qz::kUTTypeJPEG;
    // Unlike the test above, the input has no TIFF dictionary, so the artist can only be written
    // if the output properties create one.
    const QVariantMap input{{qz::kCGImagePropertyOrientation, 6}};
    const QVariantMap properties =
        WatermarkPrepass::makeOutputTIFFMetaData(settings, input, additions, result.authorMetaData);

    QTemporaryDir dir;
    const QString path = dir.path() + s("/out.jpg");
    QImage image(32, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkGreen);
    auto destination = qz::ImageDestination::createWithFile(path, qz::kUTTypeJPEG);
    ASSERT_TRUE(destination);
    destination->addImage(image, properties);
    // The file has to be finished before exiftool opens it.
    ASSERT_TRUE(destination->finalize()) << destination->errorString().toStdString();
    // Giving -s twice prints bare tag names as "Name: value", the form searched for below. The #
    // after Orientation asks for the number, so the output reads 1 and not a description in words.
    const auto run = qz::test::runProgram(s("exiftool"), {s("-s"), s("-s"), s("-IPTC:City"), s("-XMP-iptcCore:CreatorCity"),
                                                          s("-EXIF:Artist"), s("-Orientation#"), path});
    const QString out = QString::fromUtf8(run.out);
    EXPECT_TRUE(out.contains(s("City: Lisboa"))) << out.toStdString();
    EXPECT_TRUE(out.contains(s("CreatorCity: Lisboa"))) << out.toStdString();
    EXPECT_TRUE(out.contains(s("Artist: Jane Doe"))) << out.toStdString();
    EXPECT_TRUE(out.contains(s("Orientation: 1"))) << out.toStdString();
}
