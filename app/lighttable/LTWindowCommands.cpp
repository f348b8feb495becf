// The light-table window's commands on the selected items as a group: selecting all, the next and
// the previous item, making sure one is selected, removing them, the stacking order, the alignment
// on the placement grid, and the validation of the window's menus.

#include "app/lighttable/LTWindowController.h"

#include "app/editors/ViewTag.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LightTableLog.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/ui/Notice.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

namespace qz::lighttable {

namespace {

// Each menu action carries a command string and a tag, and both are read back when the menu is
// about to show, to decide whether the item is enabled. The commands take the selection and the
// items from the slides controller, work out a new selection, order or set of item values, and
// write it back. Changes of selection go to the controller and to the canvas, so that both hold
// the same indexes. List content is replaced before the selection is set, because the indexes
// refer to the new list. Overlay refreshes are queued, so they run after the command has returned
// to the event loop.
constexpr const char *kCommandProperty = "ltCommand";

// An item's number key read as an integer (reals truncated, as the stored percentages are whole).
qint64 integerOf(const ItemRef &item, const QString &key)
{
    const QVariant value = item->value(key);
    // QVariant's own conversion rounds a real to the nearest integer, so 12.7 would become 13; the
    // cast drops the fraction and gives 12. An invalid variant reads as 0.
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float ? qint64(value.toDouble())
                                                                                      : value.toLongLong();
}

// Locations number the 3 by 3 grid row by row from the top left, so location = row * 3 + column,
// and column 1 holds 1, 4 and 7.
bool inCentreColumn(qint64 location)
{
    return location == 1 || location == 4 || location == 7;
}

bool inMiddleRow(qint64 location)
{
    return location == 3 || location == 4 || location == 5;
}

// Where an item's location goes for an alignment of the first pass (tags 5 and 6).
qint64 centredLocation(qint64 tag, qint64 location)
{
    // The row is kept and the column becomes the centre one: 8 goes to 7 and 3 goes to 4. Values
    // off the grid are pulled onto it, negative ones to 1 and those above 8 to 7.
    if (tag == 5)
        return location < 3 ? 1 : location <= 5 ? 4 : 7;
    // For tag 6 the column is kept and the row becomes the middle one: 6 goes to 3 and 1 goes to
    // 4.
    if (location == 0 || location == 3 || location == 6)
        return 3;
    // What is in neither the left nor the centre column ends at 5, values off the grid included.
    return inCentreColumn(location) ? 4 : 5;
}

// Where an item's location goes for a side alignment of the second pass (tags 1 to 4): the left
// column, the right column, the top row or the bottom row of the grid; values off the grid stay.
qint64 sideLocation(qint64 tag, qint64 location)
{
    // One row per tag, indexed by the old location. Tag 1 sends 5 to 3, same row and left column;
    // tag 4 sends 1 to 7, same column and bottom row.
    static constexpr std::array<std::array<qint64, 9>, 4> kSides{{
        {0, 0, 0, 3, 3, 3, 6, 6, 6},
        {2, 2, 2, 5, 5, 5, 8, 8, 8},
        {0, 1, 2, 0, 1, 2, 0, 1, 2},
        {6, 7, 8, 6, 7, 8, 6, 7, 8},
    }};
    // This check must come before the casts to size_t below, since a negative value would turn
    // into a huge index.
    if (tag < 1 || tag > 4 || location < 0 || location > 8)
        return location;
    return kSides[size_t(tag - 1)][size_t(location)];
}

} // namespace

// ---- menus ----

QString LTWindowController::commandOf(const QAction *item)
{
    return item ? item->property(kCommandProperty).toString() : QString();
}

void LTWindowController::setCommand(QAction *item, const QString &command)
{
    // Unlike commandOf, this needs a non-null item.
    item->setProperty(kCommandProperty, command);
}

// The slides controller must exist before this runs, because its signal is connected at the end;
// buildWindow creates it first.
void LTWindowController::buildCommandMenus()
{
    m_arrangeMenu = menuBar()->addMenu(tr("Arrange"));
    m_arrangeMenu->setObjectName(QStringLiteral("arrangeMenu"));
    // The slot does the work when the item is chosen; the command string and the tag serve
    // validateMenuItem, which compares them literally. A changed string here must be changed there
    // too.
    const auto add = [this](QMenu *menu, const QString &title, const QString &command, qint64 tag, auto slot) {
        QAction *action = menu->addAction(title, this, slot);
        setCommand(action, command);
        editors::setTag(action, tag);
        return action;
    };
    add(m_arrangeMenu, tr("Select All Objects"), QStringLiteral("selectAllWaterMark:"), 0, [this] { selectAllWaterMark(); });
    add(m_arrangeMenu, tr("Select Next Object"), QStringLiteral("selectNext:"), 0, [this] { selectNext(); });
    add(m_arrangeMenu, tr("Select Previous Object"), QStringLiteral("selectPrevious:"), 0, [this] { selectPrevious(); });
    m_arrangeMenu->addSeparator();
    add(m_arrangeMenu, tr("Remove Selected Objects"), QStringLiteral("removeWaterMark:"), 0, [this] { removeWaterMark(); });
    m_arrangeMenu->addSeparator();
    const QStringList orders{tr("Bring to Front"), tr("Bring Forward"), tr("Send Backward"), tr("Send to Back")};
    // The position in the list is the tag, so reordering the titles would change what each one
    // does. The tag is captured by value because the loop variable is gone when the action fires.
    for (int tag = 0; tag < orders.size(); ++tag)
        add(m_arrangeMenu, orders.at(tag), QStringLiteral("layoutOrderObject:"), tag, [this, tag] { layoutOrderObject(tag); });
    m_arrangeMenu->addSeparator();
    const QStringList alignments{tr("Align Left Edges"), tr("Align Right Edges"), tr("Align Top Edges"),
                                 tr("Align Bottom Edges"), tr("Align Horizontal Centers"), tr("Align Vertical Centers")};
    // Alignment tags start at 1, hence the tag - 1 for the title: "Align Left Edges" is tag 1 and
    // "Align Vertical Centers" is tag 6.
    for (int tag = 1; tag <= alignments.size(); ++tag)
        add(m_arrangeMenu, alignments.at(tag - 1), QStringLiteral("layoutAligment:"), tag, [this, tag] { layoutAligment(tag); });
    connect(m_arrangeMenu, &QMenu::aboutToShow, this, [this] { validateMenu(m_arrangeMenu); });

    connect(m_slidesArrayController, &SlidesArrayController::selectionIndexesChanged, this, [this] {
        // The signal is emitted only when the answer flips: going from one to two selected items
        // emits it, going from two to three does not. The stored state is updated before the emit,
        // so a slot that changes the selection again compares with the current value.
        if (hasMutipleSelection() != m_hadMultipleSelection) {
            m_hadMultipleSelection = hasMutipleSelection();
            emit hasMutipleSelectionChanged();
        }
    });
}

bool LTWindowController::validateMenuItem(QAction *item) const
{
    const QString command = commandOf(item);
    const qint64 tag = editors::tagOf(item);
    // Only the side alignments need several items, as they match items to each other. Tags 5 and 6
    // fall through to the final return and stay enabled.
    if (command == QLatin1String("layoutAligment:") && tag >= 1 && tag <= 4)
        return hasMutipleSelection();
    if (command == QLatin1String("effectChanged:"))
        return true;
    // Besides answering, this branch sets the item's check mark from the shared settings, so the
    // mark is current each time the menu opens.
    if (command == QLatin1String("toggleHandlesShown:")) {
        item->setCheckable(true);
        item->setChecked(QuazelGBSettings::sharedInstance()->showHandles());
        return m_lightTableView->countOfSlides() > 0;
    }
    if (command == QLatin1String("removeWaterMark:"))
        return !m_slidesArrayController->selectionIndexes().isEmpty();
    if (command == QLatin1String("selectNext:") || command == QLatin1String("selectPrevious:"))
        return m_lightTableView->countOfSlides() > 1;
    // An action with no command and no submenu is only logged; it stays enabled like the other
    // commands not named above.
    if (command.isEmpty() && !item->menu() && !item->isSeparator())
        QZ_LOG(lcLightTableEditor) << QStringLiteral("menu action nil: QAction(0x%1) - %2")
                                          .arg(quintptr(item), 0, 16)
                                          .arg(item->text());
    return true;
}

void LTWindowController::validateMenu(QMenu *menu) const
{
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator())
            item->setEnabled(validateMenuItem(item));
    }
}

