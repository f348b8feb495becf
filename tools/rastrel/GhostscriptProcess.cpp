#include "tools/rastrel/GhostscriptProcess.h"

#include "platform/core/Paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace rastrel {

QString GhostscriptProcess::findProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

GhostscriptProcess::GhostscriptProcess(QString program)
    : m_program(std::move(program))
{
}

bool GhostscriptProcess::run(const QStringList &arguments, Channels channels,
                             const std::function<void(const QByteArray &)> &reader, QString *errorText) const
{
    QProcess process;
    const QTemporaryDir scratch(qz::paths::privateTempDir() + QStringLiteral("/rastrel-XXXXXX"));
    if (scratch.isValid()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), scratch.path());
        process.setProcessEnvironment(environment);
    }
    if (channels == Channels::Merged)
        process.setProcessChannelMode(QProcess::MergedChannels);
    else
        process.setStandardErrorFile(QProcess::nullDevice());

    process.start(m_program, arguments);
    if (!process.waitForStarted(-1)) {
        if (errorText)
            *errorText = process.errorString();
        return false;
    }
    process.closeWriteChannel();
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(-1))
            process.waitForFinished(-1);
        const QByteArray chunk = process.readAllStandardOutput();
        if (!chunk.isEmpty())
            reader(chunk);
    }
    const QByteArray rest = process.readAllStandardOutput();
    if (!rest.isEmpty())
        reader(rest);
    if (process.exitStatus() != QProcess::NormalExit) {
        if (errorText)
            *errorText = QStringLiteral("%1 crashed").arg(m_program);
        return false;
    }
    if (process.exitCode() != 0) {
        if (errorText)
            *errorText = QStringLiteral("%1 exited with status %2").arg(m_program).arg(process.exitCode());
        return false;
    }
    return true;
}

} // namespace rastrel
