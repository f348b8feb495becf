#include "engine/pipeline/HiddenTextCodecHook.h"

#include "engine/pipeline/WindowDecodeLease.h"
#include "engine/pipeline/PipelineLog.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"

#include <QFile>

#include <atomic>
#include <cstdlib>
#include <memory>

namespace qz {

namespace {
// Written at start-up, read by runs on any thread: one atomic pointer per entry point.
std::atomic<decltype(HiddenTextCodecFunctions::embedText)> g_embed{nullptr};
std::atomic<decltype(HiddenTextCodecFunctions::recoverText)> g_recover{nullptr};
std::atomic<decltype(HiddenTextCodecFunctions::analyzeImageForMaxMsgLength)> g_analyze{nullptr};
// The codec holds a picture as blue, green and red bytes.
constexpr int kHiddenTextBytesPerPixel = 3;

// The kinds of file the codec writes hidden text into and reads it back from. A picture of any
// other kind (a camera's HEIC, a PSD) holds none, and the codec, which does not decode it, is not
// asked: it would call the file a bad path.
bool mayHoldHiddenText(const QString &type)
{
    return type == kUTTypeJPEG || type == kUTTypePNG || type == kUTTypeTIFF;
}
} // namespace

HiddenTextCodecFunctions setHiddenTextCodec(const HiddenTextCodecFunctions &functions)
{
    HiddenTextCodecFunctions previous;
    previous.embedText = g_embed.exchange(functions.embedText);
    previous.recoverText = g_recover.exchange(functions.recoverText);
    previous.analyzeImageForMaxMsgLength = g_analyze.exchange(functions.analyzeImageForMaxMsgLength);
    return previous;
}

bool hiddenTextCodecInstalled()
{
    return g_embed.load() && g_recover.load() && g_analyze.load();
}

int hiddenTextEmbed(const QByteArray &passPhrase, const QByteArray &text, const QString &inputPath,
                    const QString &outputPath, int strength)
{
    const auto embed = g_embed.load();
    if (!embed)
        return kHiddenTextUnavailable;
    return embed(passPhrase.constData(), text.constData(), QFile::encodeName(inputPath).constData(),
                 QFile::encodeName(outputPath).constData(), strength);
}

namespace {

// The bytes the codec holds while it reads the picture at the path: what the image layer holds
// while it decodes the whole picture and turns it upright (the file, read whole, its metadata, the
// decoder's frame and buffers) and the picture in colour beside it, three bytes a pixel. No value
// when the codec is not to read it: a kind of file that holds no hidden text, or a picture that
// cannot be read at all (the file cannot be opened or holds no picture, or the codec would hold
// more than the image layer decodes at once), which is said in the log and in `unreadable`.
std::optional<qint64> hiddenTextReadBytes(const QString &imagePath, QString *unreadable = nullptr)
{
    QString error;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(imagePath, nullptr, &error);
    const auto refuse = [&imagePath, unreadable](const QString &why) -> std::optional<qint64> {
        QZ_LOG(lcPipeline) << QStringLiteral("No hidden text read from %1: %2").arg(imagePath, why);
        if (unreadable)
            *unreadable = why;
        return std::nullopt;
    };
    if (!source)
        return refuse(error);
    if (source->count() == 0)
        return refuse(source->errorString());
    if (!mayHoldHiddenText(source->type()))
        return std::nullopt;
    const QVariantMap properties = source->propertiesAtIndex(0);
    const qint64 width = properties.value(kCGImagePropertyPixelWidth).toLongLong();
    const qint64 height = properties.value(kCGImagePropertyPixelHeight).toLongLong();
    if (!ImageSource::decodedSizeAllowed(width, height, kHiddenTextBytesPerPixel, &error))
        return refuse(error);
    const qint64 decoded = source->thumbnailCost(0, ImageSource::ThumbnailOptions::wholeUpright())
        + kHiddenTextBytesPerPixel * width * height;
    if (!ImageSource::decodeCostAllowed(width, height, decoded, &error))
        return refuse(error);
    return decoded;
}

std::optional<QByteArray> recoverWithCodec(const QByteArray &passPhrase, const QString &imagePath)
{
    const auto recover = g_recover.load();
    char *text = recover ? recover(passPhrase.constData(), QFile::encodeName(imagePath).constData()) : nullptr;
    if (!text)
        return std::nullopt;
    QByteArray result(text);
    std::free(text);
    return result;
}

} // namespace

std::optional<QByteArray> hiddenTextRecover(const QByteArray &passPhrase, const QString &imagePath)
{
    // The codec decodes the whole picture in colour, three bytes a pixel: a picture larger than the
    // image layer would decode is not read.
    if (!g_recover.load() || !hiddenTextReadBytes(imagePath))
        return std::nullopt;
    return recoverWithCodec(passPhrase, imagePath);
}

std::optional<QByteArray> hiddenTextRecover(const QByteArray &passPhrase, const QString &imagePath,
                                            const std::atomic<bool> &dropped, QString *unreadable)
{
    if (!g_recover.load())
        return std::nullopt;
    // The file is read whole to tell what the codec will hold: its bytes wait for their room first.
    WindowDecodeLease lease = WindowDecodeLease::admitFile(ImageSource::openingCost(imagePath), &dropped);
    if (!lease)
        return std::nullopt;
    const std::optional<qint64> bytes = hiddenTextReadBytes(imagePath, unreadable);
    if (!bytes || !lease.raise(*bytes, &dropped))
        return std::nullopt;
    return recoverWithCodec(passPhrase, imagePath);
}

int hiddenTextCapacity(const QString &imagePath)
{
    const auto analyze = g_analyze.load();
    if (!analyze)
        return -1;
    return analyze(QFile::encodeName(imagePath).constData());
}

} // namespace qz
