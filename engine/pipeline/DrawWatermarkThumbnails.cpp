// Thumbnails of a batch run: a small copy of each input as loaded (no watermark, no resizing),
// named after its output, in the output structure below the thumbnail folder, with the two
// alerts for a name that equals the output's and for a file already there.
//
// Like the outputs, thumbnails are drawn upright and carry orientation 1, so a thumbnail always
// shows what its output shows.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/drawing/DrawWatermarkEffects.h"
#include "engine/metadata/OutputMetaData.h"
#include "engine/pipeline/DrawWatermarkNames.h"
#include "engine/pipeline/OutputBitmap.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/core/OutputFolder.h"
#include "platform/core/StagedOutput.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace qz {

namespace {

// Makes one input's thumbnail and puts it on disk. makeThumbnail only computes a size and draws,
// giving a null image when it cannot. writeThumbnails takes that image, settles the name and
// folder, asks the user where needed, encodes the picture and hands the bytes to writeOutputFile.
// Stopping travels through abortNow, and true from writeThumbnails means the run is to end, while
// a thumbnail that failed gives false like one that was written. Both alerts keep an "Apply to
// All" answer in the same two fields, rcThumbDuplicate and rcThumbDuplicateSupress.
QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

// Answer codes of the two thumbnail alerts (first, second, third button).
constexpr qint64 kFirstButton = 1;
// Zero is the Stop button in both alerts, so writeThumbnails can test this one code for ending the
// run whichever alert was shown.
constexpr qint64 kSecondButton = 0;
constexpr qint64 kThirdButton = -1;

// Turns a button's index, counted from the left, into its answer code: 0 gives 1, 1 gives 0, and
// whatever else gives -1. The order of the button lists in the two alerts below must therefore
// stay as it is.
qint64 answerOf(int button)
{
    return button == 0 ? kFirstButton : button == 1 ? kSecondButton : kThirdButton;
}

// Orientations 5 to 8 include a quarter turn, so stored width and height change places when the
// picture is upright; 1 to 4 only mirror or turn by half and keep the sides.
bool sidesExchanged(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

} // namespace

// Works from the recorded size and orientation of the current image, so width, height and
// mMetadata must already belong to srcImage. A null result is no reason to stop the run;
// writeThumbnails checks for it.
QImage DrawWatermark::makeThumbnail(const QImage &srcImage, const QString &fileName)
{
    const DrawWatermarkSettings &s = m_settings;
    // The size: the upright picture fitted into the box, never enlarged, its width raised to a
    // multiple of 4 (the picture is stretched over the added columns).
    const int sourceOrientation = DrawWatermarkMetaData::orientation(mMetadata);
    double storedWidth = double(width);
    double storedHeight = double(height);
    // If either recorded side is missing, both are taken from the decoded picture, so the
    // proportions never mix two sources.
    if (storedWidth < 1 || storedHeight < 1) {
        storedWidth = srcImage.width();
        storedHeight = srcImage.height();
    }
    // The box applies to the picture as it is seen: 4000 by 3000 stored with orientation 6 is
    // fitted as 3000 by 4000.
    const bool exchanged = sidesExchanged(sourceOrientation);
    const double uprightWidth = exchanged ? storedHeight : storedWidth;
    const double uprightHeight = exchanged ? storedWidth : storedHeight;
    const double scale = DrawWatermarkEffects::scaleFactorWidth(uprightWidth, uprightHeight, double(s.thumbnailsWidth()),
                                                                double(s.thumbnailsHeight()));
    float w = float(uprightWidth * scale);
    const float h = float(uprightHeight * scale);
    // A width of 150.4 gives 150, which leaves 2 over a multiple of 4, so 2 is added and the final
    // width is 152. A width below 1 gives 0, which counts as a multiple of 4 and is not raised, so
    // the check below still catches it.
    const int whole = int(w);
    if (whole % 4 != 0)
        w += float(4 - whole % 4);
    const int thumbWidth = int(w);
    const int thumbHeight = int(h);

    // A bitmap needs a pixel in each direction (a picture far wider than high can give none); the
    // picture drawn into it can still fail (memory), which is told apart.
    if (thumbWidth < 1 || thumbHeight < 1) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: File: '%1'  thumbnails CGBitmapContextCreate(%2 x%3) failed.")
                                  .arg(fileName)
                                  .arg(double(w), 0, 'f', 1)
                                  .arg(double(h), 0, 'f', 6);
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("thumbnailImageRef nil");
        return QImage();
    }
    QColorSpace space = OutputBitmap::bitmapColorSpace(srcColorSpace, compSize, globalColorSpace);
    // scaledUpright gets the sides as they are before the turn: an upright 152 by 200 with
    // orientation 6 is passed as 200 by 152.
    const int scaledWidth = exchanged ? thumbHeight : thumbWidth;
    const int scaledHeight = exchanged ? thumbWidth : thumbHeight;
    QImage thumbnail = OutputBitmap::scaledUpright(srcImage, scaledWidth, scaledHeight, sourceOrientation, space);
    // The picture's own colour space may be one that cannot be drawn into, so a second try uses
    // the global space, or device RGB when that is not valid.
    if (thumbnail.isNull()) {
        space = globalColorSpace.isValid() ? globalColorSpace : OutputBitmap::deviceRGB();
        thumbnail = OutputBitmap::scaledUpright(srcImage, scaledWidth, scaledHeight, sourceOrientation, space);
    }
    if (thumbnail.isNull()) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: thumbnails CGBitmapContextCreateImage failed.");
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("thumbnailImageRef nil");
    }
    return thumbnail;
}

