// The blend-mode preview over a stand-in light-table window: the grid of cells, the renders of
// the selected items in each mode, the untouched watermark, the saved frame and the shared slot.

#include "tests/app/shell/InputRunSupport.h"

#include "app/editors/ViewTag.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/BlendModeGridPanel.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/LightTableEditorHost.h"
#include "app/sharing/LightTableSelection.h"
#include "engine/drawing/DrawLocationNames.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace qz;

using namespace qz::shell;
using namespace qz::test;

namespace {

// The light-table window as the blend-mode preview sees it.
class StandInLightTable final : public QWidget, public LightTableEditorHost, public LightTableSelection
{
public:
    QString currentImagePath() const override { return path; }
    qint64 inputIndex() const override { return 0; }
    QVariantMap getCurrentEditorWatermark() const override { return watermark; }
    QList<qint64> selectedItemIndexes() const override { return selection; }

    QString path;
    QVariantMap watermark;
    // Positions in the watermark's item list. directRender() uses them directly as list indexes,
    // so each must be below the number of items, three in this fixture.
    QList<qint64> selection;
};

QVariantMap textItem(const QString &text, int location, const QString &colour, qint64 mode)
{
    return {{QStringLiteral("watermarkType_iOS"), 1},
            {QStringLiteral("string_UTF8TEXT"), text},
            {QStringLiteral("foregroundColorRGBA"), colour},
            {QStringLiteral("opacity"), 1.0},
            {QStringLiteral("textFontSize"), 64.0},
            {QStringLiteral("location"), location},
            {QStringLiteral("CGBlendMode"), mode}};
}

// Returns -1 for pictures of different sizes, which fails both the "equal 0" and the "greater
// than" checks. Two null images have the same empty size and give 0, so a caller that needs a real
// picture has to check for null first.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            count += x.pixel(column, row) != y.pixel(column, row) ? 1 : 0;
    return count;
}

const QString kFrameName = QStringLiteral("watermarkBlendModePreview");

} // namespace

