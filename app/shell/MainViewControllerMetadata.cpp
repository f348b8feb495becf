// The main window controller's metadata page: the IPTC/XMP panel.

#include "app/metadata/IPTCViewController.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"

namespace qz::shell {

void MainViewController::setUpIptcPanel()
{
    m_iptcPanel = new IPTCViewController;
    m_mainWin->setTabPageContent(MainWindow::TabMetadata, m_iptcPanel);
}

} // namespace qz::shell
