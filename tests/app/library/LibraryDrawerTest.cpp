// The watermark library drawer in an offscreen main window: start-up, width, selection handling,
// summary and thumbnail, the embedded IPTC/XMP question, columns, date style and editing.

#include "app/pipeline/PreviewRenderers.h"
#include "app/library/DrawerControllerWmk.h"
#include "app/library/DrawerThumbView.h"
#include "app/shell/MainWindow.h"
#include "app/library/QzlkArrayController.h"
#include "app/library/WatermarkDropTable.h"
#include "app/library/WatermarkTableModel.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/StandardValueTransformers.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/app/library/LibraryDrawerFixture.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/library/WatermarkListTestSupport.h"
#include "tests/support/AlertBoxWatch.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>

#include <algorithm>

using namespace qz;

using namespace qz::test;
using qz::shell::DrawerControllerWmk;
using qz::shell::WatermarkTableModel;

namespace {

// Starts the drawer over a small watermark list, acts on it through its own methods and widgets,
// and compares what the widgets show with the list's selection and the stored preferences.
// Renderers and handlers are static on the controller and are set before start(), while the main
// window hooks belong to one drawer and are set after it. The usual path is select(), which
// changes the list's selection and runs the event loop, then a look at the summary, the thumbnail
// and "CurrentWatermark". Cases that replace the renderer record its requests or return a plain
// picture, so that they don't depend on real drawing.
const QString kWidthKey = QStringLiteral("WatermarkDrawerWidth");

TEST_F(LibraryDrawer, FirstStartOpensTheDrawerAndRegistersTheList)
{
    start();
    EXPECT_TRUE(drawer->isDrawerOpen());
    // The batch run and the drawer must share one list object, so identity is compared here, not
    // content.
    EXPECT_EQ(qz::ApplicationObjects::myWatermarksArrayCtrl(), list());
    EXPECT_EQ(list()->arrangedModel()->rowCount(), 3);
    // The table shows the arranged model, so a filter or order set on the list reaches the table
    // without a copy.
    EXPECT_EQ(drawer->myWatermarkTblView()->model(), list()->arrangedModel());
}

// Remembered identifiers are matched against the loaded documents. "Gone-ID" matches nothing and
// is dropped without disturbing the rest, and the result comes in list order, not in stored order:
// Border (row 2) is stored before Lógo (row 1), yet Lógo comes first.
TEST_F(LibraryDrawer, RememberedSelectionKeepsTheDrawerClosedAndSelectsWhatStillExists)
{
    start({QStringLiteral("Gone-ID"), QStringLiteral("Border-ID"), QStringLiteral("Lógo-ID")});
    EXPECT_FALSE(drawer->isDrawerOpen());
    EXPECT_EQ(namesOf(list()->selectedObjects()), strings({"Lógo", "Border"}));
    // The batch run reads the selection through the application object from the start.
    EXPECT_EQ(namesOf(qz::ApplicationObjects::myWatermarksArrayCtrl()->selectedObjects()), strings({"Lógo", "Border"}));
}

struct WidthCase : NamedCase {
    // Width in the preferences before the start; -1 means that no value is stored at all.
    qint64 stored;
    // Width before the minimum is applied. The test raises it to the content's minimum width where
    // that is larger.
    int expected;
};

class DrawerWidth : public LibraryDrawer, public ::testing::WithParamInterface<WidthCase>
{
};

// A stored width counts from 200 up; less than that, or nothing stored, gives 585. So 199 opens at
// 585, while 200 opens at 200 or at the content's minimum width, whichever is larger.
TEST_P(DrawerWidth, OpensAtTheStoredContentWidth)
{
    start({}, GetParam().stored);
    ASSERT_TRUE(drawer->isDrawerOpen());
    // Never narrower than its buttons need, whatever was stored.
    EXPECT_EQ(drawer->rightDrawerView()->width(), std::max(GetParam().expected, drawer->rightDrawerView()->minimumWidth()));
    // The minimum depends on the buttons and so on font and style; only its lower bounds are
    // fixed.
    EXPECT_GE(drawer->rightDrawerView()->minimumWidth(), 150);
    EXPECT_GE(drawer->rightDrawerView()->minimumHeight(), 200);
}

// 199 and 200 sit on the two sides of the limit. "none" and "zero" are separate cases because a
// missing value and a stored 0 must both lead to the default.
INSTANTIATE_TEST_SUITE_P(Stored, DrawerWidth,
                         ::testing::Values(WidthCase{{"none"}, -1, 585}, WidthCase{{"zero"}, 0, 585},
                                           WidthCase{{"below_200"}, 199, 585}, WidthCase{{"exactly_200"}, 200, 200},
                                           WidthCase{{"wide"}, 420, 420}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LibraryDrawer, UserResizeStoresTheTruncatedWidth)
{
    start();
    QDockWidget *dock = drawer->upperRightDrawer();
    // resizeDocks() sets the width of the whole dock, but the preference holds the width of the
    // content. The difference is measured here and added back to the request.
    const int frame = dock->width() - drawer->rightDrawerView()->width();
    // A width the drawer can take: not below what its buttons need.
    const int wanted = drawer->rightDrawerView()->minimumWidth() + 33;
    window->resizeDocks({dock}, {wanted + frame}, Qt::Horizontal);
    // Applies the new layout at once, so the width can be read on the next line without running
    // the event loop.
    window->layout()->activate();
    ASSERT_EQ(drawer->rightDrawerView()->width(), wanted);
    // The preferences are read back by a separate Python process, which sees only what has been
    // written to disk.
    ASSERT_TRUE(qz::PreferenceStore::application().synchronize());
    EXPECT_EQ(readPrefsWithPython().object().value(kWidthKey).toInt(), wanted);

    // Called directly because a widget has whole pixels and can't produce a fraction. 333.7 must
    // be stored as 333; rounding would give 334.
    drawer->drawerWillResizeContents(333.7);
    EXPECT_EQ(qz::PreferenceStore::application().value(kWidthKey).toLongLong(), 333);
    // Stored again when the drawer goes away.
    drawer->drawerWillResizeContents(410.2);
    // Overwrites the 410 that the call above may have stored, so a 410 found after the reset can
    // only have been written while the drawer was destroyed.
    qz::PreferenceStore::application().setValue(kWidthKey, 0);
    drawer.reset();
    EXPECT_EQ(qz::PreferenceStore::application().value(kWidthKey).toLongLong(), 410);
}

// While the drawer is closed, the selection moves in the list and in the name label, but
// "CurrentWatermark" and the renderer are left alone. Opening catches up with the selection as it
// is then, and closing suspends the writes again.
TEST_F(LibraryDrawer, SelectingWhileClosedWritesNothingUntilTheDrawerOpens)
{
    QStringList renderedIdentifiers;
    QStringList renderedPaths;
    QImage red(120, 80, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Set before start(), so that a thumbnail drawn during start-up would be recorded too and
    // would break the check for an empty list below.
    DrawerControllerWmk::setThumbnailRenderer(
        [&](DrawWatermark &, qz::QuazelFiltering &, const DrawerControllerWmk::ThumbnailRequest &request) {
            renderedIdentifiers.append(request.watermark.value(QStringLiteral("ID")).toString());
            renderedPaths.append(request.path);
            return red;
        });
    // A remembered selection is what keeps the drawer closed at the start.
    start({QStringLiteral("My LOGO-ID")});
    ASSERT_FALSE(drawer->isDrawerOpen());

    select(2);
    // Row 2 is selected now, but the stored value is still the one the start was given.
    EXPECT_EQ(currentWatermark(), strings({"My LOGO-ID"}));
    EXPECT_TRUE(renderedIdentifiers.isEmpty());
    EXPECT_EQ(drawer->selectedWtm()->text(), QStringLiteral("Border"));

    drawer->toggleUpperRightDrawer();
    QCoreApplication::processEvents();
    settleThumbnail();
    // Opening alone writes the pending selection; no row has been selected since.
    EXPECT_EQ(currentWatermark(), strings({"Border-ID"}));
    ASSERT_FALSE(renderedIdentifiers.isEmpty());
    EXPECT_EQ(renderedIdentifiers.last(), QStringLiteral("Border-ID"));
    // This case sets no hook for a current image, and the picture drawn on is then the sample.
    EXPECT_TRUE(renderedPaths.last().endsWith(QStringLiteral("/SamplePreview.JPG"))) << renderedPaths.last().toStdString();
    EXPECT_EQ(drawer->wmkPreviewView()->image(), red);
    EXPECT_TRUE(drawer->wmkPreviewDetails()->toPlainText().contains(QStringLiteral("Border")));

    // Open: a new selection is written at once.
    select(0);
    EXPECT_EQ(currentWatermark(), strings({"My LOGO-ID"}));
    EXPECT_EQ(renderedIdentifiers.last(), QStringLiteral("My LOGO-ID"));

    // Closing by the toggle stops the writes again.
    drawer->toggleUpperRightDrawer();
    select(1);
    EXPECT_EQ(currentWatermark(), strings({"My LOGO-ID"}));
}

// With the application's renderer, the thumbnail is the current input with the selected
// watermark drawn on it: a solid red text on a grey picture leaves red pixels where it goes.
TEST_F(LibraryDrawer, ThumbnailDrawsTheSelectedWatermarkOnTheCurrentInput)
{
    const QString photo = QDir::homePath() + QStringLiteral("/grey.jpg");
    QImage grey(640, 480, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(grey.save(photo, "JPG", 95));
    // Hands each field of the request on unchanged, so the size and format of the result are
    // decided by the drawer's request and not by this case.
    DrawerControllerWmk::setThumbnailRenderer([](DrawWatermark &renderer, qz::QuazelFiltering &filter,
                                                 const DrawerControllerWmk::ThumbnailRequest &request) {
        return qz::renderLoadedPreviewImage(renderer, filter, request.source, request.path, request.watermark,
                                            request.iptc, request.outputFormat, request.resize, request.resizeWidth,
                                            request.resizeHeight);
    });
    const QVariantMap redText{{QStringLiteral("watermarkType_iOS"), 1},
                              {QStringLiteral("string_UTF8TEXT"), QStringLiteral("REDREDRED")},
                              {QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000")},
                              {QStringLiteral("textFontSize"), 96.0},
                              {QStringLiteral("opacity"), 1.0},
                              {QStringLiteral("scale"), 80.0},
                              {QStringLiteral("location"), 4}};
    // The document is made with no items of its own and then gets the red text as its only one, so
    // any red in the picture comes from that text.
    QVariantMap document = libraryDocument(QStringLiteral("Red"), {});
    document.insert(QStringLiteral("WatermarkItems"), QVariantList{redText});
    start({}, -1, {document});
    DrawerControllerWmk::MainWindowHooks hooks;
    // The hook is asked for the path when a thumbnail is drawn. It is in place before select(),
    // which causes the drawing that is checked.
    hooks.currentImagePath = [&] { return photo; };
    drawer->setMainWindowHooks(hooks);
    select(0);

    const QImage shown = drawer->wmkPreviewView()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());
    // The two colours are counted within tolerances, because JPEG compression, scaling and
    // smoothed letter edges shift the values. A pixel on the edge of a letter may count as
    // neither.
    int red = 0;
    int grey128 = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80 ? 1 : 0;
            // Accepts red and green from 117 to 139, that is less than 12 away from 128.
            grey128 += std::abs(qRed(p) - 128) < 12 && std::abs(qGreen(p) - 128) < 12 ? 1 : 0;
        }
    // At least half a percent of the picture must be red: for a thumbnail of 120 by 90 pixels,
    // more than 54 of its 10800.
    EXPECT_GT(red, shown.width() * shown.height() / 200) << "no red text on the thumbnail";
    EXPECT_GT(grey128, shown.width() * shown.height() / 4) << "the thumbnail is not the grey input";
}

TEST_F(LibraryDrawer, ThumbnailFollowsTheInputList)
{
    QStringList paths;
    DrawerControllerWmk::setThumbnailRenderer(
        [&](DrawWatermark &, qz::QuazelFiltering &, const DrawerControllerWmk::ThumbnailRequest &request) {
            paths.append(request.path);
            return QImage(100, 100, QImage::Format_ARGB32);
        });
    // The hook below captures this variable by reference, so assigning a new path changes what the
    // drawer gets the next time it asks.
    QString current = QStringLiteral("/photos/one.jpg");
    start();
    DrawerControllerWmk::MainWindowHooks hooks;
    hooks.currentImagePath = [&] { return current; };
    drawer->setMainWindowHooks(hooks);
    select(0);
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.last(), QStringLiteral("/photos/one.jpg"));

    // A new input list: the main window announces it and the thumbnail is drawn from its image.
    current = QStringLiteral("/photos/two.jpg");
    // Changing the path alone tells the drawer nothing; the notification is what makes it ask
    // again.
    qz::NotificationCenter::defaultCenter().post(QStringLiteral("ReloadImageFinishInput"));
    settleThumbnail();
    EXPECT_EQ(paths.last(), QStringLiteral("/photos/two.jpg"));
    // So does a selection change in another table (the input list).
    current = QStringLiteral("/photos/three.jpg");
    // Stands for the other table as the sender. Being a different object from the drawer's own
    // table is all that matters about it.
    QObject inputList;
    qz::NotificationCenter::defaultCenter().post(qz::shell::kTableViewSelectionDidChangeNotification, &inputList);
    settleThumbnail();
    EXPECT_EQ(paths.last(), QStringLiteral("/photos/three.jpg"));
}

// Both sides must be at least 75 for a picture. A width of 74 clears it although the height is
// 120, and 120 by 75 brings it back.
TEST_F(LibraryDrawer, SmallThumbnailIsClearedAndDrawnAgainWhenItGrows)
{
    QImage red(120, 80, QImage::Format_ARGB32);
    red.fill(Qt::red);
    DrawerControllerWmk::setThumbnailRenderer(
        [&](DrawWatermark &, qz::QuazelFiltering &, const DrawerControllerWmk::ThumbnailRequest &) { return red; });
    start();
    select(1);
    qz::shell::DrawerThumbView *view = drawer->wmkPreviewView();
    view->resize(120, 120);
    settleThumbnail();
    ASSERT_FALSE(view->image().isNull());
    view->resize(74, 120);
    // Checked without running the event loop: the picture must be gone as soon as the resize
    // returns.
    EXPECT_TRUE(view->image().isNull());
    view->resize(120, 75);
    settleThumbnail();
    EXPECT_EQ(view->image(), red);
}

// The setting is switched between two selections, and each summary is read after the selection
// that follows the switch. Row 2 differs from row 0, so the second select() is a real change.
TEST_F(LibraryDrawer, SummaryReadsNotWatermarkingWhenWatermarkingIsOff)
{
    start();
    settings()->setWatermarkImages(false);
    select(0);
    EXPECT_EQ(drawer->wmkPreviewDetails()->toPlainText(), QStringLiteral("Not watermarking"));
    settings()->setWatermarkImages(true);
    select(2);
    EXPECT_TRUE(drawer->wmkPreviewDetails()->toPlainText().contains(QStringLiteral("Border")));
}

// With nothing selected there is no watermark to describe: the summary and the thumbnail of the
// last selection go away instead of staying as if it were still in use.
TEST_F(LibraryDrawer, ClearingTheSelectionClearsTheSummaryAndTheThumbnail)
{
    QImage red(120, 80, QImage::Format_ARGB32);
    red.fill(Qt::red);
    DrawerControllerWmk::setThumbnailRenderer(
        [&](DrawWatermark &, qz::QuazelFiltering &, const DrawerControllerWmk::ThumbnailRequest &) { return red; });
    start();
    // A size well above the limit for a picture, so that an empty thumbnail at the end can't be
    // put down to a small view.
    drawer->wmkPreviewView()->resize(120, 120);
    settleThumbnail();
    // Puts a summary and a picture in place first; without them, the checks for emptiness below
    // would prove nothing.
    select(2);
    ASSERT_TRUE(drawer->wmkPreviewDetails()->toPlainText().contains(QStringLiteral("Border")));
    ASSERT_FALSE(drawer->wmkPreviewView()->image().isNull());

    // select() takes one row and can't express an empty selection, so the indexes are set directly
    // and the event loop is run by hand.
    ASSERT_TRUE(list()->setSelectionIndexes({}));
    QCoreApplication::processEvents();

    EXPECT_TRUE(drawer->wmkPreviewDetails()->toPlainText().isEmpty())
        << drawer->wmkPreviewDetails()->toPlainText().toStdString();
    EXPECT_TRUE(drawer->wmkPreviewView()->image().isNull());
    // The empty selection is stored as well, so the next start finds nothing remembered.
    EXPECT_TRUE(currentWatermark().isEmpty());
}

// Selecting a watermark with embedded data asks the main window for tab 5 and puts up a question;
// the data reaches the handler only after "ok". The value contains markup to show that it is
// treated as text.
TEST_F(LibraryDrawer, EmbeddedIPTCIsOfferedOnceAndItsTextShownLiterally)
{
    QVariantMap tagged = libraryDocument(QStringLiteral("Tagged"));
    const QVariantList embedded = {
        QVariantMap{{QStringLiteral("IPTCTitle"), QStringLiteral("Headline")}, {QStringLiteral("IPTCvalue"), QStringLiteral("<b>x</b>")}}};
    tagged.insert(QStringLiteral("EmbeddedIPTCXMP"), embedded);
    QVariantList loaded;
    DrawerControllerWmk::setLoadIPTCListHandler([&](const QVariantList &items) { loaded = items; });
    start({}, -1, {libraryDocument(QStringLiteral("Plain")), tagged});

    select(1);
    EXPECT_EQ(selectedTabs, QList<qint64>({5}));
    // The question doesn't block: select() has already returned, and the box is found as a child
    // of the main window.
    auto *box = window->findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Use embedded IPTC/XMP data?"));
    EXPECT_TRUE(box->informativeText().endsWith(QStringLiteral("Headline: <b>x</b>\n"))) << box->informativeText().toStdString();
    // The name Qt itself gives the label for the informative text. The label must be set to plain
    // text, since Qt's automatic format would take "<b>x</b>" for markup and show a bold x.
    auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);

    // Refreshing the same selection asks nothing more.
    drawer->tableViewSelectionDidChange();
    // The tab request goes with the question, so a count still at 1 shows that the refresh didn't
    // start the offer again.
    EXPECT_EQ(selectedTabs.size(), 1);

    QList<QAbstractButton *> buttons = box->buttons();
    auto ok = std::find_if(buttons.begin(), buttons.end(), [](QAbstractButton *b) { return b->text() == QStringLiteral("ok"); });
    ASSERT_NE(ok, buttons.end());
    (*ok)->click();
    QCoreApplication::processEvents();
    // The handler gets the whole embedded list as stored, not the text made from it for the
    // question.
    EXPECT_EQ(loaded, embedded);
}

// Each way of dismissing the box must act as "cancel". Each gets a watermark of its own, since the
// question comes up when a selection changes to one with embedded data.
TEST_F(LibraryDrawer, EscapeOrClosingTheEmbeddedIPTCQuestionLoadsNothing)
{
    const QVariantList embedded = {
        QVariantMap{{QStringLiteral("IPTCTitle"), QStringLiteral("Headline")}, {QStringLiteral("IPTCvalue"), QStringLiteral("Kept")}}};
    QVariantList documents{libraryDocument(QStringLiteral("Plain"))};
    for (const Dismissal &how : kDismissals) {
        QVariantMap tagged = libraryDocument(QString::fromUtf8(how.name));
        tagged.insert(QStringLiteral("EmbeddedIPTCXMP"), embedded);
        documents.append(tagged);
    }
    // Not reset between rounds: once a dismissal loads the data, the later rounds fail too, and
    // the trace of the first failure names the culprit.
    bool loaded = false;
    DrawerControllerWmk::setLoadIPTCListHandler([&](const QVariantList &) { loaded = true; });
    start({}, -1, documents);

    qsizetype row = 0;
    for (const Dismissal &how : kDismissals) {
        SCOPED_TRACE(how.name);
        // Row 0 is the plain watermark, so the increment comes first and the tagged ones are rows
        // 1 and up.
        select(++row);
        auto *box = window->findChild<QMessageBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->text(), QStringLiteral("Use embedded IPTC/XMP data?"));
        const QAbstractButton *escape = box->escapeButton();
        ASSERT_NE(escape, nullptr) << "no button answers Escape";
        EXPECT_EQ(AlertBoxWatch::titleOf(escape), QStringLiteral("cancel"));
        EXPECT_EQ(box->buttonRole(const_cast<QAbstractButton *>(escape)), QMessageBox::RejectRole);
        // Becomes null when the box is deleted, so it can be tested after the dismissal where a
        // plain pointer would dangle.
        const QPointer<QMessageBox> shown(box);
        how.action()(box);
        ASSERT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
        // Processing events doesn't by itself carry out every deleteLater(), so the pending
        // deletions are forced here. Otherwise the next round's findChild() could return this old
        // box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(shown.isNull());
        EXPECT_FALSE(loaded) << "the embedded data replaced the panel's";
    }
}