bool DrawWatermark::writeThumbnails(const QString &fileName, const QString &baseLocation, const QImage &thumbnail,
                                    const QString &wtk, const QVariantMap &fileInfo)
{
    const DrawWatermarkSettings &s = m_settings;
    const auto naming = DrawWatermarkMetaData::OutputNamingSettings::fromSettings(s);
    const QString thumbName = DrawWatermarkMetaData::makeThumbnailFileName(naming, fileName);
    const QString type = s.thumbnailsFormatUTType();
    OuputProgressPanel *panel = OuputProgressPanelShared();
    QZ_LOG_IF(qz::DebugOutput, lcPipeline)
        << QStringLiteral("writeThumbnails base: %1, %2 (type: %3, Output thumbName: %4)")
               .arg(baseLocation, fileName, type, thumbName);

    // A thumbnail that would take the output's own name is not written.
    if (!s.thumbnailsSeparateFolder() && thumbName == fileName) {
        QZ_LOG(lcPipeline) << QStringLiteral("error: thumbnail conflict with output image name. Thumbnails not saved.");
        // A remembered answer replaces the alert. Either answer skips this thumbnail; the choice
        // only decides whether the run goes on.
        const qint64 answer = rcThumbDuplicateSupress
            ? rcThumbDuplicate
            : displayInputThumbnailConflict(panel, fileName, static_cast<qint64>(counter));
        if (answer == kSecondButton)
            abortNow = true;
        return abortNow || (panel && panel->canceled());
    }

    const QUrl url = DrawWatermarkMetaData::newCreateOutputFolderURL(
        naming, thumbName, wtk, fileInfo, QUrl::fromLocalFile(baseLocation), width, height, mMetadata, &error,
        QDateTime(), unattended);
    // An empty URL means no name or folder could be made, with the reason left in the member
    // error. The failure is counted and the run continues.
    if (url.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("thumbnails: failed to creaete url for file named '%1'").arg(thumbName);
        account.noteFailure(RunAccount::Reason::WriteFailed, tr("the thumbnail %1 is not written: %2").arg(thumbName, error));
        return false;
    }
    const QString path = url.toLocalFile();
    // Its folder, entered from the thumbnail folder down without following a link; a link (or
    // what is no plain file) under its name is neither asked about nor replaced.
    OutputFolder folder;
    QString folderError;
    const QString name = QFileInfo(path).fileName();
    if (!folder.open(baseLocation, QFileInfo(path).absolutePath(), OutputFolder::Mode::Enter, &folderError)) {
        noteThumbnailFailed(path, folderError);
        return false;
    }
    // A refusal here ends the run: abortNow skips the question about an existing file and leads to
    // the return of true below.
    if (!abortNow && !mayWriteIn(folder.unprotectedFolder()))
        abortNow = true;
    // Read now but acted on only after the checks for Stop and Cancel, so a stopped run does not
    // also report a failed thumbnail.
    const QString refused = folder.refusal(name);

    // Without an existing file nobody is asked, and this starting value lets the write go ahead.
    qint64 answer = kFirstButton;
    if (!abortNow && folder.entry(name) == OutputFolder::Entry::File) {
        answer = rcThumbDuplicateSupress ? rcThumbDuplicate
                                         : displayDuplicateThumbnailWarning(panel, path, static_cast<qint64>(counter));
        if (answer == kSecondButton)
            abortNow = true;
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("thumbPath %1\n%2").arg(url.toString(), path);
    }
    // Checked after the alert, since the answer may just have set abortNow, and before anything is
    // written.
    if (abortNow || (panel && panel->canceled()))
        return true;
    // The existing thumbnail stays, and this is not counted as a failure.
    if (answer == kThirdButton)
        return false;
    if (!refused.isEmpty()) {
        noteThumbnailFailed(path, refused);
        return false;
    }

    // None could be made of the decoded picture (makeThumbnail logged why).
    if (thumbnail.isNull())
        return false;

    QVariantMap properties;
    // The pixels are already turned upright; passing on the source's orientation would make
    // viewers turn them a second time.
    properties.insert(qz::kCGImagePropertyOrientation, 1);
    // The setting is a percentage and the encoder takes a fraction: 85 becomes 0.85.
    properties.insert(qz::kCGImageDestinationLossyCompressionQuality, double(s.thumbnailsQuality()) / 100.0);
    if (s.useJPEGProgressive())
        properties.insert(qz::kCGImagePropertyJFIFDictionary, QVariantMap{{qz::kCGImagePropertyJFIFIsProgressive, true}});
    // These keys are present but hold invalid QVariants, so the source's pixel size, which would
    // not fit the thumbnail, is not passed on.
    properties.insert(qz::kCGImagePropertyExifDictionary,
                      QVariantMap{{qz::kCGImagePropertyExifColorSpace, QVariant()},
                                  {qz::kCGImagePropertyExifPixelXDimension, QVariant()},
                                  {qz::kCGImagePropertyExifPixelYDimension, QVariant()}});
    properties.insert(qz::kCGImagePropertyProfileName, QVariant());

    // Encoded, then written as the outputs are: whole, by the folder's descriptor.
    QString destinationError;
    std::unique_ptr<qz::ImageDestination> destination = qz::ImageDestination::createWithData(type, &destinationError);
    if (!destination) {
        QZ_LOG(lcPipeline) << QStringLiteral("Error: thumbnails CGImageDestinationCreateWithURL:\n\t%1 for Type: %2 failed.")
                                  .arg(url.toString(), type);
        return false;
    }
    destination->addImage(thumbnail, properties);
    QString writeError;
    // The bytes are complete only after finalize succeeds. Up to here an existing thumbnail has
    // not been touched, so an encoding failure leaves it as it was.
    if (!destination->finalize()) {
        noteThumbnailFailed(path, destination->errorString());
        return false;
    }
    // The null argument says that no file was staged ahead for a thumbnail, so writeOutputFile
    // goes straight to its own write, with its retry when the disk is full.
    if (!writeOutputFile(folder, name, destination->data(), nullptr, &writeError)) {
        noteThumbnailFailed(path, writeError);
        return false;
    }
    QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("thumb success");
    wkmLogging::addToLog(QStringLiteral("\t-->Thumbnail\t%1\n").arg(getFixedSandboxPath(path)), logfile);

    // A run that only makes thumbnails shows them.
    if (panel && !s.watermarkImages() && !s.resizingPictures())
        panel->setThumbView(thumbnail);
    return false;
}

