/*
 * Runs the Scripts menu: lists the files of the user's scripts folder, runs a chosen one or opens
 * it for editing, and writes the current settings out as a script. A click goes through
 * runAppleScript to runScript, which checks where the file lies and then either starts it as a
 * program or gives its text to the interpreter. Failures to load or run a script end in
 * showScriptError, success in the scriptFinished signal. makeScriptMenu must run before
 * updateScriptMenu has an effect, and an update reads the folder anew.
 */
#include "app/scripting/ImageWatermarkAppScripts.h"

#include "app/metadata/FileManagerReveal.h"
#include "app/desktop/BeginAlertSheet.h"
#include "app/scripting/ImageWatermarkAppScripting.h"
#include "app/shell/MainViewController.h"
#include "app/scripting/ScriptInterpreter.h"
#include "app/scripting/SettingsScript.h"
#include "app/scripting/ScriptingLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>

namespace qz::shell {

namespace {

constexpr int kScriptMenuTag = -99;
constexpr qint64 kErrorTextLimit = 4096;
constexpr qint64 kTextScriptLimit = 4 * 1024 * 1024;

// The static is made at first use and returned by reference, so setModifierQuery replaces the very
// function that optionKeyDown calls; while it is empty the real keyboard is asked.
std::function<Qt::KeyboardModifiers()> &modifierQuery()
{
    static std::function<Qt::KeyboardModifiers()> query;
    return query;
}

bool optionKeyDown()
{
    const Qt::KeyboardModifiers modifiers =
        modifierQuery() ? modifierQuery()() : QGuiApplication::queryKeyboardModifiers();
    return modifiers.testFlag(Qt::AltModifier);
}

QString scriptEditorName()
{
    return QStringLiteral("the text editor");
}

} // namespace

ImageWatermarkAppScripts::ImageWatermarkAppScripts(QMenuBar *mainMenu, QWidget *window,
                                                   MainViewController *controller, QObject *parent)
    : QObject(parent)
    , m_mainMenu(mainMenu)
    , m_window(window)
    , m_controller(controller)
{
}

// The panel's parent is the window, not this object, so it has to be deleted here; deleting null
// does nothing.
ImageWatermarkAppScripts::~ImageWatermarkAppScripts()
{
    delete m_browsePanel;
}

QFileDialog *ImageWatermarkAppScripts::browsePanel() const
{
    return m_browsePanel;
}

void ImageWatermarkAppScripts::setModifierQuery(std::function<Qt::KeyboardModifiers()> query)
{
    modifierQuery() = std::move(query);
}

QString ImageWatermarkAppScripts::scriptFolder()
{
    return paths::expandTilde(QStringLiteral("~/Library/Application Scripts/com.corvanta.quazelpro"));
}

bool ImageWatermarkAppScripts::isSandboxed()
{
    // No sandbox container holds the home folder on this system.
    return false;
}

// Lower case, because updateScriptMenu lowers a file's suffix before it looks it up here. The scpt
// and scptd files are listed too, and runScript answers them with an alert that tells how to save
// them as text.
const QStringList &ImageWatermarkAppScripts::scriptExtensions()
{
    static const QStringList extensions{QStringLiteral("txt"),    QStringLiteral("text"),   QStringLiteral("scpt"),
                                        QStringLiteral("scptd"),  QStringLiteral("script"), QStringLiteral("applescript")};
    return extensions;
}

// ---- The scripts folder ---------------------------------------------------------------------------------

bool ImageWatermarkAppScripts::makeScriptFolder()
{
    const QString folder = scriptFolder();
    if (QFileInfo(folder).isDir())
        return true;
    if (QDir().mkpath(folder)) {
        QZ_LOG(lcScripting) << QStringLiteral("created %1").arg(folder);
        return true;
    }
    const QString error = QFileInfo::exists(folder) ? tr("a file of that name is in the way")
                                                     : tr("the folder could not be created");
    QZ_LOG(lcScripting) << QStringLiteral("showScriptFolder, createDirectoryAtPath %1, error :%2").arg(folder, error);
    BeginAlertSheetWithHandler(
        QStringLiteral("AppleScript Folder Setup:"), QStringLiteral("OK"), QString(), QString(), m_window,
        [error](int) { QZ_LOG(lcScripting) << QStringLiteral("error creating Application Scripts folder:%1").arg(error); },
        QStringLiteral("We can't create that folder for you like in the past because Apple has changed the security so "
                       "you will need to create it yourself.\n\nIn the finder select Go menu with the Shift key press "
                       "to open the Library Folder.  Inside the 'Application Scripts' folder please manually create "
                       "the folder named 'com.corvanta.quazelpro\u2019.\n\nDue to  sandboxing Quazel application may "
                       "read from, but not write to, this folder without your help."));
    return false;
}

// Ignores the result of makeScriptFolder: if the folder cannot be shown, its parent is opened
// instead. The update at the end brings in scripts added since the last one.
void ImageWatermarkAppScripts::showScriptFolder()
{
    makeScriptFolder();
    const QString folder = scriptFolder();
    if (!qz::app::revealInFileManager(folder))
        qz::app::revealInFileManager(QFileInfo(folder).absolutePath());
    updateScriptMenu();
}

// Returns the files directly in the folder, unsorted and of whatever extension; updateScriptMenu
// picks the scripts. A missing or unreadable folder gives an empty list.
QStringList ImageWatermarkAppScripts::getUserAppleScripts() const
{
    QDir folder(scriptFolder());
    if (!folder.exists()) {
        // The usual case until the user makes the folder: the menu lists no scripts.
        QZ_LOG_IF(DebugGeneral, lcScripting) << QStringLiteral("getUserAppleScripts error: (%1) %2")
                                                .arg(2)
                                                .arg(tr("The folder \u201c%1\u201d doesn't exist.").arg(folder.path()));
        return {};
    }
    // Tested by itself because entryInfoList would give an empty list for an unreadable folder,
    // just as for an empty one.
    if (!QFileInfo(folder.path()).isReadable()) {
        QZ_LOG(lcScripting) << QStringLiteral("Cannot list the scripts folder %1 (%2): the Scripts menu lists no scripts")
                               .arg(folder.path(), qt_error_string(EACCES));
        return {};
    }
    QStringList paths;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            continue;
        paths.append(entry.absoluteFilePath());
    }
    return paths;
}