class BlendModePreview : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        // An ASSERT that fails in the base SetUp() leaves only that function. Without this test
        // the code below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        // A kept frame wins over the default size at the next opening. One left by an earlier test
        // would spoil the sizes expected of a first opening.
        qz::PreferenceStore::application().remove(FloatingPreviewPanel::frameKey(kFrameName));
        qz::PreferenceStore::application().remove(FloatingPreviewPanel::frameKey(QStringLiteral("watermarkPreview")));
        QImage background(400, 300, QImage::Format_RGB32);
        // Over black, a difference blend gives back the text's own colour, just as normal mode
        // does. Over this grey the red channel of a full red becomes 255 - 150 = 105, so the two
        // modes can be told apart.
        background.fill(QColor(150, 150, 150));
        host.path = tmp.filePath(QStringLiteral("background.png"));
        ASSERT_TRUE(background.save(host.path, "PNG"));
        host.setGeometry(40, 40, 1200, 900);
        // The three items carry three different modes, so a render that left the stored modes
        // alone would not match one with the selected items in a common mode.
        host.watermark = {{QStringLiteral("Name"), QStringLiteral("Modes")},
                          {QStringLiteral("ID"), QStringLiteral("Modes-ID")},
                          {QStringLiteral("WatermarkItems"),
                           QVariantList{textItem(QStringLiteral("RED"), 4, QStringLiteral("RGBA:1.000000,0.000000,0.000000,1.000000"), 1003),
                                        textItem(QStringLiteral("GRN"), 0, QStringLiteral("RGBA:0.000000,0.800000,0.000000,1.000000"), 1009),
                                        textItem(QStringLiteral("BLU"), 8, QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000"), 1000)}}};
        // The third item stays unselected and must keep its stored mode in each cell.
        host.selection = {0, 1};
        // A heading and a separator make no cells.
        menu.reset(ExportCtrlObject::newBlendModeMenu());
        QAction *heading = new QAction(QStringLiteral("Modes"), menu.get());
        menu->insertAction(menu->actions().constFirst(), heading);
        // The heading now stands at index 0, so index 1 is the first mode and the separator lands
        // between them: 20 actions in the menu, of which 18 may become cells.
        menu->insertSeparator(menu->actions().at(1));
        preview.setWindow(&host);
        preview.setMainWindow(controller.get());
        preview.setBlendMode(menu.get());
    }

    // Null when the slot is empty and also when it holds the normal preview, so asserting the
    // result checks the kind of panel too.
    BlendModeGridPanel *grid() const { return qobject_cast<BlendModeGridPanel *>(preview.previewAttachedWindow()); }

    // Looks a cell up by its position field rather than its place in the list. An unknown position
    // gives a null image.
    static QImage cellImage(const BlendModeGridPanel *panel, int position)
    {
        for (const BlendModeGridPanel::Cell &cell : panel->cells())
            if (cell.position == position)
                return static_cast<QZLThumbView *>(cell.imageView)->image();
        return {};
    }

    // The host's watermark with the selected items in the mode, rendered as a preview of the file.
    QImage directRender(qint64 mode, const QSize &size)
    {
        QVariantMap watermark = host.watermark;
        QVariantList items = watermark.value(QStringLiteral("WatermarkItems")).toList();
        for (const qint64 index : std::as_const(host.selection)) {
            QVariantMap item = items.at(index).toMap();
            item.insert(QStringLiteral("CGBlendMode"), mode);
            // toList() and toMap() return copies, so the changed item goes back into the list and
            // the list into the map. The host's own watermark stays untouched.
            items[index] = item;
        }
        watermark.insert(QStringLiteral("WatermarkItems"), items);
        DrawWatermark *renderer = DrawWatermark::sharedDrawWatermark();
        renderer->takeSettingsSnapshot();
        qz::QuazelFiltering filter;
        std::optional<QVariantMap> iptc = ExportCtrlObject::GetIPTCDict();
        QImage image;
        renderer->copyPreviewImageForPath(host.path, watermark, &filter, iptc ? &*iptc : nullptr, 0,
                                          settings()->fileFormatUTType(), &image, true, size.width(), size.height());
        // Still null if the renderer delivered nothing; differingPixels() then reports -1 against
        // a real cell.
        return image;
    }

    // The toggles as the user presses them, each followed until its picture has been decoded and
    // drawn.
    void togglePreview()
    {
        // The call may return before the picture is there, hence the wait. A timeout leaves only
        // this helper, so the tests check the panel again themselves.
        preview.previewStart();
        ASSERT_TRUE(waitUntil([this] { return !preview.isLoadingPreview(); }));
    }
    void toggleBlendModes()
    {
        preview.previewBlendModes();
        ASSERT_TRUE(waitUntil([this] { return !preview.isLoadingPreview(); }));
    }

    // The host and the menu are declared before the preview object, so they are destroyed after it
    // and the pointers given to it in SetUp() hold for its whole life.
    StandInLightTable host;
    std::unique_ptr<QMenu> menu;
    ExportCtrlObject preview;
};

TEST_F(BlendModePreview, EighteenLabelledCellsFillFiveRowsFromTheBottom)
{
    toggleBlendModes();
    BlendModeGridPanel *panel = grid();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Blend Mode Preview"));
    EXPECT_TRUE(panel->windowFlags() & Qt::Tool);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(panel->rowCount(), 5);
    // The host is 1200 wide; the content is 600 high: four columns, five rows.
    EXPECT_EQ(panel->grid()->size(), QSize(1200, 600));
    // Four columns share 1200 and five rows share 600. Four rows would hold only 16 of the 18
    // cells, so the fifth, at the top, has two.
    EXPECT_EQ(panel->cellSize(), QSize(300, 120));

    ASSERT_EQ(panel->cells().size(), 18);
    for (int position = 0; position < 18; ++position) {
        const BlendModeGridPanel::Cell &cell = panel->cells().at(position);
        const QString name = DrawLocationNames::getTransferModeName(quint64(1000 + position));
        EXPECT_EQ(cell.position, position);
        EXPECT_EQ(cell.label->text(), name);
        EXPECT_EQ(cell.label->height(), 20);
        EXPECT_EQ(cell.imageView->toolTip(), name + QStringLiteral(" - ") + name);
        // Rows upwards from the bottom, left to right.
        const QRect frame = cell.widget->geometry();
        // Position 5 is column 1 of the second row from the bottom: x = 300, y = 600 - 2 * 120 =
        // 360. Position 17 is in the top row, at x = 300, y = 0.
        EXPECT_EQ(frame, QRect((position % 4) * 300, 600 - (position / 4 + 1) * 120, 300, 120)) << position;
        EXPECT_GT(cell.label->geometry().top(), cell.imageView->geometry().top()) << "the label is below the image";
        EXPECT_EQ(cellImage(panel, position).size(), QSize(160, 120));
    }
}

TEST_F(BlendModePreview, CellsRenderTheSelectedItemsInEachModeAndChangeNothing)
{
    // Written before the file is read, and again after the toggle, so a setting changed only in
    // memory by the preview would also show up as a difference in the file.
    ASSERT_TRUE(settings()->writePrefs());
    const QByteArray prefsBefore = readFile(prefsPath());
    // Two empty reads would compare equal and prove nothing.
    ASSERT_FALSE(prefsBefore.isEmpty());
    const QVariantList listBefore = list->arrangedObjects();
    const QVariantMap watermarkBefore = host.watermark;

    toggleBlendModes();
    BlendModeGridPanel *panel = grid();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(settings()->writePrefs());

    EXPECT_EQ(host.watermark, watermarkBefore);
    EXPECT_EQ(list->arrangedObjects(), listBefore);
    EXPECT_EQ(readFile(prefsPath()), prefsBefore);

    // The normal cell is the file's preview with the selected items in normal mode.
    const QImage normal = cellImage(panel, 0);
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(differingPixels(normal, directRender(1000, panel->cellSize())), 0);
    // The difference cell differs where the selected items are drawn.
    const QImage difference = cellImage(panel, 13);
    EXPECT_EQ(differingPixels(difference, directRender(1013, panel->cellSize())), 0);
    // A cell image has 160 * 120 = 19200 pixels; over 200 of them must change, so a few stray
    // pixels are not enough.
    EXPECT_GT(differingPixels(normal, difference), 200);
    // And the stored modes of the unselected and selected items gave neither.
    EXPECT_GT(differingPixels(normal, directRender(1003, panel->cellSize())), 0);
}

// With no index to change, the items keep modes 1003, 1009 and 1000 in each cell, so the other 17
// pictures must equal the first pixel by pixel.
TEST_F(BlendModePreview, WithNothingSelectedEveryCellShowsTheWatermarkAsItIs)
{
    host.selection.clear();
    toggleBlendModes();
    BlendModeGridPanel *panel = grid();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->cells().size(), 18);
    const QImage first = cellImage(panel, 0);
    for (int position = 1; position < 18; ++position)
        EXPECT_EQ(differingPixels(first, cellImage(panel, position)), 0) << position;
}

TEST_F(BlendModePreview, TheToggleKeepsTheFrameAndTheCellSizeFollowsIt)
{
    toggleBlendModes();
    BlendModeGridPanel *panel = grid();
    ASSERT_TRUE(panel);
    panel->setGeometry(100, 120, 1000, 722);
    toggleBlendModes();
    EXPECT_FALSE(preview.previewAttachedWindow());
    EXPECT_EQ(qz::PreferenceStore::application().value(FloatingPreviewPanel::frameKey(kFrameName)).toString(),
              QStringLiteral("100 120 1000 722"));

    toggleBlendModes();
    // Fetched again because the toggle that closed the grid emptied the slot; the earlier pointer
    // must not be used any more.
    panel = grid();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->geometry(), QRect(100, 120, 1000, 722));
    // A quarter of 1000 is 250. Five rows of 140 take 700, which leaves 22 of the window's 722
    // outside the grid.
    EXPECT_EQ(panel->cellSize(), QSize(250, 140));
    // The 4:3 picture is bounded by the cell's height: 140 * 4 / 3 = 186.67, rounded to 187.
    EXPECT_EQ(cellImage(panel, 0).size(), QSize(187, 140));
}