// Reports one failure in three places: the pipeline log, the run's log file and the run's account.
// It leaves abortNow alone, so a lost thumbnail does not end the batch as a failed output in
// writeImage does.
void DrawWatermark::noteThumbnailFailed(const QString &path, const QString &reason)
{
    const QString shown = getFixedSandboxPath(path);
    QZ_LOG(lcPipeline).quote() << "thumb Failed" << QFileInfo(path).fileName() << reason;
    wkmLogging::addToLog(tr("\t--> FAILED:\t%1\t%2\n").arg(shown, reason), logfile);
    account.noteFailure(RunAccount::Reason::WriteFailed, tr("the thumbnail %1 is not written: %2").arg(shown, reason));
}

// Returns 1 for Ignore or 0 for Stop; the caller sets abortNow.
qint64 DrawWatermark::displayInputThumbnailConflict(OuputProgressPanel * /*panel*/, const QString &location,
                                                    qint64 itemCnt)
{
    qz::ui::AlertRequest request;
    request.style = qz::ui::AlertStyle::Warning;
    request.message = tr("Thumbnail / Output conflicts!");
    request.informativeText = tr("Item %1 of %2, thumbnail named \"%3\" conflicts with Output name.\n\nIgnoring thumbnails!")
                                  .arg(itemCnt)
                                  .arg(total)
                                  .arg(QFileInfo(location).fileName());
    request.buttons = QStringList{tr("Ignore"), tr("Stop")};
    request.defaultButton = 0;
    request.stopButton = 1;
    request.suppressionTitle = tr("Apply to All");
    const qz::ui::AlertChoice choice = qz::ui::runAlertWithChoice(request, unattended);
    const qint64 answer = answerOf(choice.button);
    // The answer is kept as a code, not a button index, because writeThumbnails uses it in place
    // of this method's return value.
    if (choice.suppressionChecked) {
        rcThumbDuplicate = answer;
        rcThumbDuplicateSupress = true;
    }
    return answer;
}

// Returns 1 to replace, 0 to stop and -1 to keep the existing file. It changes nothing on disk
// itself.
qint64 DrawWatermark::displayDuplicateThumbnailWarning(OuputProgressPanel * /*panel*/, const QString &location,
                                                       qint64 itemCnt)
{
    qz::ui::AlertRequest request;
    request.style = qz::ui::AlertStyle::Warning;
    request.message = tr("File already exists!");
    request.informativeText = tr("Item %1 of %2, named \"%3\" already exists in this location.\n\nDo you want to "
                                 "replace it with thumbnail you're creating?")
                                  .arg(itemCnt)
                                  .arg(total)
                                  .arg(QFileInfo(location).fileName());
    request.buttons = QStringList{tr("Replace"), tr("Stop"), tr("Don't Replace")};
    request.defaultButton = 0;
    request.stopButton = 1;
    request.suppressionTitle = tr("Apply to All");
    const qz::ui::AlertChoice choice = qz::ui::runAlertWithChoice(request, unattended);
    const qint64 answer = answerOf(choice.button);
    // With "Don't Replace" ticked for all, -1 is stored, and later thumbnails that already exist
    // are kept without an alert.
    if (choice.suppressionChecked) {
        rcThumbDuplicate = answer;
        rcThumbDuplicateSupress = true;
    }
    return answer;
}

} // namespace qz