// ---- The menu ---------------------------------------------------------------------------------------------

void ImageWatermarkAppScripts::makeScriptMenu()
{
    if (!m_mainMenu || m_menu)
        return;
    // The menu's and the first three items' titles are not translated.
    auto *menu = new QMenu(QStringLiteral("Scripts"), m_mainMenu);
    QAction *editor = menu->addAction(QStringLiteral("Open Script Editor"));
    editor->setData(-1);
    connect(editor, &QAction::triggered, this, &ImageWatermarkAppScripts::openScriptEditor);
    QAction *folder = menu->addAction(QStringLiteral("Open Script Folder in File Manager"));
    folder->setData(-2);
    connect(folder, &QAction::triggered, this, &ImageWatermarkAppScripts::showScriptFolder);
    QAction *save = menu->addAction(QStringLiteral("Save All Current Quazel Settings as Script"));
    save->setData(-3);
    connect(save, &QAction::triggered, this, &ImageWatermarkAppScripts::savePrefsAsAppleScript);
    // The three actions and this separator fill the places 0 to 3; updateScriptMenu treats what
    // follows from place 4 on as its own, so a new fixed item here means changing that number too.
    menu->addSeparator();

    // The main-menu item "Script Menu" (tag -99) holds it, before the main menu's last item.
    const QList<QAction *> items = m_mainMenu->actions();
    QAction *item = items.isEmpty() ? m_mainMenu->addMenu(menu) : m_mainMenu->insertMenu(items.last(), menu);
    item->setObjectName(QStringLiteral("Script Menu"));
    item->setData(kScriptMenuTag);
    // Set before the update, which returns at once while m_menu is null.
    m_menu = menu;
    updateScriptMenu();
}

