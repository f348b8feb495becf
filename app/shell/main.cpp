#include "app/settings/wmkImportExport.h"
#include "app/shell/MainWindow.h"

#include <QApplication>

#include <cstdio>

namespace {
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fputs("Quazel Pro needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quazel Pro"));
    QApplication::setOrganizationName(QStringLiteral("Corvanta"));
    QApplication::setOrganizationDomain(QStringLiteral("corvanta.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.corvanta.quazelpro"));
    wmkImportExport::installWatermarkListHooks();

    MainWindow window;
    window.show();
    return app.exec();
}
