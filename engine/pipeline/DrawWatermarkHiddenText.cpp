// Hidden text in JPEG outputs: the renderer's text with its tags replaced for this output, hidden
// in the pixels of the file just written. An output that cannot carry it is removed, so that no
// file goes out looking finished without the text it was meant to hide.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/HiddenTextEmbedding.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/text/AttributedString.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace qz {

namespace {

// The shortest pass phrase a run accepts, in characters.
constexpr int kShortestPassPhrase = 5;

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

} // namespace

QString DrawWatermark::defaultHiddenTextPassPhrase(const DrawWatermarkSettings &settings)
{
    const QString stored = settings.stegoDefaultPassword();
    if (!stored.isEmpty())
        return stored;
    // A snapshot made without the settings object's defaults still uses the built-in value.
    return QuazelGBSettings::settingSpecs()[static_cast<int>(QuazelGBSettings::Key::stegoDefaultPassword)]
        .builtInDefault.toString();
}

bool DrawWatermark::EncodeTextInJpegFile(const QString &outputPath, const QVariantMap &fileInfo, QString *error)
{
    if (stegoText.isEmpty()) {
        QZ_LOG(lcPipeline) << "No text supplied";
        return true;
    }
    QString reason;
    if (embedHiddenText(outputPath, fileInfo, reason))
        return true;
    // An output without the hidden text it was meant to carry must not look finished.
    if (QFile::exists(outputPath) && !QFile::remove(outputPath))
        QZ_LOG(lcPipeline).quote() << "cannot remove the output without its hidden text:" << outputPath;
    if (error)
        *error = reason;
    return false;
}

bool DrawWatermark::embedHiddenText(const QString &outputPath, const QVariantMap &fileInfo, QString &reason)
{
    qz::AttributedString text(stegoText);
    applyMetaData(outputFileName, &fileInfo, &text);
    // What is measured is what is embedded: the UTF-8 bytes of the text with its tags replaced.
    const QByteArray hidden = text.string().toUtf8();

    const int capacity = qz::hiddenTextCapacity(outputPath);
    if (!(hidden.size() + 1 < capacity)) {
        QZ_LOG(lcPipeline) << QStringLiteral("Text is too long (max %1). For that reason, no hidden text will be "
                                             "embedded this time. Please make it shorter next time around.")
                                  .arg(capacity);
        // The codec answers -1 for a file it cannot read, less than -1 for a small image.
        reason = capacity == -1 ? tr("the output cannot be read again")
                              : tr("the image is too small for the text: it holds %1 bytes, the text has %2")
                                    .arg(std::max(0, capacity - 2))
                                    .arg(hidden.size());
        return false;
    }

    QByteArray passPhrase;
    if (stegoTextPW.isEmpty()) {
        passPhrase = defaultHiddenTextPassPhrase(settings()).toUtf8();
    } else if (stegoTextPW.size() < kShortestPassPhrase) {
        QZ_LOG(lcPipeline) << QStringLiteral("Your hidden text password is too short. For that reason, no hidden text "
                                             "will be embedded this time. Please make it at least %1 characters long "
                                             "next time around.")
                                  .arg(kShortestPassPhrase);
        reason = tr("the pass phrase is shorter than %1 characters").arg(kShortestPassPhrase);
        return false;
    } else {
        passPhrase = stegoTextPW.toUtf8();
    }

    const qz::pipeline::HiddenTextEmbedResult result =
        qz::pipeline::embedHiddenTextInFile(outputPath, hidden, passPhrase, &reason);
    if (result != qz::pipeline::HiddenTextEmbedResult::Embedded) {
        QZ_LOG(lcPipeline).quote() << "Inkveil failed:" << reason;
        return false;
    }
    wkmLogging::addToLog(tr("\tInkveil text added %1\n").arg(stegoText), logfile);
    return true;
}

} // namespace qz
