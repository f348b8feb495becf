/*
 * Runs an external command under a time limit and an output cap and returns its standard and error
 * output as one text, and supplies the private folder that such work takes place in.
 */
#include "engine/settings/PSTemplates.h"

#include "engine/settings/SettingsLog.h"
#include "platform/core/BoundedProcess.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qz {

namespace {

// A converter run or an unzip of the art archives takes seconds; a tool that hangs is stopped.
constexpr int kPipeTimeLimitMs = 10 * 60 * 1000;
constexpr qint64 kPipeOutputCap = qint64(4) << 20;

// The command as a shell would need it, for log lines only: every word in single quotes.
QString displayCommand(const QStringList &command)
{
    QStringList words;
    for (QString word : command) {
        // A quote inside a word closes the quoting, adds an escaped quote and opens it again: it's
        // becomes 'it'\''s'.
        word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        words.append(QLatin1Char('\'') + word + QLatin1Char('\''));
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

std::optional<QString> PSTemplates::brenvikUtilGetPipeData(const QStringList &command, const QString &workingFolder,
                                                          int *exitStatus)
{
    // Stays -1 unless the process exits by itself, so a command that never started or was stopped
    // can't be taken for one that ended with 0.
    if (exitStatus)
        *exitStatus = -1;
    qz::BoundedProcessResult result;
    if (!command.isEmpty()) {
        qz::BoundedProcessOptions options;
        options.workingFolder = workingFolder;
        options.mergeErrorOutput = true;
        options.limits.timeLimitMs = kPipeTimeLimitMs;
        options.limits.outputCap = kPipeOutputCap;
        result = qz::runBoundedProcess(command.first(), command.mid(1), options);
    }
    if (!result.started()) {
        QZ_LOG(lcSettings) << QStringLiteral("popen Error opening pipe: %1").arg(displayCommand(command));
        if (!result.errorText.isEmpty())
            QZ_LOG(lcSettings) << result.errorText;
        qz::ui::beep();
        return std::nullopt;
    }
    if (result.outcome == qz::BoundedProcessResult::Outcome::Exited) {
        if (exitStatus)
            *exitStatus = result.exitCode;
    } else {
        // The output is still returned in this case, so callers have to look at exitStatus to
        // learn that the run was cut short.
        QZ_LOG(lcSettings) << result.errorText;
    }
    return QString::fromUtf8(result.output);
}

QString PSTemplates::workingFolder()
{
    const QString folder = qz::paths::privateTempDir() + QStringLiteral("/barcodes");
    QDir().mkpath(folder);
    // Set on each call, so the owner-only rights also reach a folder that was there already.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace qz
