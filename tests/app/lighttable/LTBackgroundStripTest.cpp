// The strip of background images under the light-table canvas: what it lists (inputs or the
// built-in backgrounds), the input list finishing in the main window, the file names and cell
// widths, a list that shrank under the strip, the selection both ways and upright thumbnails.

#include "LTWindowFixture.h"
#include "QuartersImage.h"

#include "app/lighttable/EditorToolbarUIController.h"
#include "app/lighttable/LTBackgroundStrip.h"
#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTImageBrowserView.h"
#include "app/lighttable/LTThumbnailModel.h"
#include "app/lighttable/LTView.h"
#include "app/editors/ViewTag.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/notify/NotificationCenter.h"
#include "tests/support/ShownText.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTransform>

using namespace qz;

namespace qz::lighttable::test {
namespace {

using qz::test::homePath;

// Compares the three colour channels and leaves alpha out. The default tolerance of 40 absorbs the
// loss of JPEG storage: a red of 255 read back as 220 still passes, while cyan against red differs
// by 255 in every channel.
bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

class LTBackgroundStripTest : public LTWindowFixture
{
protected:
    // The settings object is shared, so the image source is put back to 0, the templates, before
    // each test. Tests about inputs set it to 1 themselves, before they open a window.
    void SetUp() override
    {
        LTWindowFixture::SetUp();
        settings()->setEditorSwitchTemplateInput(0);
    }

    static QuazelGBSettings *settings() { return QuazelGBSettings::sharedInstance(); }

    // An input photograph in the test home, as the main window lists it.
    QString addInput(const QString &name, const QImage &image, const char *format = nullptr)
    {
        const QString path = QDir(homePath()).filePath(name);
        // A null format lets Qt choose the encoder from the file's suffix. Quality 95 keeps JPEG
        // colours close enough for near().
        EXPECT_TRUE(image.save(path, format, 95));
        // The kind is the same for every input whatever format was written. The strip's subtitle
        // column is later compared with this string.
        inputs.append(QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("kind"), QStringLiteral("public.jpeg")}});
        return path;
    }

    // The built-in backgrounds of a resources folder holding the named ones (and a stranger).
    QStringList installTemplates(const QStringList &names)
    {
        // The home lives as long as the test process: a folder of its own for every call.
        static int made = 0;
        const QString resources = QDir(homePath()).filePath(QStringLiteral("resources-%1").arg(++made));
        EXPECT_TRUE(QDir().mkpath(resources + QStringLiteral("/images")));
        QStringList paths;
        // The extra image is written to disk but kept out of the returned paths, so comparing the
        // strip with those paths also checks that it was filtered out.
        for (const QString &name : names + QStringList{QStringLiteral("unlisted")}) {
            const QString path = resources + QStringLiteral("/images/") + name + QStringLiteral(".png");
            EXPECT_TRUE(quarters(64, 48, Qt::darkGray).save(path));
            if (name != QStringLiteral("unlisted"))
                paths.append(path);
        }
        // A second call replaces the earlier templates instead of adding to them. The records come
        // from the application's own listing function, so their order and filtering are under test
        // too.
        templates.clear();
        for (const QVariant &record : qz::shell::qzProcessSupportMenus::getTemplateImageList(resources))
            templates.append(record.toMap());
        return paths;
    }

    // The strip, its browser and its model are reached through the window on each call, so the
    // helpers work for several open windows side by side.
    static LTBackgroundStrip *strip(LTWindowController *window) { return window->editorToolbarCtrl()->imageBrowserCtrl(); }
    static LTImageBrowserView *browser(LTWindowController *window) { return strip(window)->imageBrowser(); }
    static LTThumbnailModel *model(LTWindowController *window) { return browser(window)->thumbnailModel(); }

    // Reads every row through data(), as a view would. A role without a value becomes an empty
    // string, which is how the templates' missing kind can be compared.
    static QStringList column(LTWindowController *window, int role)
    {
        QStringList values;
        for (int row = 0; row < model(window)->rowCount(); ++row)
            values.append(model(window)->index(row).data(role).toString());
        return values;
    }

