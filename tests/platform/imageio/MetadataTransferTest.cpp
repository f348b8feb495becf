// Metadata carried from one encoding of a photograph to another without touching its pixels.

#include "platform/imageio/MetadataTransfer.h"

#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>
#include <QTemporaryDir>

using namespace qz;

namespace {

// A failed finalize is recorded by EXPECT_TRUE but doesn't stop here, so the caller still gets
// whatever data() holds.
QByteArray encoded(const QImage &image, const QVariantMap &properties)
{
    auto destination = qz::ImageDestination::createWithData(qz::kUTTypeJPEG);
    destination->addImage(image, properties);
    EXPECT_TRUE(destination->finalize()) << destination->errorString().toStdString();
    return destination->data();
}

TEST(MetadataTransfer, CopiesExifIptcAndProfileAndKeepsThePixels)
{
    // A missing ExifTool fails the test rather than skipping it, since the tags are read back with
    // it at the end.
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("exiftool"))) << "install the Debian package libimage-exiftool-perl";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(200, 120, 40));
    image.setColorSpace(QColorSpace::SRgb);
    const QByteArray source = encoded(
        image, {{qz::kCGImagePropertyTIFFDictionary, QVariantMap{{qz::kCGImagePropertyTIFFArtist, QStringLiteral("Someone")}}},
                {qz::kCGImagePropertyIPTCDictionary, QVariantMap{{qz::kCGImagePropertyIPTCKeywords, QStringList{QStringLiteral("k1")}}}}});
    // The target is the same picture with its colour space cleared, so the profile found in it
    // afterwards has to come from the source.
    QImage bare = image;
    bare.setColorSpace(QColorSpace());
    QByteArray target = qz::test::imageFileBytes(bare, "JPG", 90);
    // Decoded before the copy, because copyImageMetadata rewrites target in place and the earlier
    // bytes are then gone.
    const QImage pixelsBefore = QImage::fromData(target);

    QString error;
    ASSERT_TRUE(qz::copyImageMetadata(source, target, &error)) << error.toStdString();
    // The same pixels; only the profile the decoder reports is new.
    QImage pixelsAfter = QImage::fromData(target).convertToFormat(QImage::Format_RGB32);
    // QImage equality also looks at format and colour space, so both sides are brought to RGB32
    // and the new profile is dropped before comparing.
    pixelsAfter.setColorSpace(QColorSpace());
    EXPECT_EQ(pixelsAfter, pixelsBefore.convertToFormat(QImage::Format_RGB32));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.jpg"));
    ASSERT_TRUE(qz::test::writeFile(file, target));
    // With -s3 ExifTool prints bare values, one to a line in the order asked for, and leaves out
    // tags it doesn't find. A lost artist, keyword or profile therefore shortens the expected
    // three lines.
    const QByteArray tags = qz::test::runProgram(QStringLiteral("exiftool"),
                                                 {QStringLiteral("-s3"), QStringLiteral("-Artist"), QStringLiteral("-Keywords"),
                                                  QStringLiteral("-ICC_Profile:ColorSpaceData"), file})
                                .out;
    EXPECT_EQ(tags, QByteArray("Someone\nk1\nRGB\n"));
}

TEST(MetadataTransfer, RefusesWhatItCannotReadAndLeavesTheTarget)
{
    QByteArray target("not an image");
    QString error;
    EXPECT_FALSE(qz::copyImageMetadata(QByteArray("neither"), target, &error));
    EXPECT_FALSE(error.isEmpty());
    // The target is passed by reference and changed in place on success, so its bytes are compared
    // again after the refusal.
    EXPECT_EQ(target, QByteArray("not an image"));
}

} // namespace
