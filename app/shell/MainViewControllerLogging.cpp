/*
 * Ties the logging controls to two pieces of state: the debug level in the settings, a bit mask
 * that the checkbox tags address, and the log file, whose presence on disk is itself the on/off
 * state. initLogSettings copies both into the controls, while loggingOptions and toggleLogFile
 * carry a user's change back.
 */
#include "app/shell/MainViewController.h"

#include "app/metadata/FileManagerReveal.h"
#include "app/shell/LoggingOptionsBox.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/wkmLogging.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/FileWriting.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace qz::shell {

QString MainViewController::historyLogPath()
{
    return wkmLogging::logFileName();
}

void MainViewController::initLogSettings()
{
    const quint32 level = quint32(m_settings->debugLevel());
    for (QCheckBox *checkbox : m_mainWin->loggingOptions()->checkboxes()) {
        const quint32 tag = LoggingOptionsBox::tagOf(checkbox);
        // A zero tag would pass the mask test at every level, so that box is left as it is. A tag
        // of several bits needs all of them: tag 6 stays unchecked at level 2.
        if (tag != 0)
            checkbox->setChecked((level & tag) == tag);
    }
    m_mainWin->loggingOptions()->historyLogSwitch()->setChecked(isLogging());
}

void MainViewController::loggingOptions(QCheckBox *checkbox)
{
    const quint32 tag = LoggingOptionsBox::tagOf(checkbox);
    quint32 level = quint32(m_settings->debugLevel());
    // Bits outside the tag are kept: level 5 with tag 2 added gives 7, and removing tag 4 from
    // that gives 3.
    if (checkbox->isChecked())
        level |= tag;
    else
        level &= ~tag;
    m_settings->setDebugLevel(qint32(level));
    QZ_LOG(lcShell) << QStringLiteral("loggingOptions>> %1: %2 - %3")
                           .arg(checkbox->isChecked() ? QStringLiteral("Added") : QStringLiteral("Removed"),
                                checkbox->text())
                           .arg(level, 0, 16);
}

bool MainViewController::isLogging() const
{
    return QFileInfo::exists(historyLogPath());
}

void MainViewController::toggleLogFile()
{
    const QString path = historyLogPath();
    const QDateTime now = QDateTime::currentDateTime();
    if (QFileInfo::exists(path)) {
        // Cuts four characters unchecked, so the path has to end in ".log". The old log is kept
        // under a time-stamped name; QFile::rename never overwrites, so a name already taken
        // within the same second leaves logging on.
        const QString stem = path.left(path.size() - QStringLiteral(".log").size());
        const QString renamed = QStringLiteral("%1-%2.log").arg(stem, now.toString(QStringLiteral("yyyy.MM.dd HH.mm.ss")));
        if (!QFile::rename(path, renamed)) {
            QZ_LOG_IF(DebugGeneral, lcShell) << QStringLiteral("toggleLogFile: cannot rename %1").arg(path);
        }
    } else {
        // Converted to UTC first because the +0000 is fixed text in the format.
        const QString line = now.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")) + QLatin1Char('\n');
        QString reason;
        if (!files::writeFile(path, line.toUtf8(), &reason))
            QZ_LOG(lcShell) << QStringLiteral("toggleLogFile: cannot create %1: %2").arg(path, reason);
    }
    // Asked from the disk again, so after a failed rename or create the switch and the signal
    // still show the real state.
    const bool logging = isLogging();
    m_mainWin->loggingOptions()->historyLogSwitch()->setChecked(logging);
    emit isLoggingChanged(logging);
}

void MainViewController::showLogFile()
{
    qz::app::revealInFileManager(historyLogPath());
}

} // namespace qz::shell