    // Finds a source menu item by its tag rather than by its title. The tags are also the values
    // of the source setting: 0 for templates, 1 for inputs. Returns null if no item carries the
    // tag.
    static QAction *sourceItem(LTWindowController *window, qint64 tag)
    {
        for (QAction *item : strip(window)->bgSwitchTemplateMenu()->actions()) {
            if (qz::editors::tagOf(item) == tag)
                return item;
        }
        return nullptr;
    }

    // Converting to RGB32 gives pixels without alpha, whatever format the layer holds. A null
    // image stays null, so a caller can still tell that nothing was loaded.
    static QImage background(LTWindowController *window)
    {
        return window->lightTableView()->backingLayer()->image().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(LTBackgroundStripTest, WithoutInputsTheStripListsTheTemplateImagesPresent)
{
    // The names are passed in the order expected from the strip, so the returned paths serve
    // directly as the expected column.
    const QStringList paths = installTemplates({QStringLiteral("whiteL"), QStringLiteral("blackP"), QStringLiteral("outline")});
    // The inputs are asked for, but there are none.
    settings()->setEditorSwitchTemplateInput(1);
    LTWindowController *window = openWindow();

    // In the list's order (whiteL before blackP before outline), the stranger left out.
    EXPECT_EQ(column(window, LTThumbnailModel::UIDRole), paths);
    EXPECT_EQ(column(window, Qt::DisplayRole), (QStringList{QStringLiteral("whiteL.png"), QStringLiteral("blackP.png"),
                                                            QStringLiteral("outline.png")}));
    // Three empty strings, one for each template row.
    EXPECT_EQ(column(window, LTThumbnailModel::SubtitleRole), QStringList(3, QString())) << "templates have no kind";
    EXPECT_EQ(browser(window)->selectionIndexes(), QList<qsizetype>{0});
    EXPECT_EQ(window->imageURL().toLocalFile(), paths.first());
    EXPECT_EQ(browser(window)->cellSize().width(), LTBackgroundStrip::kCellWidth);

    // The value is thrown away: asking for the decoration is what starts the thumbnail for row 1.
    // The finished image can be fetched by its path only after the loads have been waited for.
    model(window)->index(1).data(Qt::DecorationRole);
    waitForLoads();
    const QImage thumbnail = model(window)->thumbnail(paths.at(1));
    EXPECT_EQ(thumbnail.size(), QSize(64, 48)) << "a small image is not enlarged";
}

TEST_F(LTBackgroundStripTest, AnInputsPathIsItsToolTipAsItIs)
{
    // An input named like markup: its cell's tool tip shows the path as it is.
    settings()->setEditorSwitchTemplateInput(1);
    // Qt shows a tool tip as rich text when the text looks like markup, so a path passed on
    // unescaped would appear in italics with its tags gone. The name has no closing tag because a
    // slash would split it into folders.
    const QString path = addInput(QStringLiteral("<i>ITALIC<img src=red.png width=200 height=80>.jpg"),
                                  quarters(60, 40, Qt::red), "JPG");
    LTWindowController *window = openWindow();
    ASSERT_EQ(column(window, LTThumbnailModel::UIDRole), QStringList{path});
    LTImageBrowserView *view = browser(window);
    // visualRect() answers in viewport coordinates, so the tool tip is requested from the viewport
    // and not from the view.
    const QRect cell = view->visualRect(model(window)->index(0));
    EXPECT_EQ(qz::test::shownToolTip(view->viewport(), cell.center()), path);
}

TEST_F(LTBackgroundStripTest, FinishedInputsSwitchEveryOpenWindowToTheInputsFromTheFirst)
{
    installTemplates({QStringLiteral("Instructions"), QStringLiteral("whiteL")});
    LTWindowController *first = openWindow();
    LTWindowController *second = openWindow();
    // Confirms that the strip still lists the two templates before the inputs arrive, so the later
    // change must come from the notification.
    ASSERT_EQ(model(second)->rowCount(), 2);
    EXPECT_TRUE(sourceItem(first, LTBackgroundStrip::TemplateImages)->isChecked());

    // The main window finishes loading its inputs.
    const QString a = addInput(QStringLiteral("a.jpg"), quarters(120, 80, Qt::red), "JPG");
    addInput(QStringLiteral("b.jpg"), quarters(120, 80, Qt::cyan), "JPG");
    // Moves the second window off its first image. Without this, the check for index 0 below would
    // hold even if the notification left the index alone.
    second->nextImputImage();
    // No events are processed between this post and the checks on lists, selection and setting, so
    // the switch has to be complete when post() returns. Only the background image arrives later.
    qz::NotificationCenter::defaultCenter().post(QStringLiteral("ReloadImageFinishInput"));

    EXPECT_EQ(settings()->editorSwitchTemplateInput(), 1u);
    for (LTWindowController *window : {first, second}) {
        EXPECT_EQ(column(window, Qt::DisplayRole), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        EXPECT_EQ(column(window, LTThumbnailModel::SubtitleRole), QStringList(2, QStringLiteral("public.jpeg")));
        EXPECT_EQ(browser(window)->selectionIndexes(), QList<qsizetype>{0});
        EXPECT_EQ(window->inputIndex(), 0);
        EXPECT_EQ(window->imageURL().toLocalFile(), a);
        EXPECT_TRUE(sourceItem(window, LTBackgroundStrip::InputImages)->isChecked());
        EXPECT_FALSE(sourceItem(window, LTBackgroundStrip::TemplateImages)->isChecked());
    }
    // The backing image is loaded in the background, so its pixels can be read only after this
    // wait.
    waitForLoads();
    for (LTWindowController *window : {first, second}) {
        const QImage shown = background(window);
        ASSERT_FALSE(shown.isNull());
        // The first input was made with red and the second with cyan, so this corner pixel tells
        // which of them was loaded.
        EXPECT_TRUE(near(shown.pixelColor(5, 5), Qt::red)) << "the first input is behind the canvas";
    }
}

TEST_F(LTBackgroundStripTest, TheStartupTimerSwitchesToTheInputsOnce)
{
    installTemplates({QStringLiteral("whiteL")});
    const QString a = addInput(QStringLiteral("a.jpg"), quarters(60, 40, Qt::red), "JPG");
    // The startup timer has to be requested here; the other tests open their windows with the
    // fixture's default.
    LTWindowController *window = openWindow(StartupReload::Running);
    QTimer *timer = strip(window)->startupTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 2000);
    // Until the timer fires the template stays on show, although an input is already available.
    EXPECT_EQ(window->imageURL().toLocalFile(), templates.first().value(QStringLiteral("path")).toString());

    // Not waiting the two seconds: the same timer, due now.
    timer->setInterval(0);
    // A single-shot timer turns inactive when it fires, which makes isActive() the sign that the
    // switch has run. The 60 seconds are only an upper limit for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 60000));
    EXPECT_EQ(settings()->editorSwitchTemplateInput(), 1u);
    EXPECT_EQ(window->imageURL().toLocalFile(), a);
    EXPECT_EQ(column(window, Qt::DisplayRole), QStringList{QStringLiteral("a.jpg")});
}

TEST_F(LTBackgroundStripTest, ChoosingASourceShowsItsFirstImageAndBeepsOnAnEmptyStrip)
{
    // One row of the table: which lists have images, the source before and after as menu tags, the
    // beeps expected, and the rows the strip shows afterwards.
    struct Case {
        const char *name;
        bool templatesPresent;
        bool inputsPresent;
        qint64 from;
        qint64 to;
        int beeps;
        int rowsAfter;
    };
    // The beep depends on what the strip ends up showing, not on the chosen list. With no images
    // anywhere there is one beep and no rows; with empty inputs but a template present, the
    // template is listed and nothing beeps. In both cases the setting still becomes 1.
    const Case cases[] = {
        {"templates to inputs", true, true, 0, 1, 0, 2},
        {"inputs to templates", true, true, 1, 0, 0, 1},
        {"nothing at all still switches", false, false, 0, 1, 1, 0},
        {"empty inputs fall back to the templates", true, false, 0, 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so images from the case before must not leak into this one.
        inputs.clear();
        templates.clear();
        if (c.templatesPresent)
            installTemplates({QStringLiteral("lightL")});
        if (c.inputsPresent) {
            addInput(QStringLiteral("one.jpg"), quarters(40, 30, Qt::red), "JPG");
            addInput(QStringLiteral("two.jpg"), quarters(40, 30, Qt::cyan), "JPG");
        }
        settings()->setEditorSwitchTemplateInput(quint64(c.from));
        LTWindowController *window = openWindow();
        // Steps away from the first image where there is more than one. In the second case the two
        // inputs leave the index at 1, so the 0 expected later shows that the switch resets it.
        window->nextImputImage();
        // Counts from here, so beeps made while opening or stepping the window do not matter.
        const int before = user->beeps();

        sourceItem(window, c.to)->trigger();

        EXPECT_EQ(user->beeps() - before, c.beeps);
        EXPECT_EQ(settings()->editorSwitchTemplateInput(), quint64(c.to));
        EXPECT_TRUE(sourceItem(window, c.to)->isChecked());
        // With tags 0 and 1, subtracting from 1 gives the other source.
        EXPECT_FALSE(sourceItem(window, 1 - c.to)->isChecked());
        EXPECT_EQ(model(window)->rowCount(), c.rowsAfter);
        EXPECT_EQ(window->inputIndex(), 0);
        // Compares with the window's own current path instead of a fixed file, so that one check
        // also serves the case without images.
        EXPECT_EQ(window->imageURL().toLocalFile(), window->currentImagePath());
        window->close();
    }
}

TEST_F(LTBackgroundStripTest, FileNamesSetTheCellWidthAndHidingThemReturnsToTheFirstImage)
{
    settings()->setEditorSwitchTemplateInput(1);
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        addInput(QString::fromLatin1(name), quarters(40, 30, Qt::red), "JPG");
    LTWindowController *window = openWindow();
    window->show();
    QToolButton *button = strip(window)->fileNamesButton();
    // The starting state has no title bit, meaning that the file names are hidden and the first
    // click will show them.
    EXPECT_EQ(browser(window)->cellsStyleMask(), unsigned(LTImageBrowserView::CellsStyleShadowed | LTImageBrowserView::CellsStyleOutlined));
    // Two steps bring the index to 2, the last of three images, so that keeping the index and
    // resetting it give different results.
    window->nextImputImage();
    window->nextImputImage();

    struct Step {
        const char *name;
        int cellWidth;
        bool titled;
        const char *buttonTitle;
        qint64 index;
    };
    // The steps build on each other. Showing the names narrows the cells to 160 and keeps index 2;
    // hiding them widens the cells to 256 and returns to 0; showing them again leaves 0 in place.
    // The button's title names what the next click will do.
    const Step steps[] = {
        {"shown", 160, true, "Hide File Names", 2},
        {"hidden", 256, false, "Show File Names", 0},
        {"shown again", 160, true, "Hide File Names", 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        button->click();
        EXPECT_EQ(browser(window)->cellSize(), QSize(step.cellWidth, browser(window)->height()));
        EXPECT_EQ(bool(browser(window)->cellsStyleMask() & LTImageBrowserView::CellsStyleTitled), step.titled);
        EXPECT_TRUE(browser(window)->cellsStyleMask() & LTImageBrowserView::CellsStyleShadowed);
        EXPECT_TRUE(browser(window)->cellsStyleMask() & LTImageBrowserView::CellsStyleOutlined);
        EXPECT_EQ(button->text(), QString::fromLatin1(step.buttonTitle));
        EXPECT_EQ(window->inputIndex(), step.index);
        EXPECT_EQ(browser(window)->selectionIndexes(), QList<qsizetype>{step.index});
    }
    // Other bits of the style stay as they were.
    browser(window)->setCellsStyleMask(browser(window)->cellsStyleMask() | LTImageBrowserView::CellsStyleSubtitled);
    // The names are showing after the third step, so this click hides them. Only the title bit may
    // go; the subtitle bit set just before has to survive.
    button->click();
    EXPECT_EQ(browser(window)->cellsStyleMask(), unsigned(LTImageBrowserView::CellsStyleShadowed | LTImageBrowserView::CellsStyleOutlined
                                                          | LTImageBrowserView::CellsStyleSubtitled));
}

TEST_F(LTBackgroundStripTest, AListThatShrankUnderTheStripFallsBackToTheFirstImageAfterThePaint)
{
    settings()->setEditorSwitchTemplateInput(1);
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths.append(addInput(QStringLiteral("p%1.jpg").arg(i), quarters(40, 30, Qt::red), "JPG"));
    LTWindowController *window = openWindow();
    window->show();
    // updateselection() moves only the strip, so the window's index is set separately and then
    // announced. Both must stand at 3, a row that the shortened list will no longer have.
    strip(window)->updateselection(3);
    window->setInputIndex(3);
    window->inputImageChanged();
    ASSERT_EQ(model(window)->rowCount(), 5);

    // The main window's list shrinks without telling the strip.
    inputs = inputs.mid(0, 2);
    // Created after the window has opened, so resets from the first filling are not counted.
    QSignalSpy resets(model(window), &QAbstractItemModel::modelReset);
    // A row past the end of the list answers with the first input's data instead of failing, for
    // its name as well as its path.
    EXPECT_EQ(model(window)->index(4).data(Qt::DisplayRole).toString(), QStringLiteral("p0.jpg"));
    EXPECT_EQ(model(window)->index(3).data(LTThumbnailModel::UIDRole).toString(), paths.first());
    // A whole paint over the stale rows, inside which nothing may be reset.
    const QImage painted = browser(window)->grab().toImage();
    EXPECT_FALSE(painted.isNull());
    // A reset inside data() would invalidate the indexes the view is using in the middle of its
    // paint, so the model may only schedule one.
    EXPECT_EQ(resets.count(), 0) << "no reset from inside data()";
    EXPECT_EQ(model(window)->rowCount(), 5);

    // Lets the postponed reset run. Several stale rows were read above, yet they must lead to a
    // single reset.
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 1) << "one reset for all the stale rows";
    EXPECT_EQ(model(window)->rowCount(), 2);
    // Index 3 lies outside the two remaining inputs, so the window goes back to 0 together with
    // the strip.
    EXPECT_EQ(window->inputIndex(), 0);
    EXPECT_EQ(window->imageURL().toLocalFile(), paths.first());
}

TEST_F(LTBackgroundStripTest, TheSelectionFollowsTheWindowAndTheUsersChoiceMovesTheBackground)
{
    settings()->setEditorSwitchTemplateInput(1);
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths.append(addInput(QStringLiteral("s%1.jpg").arg(i), quarters(40, 30, Qt::red), "JPG"));
    LTWindowController *window = openWindow();
    window->show();
    LTImageBrowserView *view = browser(window);

    // The window steps: the strip follows, without choosing anything itself.
    struct Step {
        const char *name;
        std::function<void()> act;
        QList<qsizetype> selection;
        qint64 index;
    };
    // Each step starts where the last one ended. Next goes from 0 to 1; previous twice goes to 0
    // and wraps to 3; updateselection(2) leaves the window at 3; the click brings both to 1;
    // clearing leaves no selection and puts the window at 0.
    const Step steps[] = {
        {"next", [window] { window->nextImputImage(); }, {1}, 1},
        {"previous twice wraps", [window] { window->previousImputImage(); window->previousImputImage(); }, {3}, 3},
        {"a negative index keeps the selection", [window] { strip(window)->updateselection(-1); }, {3}, 3},
        {"updateselection alone moves only the strip", [window] { strip(window)->updateselection(2); }, {2}, 3},
        {"the user's click moves the background",
         [view] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center()); },
         {1}, 1},
        {"a selection cleared by the user shows the first image", [view] { view->selectionModel()->clearSelection(); }, {}, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(view->selectionIndexes(), step.selection);
        EXPECT_EQ(window->inputIndex(), step.index);
        // The image follows the window's index, not the strip's selection: with row 2 selected and
        // index 3, it is still s3.jpg.
        EXPECT_EQ(window->imageURL().toLocalFile(), paths.at(step.index));
    }
}

TEST_F(LTBackgroundStripTest, AClearedInputFolderListSwitchesToTheInputsAndReloads)
{
    installTemplates({QStringLiteral("whiteP")});
    struct Case {
        const char *name;
        QVariant folders;
        bool reloads;
    };
    // An empty list and an invalid value both count as cleared; a list with a folder in it must
    // leave the source alone.
    const Case cases[] = {
        {"folders chosen", QStringList{homePath()}, false},
        {"list emptied", QStringList(), true},
        {"no value", QVariant(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inputs.clear();
        // Starts from a filled list so that emptying it is a real change of the setting.
        settings()->setInputFolderList({QStringLiteral("/somewhere")});
        settings()->setEditorSwitchTemplateInput(0);
        LTWindowController *window = openWindow();
        // Added after the window opened and without any notice, so the strip still lists the
        // template. It can show in.jpg only if the cleared setting makes it reload.
        addInput(QStringLiteral("in.jpg"), quarters(40, 30, Qt::red), "JPG");
        ASSERT_EQ(column(window, Qt::DisplayRole), QStringList{QStringLiteral("whiteP.png")});

        // Written through the general setter by key, which can also carry the invalid value of the
        // last case. The checks follow without an event loop, so the reaction has to happen inside
        // this call.
        ASSERT_TRUE(settings()->setValue(QStringLiteral("inputFolderList"), c.folders));

        EXPECT_EQ(settings()->editorSwitchTemplateInput(), c.reloads ? 1u : 0u);
        EXPECT_EQ(column(window, Qt::DisplayRole), QStringList{c.reloads ? QStringLiteral("in.jpg") : QStringLiteral("whiteP.png")});
        window->close();
    }
}

TEST_F(LTBackgroundStripTest, ThumbnailsAreMadeOffTheMainThreadUprightByTheirOrientation)
{
    settings()->setEditorSwitchTemplateInput(1);
    const QImage stored = quarters(240, 160, Qt::red);
    const QString path = addInput(QStringLiteral("turned.jpg"), stored, "JPG");
    // Only the orientation tag in the metadata changes; the stored pixels stay 240 by 160. The -n
    // option makes exiftool take 6 as a number, meaning that the picture must be turned 90 degrees
    // clockwise for display.
    ASSERT_TRUE(qz::test::runTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"),
                                  {QStringLiteral("-Orientation=6"), QStringLiteral("-n"), QStringLiteral("-overwrite_original"), path}));
    const QImage large = quarters(1200, 800, Qt::magenta);
    const QString largePath = addInput(QStringLiteral("large.jpg"), large, "JPG");

    LTWindowController *window = openWindow();
    window->show();
    // The spy is connected before the first request, so neither of the two signals can be missed.
    QSignalSpy ready(model(window), &LTThumbnailModel::thumbnailReady);
    // The first look at the item only starts the thumbnail.
    EXPECT_TRUE(model(window)->index(0).data(LTThumbnailModel::ThumbnailRole).value<QImage>().isNull());
    model(window)->index(1).data(LTThumbnailModel::ThumbnailRole);
    // Two thumbnails were requested, so two signals are awaited; the requests themselves return
    // before the images exist.
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready.count() >= 2; }, 60000));