void ImageWatermarkAppScripts::updateScriptMenu()
{
    if (!m_menu)
        return;
    // actions() returns a copy of the list, so removing actions does not shift the indexes of the
    // loop. With three scripts the places 4 to 6, the separator at 7 and the hint at 8 all go.
    const QList<QAction *> items = m_menu->actions();
    for (qsizetype i = 4; i < items.size(); ++i) {
        m_menu->removeAction(items.at(i));
        items.at(i)->deleteLater();
    }
    for (const QString &path : getUserAppleScripts()) {
        const QFileInfo info(path);
        // The suffix is what follows the last dot: notes.v2.TXT has the suffix TXT, passes as txt
        // and is shown as notes.v2.
        if (info.fileName().startsWith(QLatin1Char('.')) || !scriptExtensions().contains(info.suffix().toLower()))
            continue;
        QAction *script = m_menu->addAction(info.completeBaseName());
        script->setData(path);
        connect(script, &QAction::triggered, this, [this, script] { runAppleScript(script); });
    }
    m_menu->addSeparator();
    // Alt is the key that opens a script instead of running it.
    QAction *hint = m_menu->addAction(tr("Hold Alt Key and Click a Script Above to Edit"));
    hint->setEnabled(false);
}

// ---- Running ------------------------------------------------------------------------------------------------

void ImageWatermarkAppScripts::runAppleScript(QAction *sender)
{
    if (!sender)
        return;
    const QString path = sender->data().toString();
    if (optionKeyDown()) {
        openInEditor(path);
        return;
    }
    runScript(path);
}

// True means that an opener was started, not that the file was opened: startDetached does not wait
// for xdg-open.
bool ImageWatermarkAppScripts::openInEditor(const QString &path)
{
    // The desktop's default application for the file, through its opener.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {path}))
        return true;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    QZ_LOG(lcScripting) << QStringLiteral("Failed to open %1").arg(path);
    return false;
}

// message carries one %1 for the file name. The alert's handler copies the strings, so they stay
// valid until it runs, and it logs completionLog followed by the description.
void ImageWatermarkAppScripts::showScriptError(const QString &message, const QString &path,
                                               const QString &description, const QString &completionLog)
{
    // The description is shown and logged as plain text, never used as a format.
    BeginAlertSheetWithHandler(
        message.arg(QFileInfo(path).fileName()), QStringLiteral("ok"), QString(), QString(), m_window,
        [completionLog, description](int) { QZ_LOG(lcScripting) << completionLog + description; }, description);
}

void ImageWatermarkAppScripts::runScript(const QString &path)
{
    // runProgram turns the event loop while it waits, so a further request can arrive before the
    // first script has ended; it is logged and dropped, not queued.
    if (m_running) {
        QZ_LOG(lcScripting) << QStringLiteral("Not running %1: a script is running").arg(path);
        return;
    }
    QZ_LOG_IF(DebugGeneral, lcScripting) << QStringLiteral("Running Script: %1").arg(path);

    const QFileInfo info(path);
    const QString folder = QFileInfo(scriptFolder()).canonicalFilePath();
    // Both the file behind the links and the entry the path names must lie directly in the folder.
    // A link in the folder to /tmp/a.txt fails the first test, because its real parent is /tmp; a
    // link elsewhere to a script in the folder fails the second. Files of subfolders are refused
    // too.
    const bool inFolder = !folder.isEmpty() && info.exists() && QFileInfo(info.canonicalFilePath()).path() == folder
        && QFileInfo(info.absolutePath()).canonicalFilePath() == folder;
    if (!inFolder || info.isDir()) {
        showScriptError(tr("Error loading script: %1"), path,
                        inFolder ? tr("The script is a folder.") : tr("Only scripts in the scripts folder are run."),
                        QStringLiteral("error loading AppleScript:"));
        return;
    }
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("scpt") || extension == QLatin1String("scptd")) {
        showScriptError(tr("Error loading script: %1"), path,
                        tr("Compiled scripts can't be read here; save the script as text (\".applescript\")."),
                        QStringLiteral("error loading AppleScript:"));
        return;
    }
    // Both branches return after the script has ended, so the flag covers the whole run, their
    // early returns on failure included.
    m_running = true;
    // The executable bit decides, not the extension: a .txt file with the bit set is started as a
    // program, and without it is read as script text.
    if (info.isExecutable())
        runProgram(path);
    else
        runTextScript(path);
    m_running = false;
}