TEST_F(LibraryDrawer, AWatermarksNameIsItsToolTipAsItIs)
{
    // A watermark received from elsewhere, named like markup.
    const QString name = QStringLiteral("<b>Studio</b> & <img src=x width=300 height=120>");
    start({}, -1, {libraryDocument(name)});
    const qz::shell::WatermarkDropTable *table = drawer->myWatermarkTblView();
    // The cell is checked to hold the exact name before its tool tip is read, so a difference in
    // the tool tip can't come from the model.
    const QModelIndex cell = table->model()->index(0, WatermarkTableModel::ColumnName);
    ASSERT_EQ(cell.data().toString(), name);
    EXPECT_EQ(shownToolTip(table->viewport(), table->visualRect(cell).center()), name);
}

// City has no value and is left out together with its title. The "%1 & %2" of Credit must come
// through unchanged, which it would not if the text were built by repeated arg() calls that also
// replace markers inside earlier values.
TEST(IPTCString, ListsTheItemsWithValuesInOrder)
{
    const QVariantList items = {
        QVariantMap{{QStringLiteral("IPTCTitle"), QStringLiteral("Title")}, {QStringLiteral("IPTCvalue"), QStringLiteral("Sea")}},
        QVariantMap{{QStringLiteral("IPTCTitle"), QStringLiteral("City")}, {QStringLiteral("IPTCvalue"), QString()}},
        QVariantMap{{QStringLiteral("IPTCTitle"), QStringLiteral("Credit")}, {QStringLiteral("IPTCvalue"), QStringLiteral("%1 & %2")}}};
    EXPECT_EQ(DrawerControllerWmk::iptcString(items),
              QStringLiteral("Please confirm you want to replace current IPTC/XMP with watermark's IPTC/XMP metadata:\n"
                             "Title: Sea\nCredit: %1 & %2\n"));
}

