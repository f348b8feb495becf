#include "engine/pipeline/hiddentext/HiddenTextCodec.h"

#include "engine/pipeline/hiddentext/HiddenTextBlocks_p.h"
#include "engine/pipeline/hiddentext/HiddenTextKey.h"
#include "engine/pipeline/hiddentext/HiddenTextLog.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImageSource.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz {

using namespace qz::hiddentext;

namespace {

constexpr int kRepeats = 5;
constexpr int kLengthBits = 16;
constexpr std::int64_t kLengthBlocks = std::int64_t{kLengthBits} * kRepeats;
constexpr std::int64_t kBlocksPerByte = std::int64_t{8} * kRepeats;
// Pixels per byte of capacity: 8 x 8 pixels, 5 repeats, 8 bits.
constexpr std::int64_t kPixelsPerByte = 2560;
constexpr std::int64_t kLongestText = 65535;
// The quality of the codec's JPEG files.
constexpr int kJpegQuality = 95;

QByteArrayView view(const char *text)
{
    return text ? QByteArrayView(text, static_cast<qsizetype>(std::strlen(text))) : QByteArrayView();
}

QString pathText(const char *path)
{
    return QString::fromUtf8(view(path));
}

// The largest image file the codec reads.
constexpr qint64 kLargestFile = qint64{512} * 1024 * 1024;

// The image in colour (blue, green, red; 8 bits each), turned upright by its orientation, or an
// empty matrix. Only a regular file of at most kLargestFile bytes is read, and it is decoded by the
// image layer, within its bounds on what a file's metadata inflate and keep.
cv::Mat readColourImage(const char *path)
{
    const QString file = pathText(path);
    if (file.isEmpty())
        return {};
    const std::optional<QByteArray> read = files::readRegularFile(file, kLargestFile);
    if (!read || read->isEmpty())
        return {};
    const std::unique_ptr<ImageSource> source =
        ImageSource::createWithData(*read, types::typeForExtension(QFileInfo(file).suffix(), kUTTypeImage));
    const QImage image = source->count() > 0 ? source->createThumbnailAtIndex(0, ImageSource::ThumbnailOptions::wholeUpright()) : QImage();
    if (image.isNull()) {
        QZ_LOG(lcHiddenText).quote() << "hidden text: cannot read" << file << source->errorString();
        return {};
    }
    // Row by row into the matrix: no second whole copy of the picture beside it.
    cv::Mat colour(image.height(), image.width(), CV_8UC3);
    for (int y = 0; y < image.height(); ++y) {
        const QImage row = image.copy(0, y, image.width(), 1).convertToFormat(QImage::Format_BGR888);
        std::memcpy(colour.ptr(y), row.constScanLine(0), size_t(image.width()) * 3);
    }
    return colour;
}

std::int64_t capacity(const cv::Mat &image)
{
    return std::int64_t{image.rows} * image.cols / kPixelsPerByte - 2;
}

std::int64_t textBlocks(std::int64_t bytes)
{
    return kBlocksPerByte * (bytes + 2);
}

// Embeds the bits of a field, permuted by the seed, each in kRepeats blocks from firstBlock on.
void embedField(cv::Mat &image, const BlockWalk &walk, const std::vector<bool> &field, std::int32_t seed,
                std::int64_t firstBlock, int strength)
{
    const std::vector<std::uint32_t> order = permutation(seed, static_cast<std::uint32_t>(field.size()));
    std::vector<bool> stored(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
        stored[order[i]] = field[i];
    std::int64_t block = firstBlock;
    for (const bool bit : stored)
        for (int repeat = 0; repeat < kRepeats; ++repeat)
            embedBit(image, walk.origin(block++), bit, strength);
}

// The blocks of one stored bit read back: how many of its kRepeats blocks hold a 1.
int onesOfBit(const cv::Mat &image, const BlockWalk &walk, std::int64_t firstBlock)
{
    int ones = 0;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
        ones += readBit(image, walk.origin(firstBlock + repeat)) ? 1 : 0;
    return ones;
}

// A bit decided by a bare majority of its blocks (3 of 5).
bool isBareMajority(int ones)
{
    return ones * 2 == kRepeats - 1 || ones * 2 == kRepeats + 1;
}

// The share of bits a read may decide by a bare majority. The codec's files and files saved again
// at full colour resolution read almost every bit from all five blocks; a file saved again with
// halved colour, scaled or cropped, or a read under a wrong pass phrase past the text, decides
// several bits in a hundred by a bare majority, and its bytes are not the text that was hidden.
constexpr std::int64_t kBitsPerBareMajority = 100;

// Reads a field of count bits from firstBlock on: the majority of each bit's blocks, un-permuted.
// Adds the bits decided by a bare majority to bareMajorities.
std::vector<bool> readField(const cv::Mat &image, const BlockWalk &walk, std::uint32_t count, std::int32_t seed,
                            std::int64_t firstBlock, std::int64_t &bareMajorities)
{
    std::vector<bool> stored(count);
    for (std::uint32_t m = 0; m < count; ++m) {
        const int ones = onesOfBit(image, walk, firstBlock + std::int64_t{m} * kRepeats);
        bareMajorities += isBareMajority(ones) ? 1 : 0;
        stored[m] = ones * 2 > kRepeats;
    }
    const std::vector<std::uint32_t> order = permutation(seed, count);
    std::vector<bool> field(count);
    for (std::uint32_t i = 0; i < count; ++i)
        field[i] = stored[order[i]];
    return field;
}

// Whether the byte's worth of blocks after a text of the length holds written bits: every bit
// read the same from all its blocks, some 0 and some 1. A text the format wrote ends where its
// length says, and the blocks after it are the picture's own, which read like that only by chance
// (flat areas read all 0). Text found there means the length was read under another pass phrase.
bool textGoesOnPastItsLength(const cv::Mat &image, const BlockWalk &walk, std::int64_t length)
{
    const std::int64_t first = kLengthBlocks + kBlocksPerByte * length;
    if (!walk.fits(first + kBlocksPerByte))
        return false;
    int ones = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int count = onesOfBit(image, walk, first + std::int64_t{bit} * kRepeats);
        if (count != 0 && count != kRepeats)
            return false;
        ones += count == kRepeats ? 1 : 0;
    }
    return ones != 0 && ones != 8;
}

bool isJpegSuffix(const QString &suffix)
{
    const QString lower = suffix.toLower();
    return lower == QLatin1String("jpg") || lower == QLatin1String("jpeg") || lower == QLatin1String("jpe");
}

// JPEG through the image layer's encoder: quality 95 with the colour at full resolution, no
// metadata, no colour profile. Halved colour (4:2:0) would smear the blue channel that carries
// the text across neighbouring pixels and lose it.
bool writeJpeg(const cv::Mat &image, const QString &path)
{
    const QImage pixels(image.data, image.cols, image.rows, static_cast<qsizetype>(image.step),
                        QImage::Format_BGR888);
    QString error;
    std::unique_ptr<ImageDestination> destination = ImageDestination::createWithFile(path, kUTTypeJPEG, &error);
    if (destination) {
        destination->addImage(pixels, {{kCGImageDestinationLossyCompressionQuality, kJpegQuality / 100.0},
                                       {kQzImageDestinationJPEGFullChroma, true},
                                       {kCGImagePropertyProfileName, QVariant()}});
        if (destination->finalize())
            return true;
        error = destination->errorString();
    }
    QZ_LOG(lcHiddenText).quote() << "hidden text: cannot write" << path << error;
    return false;
}

// Encodes the image in the format the path's extension names and replaces the file only once the
// new one is complete.
bool writeImage(const cv::Mat &image, const char *outputPath)
{
    const QString path = pathText(outputPath);
    const QString suffix = QFileInfo(path).suffix();
    if (path.isEmpty() || suffix.isEmpty()) {
        QZ_LOG(lcHiddenText).quote() << "hidden text: no image format for" << path;
        return false;
    }
    if (isJpegSuffix(suffix))
        return writeJpeg(image, path);
    std::vector<std::uint8_t> encoded;
    try {
        // The compression level applies to PNG.
        const std::vector<int> parameters{cv::IMWRITE_PNG_COMPRESSION, 9};
        if (!cv::imencode("." + suffix.toStdString(), image, encoded, parameters) || encoded.empty()) {
            QZ_LOG(lcHiddenText).quote() << "hidden text: cannot encode" << path;
            return false;
        }
    } catch (const cv::Exception &error) {
        QZ_LOG(lcHiddenText).quote() << "hidden text: cannot encode" << path << QString::fromStdString(error.what());
        return false;
    }
    QString reason;
    if (!files::writeFile(path, QByteArray(reinterpret_cast<const char *>(encoded.data()), qsizetype(encoded.size())),
                          &reason)) {
        QZ_LOG(lcHiddenText).quote() << "hidden text: cannot write" << path << reason;
        return false;
    }
    return true;
}

} // namespace

