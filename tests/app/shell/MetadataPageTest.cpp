// The metadata page of the main window: the IPTC/XMP panel, loaded and observed at launch once the
// application has registered it.

#include "app/metadata/IPTCViewController.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/ScriptedInteraction.h"

#include <QScopeGuard>
#include <QTableView>

using namespace qz;

using namespace qz::test;
using qz::shell::MainViewController;

// Registers the controller's panel before the two launch calls, then changes the field set through
// the settings alone and expects the panel's list to follow, from 15 rows to 26 items.
class MetadataPage : public ShellFixture
{
};

TEST_F(MetadataPage, TheRegisteredPanelIsLoadedAndFollowsTheFieldSetAfterLaunch)
{
    ScriptedInteraction user;
    MainViewController controller;
    IPTCViewController *panel = controller.iptcPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(controller.mainWin()->tabPageContent(MainWindow::TabMetadata), panel);

    qz::ApplicationObjects::setIptcCtrl(panel);
    // The registration is static and would outlast this test, so the guard clears it even when an
    // assertion returns early. Being declared after the controller, it runs before the controller
    // is destroyed.
    const auto unregister = qScopeGuard([] { qz::ApplicationObjects::setIptcCtrl(nullptr); });
    controller.awakeFromNib();
    controller.applicationDidFinishLaunching();
    EXPECT_EQ(panel->iptcTable()->model()->rowCount(), 15);
    settings()->setMIPTCItemsListSet(1);
    EXPECT_EQ(panel->IPTCItemsList().size(), 26);
}