void ImageWatermarkAppScripts::runTextScript(const QString &path)
{
    QString reason;
    const std::optional<QByteArray> bytes = files::readRegularFile(path, kTextScriptLimit, &reason);
    if (!bytes) {
        showScriptError(tr("Error loading script: %1"), path,
                        QFileInfo(path).size() > kTextScriptLimit ? tr("The script is too large.") : reason,
                        QStringLiteral("error loading AppleScript:"));
        return;
    }
    const QString source = QString::fromUtf8(*bytes);
    ScriptInterpreter interpreter;
    // The whole text is compiled before a line of it is executed, so a script with a syntax error
    // changes no settings.
    if (!interpreter.compile(source)) {
        showScriptError(tr("Error compiling script: %1"), path, interpreter.compileError().description(),
                        QStringLiteral("Error compileAndReturnError:"));
        return;
    }
    ImageWatermarkAppScripting scripting(m_controller);
    if (!interpreter.execute(scripting, m_activate)) {
        showScriptError(tr("Error executing script: %1"), path, interpreter.executeError().description(),
                        QStringLiteral("Error executeAndReturnError:"));
        return;
    }
    emit scriptFinished(path);
}

void ImageWatermarkAppScripts::runProgram(const QString &path)
{
    QProcess process;
    process.setProgram(path);
    process.setWorkingDirectory(scriptFolder());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    QByteArray errorText;
    // The loop is the receiver of the connections below and is declared after process and
    // errorText, so it is destroyed before them, which cuts the lambdas off before process goes.
    QEventLoop loop;
    bool failedToStart = false;
    bool timedOut = false;
    connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        // The chunk is read in full but kept up to the limit in total: with 4000 bytes held, a
        // chunk of 500 adds 96, and later ones add nothing.
        const QByteArray chunk = process.readAllStandardError();
        errorText += chunk.left(kErrorTextLimit - errorText.size());
    });
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started gives no finished signal, so this must end the loop. If the
    // failure comes from within start(), quit() has no loop to end yet, and the flag keeps exec
    // from being entered.
    connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        process.kill();
    });
    limit.start(m_runTimeLimit);
    process.start();
    // The program may call the application back over D-Bus: the loop serves it, but no user input.
    if (!failedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();
    if (failedToStart) {
        showScriptError(tr("Error loading script: %1"), path, process.errorString(),
                        QStringLiteral("error loading AppleScript:"));
        return;
    }
    // The loop can end with the program still running, for example when the application quits; the
    // program then gets up to 5 seconds more.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(5000);
    errorText += process.readAllStandardError().left(kErrorTextLimit - errorText.size());
    // The timeout is tested first because a killed program also counts as an abnormal exit. The
    // limit is in milliseconds, and dividing by 1000.0 keeps fractions: 1500 reads as 1.5 seconds.
    QString description;
    if (timedOut)
        description = tr("The script did not end within %1 seconds and was stopped.").arg(m_runTimeLimit / 1000.0);
    else if (process.exitStatus() != QProcess::NormalExit)
        description = tr("The script stopped abnormally.");
    else if (process.exitCode() != 0)
        description = tr("The script ended with the exit status %1.").arg(process.exitCode());
    // No description means success; error output of a program that ended with status 0 is not
    // shown.
    if (description.isEmpty()) {
        emit scriptFinished(path);
        return;
    }
    const QString text = QString::fromUtf8(errorText).trimmed();
    if (!text.isEmpty())
        description += QLatin1Char('\n') + text;
    showScriptError(tr("Error executing script: %1"), path, description, QStringLiteral("Error executeAndReturnError:"));
}

// ---- The script editor --------------------------------------------------------------------------------------

