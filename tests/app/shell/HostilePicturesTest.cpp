// Small files (under 2 MB) whose metadata ask for a thousandfold of themselves, set as input in the
// application: the scan lists each, the main window shows it with the information panel and the
// preview open, and a run watermarks it, in a program of its own under an address-space limit.
// Each is written, or refused with a reason, within a bound that only guards against a hang, and
// the process's resident memory rises by no more than the decode budget held for it and a small
// constant: what its readers inflate and keep is bounded and counted with the picture.

#include "engine/pipeline/DecodeBudget.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/ChildFigures.h"
#include "tests/support/CraftedMetadata.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

using namespace qz;
using namespace qz::test;
using namespace qz::test::crafted;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
// What the windows and the run hold besides the picture (the thumbnails and the preview shown,
// the run's output, threads) within the bound on the process's resident growth.
constexpr qint64 kWindowsAndRunBytes = 16 * kMiB;
// Guards against a hang only.
constexpr int kHangGuardMs = 300000;

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(70, 130, 180));
    return image;
}

QByteArray encoded(const QImage &image, const QString &type, const QVariantMap &properties = QVariantMap())
{
    const std::unique_ptr<ImageDestination> destination = ImageDestination::createWithData(type);
    if (!destination)
        return QByteArray();
    destination->addImage(image, properties);
    return destination->finalize() ? destination->data() : QByteArray();
}

// A thousand text chunks each inflating to a megabyte of one letter, around the pixels.
QByteArray pngTexts(const char *type, Place place)
{
    const QByteArray letters = deflatedRun('a', kMiB);
    const QByteArray body = QByteArray(type) == "zTXt" ? QByteArray("Comment\0\0", 9) + letters
                                                        : QByteArray("Description\0\1\0\0\0", 16) + letters;
    return withPngChunks(imageFileBytes(picture(1200, 900), "PNG"), pngChunk(type, body).repeated(1000), place);
}

// A JPEG with a chain of 300000 application segments of one byte and six of extended XMP.
QByteArray jpegSegmentChain()
{
    QByteArray segments = jpegSegment(0xe4, QByteArray(1, 'k')).repeated(300000);
    const QByteArray extension("http://ns.adobe.com/xmp/extension/\0", 35);
    const QByteArray items = xmpPacketOfItems(7000);
    for (int i = 0; i < 6; ++i) {
        QByteArray header = extension + QByteArray(32, '0') + QByteArray(8, '\0');
        qToBigEndian(quint32(6 * items.size()), header.data() + 67);
        qToBigEndian(quint32(i * items.size()), header.data() + 71);
        segments += jpegSegment(0xe1, header + items.left(65400));
    }
    return withJpegSegments(imageFileBytes(picture(1200, 900), "JPEG"), segments);
}

// A JPEG whose Photoshop segments hold 170000 IPTC keywords of one letter.
QByteArray jpegIptcChain()
{
    QByteArray records;
    for (int i = 0; i < 170000; ++i)
        records += QByteArray("\x1c\x02\x19\x00\x01k", 6);
    QByteArray resource("8BIM\x04\x04\0\0", 8);
    QByteArray size(4, '\0');
    qToBigEndian(quint32(records.size()), size.data());
    resource += size + records;
    QByteArray segments;
    for (qsizetype at = 0; at < resource.size(); at += 65000)
        segments += jpegSegment(0xed, QByteArray("Photoshop 3.0\0", 14) + resource.mid(at, 65000));
    return withJpegSegments(imageFileBytes(picture(1200, 900), "JPEG"), segments);
}

QByteArray littleEndian(quint32 value, int bytes, int count)
{
    QByteArray one(4, '\0');
    qToLittleEndian(value, one.data());
    return one.left(bytes).repeated(count);
}

// A TIFF with a transfer function of 400000 numbers, a private tag of 100000, a description of
// 200 KB and an XMP packet of 30000 elements.
QByteArray tiffArrays()
{
    return tiffWithTags(picture(300, 200), {{270, 2, QByteArray(200000, 'd') + '\0'},
                                            {301, 3, littleEndian(7, 2, 400000)},
                                            {700, 1, xmpPacketOfItems(30000)},
                                            {65000, 4, littleEndian(7, 4, 100000)}});
}

// A HEIC whose XMP item holds 80000 keywords.
QByteArray heicXmp()
{
    const QVariantList keywords(80000, QStringLiteral("k"));
    return encoded(picture(600, 400), kUTTypeHEIC,
                   {{kCGImagePropertyIPTCDictionary, QVariantMap{{kCGImagePropertyIPTCKeywords, keywords}}}});
}

// A JPEG 2000 file with a box of an XMP packet of 180000 elements.
QByteArray jpeg2000Xmp()
{
    const QByteArray file = encoded(picture(600, 400), kUTTypeJPEG2000);
    return file.isEmpty() ? file : file + isoBox("uuid", xmpUuid() + xmpPacketOfItems(180000));
}

