#pragma once

// The Scripts menu of the application: the user's scripts from the scripts folder
// ("~/Library/Application Scripts/com.corvanta.quazelpro", under $XDG_DATA_HOME), the script
// runner, the script editor, and the current settings saved as a script.
//
//   ImageWatermarkAppScripts scripts(window->menuBar(), window, controller);
//   scripts.makeScriptMenu();   // once, at the end of the launch
//
// A script item runs its file: a file with the execute permission as a program (argument list, no
// shell, the scripts folder as working folder, under a time limit) while the event loop keeps serving
// the D-Bus interface but takes no user input; ".scpt" and ".scptd" cannot be read here; any other
// file is a text script for ScriptInterpreter. Only files inside the scripts folder are run. With
// Alt held the file opens in its desktop editor and nothing runs. Failures show a sheet on the
// window. Main thread only.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAction;
class QFileDialog;
class QMenuBar;
class QWidget;

namespace qz::shell {

class MainViewController;

class ImageWatermarkAppScripts : public QObject
{
    Q_OBJECT

public:
    // The controller may be null (text scripts then reach no property values but their own).
    ImageWatermarkAppScripts(QMenuBar *mainMenu, QWidget *window, MainViewController *controller,
                             QObject *parent = nullptr);
    ~ImageWatermarkAppScripts() override;

    static QString scriptFolder();
    // Whether the home folder is the sandbox container; never here.
    static bool isSandboxed();
    // The script extensions, lower-case.
    static const QStringList &scriptExtensions();

    // Creates the scripts folder when it is missing; on failure the log line and the setup sheet.
    bool makeScriptFolder();
    void showScriptFolder();
    void openScriptEditor();
    // The full paths of the entries of the scripts folder that are not folders (hidden files left out).
    QStringList getUserAppleScripts() const;

    void makeScriptMenu();
    void updateScriptMenu();
    QMenu *scriptMenu() const { return m_menu; }

    // Runs (or with Alt opens) the script whose path the item carries.
    void runAppleScript(QAction *sender);
    void runScript(const QString &path);

    void savePrefsAsAppleScript();
    bool saveScriptToURL(const QUrl &url);
    QString getSettingAsAppleScript() const;
    QFileDialog *browsePanel() const;

    // For "activate" in text scripts.
    void setActivate(std::function<void()> activate) { m_activate = std::move(activate); }
    // How long a program may run before it is stopped (milliseconds).
    void setRunTimeLimit(int milliseconds) { m_runTimeLimit = milliseconds; }
    // Where the Alt state comes from (QGuiApplication::queryKeyboardModifiers unless set); tests set one.
    static void setModifierQuery(std::function<Qt::KeyboardModifiers()> query);

signals:
    // A script ran to its end without an error.
    void scriptFinished(const QString &path);

private:
    void showScriptError(const QString &message, const QString &path, const QString &description,
                         const QString &completionLog);
    void runProgram(const QString &path);
    void runTextScript(const QString &path);
    bool openInEditor(const QString &path);
    bool launchTextEditor();

    QPointer<QMenuBar> m_mainMenu;
    QPointer<QWidget> m_window;
    QPointer<MainViewController> m_controller;
    QPointer<QMenu> m_menu;
    QPointer<QFileDialog> m_browsePanel;
    std::function<void()> m_activate;
    int m_runTimeLimit = 10 * 60 * 1000;
    bool m_running = false;
};

} // namespace qz::shell