// Each call flips the column that belongs to the tag: 104 is the sharing column, hidden at the
// start, and 108 is the type column, shown at the start.
TEST_F(LibraryDrawer, ColumnsHideAndShowByTag)
{
    start();
    const qz::shell::WatermarkDropTable *table = drawer->myWatermarkTblView();
    EXPECT_TRUE(table->isColumnHidden(WatermarkTableModel::ColumnSharing));
    drawer->hideShowColumns(104);
    EXPECT_FALSE(table->isColumnHidden(WatermarkTableModel::ColumnSharing));
    drawer->hideShowColumns(108);
    EXPECT_TRUE(table->isColumnHidden(WatermarkTableModel::ColumnType));
    // The menu action's check mark follows the column: unchecked while it is hidden.
    EXPECT_FALSE(drawer->columnAction(108)->isChecked());
    drawer->hideShowColumns(108);
    EXPECT_FALSE(table->isColumnHidden(WatermarkTableModel::ColumnType));
    // 107 names no column.
    QList<bool> before;
    // A snapshot of every column, so that a tag without a column is shown to change none of them.
    for (int column = 0; column < WatermarkTableModel::ColumnCount; ++column)
        before.append(table->isColumnHidden(column));
    drawer->hideShowColumns(107);
    for (int column = 0; column < WatermarkTableModel::ColumnCount; ++column)
        EXPECT_EQ(table->isColumnHidden(column), before.at(column)) << column;
}

