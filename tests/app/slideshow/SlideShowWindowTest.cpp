// The slide-show settings window: the template pop-up over a template folder, OK and Cancel against
// the preference file, inserting tags and characters into the focused field, and the show action.

#include "app/slideshow/HTMLOuputViewCTRL.h"
#include "app/slideshow/htmlOutputEditorWinCtrl.h"

#include "platform/core/Paths.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace qz;

using namespace qz::test;
using qz::shell::HTMLOuputObject;
using qz::shell::HTMLOuputViewCTRL;
using qz::shell::htmlOutputEditorWinCtrl;

namespace {

// Expands the tilde in the setting. Entry names are appended without a separator, so the path is
// relied on to end in a slash.
QString templatesFolder()
{
    return qz::paths::expandTilde(HTMLOuputObject::QuazelSlideTemplatesPath());
}

// Holds the one window a test works with and starts every test from an existing but empty template
// folder.
class SlideShowWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        EXPECT_TRUE(qz::test::removeTestFolder(templatesFolder()));
        QDir().mkpath(templatesFolder());
    }
    void TearDown() override
    {
        // The window goes first, while the template folder and the base's surroundings are still
        // there; left to the member's destructor, it would outlive both.
        window.reset();
        EXPECT_TRUE(qz::test::removeTestFolder(templatesFolder()));
        ShellFixture::TearDown();
    }

    // Relies on SetUp() having made the folder. A failed write ends this helper only, and the test
    // continues with the failure recorded.
    static void writeTemplate(const QString &entry, const QString &text)
    {
        ASSERT_TRUE(writeFile(templatesFolder() + entry, text.toUtf8()));
    }

    // Each call puts a new window in place of the last, so a panel pointer from an earlier call
    // must not be used afterwards. The pop-up is filled as the window opens, so templates are
    // written before this is called.
    HTMLOuputViewCTRL *open()
    {
        htmlOutputEditorWinCtrl::showNew(window);
        // Showing a window finishes only when events are processed, so the helper waits until it
        // is really on the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window->panel();
    }

    static QStringList items(const QComboBox *box)
    {
        QStringList titles;
        for (int i = 0; i < box->count(); ++i)
            titles.append(box->itemText(i));
        return titles;
    }

    // Read through Python from the file itself, so a value that only the program's memory holds is
    // not mistaken for a stored one.
    static QJsonObject storedSettings()
    {
        return readPrefsWithPython().object().value(QStringLiteral("HTMLExport")).toObject();
    }

    std::unique_ptr<htmlOutputEditorWinCtrl> window;
};

} // namespace

