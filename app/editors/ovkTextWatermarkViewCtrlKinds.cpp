// The text option panel: changes of kind, the unit labels and shadow controls, reading the controls
// into the item, and the clean-up before a text watermark is stored.

#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/StyledTextIcon.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "app/editors/ovkTextWatermarkViewCtrl.h"
#include "engine/drawing/DrawItemValue.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/drawing/arcTextDraw.h"
#include "engine/drawing/barTextDraw.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

namespace qz::editors {

namespace {

const QString kDirection = QStringLiteral("dropshadowDirection");
const QString kRadius = QStringLiteral("dropshadowRadius");

// Answers -1 both for a missing combo box and for a kind it does not list. changeToType passes
// that on to setCurrentIndex, where -1 leaves the box without a selection.
int kindRow(const QComboBox *kinds, qint64 kind)
{
    return kinds ? kinds->findData(kind) : -1;
}

} // namespace

// ---- Kinds ------------------------------------------------------------------------------------------------------

void ovkTextWatermarkViewCtrl::hideTextTypes(bool hide)
{
    QComboBox *kinds = textWMKType();
    auto *view = qobject_cast<QListView *>(kinds->view());
    auto *model = qobject_cast<QStandardItemModel *>(kinds->model());
    for (const qint64 kind : {WatermarkTypeText, WatermarkTypeArcText, WatermarkTypeBannerText, WatermarkTypeHiddenText}) {
        const int row = kindRow(kinds, kind);
        // A kind the box does not offer is skipped.
        if (row < 0)
            continue;
        // Hiding the row only takes it out of the popup list. The closed combo box can still step
        // onto it with the keyboard or the wheel, which is why the model item is disabled as well;
        // both must be undone together when the kinds are shown again.
        if (view)
            view->setRowHidden(row, hide);
        if (model && model->item(row))
            model->item(row)->setEnabled(!hide);
    }
}

// Turns a box name from TextItemValues::boxesForKind into the panel's widget. The result can be
// null, so callers check it. The switch has no default, which lets compiler warnings point out a
// new enumerator that has no widget yet.
QWidget *ovkTextWatermarkViewCtrl::boxWidget(TextPanelBox box) const
{
    switch (box) {
    case TextPanelBox::Border: return borderButton();
    case TextPanelBox::Arc: return m_arcOptions;
    case TextPanelBox::Banner: return m_barOptions;
    case TextPanelBox::Location: return locationBox();
    case TextPanelBox::Text: return m_textOptions;
    case TextPanelBox::Opacity: return opacityOptions();
    case TextPanelBox::Rotation: return rotationOptions();
    case TextPanelBox::Size: return scaleOptions();
    case TextPanelBox::Hidden: return m_hiddenOptions;
    case TextPanelBox::TextEntry: return m_textBoxArea;
    }
    return nullptr;
}

// Switches the panel and the selected item to another text kind. The values are changed in a local
// copy and handed to the item in one replaceValues, so no half-converted state is stored in
// between. The controls follow afterwards, because updateUnitsUI reads the item and currentType().
void ovkTextWatermarkViewCtrl::changeToType(qint64 type)
{
    ObservableItem *item = selectedWMKObject();
    if (!currentWMK4() || !item)
        return;
    // Choosing the kind already shown must not run the conversions and defaults again; only the
    // labels are refreshed.
    if (type == currentType()) {
        updateUnitsUI();
        return;
    }
    // Typing not yet written belongs to the item before the kind fills in its values.
    if (m_typingPause->isActive()) {
        // Stopped first, so that the pending timeout does not commit again once the kind has
        // changed.
        m_typingPause->stop();
        commitText();
    }

    // Copied after commitText. A copy taken earlier would lack the text just typed, and
    // replaceValues below would put the old text back.
    QVariantMap values = item->values();
    // Needs the old kind and the new one, so it has to run before setCurrentType overwrites the
    // old.
    TextItemValues::convertFontSize(values, currentType(), type);
    setCurrentType(type);
    values.insert(kWmkItemWatermarkType, type);
    hideTextTypes(false);
    // The result only decides whether a log line is written; an unsupported kind is still stored
    // in the item and shown in the panel.
    const bool supported = TextItemValues::applyKindValues(values, type);
    item->replaceValues(values);

    for (const auto &[box, shown] : TextItemValues::boxesForKind(type)) {
        if (QWidget *widget = boxWidget(box))
            widget->setVisible(shown);
    }
    if (type == WatermarkTypeArcText && m_arcText)
        m_arcText->wmk4LoadObject(values);
    else if (type == WatermarkTypeBannerText && m_barText)
        m_barText->wmk4LoadObject(values);
    if (!supported)
        QZ_LOG(lcEditors) << QStringLiteral("Text Editor debug - tag %1 not supported").arg(type);

    placeLocationBox(type);
    updateUnitsUI();
    // Setting the index would otherwise emit the combo box's change signals, as if the user had
    // picked the kind.
    const QSignalBlocker quiet(textWMKType());
    textWMKType()->setCurrentIndex(kindRow(textWMKType(), type));
}

// Works out where a freely placed location box goes. Banner text keeps the current left edge and
// size and takes the top of the rotation box: a frame at (10, 200) sized 300 x 80 with a rotation
// top of 120 moves to (10, 120), still 300 x 80. Other kinds get the recorded frame back.
QRectF ovkTextWatermarkViewCtrl::locationFrameForKind(qint64 kind, const QRectF &recorded, const QRectF &current,
                                                      const QRectF &rotationFrame)
{
    if (kind != WatermarkTypeBannerText)
        return recorded;
    // Top edges lined up; y grows downwards here.
    QRectF moved = current;
    moved.moveTop(rotationFrame.top());
    return moved;
}

void ovkTextWatermarkViewCtrl::placeLocationBox(qint64 kind)
{
    QWidget *box = locationBox();
    const QRectF frame = box ? QRectF(box->geometry()) : QRectF();
    const QRectF rotation = rotationOptions() ? QRectF(rotationOptions()->geometry()) : QRectF();
    // A width of 0 means that no frame has been recorded. It is taken before the box is moved
    // below, so that the banner position is not remembered as the home position.
    if (locationRect().width() == 0)
        setLocationRect(frame);
    // In a layout the box keeps its place in the column and boxes hidden for the kind leave no gap;
    // only a freely placed box is moved.
    if (box && box->parentWidget() && !box->parentWidget()->layout())
        box->setGeometry(locationFrameForKind(kind, locationRect(), frame, rotation).toRect());
}

// ---- Units and shadow controls ------------------------------------------------------------------------------

void ovkTextWatermarkViewCtrl::updateUnitsUI()
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    ovkBasesWatermarkViewCtrl::updateUnitsUI();
    const bool pixels = DrawItemValue::integer(item->values(), QStringLiteral("locationUnits")) != 0;
    if (auto *label = findByTag<QLabel>(m_barOptions, TagUnitLabel))
        label->setText(pixels ? tr("pixels") : tr("%"));
    // For plain text the label reads px whatever the location units are; the other kinds follow
    // the units. With locationUnits 0, plain text shows "px" here while the banner label shows
    // "%".
    if (auto *label = findByTag<QLabel>(m_textOptions, TagUnitLabel))
        label->setText(currentType() == WatermarkTypeText || pixels ? tr("px") : tr("%"));
    // The null action refreshes the shadow controls from the item without applying an effect.
    EffetChanged(nullptr);
}