// ---- selection ----

bool LTWindowController::hasMutipleSelection() const
{
    return m_slidesArrayController->selectionIndexes().size() > 1;
}

void LTWindowController::refreshOverlaySoon()
{
    // The queued call runs from the event loop, once the current command has finished its changes,
    // and is dropped if the canvas is destroyed before then.
    QMetaObject::invokeMethod(m_lightTableView, &LTView::updateOverlayLayer, Qt::QueuedConnection);
}

// The index must be one of an existing item; the callers check for an empty list first.
void LTWindowController::selectSingle(qsizetype index)
{
    m_slidesArrayController->setSelectionIndexes({index});
    m_lightTableView->setSelectionIndexes({index});
    refreshOverlaySoon();
}

void LTWindowController::selectAll()
{
    const qsizetype count = m_slidesArrayController->count();
    if (count == 0)
        return;
    IndexSet all(count);
    std::iota(all.begin(), all.end(), qsizetype(0));
    m_slidesArrayController->setSelectionIndexes(all);
    m_lightTableView->setSelectionIndexes(all);
    refreshOverlaySoon();
}

void LTWindowController::selectNext()
{
    const qsizetype count = m_slidesArrayController->count();
    if (count == 0)
        return;
    const IndexSet selection = m_slidesArrayController->selectionIndexes();
    // With several items selected, the step starts from the first entry of the selection, and the
    // result is a single selected item. -1 stands for no selection.
    const qsizetype first = selection.isEmpty() ? -1 : selection.constFirst();
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("selectNext %1 - index %2 of %3").arg(int(first + 1 < count)).arg(first).arg(count);
    // With 5 items, 1 leads to 2, and 4 wraps to 0. No selection also gives 0.
    selectSingle(!selection.isEmpty() && first + 1 < count ? first + 1 : 0);
}

