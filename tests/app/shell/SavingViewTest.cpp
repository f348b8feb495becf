// The output settings view: the rename-token editor and its extension warnings, rename templates,
// the extension field, size-unit changes of the filter limits and the resize modes and presets.

#include "app/desktop/WidgetAlertPresenter.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SavingViewController.h"
#include "app/shell/TokenEditor.h"
#include "tests/app/shell/InputRunSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

using namespace qz;

using namespace qz::test;
using namespace qz::shell;

namespace {

// Both extension alerts carry this same text, the one for the token list and the one for the
// extension field. The tests tell them apart by their buttons: OK alone for the list, "Reset to
// Default" and OK for the field.
const QString kWarning = QStringLiteral("Warning: File Extension is required.");

// An alert presenter that runs a step while its alert is up (the user editing behind it).
class AlertWithStep : public qz::ui::AlertPresenter
{
public:
    // The step may be empty, in which case the alert is only recorded. It runs inside runAlert, so
    // to the code that raised the alert it happens before any answer comes back.
    explicit AlertWithStep(std::function<void()> step) : m_step(std::move(step)) {}
    qz::ui::AlertAnswer runAlert(const qz::ui::AlertRequest &request) override
    {
        // Noted before the step runs, so an alert raised by the step itself would come second in
        // the list and show up as an extra message.
        messages << request.message;
        if (m_step)
            m_step();
        // An answer is the position of the clicked button. The token warning has OK as its single
        // button, so 0 means OK.
        return 0;
    }
    void beep() override {}
    QStringList messages;

private:
    std::function<void()> m_step;
};

// Gives each test a freshly woken settings view. The view is built after the base fixture is set
// up and dropped before the base is torn down, so it does not outlive the settings and state it
// works on.
class SavingView : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        view = std::make_unique<SavingViewController>();
        view->awakeFromNib();
    }
    void TearDown() override
    {
        view.reset();
        ShellFixture::TearDown();
    }

    QStringList names(std::initializer_list<const char *> texts) { return strings(texts); }

    std::unique_ptr<SavingViewController> view;
};

} // namespace

