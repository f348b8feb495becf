// Removing a watermark from the library through the application's list controller and its own
// message boxes: Escape, or closing the box, at either question keeps the watermark (and its lock);
// the buttons are laid out by what they mean.

#include "app/desktop/WidgetAlertPresenter.h"
#include "app/settings/wmkImportExport.h"
#include "engine/settings/DocumentKeys.h"
#include "tests/app/library/WatermarkListTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/QtPrinters.h"

#include <memory>

using namespace qz;
using namespace qz::test;

namespace {

const QString kLockedQuestion = QStringLiteral("Are you trying to remove the watermark 'Logo'!");
const QString kRemoveQuestion = QStringLiteral("Are you sure you wish to remove the watermark 'Logo'!");

class WatermarkRemovalQuestion : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_scripted = ui::setAlerts(std::make_unique<shell::WidgetAlertPresenter>());
    }
    void TearDown() override
    {
        ui::setAlerts(std::move(m_scripted));
        ShellFixture::TearDown();
    }

    // "Other" and "Logo", the one the library's Delete asks about, selected.
    void useList(bool logoLocked)
    {
        QVariantMap logo = libraryDocument(QStringLiteral("Logo"));
        logo.insert(kWmkDocReadOnly, logoLocked);
        settings()->setWatermarkTemplateList({libraryDocument(QStringLiteral("Other")), logo});
        ASSERT_TRUE(list->setSelectionIndexes({1}));
    }
    QVariantMap logoInList()
    {
        for (const QVariant &entry : settings()->watermarkTemplateList()) {
            if (entry.toMap().value(kWmkDocName) == QStringLiteral("Logo"))
                return entry.toMap();
        }
        return {};
    }

private:
    std::unique_ptr<ui::AlertPresenter> m_scripted;
};

// The question a box asks and the button that goes on (the destructive one).
void expectLaidOutByMeaning(const ShownBox &box, const QString &goOn)
{
    SCOPED_TRACE(box.text.toStdString());
    EXPECT_EQ(box.roleOf(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    EXPECT_EQ(box.roleOf(goOn), QMessageBox::DestructiveRole);
    EXPECT_EQ(box.defaultTitle, QStringLiteral("Cancel"));
    EXPECT_EQ(box.escapeTitle, QStringLiteral("Cancel"));
}

} // namespace

TEST_F(WatermarkRemovalQuestion, EscapeOrClosingEitherQuestionKeepsTheWatermark)
{
    for (const Dismissal &how : kDismissals) {
        SCOPED_TRACE(how.name);
        {
            SCOPED_TRACE("unlocked");
            useList(false);
            AlertBoxWatch confirm(kRemoveQuestion, how.action());
            wmkImportExport().deleteWatermark();
            ASSERT_TRUE(confirm.seen());
            EXPECT_EQ(logoInList().value(kWmkDocReadOnly), QVariant(false)) << "the watermark was removed";
            expectLaidOutByMeaning(confirm.shown(), QStringLiteral("Remove"));
        }
        {
            SCOPED_TRACE("locked, at the lock");
            useList(true);
            AlertBoxWatch lock(kLockedQuestion, how.action());
            // Asked only when the lock was answered "Unlock & Delete"; pressed Cancel so as not to wait.
            AlertBoxWatch unasked(kRemoveQuestion, AlertBoxWatch::press(QStringLiteral("Cancel")));
            wmkImportExport().deleteWatermark();
            ASSERT_TRUE(lock.seen());
            EXPECT_FALSE(unasked.seen()) << "the lock was answered Unlock & Delete";
            EXPECT_EQ(logoInList().value(kWmkDocReadOnly), QVariant(true)) << "the watermark was removed or unlocked";
            expectLaidOutByMeaning(lock.shown(), QStringLiteral("Unlock & Delete"));
        }
        {
            SCOPED_TRACE("locked, Unlock & Delete pressed, at the removal");
            useList(true);
            AlertBoxWatch lock(kLockedQuestion, AlertBoxWatch::press(QStringLiteral("Unlock & Delete")));
            AlertBoxWatch confirm(kRemoveQuestion, how.action());
            wmkImportExport().deleteWatermark();
            ASSERT_TRUE(lock.seen());
            ASSERT_TRUE(confirm.seen());
            EXPECT_EQ(logoInList().value(kWmkDocReadOnly), QVariant(true)) << "the watermark was removed or unlocked";
            expectLaidOutByMeaning(confirm.shown(), QStringLiteral("Remove"));
        }
    }
}

TEST_F(WatermarkRemovalQuestion, PressingTheDestructiveButtonsRemovesIt)
{
    // The same boxes answered by their buttons: the watch and the list are the ones above.
    useList(true);
    AlertBoxWatch lock(kLockedQuestion, AlertBoxWatch::press(QStringLiteral("Unlock & Delete")));
    AlertBoxWatch confirm(kRemoveQuestion, AlertBoxWatch::press(QStringLiteral("Remove")));
    wmkImportExport().deleteWatermark();
    ASSERT_TRUE(confirm.seen());
    EXPECT_TRUE(logoInList().isEmpty());
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), QStringList{QStringLiteral("Other")});
}
