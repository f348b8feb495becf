// rastrel: converts a PostScript file into a PDF and a PNG image beside it.

#include "tools/rastrel/RastrelTool.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const QCoreApplication application(argc, argv);
    return rastrel::runRastrel(arguments);
}