// Tags 201, 202 and 203 give the styles 1, 2 and 4, and tag 0 ends at 4 as well. Each must arrive
// in three places: the transformer, the preference and the text of the cell.
TEST_F(LibraryDrawer, DateStyleByTagIsStoredAndShown)
{
    QVariantMap dated = libraryDocument(QStringLiteral("Dated"));
    dated.insert(QStringLiteral("LastModified"), QDateTime(QDate(2024, 3, 9), QTime(14, 5), Qt::UTC));
    start({}, -1, {dated});
    // Taken once and read after each change of style, so the new text must appear in the same
    // cell.
    const QModelIndex cell = list()->arrangedModel()->index(0, WatermarkTableModel::ColumnModified);
    for (const auto &[tag, style] : {std::pair{201, 1}, std::pair{202, 2}, std::pair{203, 4}, std::pair{0, 4}}) {
        drawer->setDateFormats(tag);
        EXPECT_EQ(qz::DateToFormatedDateTransformer::styleTransformerDate(), style) << tag;
        EXPECT_EQ(qz::PreferenceStore::application().value(QStringLiteral("WatermarkDateFormat")).toLongLong(), style) << tag;
        // The expected text comes from the same transformer and the current locale, so the check
        // holds whatever language and time zone the machine uses.
        EXPECT_EQ(cell.data().toString(),
                  qz::DateToFormatedDateTransformer::formattedDate(dated.value(QStringLiteral("LastModified")).toDateTime(),
                                                                   style, QLocale().name()))
            << tag;
    }
}