bool ImageWatermarkAppScripts::launchTextEditor()
{
    // The desktop's default application for plain text, started by itself.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
        // xdg-mime prints the name of a desktop file and a line break. A name with a slash is
        // dropped, because locate expects a name within the applications folders.
        const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
        const QString desktopFile = id.isEmpty() || id.contains(QLatin1Char('/'))
            ? QString()
            : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
        if (!desktopFile.isEmpty()
            && QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("launch"), desktopFile}))
            return true;
    } else if (query.state() != QProcess::NotRunning) {
        query.kill();
        query.waitForFinished();
    }
    QZ_LOG(lcScripting) << QStringLiteral("Failed to open %1").arg(scriptEditorName());
    return false;
}

void ImageWatermarkAppScripts::openScriptEditor()
{
    if (optionKeyDown()) {
        launchTextEditor();
    } else {
        const QString terms = paths::resourcesDir() + QStringLiteral("/QuazelScripting.sdef");
        // Without Alt the click opens the list of scripting terms. An empty resources folder is
        // tested by itself, since the path would otherwise point at the root folder.
        if (!paths::resourcesDir().isEmpty() && QFileInfo::exists(terms)) {
            if (!openInEditor(terms))
                QZ_LOG(lcScripting) << QStringLiteral("Failed to open %1").arg(scriptEditorName());
        } else {
            launchTextEditor();
        }
    }
    updateScriptMenu();
}

// ---- The settings saved as a script -----------------------------------------------------------------------

QString ImageWatermarkAppScripts::getSettingAsAppleScript() const
{
    ImageWatermarkAppScripting scripting(m_controller);
    return settingsScriptText(scripting);
}

bool ImageWatermarkAppScripts::saveScriptToURL(const QUrl &url)
{
    const QString path = url.toLocalFile();
    QString reason;
    // The text is made at the moment of writing, so it holds the settings as they are when the
    // user confirms the panel, not when it opened.
    if (!files::writeFile(path, getSettingAsAppleScript().toUtf8(), &reason)) {
        QZ_LOG(lcScripting) << QStringLiteral("Saving AppleScript, error writting file: %1: %2").arg(path, reason);
        ui::beep();
        return false;
    }
    return true;
}

void ImageWatermarkAppScripts::savePrefsAsAppleScript()
{
    makeScriptFolder();
    const QString scripts = scriptFolder();
    const QString target = QFileInfo::exists(scripts) ? scripts : paths::expandTilde(QStringLiteral("~/Library/Application Scripts"));
    const QString name = tr("settings.applescript");

    delete m_browsePanel;
    m_browsePanel = new QFileDialog(m_window);
    m_browsePanel->setAcceptMode(QFileDialog::AcceptSave);
    m_browsePanel->setFileMode(QFileDialog::AnyFile);
    m_browsePanel->setNameFilters({tr("Scripts (*.applescript)"), tr("Text (*.txt)")});
    m_browsePanel->setDefaultSuffix(QStringLiteral("applescript"));

    const QString link = paths::expandTilde(QStringLiteral("~/Pictures/Quazel Scripts"));
    const QFileInfo linkInfo(link);
    // exists() follows links and is false for a link whose target is gone; isSymLink catches that
    // case, and the existing link is left as it is.
    if (!linkInfo.exists() && !linkInfo.isSymLink()) {
        QDir().mkpath(linkInfo.absolutePath());
        if (!QFile::link(target, link))
            QZ_LOG(lcScripting) << QStringLiteral("error creating link %1 to %2 folder: %3")
                                   .arg(link, target, tr("the link could not be made"));
    }
    m_browsePanel->setDirectory(QFileInfo(link).isDir() ? link : target);
    m_browsePanel->selectFile(name);
    QFileDialog *panel = m_browsePanel;
    connect(panel, &QFileDialog::accepted, this, [this, panel] {
        const QStringList chosen = panel->selectedFiles();
        if (chosen.isEmpty())
            return;
        saveScriptToURL(QUrl::fromLocalFile(chosen.first()));
        // Queued, so that the menu is rebuilt after the panel's signal has been handled; it is
        // rebuilt even if the saving failed.
        QMetaObject::invokeMethod(this, &ImageWatermarkAppScripts::updateScriptMenu, Qt::QueuedConnection);
    });
    panel->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    // open() returns without waiting; the choice arrives through the accepted signal, and
    // cancelling writes no script.
    panel->open();
}

} // namespace qz::shell
