#pragma once

// The command-line client of Quazel Pro's scripting interface:
//
//   quazel-script get TERM                 prints the property's value (a list one entry a line)
//   quazel-script set TERM VALUE           sets it (numbers, "true"/"false", texts)
//   quazel-script list                     prints every property with its value, then the commands
//   quazel-script COMMAND [PARAMETER]      runs a command ("start Processing", "export", ...)
//
// Terms are the scripting terms or the keys, ignoring case; a term of several words may be given as
// one argument or as several. Exit status: 0 done, 1 refused (the D-Bus error is printed) or wrong
// use, 2 the application is not running (it is never started).

#include <QStringList>
#include <QTextStream>

namespace qz::scripting {

class ScriptClient
{
public:
    enum Exit { Done = 0, Failed = 1, NotRunning = 2 };

    ScriptClient(QTextStream &out, QTextStream &err);
    int run(const QStringList &arguments);

private:
    int get(const QStringList &words);
    int set(const QStringList &words);
    int list();
    int command(const QStringList &words);
    int usage(const QString &problem);
    bool applicationRunning();

    QTextStream &m_out;
    QTextStream &m_err;
};

} // namespace qz::scripting