TEST_F(LibraryDrawer, DoubleClickOnAReadOnlyWatermarkEditsACopy)
{
    QVariantMap logo = libraryDocument(QStringLiteral("Logo"));
    logo.insert(QStringLiteral("ReadOnly"), true);
    QStringList edited;
    DrawerControllerWmk::setEditWatermarkHandler([&](const QString &identifier) { edited.append(identifier); });
    start({}, -1, {libraryDocument(QStringLiteral("Plain")), logo});
    select(1);

    // Only queues the work: the copy is made and the handler called once waitUntil() runs the
    // event loop.
    drawer->doDoubleClickAction();
    EXPECT_TRUE(edited.isEmpty()) << "the edit waits for the event loop";
    ASSERT_TRUE(waitUntil([&] { return !edited.isEmpty(); }, 60000));

    const QVariantList all = settings()->watermarkTemplateList();
    // The copy is added after the original with " Copy" on its name, and takes the place at index
    // 2 that is read below.
    ASSERT_EQ(namesOf(all), strings({"Plain", "Logo", "Logo Copy"}));
    const QString copyIdentifier = all.at(2).toMap().value(QStringLiteral("ID")).toString();
    EXPECT_EQ(edited, QStringList({copyIdentifier}));
    EXPECT_NE(copyIdentifier, QStringLiteral("Logo-ID"));
    // The original is compared as a whole, so neither its name nor its ReadOnly mark may have
    // changed.
    EXPECT_EQ(all.at(1).toMap(), logo);
}

