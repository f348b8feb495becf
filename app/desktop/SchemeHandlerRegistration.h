#pragma once

// Registration of the application as handler of its URL scheme ("quazel:") and of its document
// types with the desktop. The desktop entry "com.corvanta.quazelpro.desktop" among the resources is
// the template: registering writes the user's own copy (Exec names this executable), installs the
// shared-mime-info entry of the document types into the user's MIME database and makes the entry
// the default handler of "x-scheme-handler/quazel" with xdg-mime. Every outside program runs with
// an argument list, never through a shell.

#include <QString>
#include <QStringList>

namespace qz::shell {

class SchemeHandlerRegistration
{
public:
    static const QString &desktopFileName();    // "com.corvanta.quazelpro.desktop"
    static const QString &schemeMimeType();     // "x-scheme-handler/quazel"

    explicit SchemeHandlerRegistration(QString executablePath);

    // Registers the application as handler of the scheme when it is not: with no handler at all it
    // logs the two lines that say so first; with another handler, or our entry naming another
    // executable, it registers silently; with ours nothing happens. A failure is logged
    // ("err %ld LSRegisterURL").
    void checkEditorAssignments(const QString &executableName);

    // What the desktop answers for the scheme.
    struct Handler {
        int status = 0;          // 0 when a handler was named; the program's exit code or -1 otherwise
        QString desktopEntry;    // the entry's file name ("x.desktop"); empty when none
    };
    Handler queryHandler() const;

    // True when the entry names this executable: the entry of our name, found in the user's or the
    // system's application folders, whose Exec program is this executable.
    bool isOurs(const Handler &handler) const;

    // Writes the user's desktop entry and MIME entry and sets the default handler. Answers 0 or the
    // failing step's status; the reason is in errorString().
    long registerHandler();
    QString errorString() const { return m_error; }

    // The Exec program of a desktop entry file (unquoted; relative names resolved on PATH).
    static QString execProgramOf(const QString &desktopFilePath);
    // The first desktop entry of that file name in the XDG application folders, user folder first.
    static QString findDesktopEntry(const QString &fileName);
    // The desktop entry text for this executable: the template with its Exec line replaced.
    static QString entryText(const QString &templateText, const QString &executablePath);

private:
    bool runTool(const QString &program, const QStringList &arguments, QString *output, int *status) const;

    QString m_executable;
    QString m_error;
};

} // namespace qz::shell
