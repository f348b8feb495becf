#pragma once

// How the engine reaches the hidden-text codec. The codec is linked into the application only
// (the preview plug-in and the engine library do not carry it), so the application installs its
// three entry points at start-up:
//
//     qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
//
// Until then every call answers "not available": embedding answers kHiddenTextUnavailable,
// recovery no text, the capacity -1. Installing is meant for start-up, before any run; the calls
// themselves may come from any thread.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

namespace qz {

struct HiddenTextCodecFunctions {
    int (*embedText)(const char *passPhrase, const char *text, const char *inputPath, const char *outputPath,
                     int strength) = nullptr;
    char *(*recoverText)(const char *passPhrase, const char *imagePath) = nullptr;
    int (*analyzeImageForMaxMsgLength)(const char *imagePath) = nullptr;
};

// The codec's answers that the engine tells apart: 0 embedded; 1 to 4 the codec's refusals and
// failures (pass phrase too short, unreadable image, text too long, write failed).
inline constexpr int kHiddenTextEmbedded = 0;
// The answer of embedding while no codec is installed.
inline constexpr int kHiddenTextUnavailable = -1;

// Installs the codec; functions left null answer "not available". Answers the previous ones.
HiddenTextCodecFunctions setHiddenTextCodec(const HiddenTextCodecFunctions &functions);
bool hiddenTextCodecInstalled();

int hiddenTextEmbed(const QByteArray &passPhrase, const QByteArray &text, const QString &inputPath,
                    const QString &outputPath, int strength);
// The recovered bytes, or none; none also for a picture larger than the image layer decodes.
std::optional<QByteArray> hiddenTextRecover(const QByteArray &passPhrase, const QString &imagePath);
// The same for a window's worker: the codec's read (the file, and the whole picture decoded in
// colour, three bytes a pixel) counts in the decode budget as a window's picture
// (WindowDecodeLease) and waits until it fits beside the other pictures; none is read once
// `dropped` turns true meanwhile. A picture that cannot be read at all is not handed to the codec:
// a file that cannot be opened ("not a regular file", "No such file or directory") or holds no picture,
// and a picture larger than the image layer decodes ("the image is too large to decode (...)");
// `unreadable` then gets why, in the image layer's words.
std::optional<QByteArray> hiddenTextRecover(const QByteArray &passPhrase, const QString &imagePath,
                                            const std::atomic<bool> &dropped, QString *unreadable = nullptr);
// How many bytes of hidden text the image holds: what a run embeds at most, and the one figure
// every message about it gives. -1 for an unreadable image (or no codec), less than -1 for an
// image too small to hold any text.
int hiddenTextCapacity(const QString &imagePath);
// Whether a text of `bytes` bytes fits an image of that capacity.
[[nodiscard]] constexpr bool hiddenTextFits(qsizetype bytes, int capacity)
{
    return bytes <= capacity;
}

} // namespace qz
