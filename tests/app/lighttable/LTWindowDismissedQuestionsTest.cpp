// The light-table window's questions in the application's own message boxes, left by Escape or by
// closing the box: the delete keeps the watermark, the close keeps the window with its changes.

#include "LTWindowFixture.h"

#include "app/desktop/WidgetAlertPresenter.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/QtPrinters.h"

#include <functional>

using namespace qz;

namespace qz::lighttable::test {
namespace {

using qz::test::AlertBoxWatch;
using qz::test::Dismissal;
using qz::test::NamedCase;

const QString kFrameID = QStringLiteral("FRAME-ID");

// Swaps the presenter in force after the base set-up for one that opens real message boxes, and
// keeps the old one until the test ends. No answer can be queued here: each box has to be
// dismissed on screen.
class LTWindowDismissedQuestions : public LTWindowFixture
{
protected:
    void SetUp() override
    {
        LTWindowFixture::SetUp();
        const QVariantMap border{{QStringLiteral("watermarkType_iOS"), qint64(5)},
                                 {QStringLiteral("borderName"), QStringLiteral("Thin frame")},
                                 {QStringLiteral("opacity"), 1.0}};
        seed({QVariantMap{{QStringLiteral("Name"), QStringLiteral("Frame")},
                          {QStringLiteral("ID"), kFrameID},
                          {QStringLiteral("version"), QStringLiteral("V4.2")},
                          {QStringLiteral("WatermarkItems"), QVariantList{border}}}});
        // setAlerts hands back the presenter it replaces, and that one must be kept so that it can
        // be put back.
        m_scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    }
    void TearDown() override
    {
        // Comes before the base tear-down, so that the fixture finds its own presenter installed
        // again.
        ui::setAlerts(std::move(m_scripted));
        LTWindowFixture::TearDown();
    }

private:
    std::unique_ptr<ui::AlertPresenter> m_scripted;
};

// The inner braces in the table below, such as {"Delete"}, fill the NamedCase base; the other
// fields follow in order.
struct Question : NamedCase {
    QString message;
    std::function<void(LTWindowController *)> ask;
    // Each button with the role that says what it means.
    QList<std::pair<QString, QMessageBox::ButtonRole>> roles;
};

} // namespace

TEST_F(LTWindowDismissedQuestions, EscapeOrClosingTheBoxChangesNothing)
{
    const Question questions[] = {
        {{"Delete"},
         QStringLiteral("Are you sure you wish to remove the watermark 'Frame'!"),
         [](LTWindowController *window) { window->deleteWatermark(); },
         {{QStringLiteral("Cancel"), QMessageBox::RejectRole}, {QStringLiteral("Remove"), QMessageBox::DestructiveRole}}},
        {{"Close"},
         QStringLiteral("Watermark unsaved"),
         [](LTWindowController *window) { window->close(); },
         {{QStringLiteral("Save"), QMessageBox::AcceptRole},
          {QStringLiteral("Don't Save"), QMessageBox::DestructiveRole},
          {QStringLiteral("Cancel"), QMessageBox::RejectRole}}},
    };
    for (const Question &question : questions) {
        for (const Dismissal &how : qz::test::kDismissals) {
            SCOPED_TRACE(std::string(question.name) + ", " + how.name);
            // A QPointer turns null when the window is deleted, so a window lost by mistake shows
            // up as a failed check.
            const QPointer<LTWindowController> window = openWatermark(kFrameID);
            window->show();
            window->activateWindow();
            // Set by hand, as nothing is edited here and an unmodified window closes without a
            // question.
            window->setWindowModified(true);
            const QVariantList before = storedList();

            // The watch must exist before the question is asked, because the box comes up within
            // that call.
            AlertBoxWatch watch(question.message, how.action());
            question.ask(window);
            // Deferred deletions wait for the event loop, which does not run here. Sending them
            // now makes a window that wrongly closed really go before the checks.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            ASSERT_TRUE(watch.seen());
            EXPECT_EQ(watch.shown().escapeTitle, QStringLiteral("Cancel"));
            for (const auto &[title, role] : question.roles)
                EXPECT_EQ(watch.shown().roleOf(title), role) << title.toStdString();
            EXPECT_EQ(countWithID(kFrameID), 1) << "the watermark was removed";
            EXPECT_EQ(storedList(), before);
            ASSERT_FALSE(window.isNull()) << "the window went";
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isWindowModified()) << "the changes were dropped";
            // With the mark cleared, this last close brings up no further question.
            window->setWindowModified(false);
            window->close();
        }
    }
}

} // namespace qz::lighttable::test