extern "C" int EmbedText(const char *passPhrase, const char *text, const char *inputPath, const char *outputPath,
                         int strength)
{
    const QByteArrayView phrase = view(passPhrase);
    if (phrase.size() < kMinimumPassPhraseBytes)
        return EmbedPassPhraseTooShort;
    cv::Mat image = readColourImage(inputPath);
    if (image.empty())
        return EmbedUnreadableImage;
    const std::int32_t seed = passPhraseSeed(phrase);

    const QByteArrayView message = view(text);
    const std::int64_t n = message.size();
    const BlockWalk walk(image.cols, image.rows);
    if (n > capacity(image) || n > kLongestText || !walk.fits(textBlocks(n)))
        return EmbedTextTooLong;

    std::vector<bool> length(kLengthBits);
    for (int i = 0; i < kLengthBits; ++i)
        length[static_cast<std::size_t>(i)] = ((n >> i) & 1) != 0;
    std::vector<bool> bits(static_cast<std::size_t>(n) * 8);
    for (std::int64_t j = 0; j < n; ++j)
        for (int b = 0; b < 8; ++b)
            bits[static_cast<std::size_t>(j * 8 + b)] = ((static_cast<std::uint8_t>(message[j]) >> b) & 1U) != 0;

    embedField(image, walk, length, seed, 0, strength);
    embedField(image, walk, bits, seed, kLengthBlocks, strength);
    return writeImage(image, outputPath) ? EmbedDone : EmbedWriteFailed;
}