void ovkTextWatermarkViewCtrl::EffetChanged(QAction *action)
{
    ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    if (action)
        applyEffect(action);
    // A chosen action decides by its own tag; without one the item's stored effect counts, and a
    // missing effect reads as 0.
    const qint64 effect = action ? tagOf(action) : DrawItemValue::integer(item->values(), QStringLiteral("effect"), 0);
    // Embossed and engraved text takes its light from the effect: no shadow direction; the two
    // deep variants have no shadow colour either.
    const bool deep = effect == 21 || effect == 22;
    // Effects 2 and 6 hide the direction but keep the colour, 21 and 22 hide both, and another
    // value such as 0 shows both.
    const bool lit = effect == 2 || effect == 6;
    if (auto *direction = findByTag<QWidget>(m_textOptions, TagShadowDirection))
        direction->setVisible(!deep && !lit);
    if (auto *color = findByTag<QWidget>(m_textOptions, TagShadowColor))
        color->setVisible(!deep);
}

void ovkTextWatermarkViewCtrl::setupDropshadowMenu()
{
    auto *button = findByTag<QToolButton>(m_textOptions, TagShadowDirection);
    QMenu *menu = button ? button->menu() : nullptr;
    // The directions are expected in the submenu of the first entry of the button's menu. A
    // changed entry order there ends in the log line below.
    QMenu *directions = menu && !menu->actions().isEmpty() ? menu->actions().constFirst()->menu() : nullptr;
    if (!directions) {
        QZ_LOG(lcEditors) << QStringLiteral("ERROR can't find direction of DropShadow");
        return;
    }
    // Each direction in the item's style with the shadow it would give; the item is not touched.
    QVariantMap style = selectedWMKObject() ? selectedWMKObject()->values() : QVariantMap();
    for (QAction *entry : directions->actions()) {
        if (entry->isSeparator())
            continue;
        // The style is a local copy, and each pass overwrites the direction left by the pass
        // before.
        style.insert(kDirection, tagOf(entry));
        // The text "temp" is thrown away; only the attributes of its first character are used, to
        // draw the entry's own title.
        const AttributedString sample = DrawWatermarkAttrText::newAttributeText(QStringLiteral("temp"), style);
        QString title = entry->text();
        // Menu texts double an ampersand to show one. The icon is drawn as ordinary text, so "A &&
        // B" has to become "A & B".
        title.replace(QStringLiteral("&&"), QStringLiteral("&"));
        entry->setIcon(StyledTextIcon::icon(AttributedString(title, sample.attributesAt(0))));
    }
}

