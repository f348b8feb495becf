// The question before a run writes into a folder other users may change, in the application's own
// message box: Escape, or closing the box, is no consent; the run stops with nothing written, as
// the default button does.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/support/QtPrinters.h"

#include "app/desktop/WidgetAlertPresenter.h"
#include "tests/support/NamedCase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace qz;
using namespace qz::test;

namespace {

struct Dismissal : NamedCase {
    std::function<void(QMessageBox *)> dismiss;
};

// Once a box with the message is up, dismisses it the case's way and notes that it was seen.
void dismissWhenShown(const QString &message, const Dismissal &how, bool *seen, int triesLeft = 400)
{
    QTimer::singleShot(25, [message, how, seen, triesLeft] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->text() != message) {
            if (box && triesLeft == 0)
                box->done(0);   // another box: the test must not wait on it for ever
            if (triesLeft > 0 || box)
                dismissWhenShown(message, how, seen, triesLeft > 0 ? triesLeft - 1 : 0);
            return;
        }
        *seen = true;
        how.dismiss(box);
    });
}

} // namespace

class SharedFolderQuestion : public InputRunFixture
{
};

TEST_F(SharedFolderQuestion, EscapeOrClosingTheBoxStopsTheRun)
{
    const Dismissal cases[] = {
        {{"Escape"}, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {{"the box closed"}, [](QMessageBox *box) { box->close(); }},
    };
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    const QString out = dir(QStringLiteral("out"));
    ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0777), 0);

    auto scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    for (const Dismissal &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &entry : QDir(out).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(QDir(out).filePath(entry)));
        bool seen = false;
        dismissWhenShown(QStringLiteral("Other users can change files in this folder"), c, &seen);
        controller->startProcessing();
        EXPECT_TRUE(seen) << "the question was not asked";
        EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << "written without the user's consent";
    }
    ui::setAlerts(std::move(scripted));
}