// Feeds the view token lists as if the user had just edited them. setObjects only replaces the
// list and reports nothing, so the test calls tokensTextDidChange itself; otherwise the "extension
// first" case would be corrected twice and warn twice.
TEST_F(SavingView, PatternWithoutTheExtensionLastIsWarnedAboutAndCorrected)
{
    struct Case {
        const char *name;
        QStringList shown;      // the editor's list when it reports a change
        QStringList stored;     // the pattern afterwards
        bool warns;
    };
    // Two corrections are at work. A missing extension is appended, so "File Name", "." gains
    // "File Ext.". An extension that is present but not last costs the list just its final object,
    // so "File Ext.", "Prefix", "Counter" loses "Counter" and keeps "Prefix".
    const Case cases[] = {
        {"well formed", strings({"Prefix", "Counter", ".", "File Ext."}), strings({"Prefix", "Counter", ".", "File Ext."}), false},
        {"extension removed", strings({"File Name", "."}), strings({"File Name", ".", "File Ext."}), true},
        {"token after the extension", strings({"File Name", "File Ext.", "Counter"}), strings({"File Name", "File Ext."}), true},
        {"empty", QStringList(), strings({"File Ext."}), true},
        {"extension first", strings({"File Ext.", "Prefix", "Counter"}), strings({"File Ext.", "Prefix"}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the alert count starts at zero and a warning from an earlier
        // case cannot be mistaken for this one's.
        ScriptedInteraction user;
        view->renameTokens()->setObjects(c.shown);
        view->tokensTextDidChange();
        EXPECT_EQ(settings()->renamePattern(), c.stored);
        EXPECT_EQ(view->renameTokens()->objects(), c.stored);
        // An ASSERT rather than an EXPECT, because first() below must not be called on an empty
        // list.
        ASSERT_EQ(user.alerts().size(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_EQ(user.alerts().first().message, kWarning);
            EXPECT_EQ(user.alerts().first().buttons, QStringList{QStringLiteral("OK")});
        }
        EXPECT_FALSE(view->inAlert());
    }

    // "File Ext.", "Prefix" still does not end with the extension: the next change warns again.
    ScriptedInteraction user;
    // Relies on "extension first" being the last case in the table, since its corrected list is
    // still in the editor. The second correction drops "Prefix", which leaves the extension alone
    // and the rule met.
    view->tokensTextDidChange();
    EXPECT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(settings()->renamePattern(), strings({"File Ext."}));
}

TEST_F(SavingView, EditsOfTheTokenEditorReachThePatternAndThePreferenceFile)
{
    // Set through the settings, not the editor: the assertion after it shows that the open editor
    // follows a pattern changed from outside.
    settings()->setRenamePattern(strings({"File Name", ".", "File Ext."}));
    TokenEditor *editor = view->renameTokens();
    ASSERT_EQ(editor->objects(), strings({"File Name", ".", "File Ext."}));

    ScriptedInteraction user;
    // Index 2 is the extension. Unlike setObjects, removing an object reports the change, so the
    // warning comes up and the extension is appended again, which leaves the pattern as it was
    // before the removal.
    editor->removeObjectAt(2);
    EXPECT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(settings()->renamePattern(), strings({"File Name", ".", "File Ext."}));

    // Typing at the insertion point (before the extension) adds one object.
    editor->setInsertionIndex(2);
    // Text in the line edit becomes an object when Return is pressed. With the insertion index at
    // 2 it lands between "." and the extension, so the list still ends correctly and the alert
    // count stays at 1.
    editor->lineEdit()->setText(QStringLiteral("Counter"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(settings()->renamePattern(), strings({"File Name", ".", "Counter", "File Ext."}));
    EXPECT_EQ(user.alerts().size(), 1);

    // The preferences have to be written out first, because the check below reads the file from a
    // separate Python process and not from the settings in memory.
    ASSERT_TRUE(settings()->writePrefsAndSync());
    // A missing "renaming" or "renamePattern" key turns into an empty object or array here, so it
    // fails the comparison below instead of crashing.
    const QJsonArray stored = readPrefsWithPython().object().value(QStringLiteral("renaming")).toObject()
                                  .value(QStringLiteral("renamePattern")).toArray();
    EXPECT_EQ(stored, QJsonArray::fromStringList(strings({"File Name", ".", "Counter", "File Ext."})));
}

// Checks a change that arrives while the view is still waiting on its own warning. Such a change
// is stored as it stands, and the correction made after the alert works on the list as it is by
// then, not on the one that caused the warning.
TEST_F(SavingView, ChangesWhileTheWarningIsUpAreStoredWithoutASecondWarning)
{
    TokenEditor *editor = view->renameTokens();
    editor->setObjects(strings({"File Name", "File Ext."}));
    bool inAlertDuringStep = false;
    auto presenter = std::make_unique<AlertWithStep>([&] {
        inAlertDuringStep = view->inAlert();
        // The user keeps typing at the start while the alert is up.
        editor->insertObjects({QStringLiteral("Year")}, 0);
        // The stored pattern lacks the extension at this moment. The view accepts that while its
        // alert is up, because the pending correction will supply it.
        EXPECT_EQ(settings()->renamePattern(), strings({"Year", "File Name"}));
    });
    // Kept as a plain pointer because setAlerts takes over ownership. It may be read only while
    // this presenter is installed.
    AlertWithStep *alerts = presenter.get();
    auto previous = qz::ui::setAlerts(std::move(presenter));
    // Leaves "File Name" alone and raises the alert. The step then puts "Year" in front, and once
    // the alert returns the extension is appended, giving "Year", "File Name", "File Ext.".
    editor->removeObjectAt(1);
    EXPECT_TRUE(inAlertDuringStep);
    EXPECT_EQ(alerts->messages, QStringList{kWarning});
    EXPECT_EQ(settings()->renamePattern(), strings({"Year", "File Name", "File Ext."}));
    // Comes after the last use of alerts: the swap hands back the presenter it points to, and that
    // result is discarded here.
    qz::ui::setAlerts(std::move(previous));
}

TEST_F(SavingView, NothingIsAddedAfterTheLastToken)
{
    TokenEditor *editor = view->renameTokens();
    editor->setObjects(strings({"File Name", "File Ext."}));
    // Index 2 equals the number of objects, so this would append behind the extension. The editor
    // refuses with false and leaves its list alone, while index 1, in front of the last object, is
    // accepted.
    EXPECT_FALSE(editor->insertObjects({QStringLiteral("Counter")}, 2));
    EXPECT_EQ(editor->objects(), strings({"File Name", "File Ext."}));
    EXPECT_TRUE(editor->insertObjects({QStringLiteral("Counter")}, 1));
    EXPECT_EQ(editor->objects(), strings({"File Name", "Counter", "File Ext."}));

    // An empty editor takes its first object.
    editor->setObjects({});
    ScriptedInteraction user;
    // Index 0 equals the count here too, but an empty list is the exception, as it could otherwise
    // never be filled. The extension on its own already ends the pattern correctly, so no warning
    // follows.
    EXPECT_TRUE(editor->insertObjects({QStringLiteral("File Ext.")}, 0));
    EXPECT_EQ(user.alerts().size(), 0);
}

TEST_F(SavingView, CompletionAndTokenLook)
{
    // Completion compares the start of the token name, ignoring case and accents: "mo" finds
    // "Month", "dá" finds "Day". An "x" finds nothing, although "Prefix" and "File Ext." contain
    // one. Matches come in the token list's own order, which is not alphabetical.
    EXPECT_EQ(TokenEditor::completionsForSubstring(QStringLiteral("mo")),
              strings({"Mod. Date", "Mod. Time", "Month", "Month##", "Month Abr", "Model"}));
    EXPECT_EQ(TokenEditor::completionsForSubstring(QStringLiteral("dá")), strings({"Day"}));
    EXPECT_EQ(TokenEditor::completionsForSubstring(QStringLiteral("FILE e")), strings({"File Ext."}));
    EXPECT_TRUE(TokenEditor::completionsForSubstring(QStringLiteral("x")).isEmpty());

    TokenEditor *editor = view->renameTokens();
    // A chip needs the exact token name. Completion ignores case but this check does not, so
    // "counter" is plain text that would appear literally in a file name, and its label shows it
    // as typed.
    editor->setObjects(strings({"Counter", "counter", "-", "File Ext."}));
    EXPECT_TRUE(editor->isChip(0));
    EXPECT_FALSE(editor->isChip(1));
    EXPECT_FALSE(editor->isChip(2));
    EXPECT_TRUE(editor->isChip(3));
    EXPECT_EQ(editor->objectLabel(1)->text(), QStringLiteral("counter"));
}

TEST_F(SavingView, RenameTemplatesReplaceThePatternWithoutAWarning)
{
    ScriptedInteraction user;
    // Names in angle brackets become tokens, and the text between them becomes objects of its own.
    // Adjacent tokens, as in "<Prefix><Counter>" below, must not leave an empty object between
    // them.
    view->renameTemplate(QStringLiteral("<File Name>-<Counter>.<File Ext.>"));
    EXPECT_EQ(settings()->renamePattern(), strings({"File Name", "-", "Counter", ".", "File Ext."}));
    EXPECT_EQ(view->renameTokens()->objects(), strings({"File Name", "-", "Counter", ".", "File Ext."}));
    EXPECT_EQ(SavingViewController::patternForTemplate(QStringLiteral("<Prefix><Counter>.<File Name>.<File Ext.>")),
              strings({"Prefix", "Counter", ".", "File Name", ".", "File Ext."}));
    EXPECT_TRUE(user.alerts().isEmpty());

    // Every template of the menu gives a pattern that ends with the extension.
    const QList<QAction *> templates = view->renameTemplateActions();
    ASSERT_FALSE(templates.isEmpty()) << "the rename templates are missing from the resources";
    for (QAction *item : templates) {
        item->trigger();
        EXPECT_EQ(settings()->renamePattern().last(), QStringLiteral("File Ext.")) << item->text().toStdString();
        // A null QString compares equal to an empty one, so this finds any empty piece that
        // splitting the template may have left behind.
        EXPECT_FALSE(settings()->renamePattern().contains(QString())) << item->text().toStdString();
    }
    EXPECT_TRUE(user.alerts().isEmpty());
}

TEST_F(SavingView, EmptiedExtensionOffersTheFormatsExtension)
{
    settings()->setImageFormat(QStringLiteral("JPEG"));
    settings()->setRenameLowercaseExt(true);
    struct Case {
        const char *name;
        int answer;
        QString extension;
    };
    // The answer is an index into the buttons "Reset to Default", "OK". Resetting yields "jpg",
    // the lowercase extension of the JPEG format, and not the "jpeg" that stood in the field
    // before; OK leaves the field empty.
    const Case cases[] = {{"Reset to Default", 0, QStringLiteral("jpg")}, {"OK", 1, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, since the previous one left "jpg" behind and the warning depends
        // on a field that goes from filled to empty.
        settings()->setRenameExt(QStringLiteral("jpeg"));
        ScriptedInteraction user;
        // Queued before the key press, because the alert is raised and answered while keyClick is
        // still running.
        user.queueAnswers({c.answer});
        QLineEdit *field = view->fileNameExt();
        field->setFocus();
        // With the whole text selected, one Backspace empties the field in a single edit.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_EQ(user.alerts().size(), 1);
        EXPECT_EQ(user.alerts().first().message, kWarning);
        EXPECT_EQ(user.alerts().first().buttons, strings({"Reset to Default", "OK"}));
        EXPECT_EQ(field->text(), c.extension);
        EXPECT_EQ(settings()->renameExt().isEmpty(), c.extension.isEmpty());
        if (!c.extension.isEmpty()) {
            EXPECT_EQ(settings()->renameExt(), c.extension);
        }
    }
}

TEST_F(SavingView, EscapeOrClosingTheEmptiedExtensionWarningKeepsTheFieldAsTyped)
{
    settings()->setImageFormat(QStringLiteral("JPEG"));
    // The real presenter is installed so that an actual message box opens. The one it replaces is
    // held in scripted and put back at the end of the test.
    auto scripted = qz::ui::setAlerts(std::make_unique<WidgetAlertPresenter>());
    for (const Dismissal &how : kDismissals) {
        SCOPED_TRACE(how.name);
        settings()->setRenameExt(QStringLiteral("jpeg"));
        QLineEdit *field = view->fileNameExt();
        field->setText(QStringLiteral("jpeg"));
        field->setFocus();
        field->selectAll();
        // Has to exist before the key press: the box opens inside keyClick, and something must
        // dismiss it for that call to return.
        AlertBoxWatch watch(kWarning, how.action());
        QTest::keyClick(field, Qt::Key_Backspace);
        ASSERT_TRUE(watch.seen());
        // Escape counts as OK, the button with the reject role, so dismissing the box never brings
        // the default extension back. The field and the setting both stay empty.
        EXPECT_EQ(watch.shown().escapeTitle, QStringLiteral("OK"));
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("Reset to Default")), QMessageBox::AcceptRole);
        EXPECT_EQ(watch.shown().roleOf(QStringLiteral("OK")), QMessageBox::RejectRole);
        EXPECT_EQ(field->text(), QString());
        EXPECT_TRUE(settings()->renameExt().isEmpty());
    }
    qz::ui::setAlerts(std::move(scripted));
}

TEST_F(SavingView, ChosenFormatSetsItsExtension)
{
    QComboBox *format = view->renamingView()->findChild<QComboBox *>(QStringLiteral("imageFormat"));
    ASSERT_NE(format, nullptr);
    struct Case {
        const char *format;
        bool lowerCase;
        const char *extension;
    };
    const Case cases[] = {{"PNG", true, "png"}, {"TIFF", false, "TIF"}, {"JPEG 2000", true, "jp2"}};
    for (const Case &c : cases) {
        // Set ahead of the format, because the extension is derived when the format is chosen:
        // TIFF with lowercase off gives "TIF", PNG with it on gives "png".
        settings()->setRenameLowercaseExt(c.lowerCase);
        const int index = format->findText(QString::fromUtf8(c.format));
        ASSERT_GE(index, 0) << c.format;
        format->setCurrentIndex(index);
        // QComboBox emits textActivated only for a choice made by the user, not for
        // setCurrentIndex, so the test emits it to reach the view's handler.
        emit format->textActivated(format->currentText());
        EXPECT_EQ(settings()->imageFormat(), QString::fromUtf8(c.format));
        EXPECT_EQ(settings()->renameExt(), QString::fromUtf8(c.extension));
        EXPECT_EQ(view->fileNameExt()->text(), QString::fromUtf8(c.extension));
    }
}

TEST_F(SavingView, SizeUnitChangesKeepTheLimitsInBytes)
{
    struct Case {
        quint64 limit;
        quint32 from;
        quint32 to;
        quint64 expected;
    };
    // The new limit is limit * from / to in whole numbers, rounded down. 100 * 1024 / 1048576 is
    // below one and becomes 0, 1073741823 / 1024 becomes 1048575, and 5 * 1048576 / 1024 is
    // exactly 5120. Choosing the same unit again changes nothing.
    const Case cases[] = {
        {100, 1024, 1048576, 0},
        {1073741823, 1, 1024, 1048575},
        {5, 1048576, 1024, 5120},
        {30720, 1024, 1024, 30720},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " at " << c.from << " to " << c.to);
        // The unit the limits are held in, as the view last saw it.
        view->sizeUnits()->setCurrentIndex(int(SavingViewController::unitFactors().indexOf(c.from)));
        // Switching units converts whatever limits are held, so the starting unit is activated
        // before the case's limits are set. In the other order they would already be converted
        // once.
        emit view->sizeUnits()->activated(view->sizeUnits()->currentIndex());
        settings()->setFilterFileSmall(c.limit);
        settings()->setFilterFileLarge(c.limit);
        ASSERT_EQ(view->oldUnit(), c.from);

        const int index = int(SavingViewController::unitFactors().indexOf(c.to));
        view->sizeUnits()->setCurrentIndex(index);
        emit view->sizeUnits()->activated(index);
        // The setting is a float, but the factors used here are powers of two, which a float holds
        // exactly, so plain equality works.
        EXPECT_EQ(settings()->units(), float(c.to));
        EXPECT_EQ(settings()->filterFileSmall(), c.expected);
        EXPECT_EQ(settings()->filterFileLarge(), c.expected);
        EXPECT_EQ(view->oldUnit(), c.to);
    }
}

TEST_F(SavingView, ResizeModesSwitchUnitsAndDefaultSizes)
{
    auto choose = [&](int mode) {
        view->resizeMode()->setCurrentIndex(mode);
        emit view->resizeMode()->activated(mode);
    };
    choose(0);
    settings()->setResizingWidth(1024);
    settings()->setResizingHeight(768);
    // Moved off the first item so that its return to 0 after the mode change can be seen.
    view->resizePresets()->setCurrentIndex(2);

    choose(3);
    EXPECT_EQ(settings()->resizeType(), 3);
    EXPECT_EQ(settings()->resizingWidth(), 50u);
    EXPECT_EQ(settings()->resizingHeight(), 50u);
    EXPECT_EQ(view->resizeWidthUnits()->text(), QStringLiteral("%"));
    EXPECT_EQ(view->resizeHeightUnits()->text(), QStringLiteral("%"));
    EXPECT_EQ(view->resizePresets()->currentIndex(), 0);

    // The 50 x 50 of the percent mode is not carried back into pixels: the sizes read 1024 x 768
    // again and the unit returns to px.
    choose(0);
    EXPECT_EQ(settings()->resizingWidth(), 1024u);
    EXPECT_EQ(settings()->resizingHeight(), 768u);
    EXPECT_EQ(view->resizeWidthUnits()->text(), QStringLiteral("px"));

    // Sizes above 99 stay in a pixel mode.
    settings()->setResizingWidth(300);
    choose(1);
    EXPECT_EQ(settings()->resizingWidth(), 300u);
}

TEST_F(SavingView, PresetsStoreTheirSize)
{
    settings()->setResizeType(4);
    settings()->setResizingWidth(50);
    settings()->setResizingHeight(50);
    // The title is read as width, " x ", height, " - " and a name. A size of 1080 cannot stay in
    // the type 4 set above, so the type becomes 1, and both the mode box and the unit label
    // follow.
    view->resizeTemplateChanged(QStringLiteral("1080 x 1080 - Square"));
    EXPECT_EQ(settings()->resizingWidth(), 1080u);
    EXPECT_EQ(settings()->resizingHeight(), 1080u);
    EXPECT_EQ(settings()->resizeType(), 1);
    EXPECT_EQ(view->resizeWidthUnits()->text(), QStringLiteral("px"));
    EXPECT_EQ(view->resizeMode()->currentIndex(), 1);

    // Percent presets below 100 keep the percent mode.
    settings()->setResizeType(3);
    view->resizeTemplateChanged(QStringLiteral("50 x 50 - Half Size"));
    EXPECT_EQ(settings()->resizeType(), 3);
    EXPECT_EQ(settings()->resizingWidth(), 50u);

    // Malformed titles change nothing.
    {
        LogCapture log;
        // Lacks the spaces around the "x", while the title tried next lacks the " - " and name.
        // Both are rejected whole, so the 50 x 50 and type 3 of the previous preset must still be
        // there.
        view->resizeTemplateChanged(QStringLiteral("1080x1080 - Square"));
        EXPECT_TRUE(log.contains(QStringLiteral("bad item: 1080x1080 - Square")));
    }
    view->resizeTemplateChanged(QStringLiteral("1200 x 630"));
    EXPECT_EQ(settings()->resizingWidth(), 50u);
    EXPECT_EQ(settings()->resizingHeight(), 50u);
    EXPECT_EQ(settings()->resizeType(), 3);

    // Every preset of the menu is well formed.
    ASSERT_GT(view->resizePresets()->count(), 1) << "the resize presets are missing from the resources";
    // Starts at 1 because the first item is the one the box falls back to when no preset applies,
    // not a size to be read.
    for (int i = 1; i < view->resizePresets()->count(); ++i) {
        LogCapture log;
        settings()->setResizeType(0);
        emit view->resizePresets()->activated(i);
        EXPECT_FALSE(log.contains(QStringLiteral("bad item"))) << view->resizePresets()->itemText(i).toStdString();
        EXPECT_GT(settings()->resizingWidth(), 0u);
    }

    // Typing a width selects the first item again.
    view->resizePresets()->setCurrentIndex(3);
    QSpinBox *width = view->resizingView()->findChild<QSpinBox *>(QStringLiteral("resizeWidth"));
    ASSERT_NE(width, nullptr);
    // A spin box signals only a real change of value, so the number must differ from the width the
    // last preset stored.
    width->setValue(777);
    EXPECT_EQ(settings()->resizingWidth(), 777u);
    EXPECT_EQ(view->resizePresets()->currentIndex(), 0);
}

// The renaming page's "Example:" line shows the name an output would get, composed from the
// rename pattern as a run composes it, not the names of the pattern's tokens.
TEST_F(SavingView, TheExampleLineShowsTheNameAnOutputGets)
{
    struct Case {
        const char *name;
        bool renaming;
        QStringList pattern;
        QString expected;
    };
    const QString year = QString::number(QDate::currentDate().year());
    // With prefix "Trip" and counter start 7, the default pattern gives "Trip7.IMG_1234.jpg". The
    // suffix is set as well but shows only where the pattern names it. With renaming off the
    // pattern is ignored, and just the name and the chosen extension remain.
    const QList<Case> cases{
        {"default pattern", true, QuazelGBSettings::defaultRenamePattern(), QStringLiteral("Trip7.IMG_1234.jpg")},
        {"name, suffix and extension", true, strings({"File Name", "Suffix", ".", "File Ext."}),
         QStringLiteral("IMG_1234_wm.jpg")},
        {"name and year", true, strings({"File Name", "_", "Year", ".", "File Ext."}),
         QStringLiteral("IMG_1234_") + year + QStringLiteral(".jpg")},
        {"renaming off", false, QuazelGBSettings::defaultRenamePattern(), QStringLiteral("IMG_1234.jpg")},
    };
    // A whole main window is needed here, as the label is looked up inside it and not in the
    // fixture's own view.
    qz::shell::MainViewController controller;
    controller.awakeFromNib();
    auto *example = controller.mainWin()->findChild<QLabel *>(QStringLiteral("exampleFileName"));
    ASSERT_NE(example, nullptr);
    for (const Case &c : cases) {
        settings()->setRenamePrefix(QStringLiteral("Trip"));
        settings()->setRenameSuffix(QStringLiteral("_wm"));
        settings()->setRenameCounterStart(7);
        settings()->setImageFormat(QStringLiteral("JPEG"));
        settings()->setRenameExt(QStringLiteral("jpg"));
        settings()->setRenamePattern(c.pattern);
        // Nothing asks the label to refresh: it has to follow these settings by itself, and the
        // text is compared right after the last of them changes.
        settings()->setRenameFilesNumerically(c.renaming);
        EXPECT_EQ(example->text(), c.expected) << c.name;
    }
}

// The example is the name the first output of a run over the current input list gets: its counter
// is as wide as the run's last number (start + count - 1), and a run writes that very name.
class SavingViewRun : public InputRunFixture
{
};

TEST_F(SavingViewRun, TheExampleLineIsTheNameARunGivesItsFirstOutput)
{
    struct Case {
        const char *name;
        int inputs;
        qint64 counterStart;
        const char *example;
    };
    // The last numbers are 3, 12, 101 and 9, so the counters are 1, 2, 3 and 1 digits wide.
    // Starting at 98 with four inputs ends at 98 + 4 - 1 = 101, which is why the first name begins
    // with "098".
    const Case cases[] = {
        {"three inputs", 3, 1, "1.IMG_1234.jpg"},
        {"twelve inputs", 12, 1, "01.IMG_1234.jpg"},
        {"start 98, four inputs", 4, 98, "098.IMG_1234.jpg"},
        {"start 9, one input", 1, 9, "9.IMG_1234.jpg"},
    };
    auto *example = controller->mainWin()->findChild<QLabel *>(QStringLiteral("exampleFileName"));
    ASSERT_NE(example, nullptr);
    selectWatermark(redTextWatermark());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty prefix lets the name begin with the counter, so its padding is the first thing
        // compared.
        settings()->setRenamePrefix(QString());
        settings()->setRenameCounterStart(c.counterStart);
        settings()->setRenameExt(QStringLiteral("jpg"));
        settings()->setRenamePattern(QuazelGBSettings::defaultRenamePattern());
        settings()->setRenameFilesNumerically(true);
        // Input and output folders are named after the case, so files from an earlier round cannot
        // enter the scan or the count of written files.
        const QString in = dir(QStringLiteral("in-%1").arg(QLatin1String(c.name)));
        QStringList names;
        for (int i = 0; i < c.inputs; ++i)
            names.append(QStringLiteral("IMG_%1.JPG").arg(1234 + i));
        ASSERT_TRUE(copiesOfOnePicture(in, names));
        // Clears the previous round's inputs. Left in the list, they would raise the count and
        // with it the counter's width.
        controller->doInputReset();
        controller->openFiles({in});
        // The example depends on how many inputs are listed, so it is read only after the scan has
        // ended and the count is confirmed.
        ASSERT_TRUE(waitForScanEnd());
        ASSERT_EQ(controller->tableRecords().size(), c.inputs);
        EXPECT_EQ(example->text(), QString::fromLatin1(c.example));

        const QString out = dir(QStringLiteral("out-%1").arg(QLatin1String(c.name)));
        settings()->setOutputFolder(out);
        // The output folder is read straight after the click, so the test counts on the run
        // finishing before click() returns.
        controller->mainWin()->processButton()->click();
        const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
        // An exact count also catches two outputs sharing one name, where one file would replace
        // or block the other.
        ASSERT_EQ(written.size(), c.inputs) << written.join(u' ').toStdString();
        EXPECT_TRUE(written.contains(example->text())) << written.join(u' ').toStdString();
    }
}