    const QImage upright = model(window)->index(0).data(LTThumbnailModel::ThumbnailRole).value<QImage>();
    ASSERT_EQ(upright.size(), QSize(160, 240)) << "orientation 6 stands the picture up";
    // The expected picture is the untagged source turned by Qt: 90 degrees clockwise makes 240 by
    // 160 into 160 by 240.
    const QImage reference = stored.transformed(QTransform().rotate(90));
    // The centres of the four quarters of a 160 by 240 picture, far from the edges where JPEG
    // mixes colours. Comparing all four tells the right turn from a turn the other way or a
    // mirrored one.
    for (const QPoint at : {QPoint(40, 60), QPoint(120, 60), QPoint(40, 180), QPoint(120, 180)})
        EXPECT_TRUE(near(upright.pixelColor(at), reference.pixelColor(at))) << at.x() << "," << at.y();

    const QImage reduced = model(window)->thumbnail(largePath);
    EXPECT_EQ(reduced.width(), 256) << "at most 256 on the long side";
    // 800 * 256 / 1200 is 170.67, so the height may be rounded either way.
    EXPECT_NEAR(reduced.height(), 171, 1);
    EXPECT_TRUE(near(reduced.pixelColor(10, 10), Qt::magenta));
}

} // namespace
} // namespace qz::lighttable::test