TEST_F(BlendModePreview, TheNormalPreviewAndTheGridShareOneSlot)
{
    toggleBlendModes();
    // A QPointer becomes null when the panel is deleted, so the check after the next toggle holds
    // for a panel that is destroyed as well as for one merely hidden.
    QPointer<BlendModeGridPanel> panel = grid();
    ASSERT_TRUE(panel);
    panel->setGeometry(60, 70, 900, 650);

    togglePreview();
    FloatingPreviewPanel *normal = preview.previewAttachedWindow();
    ASSERT_TRUE(normal);
    EXPECT_TRUE(normal->windowTitle().startsWith(QStringLiteral("Preview: Modes")));
    EXPECT_TRUE(!panel || !panel->isVisible());
    EXPECT_EQ(qz::PreferenceStore::application().value(FloatingPreviewPanel::frameKey(kFrameName)).toString(),
              QStringLiteral("60 70 900 650"));

    // And back: the grid replaces the normal preview.
    toggleBlendModes();
    EXPECT_TRUE(grid());
    EXPECT_FALSE(normal->isVisible());
}

TEST(BlendModeMenu, OneEntryPerModeTitledWithItsDisplayName)
{
    const std::unique_ptr<QMenu> menu(ExportCtrlObject::newBlendModeMenu());
    const QList<QAction *> actions = menu->actions();
    ASSERT_EQ(actions.size(), 18);
    for (int i = 0; i < 18; ++i) {
        // The tags run without a gap from 1000 to 1017, and a cell's position is its tag less
        // 1000.
        EXPECT_EQ(qz::editors::tagOf(actions.at(i)), 1000 + i);
        EXPECT_EQ(actions.at(i)->text(), DrawLocationNames::getTransferModeName(quint64(1000 + i)));
    }
}