TEST_F(SlideShowWindow, EmptyFolderGivesAnEmptyPopUpAndOkStoresNoTemplate)
{
    ScriptedInteraction user;
    LogCapture log;
    HTMLOuputViewCTRL *panel = open();
    EXPECT_EQ(panel->templatesPOPUP()->count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Loading Template: ")));
    // Opening the window tries to load a template even when there is none to choose, which gives
    // the log line above and exactly one beep.
    EXPECT_EQ(user.beeps(), 1);

    panel->htmlTitle()->setText(QStringLiteral("Summer <Year>"));
    panel->OK();
    // OK hides the window without destroying it, so the window can still be asked here.
    EXPECT_FALSE(window->isVisible());
    const QJsonObject stored = storedSettings();
    EXPECT_EQ(stored.size(), 6);
    // With no template chosen the key is left out altogether; an empty name is not written in its
    // place.
    EXPECT_FALSE(stored.contains(QStringLiteral("slideName")));
    EXPECT_EQ(stored.value(QStringLiteral("htmlTitle")).toString(), QStringLiteral("Summer <Year>"));
    EXPECT_TRUE(log.contains(QStringLiteral("htmlObjSettings:\nTitle: Summer <Year>\nOutput File name: slideshow.html\n")));
}

TEST_F(SlideShowWindow, TemplatesAreListedWithTheirTextsAndCancelBringsBackTheStoredValues)
{
    writeTemplate(QStringLiteral("SunsetMain.html"), QStringLiteral("<h1>[SLIDE:Title]</h1>"));
    writeTemplate(QStringLiteral("SunsetObject.html"), QStringLiteral("<img src=\"[SLIDE:ImagePath]\">"));
    // A template needs its main file to be listed, so "Noon" must be missing from the pop-up.
    writeTemplate(QStringLiteral("NoonObject.html"), QStringLiteral("alone"));
    ScriptedInteraction user;

    HTMLOuputViewCTRL *panel = open();
    EXPECT_EQ(items(panel->templatesPOPUP()), QStringList{QStringLiteral("Sunset")});
    EXPECT_EQ(user.beeps(), 0);
    // The tips show the template texts as text, markup included.
    EXPECT_TRUE(panel->templatesPOPUP()->toolTip().contains(QStringLiteral("&lt;h1&gt;[SLIDE:Title]&lt;/h1&gt;")));
    EXPECT_TRUE(panel->templateDescription()->toolTip().contains(QStringLiteral("Main Template Tags:")));
    EXPECT_TRUE(panel->templatePreview()->toolTip().contains(QStringLiteral("Object Template Tags:")));
    EXPECT_TRUE(panel->templatePreview()->toolTip().contains(QStringLiteral("&lt;img src=")));

    panel->htmlFooter()->setPlainText(QStringLiteral("<b>kept</b>"));
    panel->OK();
    EXPECT_EQ(storedSettings().value(QStringLiteral("slideName")).toString(), QStringLiteral("Sunset"));

    // Edits that are cancelled leave the preferences alone and the fields show the stored values.
    panel = open();
    // The new window's fields are filled from what OK stored, not from the window before it.
    EXPECT_EQ(panel->htmlFooter()->toPlainText(), QStringLiteral("<b>kept</b>"));
    panel->htmlFooter()->setPlainText(QStringLiteral("dropped"));
    panel->htmlTitle()->setText(QStringLiteral("dropped too"));
    panel->Cancel();
    // The window is only hidden, which is why the panel's fields can still be read below.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(panel->htmlFooter()->toPlainText(), QStringLiteral("<b>kept</b>"));
    // The title was never edited before OK, so the value brought back is the default that was
    // stored then.
    EXPECT_EQ(panel->htmlTitle()->text(), QStringLiteral("By <me>"));
    EXPECT_EQ(storedSettings().value(QStringLiteral("htmlFooter")).toString(), QStringLiteral("<b>kept</b>"));
}

TEST_F(SlideShowWindow, TagsAndCharactersGoIntoTheFocusedField)
{
    writeTemplate(QStringLiteral("SunsetMain.html"), QStringLiteral("m"));
    writeTemplate(QStringLiteral("SunsetObject.html"), QStringLiteral("o"));
    ScriptedInteraction user;
    HTMLOuputViewCTRL *panel = open();
    // A field can hold the keyboard focus only in the active window, and the inserted text goes to
    // the field with the focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The menu lists the vocabulary by name, without the labelled forms.
    QStringList names;
    // The menu has two levels: each family is a submenu, and the names to compare are its items.
    for (QAction *family : panel->tagMenu()->actions())
        for (QAction *item : family->menu()->actions())
            names.append(item->text());
    EXPECT_TRUE(names.contains(QStringLiteral("City")));
    EXPECT_TRUE(names.contains(QStringLiteral("Current Date")));
    EXPECT_TRUE(names.contains(QStringLiteral("Usage Terms")));   // written in quotes in the vocabulary
    // The labelled form is reached by holding Alt, as below, so it needs no entry of its own.
    EXPECT_FALSE(names.contains(QStringLiteral("Label+Year")));

    QLineEdit *caption = panel->htmlObjectCaption();
    caption->clear();
    caption->setFocus();
    // Alt turns "City" into "<Label+City>". The second call, without Alt, adds "<City>" behind it,
    // which shows that inserting keeps the text already there.
    panel->insertTagName(QStringLiteral("City"), Qt::AltModifier);
    EXPECT_EQ(caption->text(), QStringLiteral("<Label+City>"));
    panel->insertTagName(QStringLiteral("City"), Qt::NoModifier);
    EXPECT_EQ(caption->text(), QStringLiteral("<Label+City><City>"));

    // The menu item reads the keys held at the moment it is chosen.
    QAction *city = nullptr;
    for (QAction *family : panel->tagMenu()->actions())
        for (QAction *item : family->menu()->actions())
            if (item->text() == QStringLiteral("City"))
                city = item;
    ASSERT_TRUE(city);
    caption->clear();
    // The press is sent to the window so that Qt itself records Alt as held while the item is
    // triggered. The release clears it again, so the second trigger gives the plain tag.
    QTest::keyPress(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    city->trigger();
    QTest::keyRelease(window->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
    city->trigger();
    EXPECT_EQ(caption->text(), QStringLiteral("<Label+City><City>"));

    // The line-break button puts a line break, the others their title.
    QPlainTextEdit *header = panel->htmlHeader();
    header->clear();
    header->setFocus();
    // Calling click() from code does not move the focus, so the header stays the target for every
    // button. The order of the buttons gives the order of the expected characters.
    for (QAbstractButton *button : panel->charButtons())
        button->click();
    EXPECT_EQ(header->toPlainText(), QStringLiteral("\u00a9\u00ae\u2122\u2022\n"));
    EXPECT_EQ(user.beeps(), 0);

    // Nothing that takes text has the focus: a beep, and no field changes.
    panel->templatesPOPUP()->setFocus();
    panel->insertTagName(QStringLiteral("City"), Qt::NoModifier);
    EXPECT_EQ(user.beeps(), 1);
    panel->templatesPOPUP()->clearFocus();
    // Second case: the focus is on the window itself and on none of its controls.
    window->setFocus();
    panel->insertTagName(QStringLiteral("City"), Qt::NoModifier);
    EXPECT_EQ(user.beeps(), 2);
    // The caption was the last single-line field to receive tags, so a remembered target would
    // show up here.
    EXPECT_EQ(caption->text(), QStringLiteral("<Label+City><City>"));
}

TEST_F(SlideShowWindow, ShowActionMakesANewWindowEachTime)
{
    ScriptedInteraction user;
    htmlOutputEditorWinCtrl::showNew(window);
    // A QPointer becomes null when its object is destroyed. Comparing addresses would prove less,
    // since a new window may be given the memory of the old one.
    QPointer<htmlOutputEditorWinCtrl> first = window.get();
    htmlOutputEditorWinCtrl::showNew(window);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(window->isVisible());
}
