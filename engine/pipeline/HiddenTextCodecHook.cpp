#include "engine/pipeline/HiddenTextCodecHook.h"

#include <QFile>

#include <atomic>
#include <cstdlib>

namespace qz {

namespace {
// Written at start-up, read by runs on any thread: one atomic pointer per entry point.
std::atomic<decltype(HiddenTextCodecFunctions::embedText)> g_embed{nullptr};
std::atomic<decltype(HiddenTextCodecFunctions::recoverText)> g_recover{nullptr};
std::atomic<decltype(HiddenTextCodecFunctions::analyzeImageForMaxMsgLength)> g_analyze{nullptr};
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
