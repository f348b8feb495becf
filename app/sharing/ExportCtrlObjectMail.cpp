// The hand-off of a file to the desktop's mail program, and the private folders of mailed files.

#include "app/sharing/ExportCtrlObject.h"

#include "app/sharing/SharingLog.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <vector>

namespace qz::shell {

namespace {

std::vector<std::unique_ptr<QTemporaryDir>> &mailFolders()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    return folders;
}

QString describe(const QString &program, const QStringList &arguments)
{
    return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

} // namespace

QString ExportCtrlObject::mailProgram()
{
    return QStringLiteral("xdg-email");
}

QString ExportCtrlObject::newMailAttachmentFolder()
{
    static bool removedAtQuit = false;
    if (!removedAtQuit && QCoreApplication::instance()) {
        removedAtQuit = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &removeMailAttachments);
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
    mailFolders().push_back(std::move(folder));
    return path;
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
    return true;
}

} // namespace qz::shell