extern "C" char *RecoverText(const char *passPhrase, const char *imagePath)
{
    const QByteArrayView phrase = view(passPhrase);
    if (phrase.size() < kMinimumPassPhraseBytes) {
        // The pass phrase itself is never logged.
        QZ_LOG(lcHiddenText) << "error: password too short";
        return nullptr;
    }
    const cv::Mat image = readColourImage(imagePath);
    if (image.empty()) {
        QZ_LOG(lcHiddenText).quote() << "error: bad path" << pathText(imagePath);
        return nullptr;
    }
    const std::int32_t seed = passPhraseSeed(phrase);
    const BlockWalk walk(image.cols, image.rows);
    if (!walk.fits(kLengthBlocks))
        return nullptr;

    // What the format itself can check: bits read from (almost) all their blocks, a length that
    // fits the image, a text without a zero byte (texts are embedded up to their terminating zero)
    // that ends where its length says. A read that fails any of them gives no text: without these,
    // a re-encoded file or another pass phrase would give bytes that look like a text.
    std::int64_t bareMajorities = 0;
    const std::vector<bool> length = readField(image, walk, kLengthBits, seed, 0, bareMajorities);
    std::int64_t n = 0;
    for (int i = 0; i < kLengthBits; ++i)
        n |= std::int64_t{length[static_cast<std::size_t>(i)]} << i;
    if (n > capacity(image) || !walk.fits(textBlocks(n)))
        return nullptr;
    if (n == 0) {
        QZ_LOG(lcHiddenText) << "message null";
        return nullptr;
    }

    const std::vector<bool> bits =
        readField(image, walk, static_cast<std::uint32_t>(n * 8), seed, kLengthBlocks, bareMajorities);
    if (bareMajorities > (kLengthBits + n * 8) / kBitsPerBareMajority || textGoesOnPastItsLength(image, walk, n))
        return nullptr;
    std::string text;
    text.reserve(static_cast<std::size_t>(n));
    for (std::int64_t j = 0; j < n; ++j) {
        unsigned byte = 0;
        for (int b = 0; b < 8; ++b)
            byte |= unsigned{bits[static_cast<std::size_t>(j * 8 + b)]} << b;
        if (byte == 0)
            return nullptr;
        text.push_back(static_cast<char>(byte));
    }
    auto *result = static_cast<char *>(std::malloc(text.size() + 1));
    if (!result)
        return nullptr;
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}

extern "C" int AnalyzeImageForMaxMsgLength(const char *imagePath)
{
    const cv::Mat image = readColourImage(imagePath);
    if (image.empty())
        return -1;
    const BlockWalk walk(image.cols, image.rows);
    return static_cast<int>(walk.blocksAboveLastRow() / kBlocksPerByte - 2);
}

} // namespace qz
