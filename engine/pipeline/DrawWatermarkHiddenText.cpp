// Hidden text in JPEG outputs: the renderer's text with its tags replaced for this output, hidden
// in the pixels of the file just written.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/HiddenTextEmbedding.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/core/StagedOutput.h"
#include "platform/text/AttributedString.h"

#include <QCoreApplication>
#include <QFileInfo>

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

bool DrawWatermark::EncodeTextInJpegFile(const OutputFolder &folder, const QString &outputPath, const QVariantMap &fileInfo,
                                        QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (stegoText.isEmpty()) {
        QZ_LOG(lcPipeline) << "No text supplied";
        return true;
    }
    qz::AttributedString text(stegoText);
    applyMetaData(outputFileName, &fileInfo, &text);
    // What is measured is what is embedded: the UTF-8 bytes of the text with its tags replaced.
    const QByteArray hidden = text.string().toUtf8();

    if (!qz::hiddenTextCodecInstalled()) {
        const QString missing = tr("the hidden-text codec is not available");
        QZ_LOG(lcPipeline).quote() << "Inkveil failed:" << missing;
        return refuse(missing);
    }
    // The codec reads and writes a private copy of the output, taken through the output's folder.
    const QFileInfo output(outputPath);
    qz::pipeline::HiddenTextOutput work;
    QString unreadable;
    if (!work.open(folder, output.fileName(), &unreadable)) {
        QZ_LOG(lcPipeline).quote() << "Inkveil failed:" << unreadable;
        return refuse(unreadable);
    }
    const int capacity = qz::hiddenTextCapacity(work.copyPath());
    if (!qz::hiddenTextFits(hidden.size(), capacity)) {
        QZ_LOG(lcPipeline) << QStringLiteral("Text is too long (max %1). For that reason, no hidden text will be "
                                             "embedded this time. Please make it shorter next time around.")
                                  .arg(qMax(0, capacity));
        // The codec answers -1 for a file it cannot read, less than -1 for an image too small.
        return capacity == -1 ? refuse(tr("the output cannot be read back to hold the text"))
                              : refuse(tr("the text of %1 bytes does not fit into this image (%2 at most)")
                                           .arg(hidden.size())
                                           .arg(qMax(0, capacity)));
    }

    QByteArray passPhrase;
    if (stegoTextPW.isEmpty()) {
        passPhrase = defaultHiddenTextPassPhrase(settings()).toUtf8();
    } else if (stegoTextPW.size() < kShortestPassPhrase) {
        QZ_LOG(lcPipeline) << QStringLiteral("Your hidden text password is too short. For that reason, no hidden text "
                                             "will be embedded this time. Please make it at least %1 characters long "
                                             "next time around.")
                                  .arg(kShortestPassPhrase);
        return refuse(tr("the pass phrase is shorter than %1 characters").arg(kShortestPassPhrase));
    } else {
        passPhrase = stegoTextPW.toUtf8();
    }

    QString reason;
    QByteArray withText;
    const qz::pipeline::HiddenTextEmbedResult result = work.embed(hidden, passPhrase, &withText, &reason);
    // Put over the output as every file of the run is written; else it stays as it was written,
    // without hidden text.
    if (result != qz::pipeline::HiddenTextEmbedResult::Embedded
        || !writeOutputFile(folder, output.fileName(), withText, nullptr, &reason)) {
        QZ_LOG(lcPipeline).quote() << "Inkveil failed:" << reason;
        return refuse(reason);
    }
    wkmLogging::addToLog(tr("\tInkveil text added %1\n").arg(stegoText), logfile);
    return true;
}

} // namespace qz
