// Writing one output with the user's consent to replace an existing file: the duplicate alert,
// the run's backup folder, and the sub-folders of the sepia and grey copies.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/DuplicateBackups.h"
#include "engine/pipeline/OutputStaging.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/PipelineUtilities.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/StagedOutput.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/types/TypeIdentifiers.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <future>
#include <utility>

namespace qz {

namespace {

// The longest the window goes without answering while a backup is made.
constexpr int kBackupPollMs = 50;

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

// The calendar's long form of a date and time: "2016-05-12 14:05:33 +0200".
QString longDateTime(const QDateTime &time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + QLatin1Char(offset < 0 ? '-' : '+')
        + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString DrawWatermark::uniqueBGDir()
{
    const QString root = wmkResourcePaths::pathToBackUpFiles();
    if (root.isEmpty())
        return {};
    return qz::pipeline::uniqueRunBackupFolder(root, QDateTime::currentDateTime());
}

bool DrawWatermark::writeImage(const QImage &image, const QString &urlFile, OuputProgressPanel *panel,
                               const QString &backupFolder, const QVariantMap &metadata, const QVariantMap &fileInfo)
{
    // The bytes encoded ahead belong to this call's image only, whatever this call does.
    const QByteArray encoded = std::exchange(preEncodedOutput, QByteArray());
    const QString encodeFailure = std::exchange(preEncodeFailure, QString());
    std::unique_ptr<StagedOutput> staged = std::move(preStagedOutput);
    qint64 answer = qz::pipeline::kDuplicateReplace;
    bool backupFailed = false;
    const QString type = settings().fileFormatUTType();
    const QString path = urlFile;
    QZ_LOG_IF(qz::DebugOutput, lcPipeline)
        << QStringLiteral("%1:%2\n\ttype: %3 outputImage: %4").arg(QStringLiteral("writeImage")).arg(__LINE__).arg(type, path);

    // The output's folder, entered from the run's output folder down without following a link;
    // what is under the output's name is looked at without following one either. A link there
    // (or what is no plain file) is neither asked about nor replaced: the output fails below.
    OutputFolder folder;
    QString error;
    const QString name = QFileInfo(path).fileName();
    const bool folderOpen =
        !path.isEmpty() && openOutputFolder(QFileInfo(path).absolutePath(), OutputFolder::Mode::Enter, &folder, &error);
    if (folderOpen && !abortNow && !mayWriteIn(folder.unprotectedFolder()))
        abortNow = true;
    const QString refused = folderOpen ? folder.refusal(name) : QString();
    // A file another user owns, or one the user cannot remove, is neither asked about, backed up
    // nor replaced: it stays, named.
    const QString notReplaced =
        !abortNow && folderOpen && folder.entry(name) == OutputFolder::Entry::File ? folder.replaceRefusal(name) : QString();
    if (!notReplaced.isEmpty()) {
        QZ_LOG(lcPipeline) << notReplaced;
        wkmLogging::addToLog(tr("\tNot replaced:\t%1\t%2\n").arg(PipelineUtilities::fixedSandboxPath(path), notReplaced),
                             logfile);
        account.noteKeptBecause(notReplaced);
        return abortNow;
    }
    // The permissions of the file an output replaces, which its backup takes away with it.
    std::optional<mode_t> replacedPermissions;
    if (!abortNow && folderOpen && folder.entry(name) == OutputFolder::Entry::File) {
        answer = rcDuplicateSupress ? rcDuplicate : displayDuplicateWarning(panel, path, static_cast<qint64>(counter));
        replacedPermissions = folder.permissions(name);
        if (answer == qz::pipeline::kDuplicateReplace && !backupDuplicates(folder, path, backupFolder, panel)) {
            // Without a backup the existing file would be lost: keep it, as "Don't Replace" does.
            answer = qz::pipeline::kDuplicateDontReplace;
            backupFailed = true;
            QZ_LOG(lcPipeline).quote() << "backup failed, existing file kept:" << path;
            wkmLogging::addToLog(tr("\tBackup failed, existing file kept:\t%1\n")
                                     .arg(PipelineUtilities::fixedSandboxPath(path)),
                                 logfile);
        }
    }
    if (answer == qz::pipeline::kDuplicateStop)
        abortNow = true;

    if (abortNow || (panel && panel->canceled())) {
        wkmLogging::addToLog(tr("%1\tAborted processing\n").arg(longDateTime(QDateTime::currentDateTime())), logfile);
        if (panel)
            panel->setProgressMsg(tr("Canceled processing at %1 of %2.").arg(counter).arg(total));
        abortNow = true;
        return true;
    }
    if (answer != qz::pipeline::kDuplicateReplace) {
        if (backupFailed)
            account.noteKeptBecause(tr("the existing output could not be backed up, so it was kept"));
        else
            account.noteKept();
        return abortNow;
    }

    // Every output is written the same way: its bytes go into a file of its folder that no other
    // program sees, which is put in place whole, so a failed or interrupted write leaves no
    // partial file and no damaged earlier file.
    bool written = false;
    QByteArray bytes = encoded;
    if (path.isEmpty()) {
        error = QStringLiteral("no file to write");
        QZ_LOG(lcPipeline).quote() << "cannot write" << path << error;
    } else if (!folderOpen || !refused.isEmpty()) {
        error = tr("%1 could not be written: %2").arg(path, folderOpen ? refused : error);
        bytes.clear();
    } else if (bytes.isEmpty() && !encodeFailure.isEmpty()) {
        // A worker's encoding failed: that is the reason, the image is not encoded again.
        error = encodeFailure;
    } else if (bytes.isEmpty()) {
        // Not encoded ahead by a worker: encoded here.
        const std::unique_ptr<qz::ImageDestination> destination = qz::ImageDestination::createWithData(type, &error);
        if (!destination) {
            QZ_LOG(lcPipeline).quote() << "cannot write" << path << error;
        } else {
            destination->addImage(image, metadata);
            if (destination->finalize())
                bytes = destination->data();
            else
                error = destination->errorString();
        }
    }
    if (!bytes.isEmpty()) {
        QString reason;
        written = writeOutputFile(folder, name, bytes, std::move(staged), &reason, replacedPermissions);
        if (!written)
            error = tr("%1 could not be written: %2").arg(path, reason);
    }
    if (!written || folder.entry(name) != OutputFolder::Entry::File) {
        const QString shownPath = PipelineUtilities::fixedSandboxPath(path);
        wkmLogging::addToLog(tr("\t--> FAILED:\t%1\n").arg(shownPath), logfile);
        QZ_LOG(lcPipeline).quote() << "file write error" << shownPath << error;
        account.noteFailure(RunAccount::Reason::WriteFailed, error.isEmpty() ? shownPath : error);
        if (panel)
            panel->setProgressMsg(tr("\t--> FAILED:\t%1\n").arg(shownPath));
        qz::ui::beep();
        abortNow = true;
        return abortNow;
    }

    // Hidden text goes into every output of a watermark that has a hidden-text item, whatever item
    // the item loop looked at last.
    if (wmkIOStype == WatermarkTypeHiddenText || !stegoText.isEmpty()) {
        if (type == qz::kUTTypeJPEG) {
            QString refusal;
            if (!EncodeTextInJpegFile(folder, path, fileInfo, &refusal)) {
                // An output without the hidden text it was meant to carry is not left looking
                // finished: it is removed, this input is named with the reason, and the run goes on.
                QString kept;
                if (!folder.removeFile(name, &kept))
                    QZ_LOG(lcPipeline).quote() << "cannot remove the output without its hidden text" << path << kept;
                account.noteFailure(RunAccount::Reason::HiddenTextFailed, refusal);
                wkmLogging::addToLog(tr("\t--> FAILED:\t%1\thidden text failed: %2\n")
                                         .arg(PipelineUtilities::fixedSandboxPath(path), refusal),
                                     logfile);
                if (panel)
                    panel->setProgressMsg(tr("Inkveil output failed at %1 of %2.").arg(counter).arg(total));
                return abortNow;
            }
        } else {
            QZ_LOG(lcPipeline) << "Output format for Inkveil must be JPEG";
            wkmLogging::addToLog(tr("Error: Output format for Inkveil must be JPEG\n"), logfile);
        }
    }
    account.noteWritten();
    return abortNow;
}

bool DrawWatermark::writeOutputFile(const OutputFolder &folder, const QString &name, const QByteArray &bytes,
                                    std::unique_ptr<StagedOutput> staged, QString *error,
                                    std::optional<mode_t> permissions)
{
    if (staged) {
        QString placeError;
        if (permissions)
            staged->keepPermissions(*permissions);
        if (staged->place(folder, name, &placeError))
            return true;   // written and flushed ahead by a worker
        if (staged->failure() == StagedOutput::Failure::Changed || staged->failure() == StagedOutput::Failure::NotAFile) {
            *error = placeError;
            return false;
        }
        // Not where it can be linked (another file system below the output folder, no links):
        // written in place, after its room is given back.
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("written in place instead: %1").arg(placeError);
        staged.reset();
    }
    if (!leftoversRemovedFrom.contains(folder.path())) {
        static_cast<void>(StagedOutput::removeLeftovers(folder));   // a folder without any is the rule
        leftoversRemovedFrom.insert(folder.path());
    }
    // Once the disk has filled, the writes ahead still under way end (and give their room back)
    // before this one; a disk that fills here has the files written ahead for later outputs give
    // this one their room, once.
    if (outputStaging && outputStaging->stopped())
        static_cast<void>(outputStaging->stop());   // only waits: the room is back already
    StagedOutput::Failure failure = StagedOutput::Failure::None;
    bool written = StagedOutput::write(folder, name, bytes, permissions, &failure, error);
    if (!written && failure == StagedOutput::Failure::NoRoom && outputStaging && outputStaging->stop())
        written = StagedOutput::write(folder, name, bytes, permissions, &failure, error);
    return written;
}

qint64 DrawWatermark::displayDuplicateWarning(OuputProgressPanel * /*panel*/, const QString &location, qint64 itemCnt)
{
    const QFileInfo file(location);
    qz::ui::AlertRequest request;
    request.style = qz::ui::AlertStyle::Warning;
    request.message = tr("Are you sure you want to replace a duplicate image?");
    request.informativeText =
        tr("Item %1 of %2, named:\n\t\"%3\"\nalready exists in this output location:\n\t %4.\n\nDo you want to "
           "replace existing file with the watermark image you're creating?\n\n* All duplicate images are copied to "
           "a folder for safe keeping. They can be accessed by selecting 'Show backup folder' from the 'File' menu.")
            .arg(itemCnt)
            .arg(total)
            .arg(file.fileName(), PipelineUtilities::fixedSandboxPath(file.absolutePath()));
    request.buttons = QStringList{tr("Replace"), tr("Stop"), tr("Don't Replace")};
    request.defaultButton = 0;
    request.stopButton = 1;
    request.suppressionTitle = tr("Apply to All Duplicates");

    const qz::ui::AlertChoice choice = qz::ui::runAlertWithChoice(request, unattended);
    // The buttons left to right answer Replace 1, Stop 0, Don't Replace -1.
    const qint64 answer = choice.button == 0 ? qz::pipeline::kDuplicateReplace
        : choice.button == 1                 ? qz::pipeline::kDuplicateStop
                                             : qz::pipeline::kDuplicateDontReplace;
    if (choice.suppressionChecked) {
        rcDuplicate = answer;
        rcDuplicateSupress = true;
        wkmLogging::addToLog(tr("%1\tDuplicates detected applying '%2' to all.\n")
                                 .arg(qz::pipeline::backupStamp(QDateTime::currentDateTime()),
                                      answer == qz::pipeline::kDuplicateReplace ? tr("Replace") : tr("Don't replace")),
                             logfile);
    }
    return answer;
}

bool DrawWatermark::backupDuplicates(const OutputFolder &folder, const QString &path, const QString &destDir,
                                    OuputProgressPanel *panel)
{
    if (destDir.isEmpty()) {
        QZ_LOG(lcPipeline).quote() << "backup failed -- unable to create dest. Directory:" << destDir;
        return false;
    }
    if (!QDir().mkpath(destDir)) {
        QZ_LOG(lcPipeline) << QStringLiteral("createDirectoryAtPath %1, error :%2").arg(destDir, QStringLiteral("?"));
        qz::ui::beep();
        return false;
    }
    // Moved out of its folder as the run entered it, without following a link. A copy to another
    // file system takes as long as the file is large: it is made on a worker while the window goes
    // on answering, and a Cancel meanwhile ends it with the file left where it was.
    const QString name = QFileInfo(path).fileName();
    std::atomic<bool> stop{false};
    auto moved = std::async(std::launch::async, [&folder, &name, &destDir, &stop] {
        QString reason;
        const QString backup = qz::pipeline::backupFileInto(folder, name, destDir, &stop, &reason);
        return std::make_pair(backup, reason);
    });
    while (moved.wait_for(std::chrono::milliseconds(kBackupPollMs)) != std::future_status::ready) {
        if (!panel)
            continue;
        panel->processPendingEvents();
        if (panel->canceled())
            stop.store(true);
    }
    const auto [backup, error] = moved.get();
    if (backup.isEmpty()) {
        QZ_LOG(lcPipeline) << QStringLiteral("backup failed %1, Destination: %2").arg(error, destDir);
        return false;
    }
    QZ_LOG_IF(qz::DebugOutput, lcPipeline).quote() << "backed up" << path << "to" << backup;
    return true;
}

QString DrawWatermark::inSubFolder(const QString &name, const QString &baseURL, QString *error)
{
    if (baseURL.isEmpty()) {
        if (error)
            *error = QStringLiteral("the output has no path");
        return {};
    }
    const QFileInfo output(baseURL);
    const QString folder = QDir(output.absolutePath()).filePath(name);
    // Made and entered from the run's output folder down, without following a link.
    OutputFolder made;
    QString reason;
    if (!openOutputFolder(folder, OutputFolder::Mode::Create, &made, &reason)) {
        QZ_LOG_IF(qz::DebugOutput, lcPipeline) << QStringLiteral("createDirectoryAtPath %1, error :%2").arg(folder, reason);
        if (error)
            *error = reason;
        return {};
    }
    return QDir(folder).filePath(output.fileName());
}

} // namespace qz