void LTWindowController::selectPrevious()
{
    const qsizetype count = m_slidesArrayController->count();
    if (count == 0)
        return;
    const IndexSet selection = m_slidesArrayController->selectionIndexes();
    const qsizetype first = selection.isEmpty() ? -1 : selection.constFirst();
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("selectPrevious %1 - index %2 of %3").arg(int(first > 0)).arg(first).arg(count);
    // With 5 items, 3 leads to 2, and 0 wraps to 4. No selection also gives the last item.
    selectSingle(!selection.isEmpty() && first > 0 ? first - 1 : count - 1);
}

void LTWindowController::forceSelection(bool)
{
    const qsizetype count = m_lightTableView->countOfSlides();
    // An existing selection is left alone, and an empty canvas has nothing to select.
    if (count == 0 || !m_lightTableView->selectionIndexes().isEmpty())
        return;
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("forceSelection");
    // A lone item leaves no choice, so it is selected without a notice.
    if (count == 1) {
        selectSingle(0);
        const ItemRef item = m_slidesArrayController->arrangedObjects().value(0);
        if (!item)
            return;
        // The value stays the same but is stored as a qint64, so a real 1.0 becomes the integer 1.
        item->setValue(kLTViewWmkPropertyScaleType, qint64(integerOf(item, kLTViewWmkPropertyScaleType)));
        // The effect is not written back: the canvas would run its preset and reset the item's
        // opacity, rotation, shadow and frame. The layer is drawn and placed again instead.
        if (LTMaskLayer *layer = m_lightTableView->findObjectLayer(item.get())) {
            m_lightTableView->updateWatermarkLocationScaleOffset(layer, *item, true);
            m_lightTableView->redrawLayer(layer);
        }
        return;
    }
    ui::showNotice(ui::AlertStyle::Warning, tr("No Selection of Watermark object"), tr("Selecting first watermark object?"),
                   tr("OK"));
    // The notice offers only OK and its outcome is not read, so the first item is selected in any
    // case.
    selectSingle(0);
}

// ---- removing and ordering ----

void LTWindowController::removeWaterMark()
{
    const IndexSet selection = m_slidesArrayController->selectionIndexes();
    QStringList described;
    // This loop only builds the text for the log line; the removal itself starts further down.
    for (const ItemRef &item : m_slidesArrayController->arrangedObjects()) {
        if (selection.contains(m_slidesArrayController->arrangedObjects().indexOf(item)))
            described.append(QStringLiteral("%1 keys").arg(item->values().size()));
    }
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
        << QStringLiteral("_slidesArrayController (%1)").arg(described.join(QStringLiteral(", ")));
    setWindowModified(true);
    QList<ItemRef> kept;
    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    // The kept items are gathered into a new list, so the selection's indexes stay valid
    // throughout; removing in place would shift the later ones.
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (!selection.contains(index))
            kept.append(items.at(index));
    }
    m_slidesArrayController->setContent(kept);
    // The old indexes would now point at other items or past the end, so both selections are
    // emptied after the content is replaced.
    m_slidesArrayController->setSelectionIndexes({});
    m_lightTableView->setSelectionIndexes({});
    refreshOverlaySoon();
}

