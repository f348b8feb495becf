// The About window comes up centred on its screen each time, also after the user moved it.

#include "app/shell/AboutWindow.h"
#include "app/shell/URLTextField.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QUrl>

using namespace qz;

using qz::shell::AboutWindow;

TEST(AboutWindow, IsCentredOnItsScreenEveryTime)
{
    AboutWindow about;
    about.setVersionLink(QStringLiteral("4.2.0"), QStringLiteral("https://www.corvanta.com/quazelpro/changes"));
    about.setCompanyLink(QStringLiteral("Corvanta Works"), QStringLiteral("https://www.corvanta.com"));
    // The window is never hidden between passes, so the second one moves and recentres a window
    // that is already visible.
    for (const QPoint moved : {QPoint(0, 0), QPoint(37, 211)}) {
        about.move(moved);
        about.orderFrontCentred();
        // The full geometry counts here, including any area a taskbar or menu bar reserves.
        const QRect screen = about.screen()->geometry();
        // QRect::center() yields whole pixels: a screen spanning x 0 to 1919 has its middle at
        // 959.5 but reports 959, hence the tolerance of one.
        EXPECT_LE(std::abs(about.frameGeometry().center().x() - screen.center().x()), 1);
        EXPECT_LE(std::abs(about.frameGeometry().center().y() - screen.center().y()), 1);
        EXPECT_TRUE(about.isVisible());
    }
    // A substring match leaves room for other text around the version.
    EXPECT_TRUE(about.aboutVersion()->text().contains(QStringLiteral("4.2.0")));
    EXPECT_EQ(about.aboutVersion()->url(), QUrl(QStringLiteral("https://www.corvanta.com/quazelpro/changes")));
    // Masking tests the horizontal flag alone, so any vertical alignment passes.
    EXPECT_TRUE(about.aboutVersion()->alignment() & Qt::AlignRight);
    EXPECT_EQ(about.aboutVersion()->toolTip(), QStringLiteral("https://www.corvanta.com/quazelpro/changes"));
    EXPECT_TRUE(about.aboutCompany()->text().contains(QStringLiteral("Corvanta Works")));
}
