#pragma once

// The command line of rastrel: INPUT OUTPUT [MODE [MORE ...]].

#include <QString>
#include <QStringList>

namespace rastrel {

struct RastrelArguments {
    // The argument count as the process receives it, the program's name counted.
    int argumentCount = 0;
    QString input;              // as typed
    QString output;             // as typed
    bool enough = false;        // INPUT and OUTPUT are both present
    bool blackAndWhite = false; // any MODE
    bool verbose = false;       // a MODE other than "bw", or any MORE
    QString mode;               // MODE as typed
    bool otherMode = false;     // MODE is present and not "bw"; it is logged when seen

    // Parses the arguments as main() receives them: the program's name first.
    static RastrelArguments parse(const QStringList &argv);

    // The usage message, with the exit statuses.
    static QString usageText();
};

} // namespace rastrel
