// The batch run's question about an output that exists, in the application's own message box:
// Escape, or closing the box, is its Don't Replace: the existing file is kept and the run goes on.

#include "tests/app/shell/InputRunSupport.h"

#include "app/desktop/WidgetAlertPresenter.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <memory>

using namespace qz;
using namespace qz::test;

class RunQuestionsDismissed : public InputRunFixture
{
};

TEST_F(RunQuestionsDismissed, EscapeOrClosingTheDuplicateQuestionKeepsTheExistingOutput)
{
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    const QString out = dir(QStringLiteral("out"));
    settings()->setOutputFolder(out);
    const QByteArray existing = readFile(in + QStringLiteral("/one.jpg"));

    auto scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    for (const Dismissal &how : kDismissals) {
        SCOPED_TRACE(how.name);
        for (const QString &entry : QDir(out).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(QDir(out).filePath(entry)));
        ASSERT_TRUE(QFile::copy(in + QStringLiteral("/one.jpg"), out + QStringLiteral("/one.jpg")));
        AlertBoxWatch watch(QStringLiteral("Are you sure you want to replace a duplicate image?"), how.action());

        controller->startProcessing();

        ASSERT_TRUE(watch.seen()) << "the question was not asked";
        EXPECT_EQ(watch.shown().escapeTitle, QStringLiteral("Don't Replace"));
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Replace")), QMessageBox::DestructiveRole);
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Stop")), QMessageBox::RejectRole);
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Don't Replace")), QMessageBox::RejectRole);
        EXPECT_EQ(readFile(out + QStringLiteral("/one.jpg")), existing) << "the existing output was replaced";
        // The first input asked about; the run went on to the second.
        EXPECT_TRUE(QFile::exists(out + QStringLiteral("/two.jpg"))) << "the run stopped";
    }
    ui::setAlerts(std::move(scripted));
}
