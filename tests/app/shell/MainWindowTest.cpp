#include "app/shell/MainWindow.h"

#include <gtest/gtest.h>

TEST(MainWindow, IsTitledAfterTheProduct)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quazel Pro"));
    EXPECT_TRUE(window.isVisible());
}
