// Hidden text put into a written JPEG in place, as a run puts it into an output it has just
// written: the output keeps its metadata, and on any failure it stays exactly as it was.

#include "engine/pipeline/HiddenTextEmbedding.h"

#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "platform/core/OutputFolder.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

using namespace qz;

namespace {

// A codec that answers success but stores an empty text: what it writes does not read back.
int embedLosingTheText(const char *passPhrase, const char *, const char *inputPath, const char *outputPath, int strength)
{
    return EmbedText(passPhrase, "", inputPath, outputPath, strength);
}

class HiddenTextEmbedding : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength}); }
    void TearDown() override { qz::setHiddenTextCodec(m_saved); }

    // A JPEG with EXIF, IPTC and an sRGB profile, as the output writer makes it.
    QString writtenOutput(const QString &name, int width = 640, int height = 480)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(60 + x % 120, 80 + y % 100, static_cast<int>(128 + 50 * std::sin((x + y) / 7.0))));
        image.setColorSpace(QColorSpace::SRgb);
        const QString path = m_dir.filePath(name);
        auto destination = qz::ImageDestination::createWithFile(path, qz::kUTTypeJPEG);
        EXPECT_TRUE(destination);
        destination->addImage(
            image, {{qz::kCGImagePropertyTIFFDictionary, QVariantMap{{qz::kCGImagePropertyTIFFArtist, QStringLiteral("Keeper")}}},
                    {qz::kCGImagePropertyIPTCDictionary,
                     QVariantMap{{qz::kCGImagePropertyIPTCKeywords, QStringList{QStringLiteral("kept")}}}}});
        EXPECT_TRUE(destination->finalize()) << destination->errorString().toStdString();
        return path;
    }

    QStringList folderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // The text put into the output through its folder, as a run does once it has written it;
    // false with the reason when it is not.
    static bool embed(const QString &file, const QByteArray &text, QString *error)
    {
        DrawWatermark renderer;
        renderer.stegoText = QString::fromUtf8(text);
        renderer.stegoTextPW = QStringLiteral("pass phrase");
        OutputFolder folder;
        return folder.open(QFileInfo(file).absolutePath(), error) && renderer.EncodeTextInJpegFile(folder, file, {}, error);
    }

    QTemporaryDir m_dir;
    qz::HiddenTextCodecFunctions m_saved;
};

TEST_F(HiddenTextEmbedding, ReplacesTheOutputAndKeepsItsMetadata)
{
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("exiftool"))) << "install the Debian package libimage-exiftool-perl";
    const QString file = writtenOutput(QStringLiteral("out.jpg"));
    QString error;
    ASSERT_TRUE(embed(file, "caf\xC3\xA9", &error)) << error.toStdString();
    EXPECT_EQ(qz::hiddenTextRecover("pass phrase", file), QByteArray("caf\xC3\xA9"));
    const QByteArray tags = qz::test::runProgram(QStringLiteral("exiftool"),
                                                 {QStringLiteral("-s3"), QStringLiteral("-Artist"), QStringLiteral("-Keywords"),
                                                  QStringLiteral("-ICC_Profile:ColorSpaceData"), file})
                                .out;
    EXPECT_EQ(tags, QByteArray("Keeper\nkept\nRGB\n"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("out.jpg")}) << "no temporary file left";
}

TEST_F(HiddenTextEmbedding, AFailureLeavesTheOutputAsItWas)
{
    const QString file = writtenOutput(QStringLiteral("out.jpg"));
    const QByteArray before = qz::test::readFile(file);
    QString error;
    // Too long for the image.
    EXPECT_FALSE(embed(file, QByteArray(200, 'x'), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not fit"))) << error.toStdString();
    // No codec installed.
    qz::setHiddenTextCodec({});
    error.clear();
    EXPECT_FALSE(embed(file, "text", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not available"))) << error.toStdString();
    // Embedded by the codec's word, but the text does not read back.
    qz::setHiddenTextCodec({&embedLosingTheText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    error.clear();
    EXPECT_FALSE(embed(file, "text", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("does not read back"))) << error.toStdString();
    qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    // A folder that takes no new file.
    {
        qz::test::ReadOnlyFolder locked(m_dir.path());
        ASSERT_TRUE(locked.error().isEmpty()) << locked.error().toStdString();
        error.clear();
        EXPECT_FALSE(embed(file, "text", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(qz::test::readFile(file), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("out.jpg")});
}

} // namespace
