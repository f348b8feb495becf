// The light-table window's commands on the selection: next and previous with wrapping, select all,
// the forced selection before a popover, removing, the stacking order, the alignment on the
// placement grid and the validation of the Arrange menu.

#include "LTCommandsFixture.h"

#include "app/editors/ViewTag.h"

#include <QAction>
#include <QMenu>

using namespace qz;

namespace qz::lighttable::test {
namespace {

// Runs the window's commands by direct call on small sets of pictures and reads the result back
// from the window's items, its canvas, its log and the saved items. A test opens a window with
// known items, sets the selection, calls one command, then compares the selection, the order or
// the placement with what is expected. Selections are given as indexes from 0, while openFour
// names its items from 1, so the item named 2 starts at index 1. The table-driven tests open a new
// window for each case, so no case starts from the order or selection an earlier one left.
class LTWindowCommands : public LTCommandsFixture
{
protected:
    // Four items named by their "offsetX" 1 to 4, bottom to top.
    LTWindowController *openFour()
    {
        QVariantList items;
        for (int n = 1; n <= 4; ++n)
            items.append(picture({{QStringLiteral("offsetX"), double(n)}}));
        return openWithItems(items);
    }
    // Reads the "offsetX" names back in the window's present item order, so a reordering shows as
    // a permutation of 1, 2, 3, 4.
    static QList<int> order(LTWindowController *window)
    {
        QList<int> names;
        for (const QVariant &value : column(window, QStringLiteral("offsetX")))
            names.append(int(value.toDouble()));
        return names;
    }
    // Both the command and the tag must match, because the alignment entries share one command and
    // differ by tag. Returns null when nothing matches; the tests dereference the result at once,
    // so they must ask for entries the menu has.
    static QAction *arrangeItem(LTWindowController *window, const QString &command, qint64 tag = 0)
    {
        for (QAction *action : window->arrangeMenu()->actions()) {
            if (LTWindowController::commandOf(action) == command && editors::tagOf(action) == tag)
                return action;
        }
        return nullptr;
    }
};

TEST_F(LTWindowCommands, NextAndPreviousWrapAtBothEnds)
{
    LTWindowController *window = openFour();
    window->selectNext();
    EXPECT_EQ(selection(window), IndexSet{0}) << "next with nothing selected";
    // Cleared again because the step before selected item 0; previous has to start from no
    // selection to show that it then picks the last item.
    select(window, {});
    window->selectPrevious();
    EXPECT_EQ(selection(window), IndexSet{3}) << "previous with nothing selected";
    window->selectNext();
    EXPECT_EQ(selection(window), IndexSet{0}) << "next from the last";
    window->selectPrevious();
    EXPECT_EQ(selection(window), IndexSet{3}) << "previous from the first";
    // With 1 and 2 selected, next counts from the lower index: 1 + 1 = 2. Counting from the higher
    // one would give 3.
    select(window, {1, 2});
    window->selectNext();
    EXPECT_EQ(selection(window), IndexSet{2}) << "next from the first of several";
    EXPECT_EQ(window->lightTableView()->selectionIndexes(), IndexSet{2}) << "the canvas follows";
    // Moving the selection is not an edit, so none of the steps above may mark the window as
    // modified.
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(LTWindowCommands, SelectAllSelectsEveryItemAndNothingOnAnEmptyCanvas)
{
    LTWindowController *window = openFour();
    window->selectAllWaterMark();
    // The extra parentheses keep the commas inside the braces from being read by the preprocessor
    // as further macro arguments.
    EXPECT_EQ(selection(window), (IndexSet{0, 1, 2, 3}));
    EXPECT_TRUE(window->hasMutipleSelection());

    LTWindowController *empty = openWithItems({});
    empty->selectAll();
    EXPECT_TRUE(selection(empty).isEmpty());
}

TEST_F(LTWindowCommands, ForcedSelectionOfOneItemKeepsItsLook)
{
    // Writing "effect" back would run effect 1's preset: opacity 1, rotation 0.
    LTWindowController *window = openWithItems({picture({{QStringLiteral("rotation"), 30.0},
                                                         {QStringLiteral("opacity"), 0.5},
                                                         {QStringLiteral("effect"), qint64(1)}})});
    window->forceSelection(false);
    EXPECT_EQ(selection(window), IndexSet{0});
    EXPECT_TRUE(user->alerts().isEmpty()) << "one item is selected without a question";
    // Checked here on the live item and below on the saved one, so that a preset applied at either
    // stage would show.
    EXPECT_EQ(item(window, 0)->value(QStringLiteral("rotation")).toDouble(), 30.0);
    EXPECT_EQ(item(window, 0)->value(QStringLiteral("opacity")).toDouble(), 0.5);
    window->setWindowModified(true);
    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QVariantMap saved = savedItems().value(0).toMap();
    EXPECT_EQ(saved.value(QStringLiteral("rotation")).toDouble(), 30.0);
    EXPECT_EQ(saved.value(QStringLiteral("opacity")).toDouble(), 0.5);
}

TEST_F(LTWindowCommands, ForcedSelectionOfSeveralAsksThenSelectsTheFirst)
{
    LTWindowController *window = openFour();
    // The answer has to be queued before the call, since the question is asked inside
    // forceSelection. Answer 0 lets the first item be selected.
    user->queueAnswers({0});
    window->forceSelection(false);
    ASSERT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(user->alerts().constFirst().message, QStringLiteral("No Selection of Watermark object"));
    EXPECT_EQ(user->alerts().constFirst().informativeText, QStringLiteral("Selecting first watermark object?"));
    EXPECT_EQ(selection(window), IndexSet{0});

    // Something selected already: nothing at all.
    select(window, {2});
    window->forceSelection(false);
    // The list of alerts keeps the earlier question, so a size still at 1 means that no second one
    // was asked.
    EXPECT_EQ(user->alerts().size(), 1);
    EXPECT_EQ(selection(window), IndexSet{2});
}

TEST_F(LTWindowCommands, RemovingTakesTheSelectedItemsAndMarksTheWindow)
{
    LTWindowController *window = openFour();
    // Two indexes with a gap show whether removal allows for shifting: taking index 0 and then
    // index 2 of the shortened list would remove the items named 1 and 4 and leave 2, 3 instead of
    // 2, 4.
    select(window, {0, 2});
    window->removeWaterMark();
    EXPECT_EQ(order(window), (QList<int>{2, 4}));
    EXPECT_EQ(window->lightTableView()->countOfSlides(), 2);
    EXPECT_TRUE(selection(window).isEmpty());
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(LTWindowCommands, StackingOrder)
{
    // "selected" and "reselected" hold indexes before and after the command, while "order" holds
    // the names from 1 to 4.
    struct Case {
        const char *name;
        IndexSet selected;
        qint64 tag;
        QList<int> order;
        IndexSet reselected;
    };
    // Several selected items move as one block. One step up with indexes 0 and 2 takes out the
    // names 1 and 3, leaving 2, 4, and puts them back together from index 1: 2, 1, 3, 4. Moving
    // each by itself would give 2, 1, 4, 3. At either end a step changes nothing.
    const QList<Case> cases{
        {"to the top", {1}, 0, {1, 3, 4, 2}, {3}},
        {"one step up", {1}, 1, {1, 3, 2, 4}, {2}},
        {"one step up from the top", {3}, 1, {1, 2, 3, 4}, {3}},
        {"one step down", {2}, 2, {1, 3, 2, 4}, {1}},
        {"one step down from the bottom", {0}, 2, {1, 2, 3, 4}, {0}},
        {"to the bottom", {2}, 3, {3, 1, 2, 4}, {0}},
        {"several to the top keep their order", {0, 2}, 0, {2, 4, 1, 3}, {2, 3}},
        {"several to the bottom keep their order", {1, 3}, 3, {2, 4, 1, 3}, {0, 1}},
        {"several one step up", {0, 2}, 1, {2, 1, 3, 4}, {1, 2}},
        {"an unknown tag moves nothing", {1}, 7, {1, 2, 3, 4}, {1}},
    };
    for (const Case &c : cases) {
        LTWindowController *window = openFour();
        select(window, c.selected);
        window->layoutOrderObject(c.tag);
        EXPECT_EQ(order(window), c.order) << c.name;
        // The selection follows the items, not the indexes: the item named 2, sent from index 1 to
        // the top, is selected at index 3 afterwards.
        EXPECT_EQ(selection(window), c.reselected) << c.name;
        // The canvas's layers follow the new order.
        EXPECT_EQ(window->lightTableView()->objectInSlidesAtIndex(0), item(window, 0)) << c.name;
        // The mark left by a reordering is taken off so that the window closes with no change
        // pending.
        window->setWindowModified(false);
        window->close();
    }
}

TEST_F(LTWindowCommands, OrderingWithAllOrNoneSelectedChangesNothing)
{
    // With none selected there is nothing to move, and with all selected there is nothing to move
    // past. The four tags run in turn on the same window, so each must leave both the order and
    // the modified mark alone.
    for (const IndexSet &selected : {IndexSet{}, IndexSet{0, 1, 2, 3}}) {
        LTWindowController *window = openFour();
        select(window, selected);
        for (qint64 tag = 0; tag <= 3; ++tag)
            window->layoutOrderObject(tag);
        EXPECT_EQ(order(window), (QList<int>{1, 2, 3, 4}));
        EXPECT_FALSE(window->isWindowModified());
        window->close();
    }
}

TEST_F(LTWindowCommands, LeftAlignmentLeavesTheCentreColumnOutOfTheExtreme)
{
    // Locations number a grid of three columns row by row, so 0 is the left column and 1 the
    // centre one. The centre item has the smaller offset, 3, yet both must end at 10: the extreme
    // comes from the item outside the centre column.
    LTWindowController *window = openWithItems({picture({{QStringLiteral("location"), quint64(0)}, {QStringLiteral("offsetX"), 10.0}}),
                                                picture({{QStringLiteral("location"), quint64(1)}, {QStringLiteral("offsetX"), 3.0}})});
    select(window, {0, 1});
    window->layoutAligment(1);
    EXPECT_TRUE(log->contains(QStringLiteral("layoutAligment Tag: 1. loc 0, xoffset 10, xm 10, yoffset 0, ym -1")));
    EXPECT_TRUE(log->contains(QStringLiteral("layoutAligment Tag: 1. loc 1, xoffset 3, xm 10, yoffset 0, ym -1")));
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QVariantList saved = savedItems();
    ASSERT_EQ(saved.size(), 2);
    for (const QVariant &each : saved) {
        EXPECT_EQ(each.toMap().value(QStringLiteral("location")).toLongLong(), 0);
        EXPECT_EQ(each.toMap().value(QStringLiteral("offsetX")).toLongLong(), 10);
    }
}

TEST_F(LTWindowCommands, Alignments)
{
    // The lists run in parallel, one entry per item. They must have two entries each, because the
    // test selects items 0 and 1.
    struct Case {
        const char *name;
        qint64 tag;
        QList<qint64> locations;
        QList<double> offsetsX;
        QList<double> offsetsY;
        QList<qint64> wantLocations;
        QList<qint64> wantX;
        QList<qint64> wantY;
    };
    // The column is location % 3 and the row location / 3, with row 0 at the top. Aligning left
    // turns 2 and 8 into 0 and 6: the rows stay, the column becomes 0, and both take the smaller
    // x, 4. Tags 5 and 6 change the location and leave the offsets. For location -2, integer
    // division rounds towards zero, so the row is 0 and the centre column gives 0 * 3 + 1 = 1.
    const QList<Case> cases{
        {"left takes the smallest x", 1, {2, 8}, {9, 4}, {1, 2}, {0, 6}, {4, 4}, {1, 2}},
        {"right takes the largest x", 2, {0, 6}, {4, 9}, {1, 2}, {2, 8}, {9, 9}, {1, 2}},
        {"top takes the largest y", 3, {6, 7}, {1, 2}, {5, 8}, {0, 1}, {1, 2}, {8, 8}},
        {"bottom takes the smallest y", 4, {0, 2}, {1, 2}, {5, 8}, {6, 8}, {1, 2}, {5, 5}},
        {"all in the centre column align left at 0", 1, {1, 7}, {4, 6}, {0, 0}, {0, 6}, {0, 0}, {0, 0}},
        {"middle row only, aligned top at 0", 3, {3, 5}, {0, 0}, {4, 6}, {0, 2}, {0, 0}, {0, 0}},
        {"centre column", 5, {8, 0}, {3, 4}, {5, 6}, {7, 1}, {3, 4}, {5, 6}},
        {"middle row", 6, {8, 0}, {3, 4}, {5, 6}, {5, 3}, {3, 4}, {5, 6}},
        {"centre column of a negative location", 5, {-2, 4}, {0, 0}, {0, 0}, {1, 4}, {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        QVariantList items;
        for (qsizetype k = 0; k < c.locations.size(); ++k)
            items.append(picture({{QStringLiteral("location"), c.locations.at(k)},
                                  {QStringLiteral("offsetX"), c.offsetsX.at(k)},
                                  {QStringLiteral("offsetY"), c.offsetsY.at(k)}}));
        LTWindowController *window = openWithItems(items);
        select(window, {0, 1});
        window->layoutAligment(c.tag);
        for (qsizetype k = 0; k < c.locations.size(); ++k) {
            EXPECT_EQ(item(window, k)->value(QStringLiteral("location")).toLongLong(), c.wantLocations.at(k)) << c.name << " item " << k;
            EXPECT_EQ(qint64(item(window, k)->value(QStringLiteral("offsetX")).toDouble()), c.wantX.at(k)) << c.name << " item " << k;
            EXPECT_EQ(qint64(item(window, k)->value(QStringLiteral("offsetY")).toDouble()), c.wantY.at(k)) << c.name << " item " << k;
        }
        window->setWindowModified(false);
        window->close();
    }
}

TEST_F(LTWindowCommands, TheArrangeMenuIsValidatedWhenItOpens)
{
    LTWindowController *window = openWithItems({picture({}), picture({})});
    select(window, {1});
    // Emitting the signal stands for opening the menu without showing a popup. It is repeated
    // after later changes of the selection, since the enabled states are brought up to date at
    // this point.
    emit window->arrangeMenu()->aboutToShow();
    // Tags 1 to 4 line items up with one another and need at least two selected; centring, tags 5
    // and 6, works on a single item.
    for (qint64 tag = 1; tag <= 4; ++tag)
        EXPECT_FALSE(arrangeItem(window, QStringLiteral("layoutAligment:"), tag)->isEnabled()) << tag;
    EXPECT_TRUE(arrangeItem(window, QStringLiteral("layoutAligment:"), 5)->isEnabled());
    EXPECT_TRUE(arrangeItem(window, QStringLiteral("layoutAligment:"), 6)->isEnabled());
    EXPECT_TRUE(arrangeItem(window, QStringLiteral("removeWaterMark:"))->isEnabled());
    EXPECT_TRUE(arrangeItem(window, QStringLiteral("selectNext:"))->isEnabled());

    select(window, {0, 1});
    emit window->arrangeMenu()->aboutToShow();
    EXPECT_TRUE(arrangeItem(window, QStringLiteral("layoutAligment:"), 1)->isEnabled());

    // Removing the selected item leaves one item and no selection, which covers both conditions at
    // once: remove needs a selection, next and previous need a second item to go to.
    select(window, {0});
    window->removeWaterMark();
    emit window->arrangeMenu()->aboutToShow();
    EXPECT_FALSE(arrangeItem(window, QStringLiteral("removeWaterMark:"))->isEnabled()) << "nothing selected";
    EXPECT_FALSE(arrangeItem(window, QStringLiteral("selectNext:"))->isEnabled()) << "one item left";
    EXPECT_FALSE(arrangeItem(window, QStringLiteral("selectPrevious:"))->isEnabled()) << "one item left";

    // An item without a command is enabled and logged.
    QAction *stray = window->arrangeMenu()->addAction(QStringLiteral("Stray"));
    // The action is added after the last aboutToShow, so the single log entries expected below
    // come from this direct call.
    EXPECT_TRUE(window->validateMenuItem(stray));
    EXPECT_EQ(log->count(QStringLiteral("- Stray")), 1);
    EXPECT_TRUE(log->lines().filter(QStringLiteral("menu action nil: ")).size() == 1);
}

} // namespace
} // namespace qz::lighttable::test
