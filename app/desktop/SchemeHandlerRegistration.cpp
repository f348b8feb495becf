/*
 * Reads and writes the desktop's registration for the scheme. checkEditorAssignments() asks
 * xdg-mime for the current default, and isOurs() follows the answer from entry name to file, to
 * Exec program, to the real path of this executable. When that chain breaks, registerHandler()
 * writes the entry and the MIME package, refreshes the databases and sets the default. The tools
 * run synchronously, so the caller waits for each of them. The quoting helper and the Exec parser
 * must stay inverse to each other, or our own entry would no longer be recognised.
 */
#include "app/desktop/SchemeHandlerRegistration.h"

#include "app/desktop/DesktopLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace qz::shell {

namespace {

// Applies twice in runTool(): up to 20 seconds for the start and another 20 for the end.
constexpr int kToolTimeoutMs = 20000;
// The largest desktop entry read.
constexpr qint64 kDesktopEntryCap = qint64(1) << 20;

// Quotes an Exec argument the way desktop entries require it, then escapes the backslashes
// once more for the key file's string value.
QString quotedExecArgument(const QString &argument)
{
    static const QRegularExpression reserved(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`]"));
    // The backslash is among the reserved characters, so an argument returned here has none that
    // would need doubling.
    if (!argument.contains(reserved))
        return argument;
    // For example, /opt/a $b is first quoted as "/opt/a \$b" and then written as "/opt/a \\$b".
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// The first argument of an Exec value, undoing both levels of quoting.
QString firstExecArgument(QString value)
{
    // The key file's doubling is undone first, then the quoting: "/opt/a \\$b" %U becomes "/opt/a
    // \$b" %U, and the loop below reads /opt/a $b and stops at the closing quote.
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    value = value.trimmed();
    if (!value.startsWith(QLatin1Char('"')))
        return value.section(QLatin1Char(' '), 0, 0);
    QString argument;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            argument += value.at(++i);
        } else if (c == QLatin1Char('"')) {
            break;
        } else {
            argument += c;
        }
    }
    return argument;
}

QStringList applicationFolders()
{
    // The order is the precedence: the user's own entry hides a system entry of the same name.
    QStringList folders{paths::dataHome() + QStringLiteral("/applications")};
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(dir + QStringLiteral("/applications"));
    return folders;
}

} // namespace

const QString &SchemeHandlerRegistration::desktopFileName()
{
    static const QString name = QStringLiteral("com.corvanta.quazelpro.desktop");
    return name;
}

const QString &SchemeHandlerRegistration::schemeMimeType()
{
    static const QString type = QStringLiteral("x-scheme-handler/quazel");
    return type;
}

SchemeHandlerRegistration::SchemeHandlerRegistration(QString executablePath)
    : m_executable(std::move(executablePath))
{
}

// status is written on every path and must not be null; output may be null. The result is true
// only for a normal exit with code 0; a failed start, a timeout or a crash gives -1.
bool SchemeHandlerRegistration::runTool(const QString &program, const QStringList &arguments, QString *output,
                                        int *status) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(kToolTimeoutMs)) {
        *status = -1;
        if (output)
            *output = process.errorString();
        return false;
    }
    if (!process.waitForFinished(kToolTimeoutMs)) {
        // Waiting after the kill lets the process end before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        *status = -1;
        if (output)
            *output = QStringLiteral("%1 timed out").arg(program);
        return false;
    }
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (output)
        *output = QString::fromLocal8Bit(*status == 0 ? process.readAllStandardOutput()
                                                      : process.readAllStandardError())
                      .trimmed();
    return *status == 0;
}

SchemeHandlerRegistration::Handler SchemeHandlerRegistration::queryHandler() const
{
    Handler handler;
    QString output;
    int status = 0;
    if (!runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), schemeMimeType()},
                 &output, &status)) {
        handler.status = status == 0 ? -1 : status;
        return handler;
    }
    handler.desktopEntry = output.section(QLatin1Char('\n'), 0, 0).trimmed();
    // A status of 0 goes with a non-empty entry name: a tool that ends with 0 but prints nothing
    // has named no handler, and that is turned into -1.
    if (handler.desktopEntry.isEmpty())
        handler.status = -1;
    return handler;
}

QString SchemeHandlerRegistration::findDesktopEntry(const QString &fileName)
{
    // A name with a slash could lead out of the application folders, so it finds nothing.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return QString();
    for (const QString &folder : applicationFolders()) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QString SchemeHandlerRegistration::execProgramOf(const QString &desktopFilePath)
{
    // Another program's entry: read whole within a bound, never waited on.
    const std::optional<QByteArray> text = files::readRegularFile(desktopFilePath, kDesktopEntryCap);
    if (!text)
        return QString();
    bool inEntry = false;
    for (const QByteArray &bytes : text->split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as the actions of an entry, can have Exec lines of their own;
            // only one in the main group counts.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QStringLiteral("Exec=")))
            continue;
        const QString program = firstExecArgument(line.mid(5));
        if (program.contains(QLatin1Char('/')))
            return program;
        return QStandardPaths::findExecutable(program);
    }
    return QString();
}

bool SchemeHandlerRegistration::isOurs(const Handler &handler) const
{
    if (handler.status != 0 || handler.desktopEntry != desktopFileName())
        return false;
    // The desktop's cache may still name an entry that is gone: then there is nothing to read.
    const QString entry = findDesktopEntry(handler.desktopEntry);
    if (entry.isEmpty())
        return false;
    const QString program = execProgramOf(entry);
    if (program.isEmpty())
        return false;
    // Canonical paths resolve symbolic links, so a link to this executable counts as ours. A
    // missing file gives an empty path; without the test for it two missing files would compare
    // equal.
    const QString ours = QFileInfo(m_executable).canonicalFilePath();
    return !ours.isEmpty() && QFileInfo(program).canonicalFilePath() == ours;
}

QString SchemeHandlerRegistration::entryText(const QString &templateText, const QString &executablePath)
{
    QStringList lines = templateText.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // %U lets the desktop pass any number of addresses or files. TryExec holds a plain path,
        // not a command line, so it is not quoted.
        if (line.startsWith(QStringLiteral("Exec=")))
            line = QStringLiteral("Exec=") + quotedExecArgument(executablePath) + QStringLiteral(" %U");
        else if (line.startsWith(QStringLiteral("TryExec=")))
            line = QStringLiteral("TryExec=") + executablePath;
    }
    return lines.join(QLatin1Char('\n'));
}

void SchemeHandlerRegistration::checkEditorAssignments(const QString &executableName)
{
    const Handler handler = queryHandler();
    if (isOurs(handler))
        return;
    // Another program's entry has status 0, so it skips these lines and goes straight to
    // registration, which replaces it as the default.
    if (handler.status != 0) {
        QZ_LOG(lcDesktop) << QStringLiteral("error %1, %2// schema").arg(handler.status).arg(QStringLiteral("Quazel:"));
        QZ_LOG(lcDesktop) << QStringLiteral("\n%1 -> %2\nupdate url: %3")
                               .arg(executableName.isEmpty() ? QFileInfo(m_executable).fileName() : executableName,
                                    m_executable, QUrl::fromLocalFile(m_executable).toString());
    }
    const long status = registerHandler();
    if (status != 0)
        QZ_LOG(lcDesktop) << QStringLiteral("err %1 LSRegisterURL: %2").arg(status).arg(m_error);
}

// Answers -1 without a template, -2 when the entry cannot be written, and otherwise the status of
// setting the default, where -1 can also mean that xdg-mime did not start or did not end normally.
long SchemeHandlerRegistration::registerHandler()
{
    m_error.clear();
    const QString resources = paths::resourcesDir();
    const QString templatePath = resources + QLatin1Char('/') + desktopFileName();
    // With no resources folder the path would begin at the file system's root, so nothing is read
    // then.
    const std::optional<QByteArray> templateText =
        resources.isEmpty() ? std::nullopt : files::readRegularFile(templatePath, kDesktopEntryCap);
    if (!templateText) {
        m_error = QStringLiteral("no desktop entry among the resources (%1)").arg(templatePath);
        return -1;
    }
    const QString applications = paths::dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications);
    const QString entry = applications + QLatin1Char('/') + desktopFileName();
    QString reason;
    if (!files::writeFile(entry, entryText(QString::fromUtf8(*templateText), m_executable).toUtf8(), &reason)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(entry, reason);
        return -2;
    }

    // The document types: a missing MIME tool only costs the file-type names, so it is logged and
    // the scheme is registered all the same.
    const QString mimeSource = resources + QStringLiteral("/mime/quazel-pro.xml");
    const QString mimeRoot = paths::dataHome() + QStringLiteral("/mime");
    const QString mimePackage = mimeRoot + QStringLiteral("/packages/quazel-pro.xml");
    if (QFileInfo(mimeSource).isFile()) {
        QDir().mkpath(mimeRoot + QStringLiteral("/packages"));
        int status = 0;
        QString output;
        const std::optional<QByteArray> package = files::readBoundedFile(mimeSource, files::kDocumentCap, &output);
        // The chain stops at the first step that fails and logs it; output carries the reason from
        // that step.
        if (!package)
            QZ_LOG(lcDesktop) << output;
        else if (!files::writeFile(mimePackage, *package, &output))
            QZ_LOG(lcDesktop) << QStringLiteral("%1 cannot be written: %2").arg(mimePackage, output);
        else if (!runTool(QStringLiteral("update-mime-database"), {mimeRoot}, &output, &status))
            QZ_LOG(lcDesktop) << QStringLiteral("update-mime-database %1: %2 %3").arg(mimeRoot).arg(status).arg(output);
    }
    int status = 0;
    QString output;
    // Refreshes the folder's cache of MIME types, so it comes after the entry is written. Its
    // result is not looked at; the next step decides what is answered.
    runTool(QStringLiteral("update-desktop-database"), {applications}, &output, &status);

    if (!runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), desktopFileName(), schemeMimeType()},
                 &output, &status)) {
        m_error = QStringLiteral("xdg-mime default: %1").arg(output);
        return status == 0 ? -3 : status;
    }
    return 0;
}

} // namespace qz::shell