struct HostileCase : NamedCase {
    const char *suffix;
    std::function<QByteArray()> file;
};

class HostilePictures : public ::testing::TestWithParam<HostileCase>
{
};

} // namespace

TEST_P(HostilePictures, AreWrittenOrRefusedWithinTheBudget)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString warmUp = work.filePath(QStringLiteral("warm-up.png"));
    ASSERT_TRUE(writeFile(warmUp, imageFileBytes(picture(1200, 900), "PNG")));
    const QByteArray bytes = GetParam().file();
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_LT(bytes.size(), 2 * kMiB);
    const QString path = work.filePath(QStringLiteral("hostile.%1").arg(QLatin1String(GetParam().suffix)));
    ASSERT_TRUE(writeFile(path, bytes));
    const QString output = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(output));

    // The child keeps its preferences and history in a home of its own.
    RunOptions options;
    options.timeoutMs = kHangGuardMs;
    const QString home = work.filePath(QStringLiteral("home"));
    for (const auto &[variable, folder] : {std::pair{"HOME", QString()}, {"XDG_CONFIG_HOME", QStringLiteral("/.config")},
                                          {"XDG_DATA_HOME", QStringLiteral("/.local/share")},
                                          {"XDG_STATE_HOME", QStringLiteral("/.local/state")},
                                          {"XDG_CACHE_HOME", QStringLiteral("/.cache")}}) {
        ASSERT_TRUE(QDir().mkpath(home + folder));
        options.environment.insert(QString::fromLatin1(variable), home + folder);
    }
    // Room for the whole budget and a gigabyte more.
    const qint64 addressSpace = DecodeBudget::defaultLimit() + 1024 * kMiB;
    // QZ_HOSTILE_PICTURE_CHILD may name another build's child program (a sanitizer build's).
    const QString child = qEnvironmentVariableIsEmpty("QZ_HOSTILE_PICTURE_CHILD")
                              ? QStringLiteral(QZ_HOSTILE_PICTURE_CHILD)
                              : qEnvironmentVariable("QZ_HOSTILE_PICTURE_CHILD");
    const ProcessResult result = runProgram(child,
                                            {QStringLiteral("--address-space"), QString::number(addressSpace), warmUp,
                                             path, output},
                                            options);

    ASSERT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
    EXPECT_TRUE(result.out.contains("window\tsettled\n")) << result.out.constData();
    // Written, or refused with its reason.
    const QByteArray listed = QByteArray(path.toUtf8() + '\t');
    const bool written = result.out.contains("counts\t1 of 1 written\n");
    const bool refused = result.out.contains(listed);
    EXPECT_TRUE(written || refused) << result.out.constData();
    if (refused) {
        const QByteArray line = result.out.mid(result.out.indexOf(listed));
        EXPECT_GT(line.indexOf('\n'), listed.size()) << "no reason given: " << result.out.constData();
    }
    EXPECT_TRUE(grewWithinTheBudget(result.out, kWindowsAndRunBytes));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePictures,
    ::testing::Values(HostileCase{{"PngTextsBeforeThePixels"}, "png", [] { return pngTexts("zTXt", Place::BeforePixels); }},
                      HostileCase{{"PngTextsAfterThePixels"}, "png", [] { return pngTexts("zTXt", Place::AfterPixels); }},
                      HostileCase{{"PngInternationalTextsBeforeThePixels"}, "png",
                                  [] { return pngTexts("iTXt", Place::BeforePixels); }},
                      HostileCase{{"PngInternationalTextsAfterThePixels"}, "png",
                                  [] { return pngTexts("iTXt", Place::AfterPixels); }},
                      HostileCase{{"PngProfileOfAQuarterGigabyte"}, "png",
                                  [] {
                                      return withPngChunks(imageFileBytes(picture(1200, 900), "PNG"),
                                                           pngChunk("iCCP", QByteArray("Profile\0\0", 9)
                                                                                + deflatedRun(0, 256 * kMiB)),
                                                           Place::BeforePixels);
                                  }},
                      HostileCase{{"PngXmpOfAHundredAndEightyThousandElements"}, "png",
                                  [] {
                                      return withPngChunks(imageFileBytes(picture(1200, 900), "PNG"),
                                                           pngChunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22)
                                                                                + xmpPacketOfItems(180000)),
                                                           Place::AfterPixels);
                                  }},
                      HostileCase{{"JpegLongChainOfSegmentsAndAHugeXmp"}, "jpg", jpegSegmentChain},
                      HostileCase{{"JpegPhotoshopChainOfTinyIptcRecords"}, "jpg", jpegIptcChain},
                      HostileCase{{"TiffHugeTagArrays"}, "tif", tiffArrays},
                      HostileCase{{"HeicLargeXmpItem"}, "heic", heicXmp},
                      HostileCase{{"Jpeg2000LargeXmpBox"}, "jp2", jpeg2000Xmp}),
    [](const auto &info) { return std::string(info.param.name); });