void ovkTextWatermarkViewCtrl::dropShadowBlurChanged(QAction *entry)
{
    ObservableItem *item = selectedWMKObject();
    if (!item || !entry)
        return;
    item->setValue(kRadius, tagOf(entry));
    // The samples in the direction menu are drawn with the item's radius and would otherwise show
    // the old blur.
    setupDropshadowMenu();
    if (WMK4Editor *editor = wmk4Delegate())
        editor->updateImageWatermarked();
}

void ovkTextWatermarkViewCtrl::dropShadowChanged(QAction *entry)
{
    ObservableItem *item = selectedWMKObject();
    if (!item || !entry)
        return;
    item->setValue(kDirection, tagOf(entry));
    setupDropshadowMenu();
    if (WMK4Editor *editor = wmk4Delegate())
        editor->updateImageWatermarked();
}

// ---- Saving ---------------------------------------------------------------------------------------------------

void ovkTextWatermarkViewCtrl::saveSettings(QObject *sender)
{
    ovkBasesWatermarkViewCtrl::saveSettings(sender);
    // Ending the editing: the controls write their values as they change; only typing waits.
    if (m_typingPause && m_typingPause->isActive()) {
        m_typingPause->stop();
        commitText();
    }

    if (ObservableItem *item = selectedWMKObject()) {
        const QString text = m_textOfWMK ? m_textOfWMK->toPlainText() : QString();
        QVariantMap values = item->values();
        // The null pointer lets the callee tell a missing text field from an empty text.
        TextItemValues::applySavedValues(values, m_textOfWMK ? &text : nullptr, isTextWatermark());
        item->replaceValues(values);
        setupDropshadowMenu();

        // Arc values need a second pass: they start from what the item holds after the first
        // replaceValues. The radius is handed over as a callback, so the text is laid out only if
        // applyArcValues asks for it.
        if (textWMKType()->currentData().toLongLong() == WatermarkTypeArcText && m_arcText) {
            values = item->values();
            TextItemValues::applyArcValues(values, [&] {
                // Laid out with the style the drawer loaded at the last change to arc text.
                m_arcText->Update(std::make_shared<const AttributedString>(text), 1024, 1024);
                return double(m_arcText->GetAutoRadius());
            });
            item->replaceValues(values);
        }
    }
    if (WMK4Editor *editor = wmk4Delegate())
        editor->WMK4UpdateSelectedObject();
}

QVariantMap ovkTextWatermarkViewCtrl::cleanedupWMKDictionary()
{
    QVariantMap document = cleanUpHeader();
    ObservableItem *item = selectedWMKObject();
    if (document.isEmpty() || !item)
        return document;
    QVariantList items = document.value(kWmkDocItems).toList();
    // Guarantees that index 0 exists for the assignments below. Only the first item is replaced;
    // further ones stay as they are.
    if (items.isEmpty())
        items.append(QVariantMap());
    // Hidden text is cleaned from the document's own first item and leaves the selected item
    // alone. For the other kinds the cleaned values also replace those of the selected item, so
    // calling this changes what is being edited.
    if (currentType() == WatermarkTypeHiddenText) {
        items[0] = TextItemValues::itemForSaving(items.at(0).toMap(), currentType());
    } else {
        item->replaceValues(TextItemValues::itemForSaving(item->values(), currentType()));
        items[0] = item->values();
    }
    document.insert(kWmkDocItems, items);
    return document;
}

void ovkTextWatermarkViewCtrl::newWatermark(QObject *sender)
{
    ovkBasesWatermarkViewCtrl::newWatermark(sender);
    if (m_textOfWMK)
        m_textOfWMK->setFocus(Qt::OtherFocusReason);
}

} // namespace qz::editors