TEST_F(LibraryDrawer, DoubleClickWithTwoRowsOpensTheLowerFirst)
{
    QStringList edited;
    DrawerControllerWmk::setEditWatermarkHandler([&](const QString &identifier) { edited.append(identifier); });
    start();
    // Two rows at once are beyond select(), so the indexes are set directly.
    ASSERT_TRUE(list()->setSelectionIndexes({0, 2}));
    // Unlike the double click, this calls the handler before it returns. It goes from the bottom
    // up: row 2 (Border), then row 0 (My LOGO).
    drawer->doEdit();
    EXPECT_EQ(edited, strings({"Border-ID", "My LOGO-ID"}));
}

TEST_F(LibraryDrawer, NameFieldRenamesTheOneSelectedWatermark)
{
    start();
    select(2);
    EXPECT_EQ(drawer->watermarkName(), QStringLiteral("Border"));
    drawer->setWatermarkName(QStringLiteral("Frame"));
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), strings({"My LOGO", "Lógo", "Frame"}));
    ASSERT_TRUE(list()->setSelectionIndexes({0, 1}));
    // Null, not just empty: two selected watermarks have no single name to show.
    EXPECT_TRUE(drawer->watermarkName().isNull());
    drawer->setWatermarkName(QStringLiteral("Both"));
    // A name set while two are selected is ignored, so neither turns into "Both".
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), strings({"My LOGO", "Lógo", "Frame"}));
}

TEST_F(LibraryDrawer, SearchFieldFiltersTheTable)
{
    start();
    drawer->searchField()->setText(QStringLiteral("logo"));
    // The search ignores case and accents: "logo" finds both "My LOGO" and "Lógo", while "Border"
    // drops out.
    EXPECT_EQ(namesOf(list()->arrangedObjects()), strings({"My LOGO", "Lógo"}));
    EXPECT_EQ(drawer->myWatermarkTblView()->model()->rowCount(), 2);
    // Emptying the field brings all the rows back; the filter hides rows and removes no watermark.
    drawer->searchField()->clear();
    EXPECT_EQ(drawer->myWatermarkTblView()->model()->rowCount(), 3);
}

} // namespace
