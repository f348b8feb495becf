#include "app/shell/MainWindow.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Quazel Pro"));
    resize(1024, 720);
}
