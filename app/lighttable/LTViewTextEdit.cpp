// Editing a text item in place: a double click on it (or the window, for a text item it just added)
// opens the window's rich-text editor over the canvas with the item's text; a click outside the
// item or the OK button commits it into the item, cancelling discards it.

#include "app/lighttable/LTView.h"

#include "app/lighttable/ClickTracker.h"
#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTTextFormatBar.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/drawing/AttributedStringHTML.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/HtmlImport.h"

#include <QAbstractButton>
#include <QTextEdit>

namespace qz::lighttable {

namespace {

// The item's text as the editor takes it; none for an item without "string".
std::optional<qz::AttributedString> textOfValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<qz::AttributedString>())
        return value.value<qz::AttributedString>();
    if (value.typeId() == QMetaType::QByteArray)
        return qz::typedstream::unarchiveAttributedString(value.toByteArray());
    if (value.isValid())
        return qz::AttributedString(value.toString());
    return std::nullopt;
}

} // namespace

void LTView::doubleClickAction(InputTracker *sender)
{
    auto *click = dynamic_cast<ClickTracker *>(sender);
    if (!click)
        return;
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("doubleClickAction at %1, %2").arg(click->location().x()).arg(click->location().y());
    // 1. Any double click while editing commits and then selects as a single click.
    if (m_editingSlide) {
        if (m_textViews.textViewEditor && m_textViews.textViewEditor->isVisible())
            endTextEdit();
        m_editingSlide = nullptr;
        click->setAction(&LTView::clickAction);
        clickAction(click);
        redrawOverlay();
        return;
    }
    // 2. The first item layer under the point.
    const QPointF p = click->location();
    LTMaskLayer *found = nullptr;
    for (qsizetype i = 0; i < m_backingLayer->sublayerCount() && !found; ++i) {
        if (LTMaskLayer *layer = itemLayerAt(i); layer && layer->frame().contains(p))
            found = layer;
    }
    if (found) {
        // 3. A text opens the editor; a picture is selected as by a single click.
        m_editingSlide = found;
        const QVariant value = found->source() ? found->source()->value(kLTViewWmkPropertyText) : QVariant();
        if (!value.isValid()) {
            QZ_LOG(lcLightTableEditor) << QStringLiteral("picture double click -- no action");
            m_editingSlide = nullptr;
            click->setAction(&LTView::clickAction);
            clickAction(click);
        } else if (!m_selectionIndexes.isEmpty()) {
            setupEditText(textOfValue(value), click);
        } else {
            // A Command double click took the item out of the selection at its first press.
            m_editingSlide = nullptr;
        }
    }
    redrawOverlay();
}

void LTView::forceEditing(LTMaskLayer *layer)
{
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor) << QStringLiteral("forceEditing");
    if (m_editingSlide && m_editingSlide != layer)
        endTextEdit();
    m_editingSlide = layer;
    const QVariant value = layer && layer->source() ? layer->source()->value(kLTViewWmkPropertyText) : QVariant();
    setupEditText(textOfValue(value), getClickTracker());
}

void LTView::setupEditText(const std::optional<qz::AttributedString> &text, ClickTracker *tracker)
{
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("setupEditText: %1").arg(text ? text->string() : QStringLiteral("(kept)"));
    if (tracker)
        tracker->setAction(&LTView::endTextEditAction);
    QTextEdit *editor = m_textViews.textViewEditor;
    if (!editor) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("setupEditText: the canvas has no text editor");
        return;
    }
    // 15 from the left, 10 from the bottom, 30 narrower and lower than the canvas (y up).
    const QRectF b = m_backingLayer->frame();
    const double height = b.height() - 30;
    editor->setGeometry(QRectF(15, b.height() - 10 - height, b.width() - 30, height).toRect());
    if (text) {
        editor->setHtml(newHtmlForAttributedString(*text));
        LTTextFormatBar::showDocumentFonts(*editor->document());
    }
    // What the user changes from here on is what commitTextEdit commits.
    editor->document()->setModified(false);
    editor->setReadOnly(false);
    editor->show();
    editor->raise();
    if (m_textViews.toolbarView)
        m_textViews.toolbarView->hide();
    if (m_textViews.bottomTools)
        enableDisbaledSubView(m_textViews.bottomTools, true);
    if (m_textViews.textOkButton) {
        m_textViews.textOkButton->show();
        m_textViews.textOkButton->setEnabled(true);
    }
    if (m_editingSlide)
        m_editingSlide->setHidden(true);
    update();
    editor->selectAll();
    editor->setFocus(Qt::OtherFocusReason);
}

void LTView::endTextEditAction(InputTracker *sender)
{
    auto *click = dynamic_cast<ClickTracker *>(sender);
    if (!click)
        return;
    const QPointF p = click->location();
    if (m_editingSlide) {
        const HandleRects rects = dragHandleRects(m_editingSlide->frame());
        if (m_editingSlide->frame().contains(p) || LTHitTestHandles(&rects, p) >= 0)
            return;
    }
    endTextEdit();
    click->setAction(&LTView::clickAction);
    clickAction(click);
}

void LTView::endTextEdit()
{
    endEditing();
    LTMaskLayer *layer = m_editingSlide;
    const ItemRef item = layer ? layer->source() : nullptr;
    if (item && m_textViews.textViewEditor) {
        const qz::AttributedString text = qz::html::fromDocument(*m_textViews.textViewEditor->document());
        item->setValue(kLTViewWmkPropertyText, QVariant::fromValue(text));
        // The cross-platform forms go through the item too, so that every observer sees them.
        QVariantMap values = item->values();
        QuazelGBSettings::crossplatformUpdate(values, text);
        item->replaceValues(values);
        setDocumentEdited(true);
        updateWatermarkLocationScaleOffset(layer, *item, true);
    }
    cancelTextEdit();
}

void LTView::commitTextEdit()
{
    if (!m_editingSlide)
        return;
    if (m_textViews.textViewEditor && m_textViews.textViewEditor->document()->isModified())
        endTextEdit();
    else
        cancelTextEdit();
}

void LTView::cancelTextEdit()
{
    endEditing();
    if (m_editingSlide && m_backingLayer->indexOfSublayer(m_editingSlide) >= 0)
        m_editingSlide->setHidden(false);
    if (m_textViews.textViewEditor)
        m_textViews.textViewEditor->hide();
    if (m_textViews.toolbarView)
        m_textViews.toolbarView->show();
    if (m_textViews.bottomTools)
        enableDisbaledSubView(m_textViews.bottomTools, false);
    m_editingSlide = nullptr;
    if (ClickTracker *click = getClickTracker())
        click->setAction(&LTView::clickAction);
    redrawOverlay();
}

void LTView::keepEditTarget(const ItemRef &item)
{
    LTMaskLayer *layer = findObjectLayer(item.get());
    if (!layer) {
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor) << QStringLiteral("the edited item left the canvas");
        cancelTextEdit();
        return;
    }
    m_editingSlide = layer;
    layer->setHidden(true);
}

void LTView::enableDisbaledSubView(QWidget *view, bool enable)
{
    if (!view)
        return;
    QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
        << QStringLiteral("enableDisbaledSubView %1 %2").arg(view->objectName()).arg(enable ? 1 : 0);
    view->setVisible(enable);
    view->setEnabled(enable);
}

} // namespace qz::lighttable
