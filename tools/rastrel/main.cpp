// rastrel: converts a PostScript file into a PDF and a PNG image beside it.

#include "platform/core/LogSink.h"
#include "tools/rastrel/RastrelTool.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // Paths and PostScript messages reach the log: control characters in them are escaped.
    qz::installLogSink();
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const QCoreApplication application(argc, argv);
    return rastrel::runRastrel(arguments);
}