void LTWindowController::layoutOrderObject(qint64 tag)
{
    const IndexSet selection = m_slidesArrayController->selectionIndexes();
    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    // With nothing or everything selected there is no other item to move past, so the order cannot
    // change.
    if (selection.isEmpty() || selection.size() == items.size())
        return;
    const qsizetype first = selection.constFirst();
    QList<ItemRef> moved;
    QList<ItemRef> left;
    // Both lists keep the stacking order. Selected items that were apart are put back as one
    // block.
    for (qsizetype index = 0; index < items.size(); ++index)
        (selection.contains(index) ? moved : left).append(items.at(index));

    // The position counts in the list without the moved items, and the end of the list is the top.
    // From A B C D with B selected, the rest is A C D and first is 1: tag 1 gives 2, so A C B D;
    // tag 2 gives 0, so B A C D.
    std::optional<qsizetype> at;
    switch (tag) {
    case 0:
        at = left.size();
        break;
    case 1:
        // The cap keeps the position inside the shorter list: with D selected, first + 1 is 4 but
        // only 3 items are left, so D goes back on top.
        at = first + 1 < left.size() ? first + 1 : left.size();
        break;
    case 2:
        at = std::max<qsizetype>(first - 1, 0);
        break;
    case 3:
        at = 0;
        break;
    default:
        break;
    }
    // An unknown tag leaves the position unset, so neither the order nor the modified mark
    // changes.
    if (at) {
        // The moved items keep their order among themselves and stay selected.
        QList<ItemRef> arranged = left;
        // Each insertion shifts the rest by one, so adding k places the block in sequence: two
        // items at 2 land on 2 and 3, the indexes reselected below.
        for (qsizetype k = 0; k < moved.size(); ++k)
            arranged.insert(*at + k, moved.at(k));
        m_slidesArrayController->setContent(arranged);
        IndexSet reselected(moved.size());
        std::iota(reselected.begin(), reselected.end(), *at);
        m_slidesArrayController->setSelectionIndexes(reselected);
        m_lightTableView->setSelectionIndexes(reselected);
        setWindowModified(true);
    }
    m_lightTableView->update();
    refreshOverlaySoon();
}

// ---- alignment ----

void LTWindowController::layoutAligment(qint64 tag)
{
    // Sides take two passes: the first finds the common offset, the second writes it, since it is
    // known only after all selected items are seen. Centring needs no common value and is done in
    // the first pass.
    const QList<ItemRef> items = m_slidesArrayController->arrangedObjects();
    QList<ItemRef> selected;
    for (const qsizetype index : m_slidesArrayController->selectionIndexes()) {
        if (index >= 0 && index < items.size())
            selected.append(items.at(index));
    }

    std::optional<qint64> extremeX;
    std::optional<qint64> extremeY;
    for (const ItemRef &item : std::as_const(selected)) {
        qint64 location = integerOf(item, kLTViewWmkPropertyLocation);
        const qint64 offsetX = integerOf(item, kLTViewWmkPropertyOffsetX);
        const qint64 offsetY = integerOf(item, kLTViewWmkPropertyOffsetY);
        switch (tag) {
        case 1:
            // Items in the centre column do not count towards the common offset. For tag 1,
            // offsets 12 at location 0, 4 at 5 and -9 at 1 give 4; the second pass then sets all
            // three to 4, at locations 0, 3 and 0.
            if (!inCentreColumn(location))
                extremeX = std::min(extremeX.value_or(offsetX), offsetX);
            break;
        case 2:
            if (!inCentreColumn(location))
                extremeX = std::max(extremeX.value_or(offsetX), offsetX);
            break;
        case 3:
            // The vertical sides work alike with the middle row left out; the top takes the
            // largest offset and the bottom the smallest.
            if (!inMiddleRow(location))
                extremeY = std::max(extremeY.value_or(offsetY), offsetY);
            break;
        case 4:
            if (!inMiddleRow(location))
                extremeY = std::min(extremeY.value_or(offsetY), offsetY);
            break;
        case 5:
        case 6:
            // Only the location changes here; the offsets stay as they are. The variable is reused
            // so that the log line shows the new location.
            location = centredLocation(tag, location);
            item->setValue(kLTViewWmkPropertyLocation, location);
            break;
        default:
            break;
        }
        QZ_LOG(lcLightTableEditor) << QStringLiteral("layoutAligment Tag: %1. loc %2, xoffset %3, xm %4, yoffset %5, ym %6")
                                          .arg(tag)
                                          .arg(location)
                                          .arg(offsetX)
                                          .arg(extremeX.value_or(-1))
                                          .arg(offsetY)
                                          .arg(extremeY.value_or(-1));
    }

    // Tags 5 and 6 are finished by now, and running them through here would write their locations
    // a second time.
    if (tag != 5 && tag != 6) {
        // When no item counted, for example all in the centre column for tag 1, the common offset
        // is 0.
        const qint64 x = extremeX.value_or(0);
        const qint64 y = extremeY.value_or(0);
        for (const ItemRef &item : std::as_const(selected)) {
            const qint64 location = integerOf(item, kLTViewWmkPropertyLocation);
            if (tag == 1 || tag == 2)
                item->setValue(kLTViewWmkPropertyOffsetX, x);
            else if (tag == 3 || tag == 4)
                item->setValue(kLTViewWmkPropertyOffsetY, y);
            item->setValue(kLTViewWmkPropertyLocation, sideLocation(tag, location));
        }
    }
    m_lightTableView->update();
    refreshOverlaySoon();
}

} // namespace qz::lighttable
