// The hand-off of a file to the desktop's mail program, and the private folders of mailed files.

#include "app/sharing/ExportCtrlObject.h"

#include "app/sharing/SharingLog.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace qz::shell {

namespace {

// A private folder of mailed files, and the mail program it was handed to (none yet, or gone once
// it ended).
struct MailFolder {
    std::unique_ptr<QTemporaryDir> folder;
    QPointer<QProcess> handedTo;
};

std::vector<MailFolder> &mailFolders()
{
    static std::vector<MailFolder> folders;
    return folders;
}

// Set once the application's end has removed the folders.
bool g_handOversEnded = false;

QString describe(const QString &program, const QStringList &arguments)
{
    return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

// The mail program that was handed the file keeps its folder.
void keepFolderFor(const QString &file, QProcess *mailProgram)
{
    const QString folder = QFileInfo(file).absolutePath();
    for (MailFolder &kept : mailFolders()) {
        if (QDir(kept.folder->path()).absolutePath() == folder)
            kept.handedTo = mailProgram;
    }
}

} // namespace

QString ExportCtrlObject::mailProgram()
{
    return QStringLiteral("xdg-email");
}

QString ExportCtrlObject::newMailAttachmentFolder()
{
    if (g_handOversEnded) {
        QZ_LOG(lcSharing) << QStringLiteral("No folder is made for a mailed file: the application is ending");
        return QString();
    }
    const QString base = paths::privateTempDir();
    if (base.isEmpty())
        return QString();
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/mail-XXXXXX"));
    if (!folder->isValid()) {
        QZ_LOG(lcSharing) << QStringLiteral("Cannot make a folder for a mailed file: %1").arg(folder->errorString());
        return QString();
    }
    const QString path = folder->path();
    mailFolders().push_back({std::move(folder), nullptr});
    return path;
}

void ExportCtrlObject::finishMailHandOvers(int waitMs)
{
    g_handOversEnded = true;
    const QDeadlineTimer deadline(waitMs);
    for (MailFolder &kept : std::exchange(mailFolders(), {})) {
        QProcess *mailProgram = kept.handedTo;
        if (mailProgram && mailProgram->state() != QProcess::NotRunning
            && !mailProgram->waitForFinished(int(std::max<qint64>(0, deadline.remainingTime())))) {
            // The mail program may still read the file: it stays where it was handed over.
            kept.folder->setAutoRemove(false);
            QZ_LOG(lcSharing) << QStringLiteral("At the end: the mail program has not yet taken the file in %1; it is "
                                                "left there")
                                     .arg(kept.folder->path());
        }
    }
}

void ExportCtrlObject::removeMailAttachments()
{
    mailFolders().clear();
}

bool ExportCtrlObject::emailviaAppleMailWaterMarkedImage(const QString &path)
{
    const QString program = mailProgram();
    // The file is one argument of its own: no shell and no script ever reads the path.
    const QStringList arguments = {QStringLiteral("--utf8"), QStringLiteral("--body"),
                                   QStringLiteral("\n\nCreated with Quazel, ") + makerAddress(),
                                   QStringLiteral("--attach"), path};
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ui::beep();
        QZ_LOG(lcSharing) << QStringLiteral("Sending Mail: %1\nError: %2 is missing (install xdg-utils)")
                               .arg(describe(program, arguments), program);
        return false;
    }
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, program, arguments](QProcess::ProcessError error) {
        // A program that ran reports through finished().
        if (error != QProcess::FailedToStart)
            return;
        ui::beep();
        QZ_LOG(lcSharing) << QStringLiteral("Sending Mail: %1\nError: %2")
                               .arg(describe(program, arguments), process->errorString());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, program, arguments](int exitCode, QProcess::ExitStatus status) {
                         const QString errors = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             ui::beep();
                             QZ_LOG(lcSharing) << QStringLiteral("Sending Mail: %1\nError: exit %2 %3")
                                                    .arg(describe(program, arguments))
                                                    .arg(exitCode)
                                                    .arg(errors);
                         } else {
                             QZ_LOG(lcSharing) << QStringLiteral("ASED = %1").arg(exitCode);
                         }
                         process->deleteLater();
                     });
    process->start(program, arguments);
    // Its folder stays until the mail program has taken the file.
    keepFolderFor(path, process);
    return true;
}

} // namespace qz::shell
