// quazel-preview: writes the document preview of a watermark file into a folder, through the
// preview plug-in installed with it.

#include "platform/core/LogSink.h"
#include "preview-plugin/host/PreviewCommand.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // A command-line program: it draws nothing on screen, so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qz::installLogSink();
    const QGuiApplication application(argc, argv);

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return qz::preview::runPreviewCommand(arguments, out, err);
}
