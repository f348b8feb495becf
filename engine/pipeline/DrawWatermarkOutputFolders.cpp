// The folders a run writes into: entered from the run's output folder down without following a
// link, and the question, once a run, before it writes into a folder that other users may change.

#include "engine/pipeline/DrawWatermark.h"

#include "engine/pipeline/DrawWatermarkRunState_p.h"
#include "engine/pipeline/PipelineLog.h"
#include "engine/pipeline/PipelineUtilities.h"
#include "engine/pipeline/wkmLogging.h"
#include "platform/ui/OuputProgressPanel.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace qz {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrawWatermark", text);
}

} // namespace

bool DrawWatermark::openOutputFolder(const QString &folder, OutputFolder::Mode mode, OutputFolder *opened,
                                     QString *error) const
{
    return opened->open(runOutputFolder, folder, mode, error);
}

bool DrawWatermark::mayWriteIn(const QString &unprotectedFolder)
{
    if (unprotectedFolder.isEmpty() || unprotectedFoldersAllowed)
        return true;
    qz::ui::AlertRequest request;
    request.style = qz::ui::AlertStyle::Warning;
    request.message = tr("Other users can change files in this folder");
    // Why, in the folder's own terms: its owner, or what its mode lets others do.
    struct stat folder {};
    const bool otherOwner = ::stat(QFile::encodeName(unprotectedFolder).constData(), &folder) == 0
        && folder.st_uid != ::geteuid() && folder.st_uid != 0;
    const QString why = otherOwner ? tr("belongs to another user, who can rename or remove anything in it")
                                   : tr("can be written by other users and has no sticky bit");
    request.informativeText =
        tr("The folder \"%1\" %2: while the run goes on they can replace its outputs and thumbnails, for example by "
           "links that lead to your own files.\n\nWrite into it anyway?")
            .arg(PipelineUtilities::fixedSandboxPath(unprotectedFolder), why);
    request.buttons = QStringList{tr("Stop"), tr("Continue")};
    request.defaultButton = 0;
    // Escape, or closing the box, is no consent: it stops, as the default does.
    request.escapeButton = 0;
    request.stopButton = 0;
    if (qz::ui::runAlert(request, unattended) == 1) {
        unprotectedFoldersAllowed = true;
        QZ_LOG(lcPipeline).quote() << "writing into a folder other users may change, as the user chose:" << unprotectedFolder;
        return true;
    }
    QZ_LOG(lcPipeline).quote() << "stopped: other users may change the folder" << unprotectedFolder;
    stopReason = tr("other users can change files in %1").arg(PipelineUtilities::fixedSandboxPath(unprotectedFolder));
    return false;
}

bool DrawWatermark::mayWriteInRunFolders(const RunState &run)
{
    for (const QString &folder : {run.outputFolder, run.thumbnailFolder}) {
        OutputFolder opened;
        // A folder not there yet is made, and asked about, when the first file goes into it.
        if (folder.isEmpty() || !opened.open(folder) || mayWriteIn(opened.unprotectedFolder()))
            continue;
        const QString shown = PipelineUtilities::fixedSandboxPath(opened.unprotectedFolder());
        wkmLogging::addToLog(tr("\tStopped: other users can change files in '%1'\n").arg(shown), logfile);
        if (run.panel)
            run.panel->setProgressMsg(tr("Stopped: other users can change files in %1").arg(shown));
        return false;
    }
    return true;
}

} // namespace qz
