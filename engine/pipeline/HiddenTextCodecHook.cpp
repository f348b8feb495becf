#include "engine/pipeline/HiddenTextCodecHook.h"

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

std::optional<QByteArray> hiddenTextRecover(const QByteArray &passPhrase, const QString &imagePath)
{
    const auto recover = g_recover.load();
    if (!recover)
        return std::nullopt;
    // The codec decodes the whole picture in colour, three bytes a pixel: a picture larger than the
    // image layer would decode is not read.
    if (const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(imagePath); source) {
        if (!mayHoldHiddenText(source->type()) || source->count() == 0)
            return std::nullopt;
        const QVariantMap properties = source->propertiesAtIndex(0);
        QString error;
        if (!ImageSource::decodedSizeAllowed(properties.value(kCGImagePropertyPixelWidth).toLongLong(),
                                             properties.value(kCGImagePropertyPixelHeight).toLongLong(),
                                             kHiddenTextBytesPerPixel, &error)) {
            QZ_LOG(lcPipeline) << QStringLiteral("No hidden text read from %1: %2").arg(imagePath, error);
            return std::nullopt;
        }
    }
    char *text = recover(passPhrase.constData(), QFile::encodeName(imagePath).constData());
    if (!text)
        return std::nullopt;
    QByteArray result(text);
    std::free(text);
    return result;
}

int hiddenTextCapacity(const QString &imagePath)
{
    const auto analyze = g_analyze.load();
    if (!analyze)
        return -1;
    return analyze(QFile::encodeName(imagePath).constData());
}

} // namespace qz
