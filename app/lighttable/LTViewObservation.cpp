// The canvas following its controller and its items: rebuilding the item layers when the arranged
// items change, and restyling, placing and redrawing an item's layer when one of its keys changes.

#include "app/lighttable/LTView.h"

#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTRectString.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/pipeline/DrawSepiaGrayAndOtherColors.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/Paths.h"
#include "platform/ui/UserInteraction.h"

#include <QSet>

namespace qz::lighttable {

namespace {

// Turns change notices into canvas updates. An item's notice passes a key filter to
// observeValueForKeyPath, which also takes the controller's notices; a controller change replaces
// the item layers, while an item change finds that item's layer and hands it to itemChanged. There
// the key decides between redrawing, placing and applying a preset, and coupleScale, checkKnockOut
// and applyEffect may write further keys into the same item. Such writes notify at once, so
// itemChanged can be re-entered before the first call has finished, and the nested calls have to
// settle on values that need no further write.
const QString kFrame = QStringLiteral("frame");
const QString kScale = QStringLiteral("scale");
const QString kScaleType = QStringLiteral("scaleType");
const QString kKnockOutWhite = QStringLiteral("knockOutWhite");
const QString kGraphicsPath = QStringLiteral("graphicsPath");

bool keyIn(const QString &key, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        if (key == QLatin1String(k))
            return true;
    }
    return false;
}

} // namespace

// The connection is kept under the item's raw pointer so that unobserveItem can cut exactly this
// one. The lambda may use that pointer because it is the sender, which is alive while it emits.
void LTView::observeItem(const ItemRef &item)
{
    qz::ObservableItem *raw = item.get();
    const QMetaObject::Connection connection =
        connect(raw, &qz::ObservableItem::changed, this, [this, raw](const QString &key) {
            // Built on the first notice and shared by the notices of all items after that.
            static const QSet<QString> observed(observedItemKeys().cbegin(), observedItemKeys().cend());
            if (observed.contains(key))
                observeValueForKeyPath(key, raw, 0, kLTOberserverContext);
        });
    m_observations.insert(raw, connection);
}

void LTView::unobserveItem(const qz::ObservableItem *item)
{
    auto it = m_observations.find(item);
    // An item with no stored connection is left alone, so a repeated call does nothing.
    if (it == m_observations.end())
        return;
    disconnect(it.value());
    m_observations.erase(it);
}

void LTView::observeValueForKeyPath(const QString &keyPath, QObject *object, int changeKind, const QString &context)
{
    if (context != kLTOberserverContext) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("LTView: change of %1 with a foreign context %2").arg(keyPath, context);
        return;
    }
    if (!m_keyPath.isEmpty() && keyPath == m_keyPath && object == m_newObjectCreator.data()) {
        if (changeKind != SlidesArrayController::kChangeSetting) {
            QZ_LOG(lcLightTableEditor) << QStringLiteral("LTView: %1 changed (kind %2)").arg(keyPath).arg(changeKind);
            return;
        }
        // Every change of the arranged items rebuilds every item layer. The item being edited in
        // place stays the edit's target: its new layer takes the old one's place.
        const ItemRef edited = m_editingSlide ? m_editingSlide->source() : nullptr;
        IndexSet all;
        for (qsizetype i = 0; i < m_slides.size(); ++i)
            all.append(i);
        // The old layers go before the new ones come, and item i is inserted at index i, which
        // keeps the layers in the arranged order.
        removeSlidesAtIndexes(all);
        const QList<ItemRef> items = m_newObjectCreator->arrangedObjects();
        IndexSet at;
        for (qsizetype i = 0; i < items.size(); ++i)
            at.append(i);
        insertSlides(items, at);
        if (edited)
            keepEditTarget(edited);
        redrawOverlay();
        return;
    }
    auto *item = qobject_cast<qz::ObservableItem *>(object);
    LTMaskLayer *layer = findObjectLayer(item);
    if (!layer)
        return;
    itemChanged(layer, *item, keyPath);
}

void LTView::logEdited(const qz::ObservableItem &item, const QString &key) const
{
    if (!qz::debugOn(qz::DebugEditors | qz::DebugEditedKeys))
        return;
    // These keys are logged with their value, the others, such as "string", by name alone.
    if (keyIn(key, {"location", "scale", "scaleType", "offsetX", "offsetY", "opacity", "textAlignment", "textFontSize",
                    "dropshadowRadius", "dropshadowDirection", "frameThickness", "cornerRadius", "effect",
                    "CGBlendMode", "rotation"}))
        QZ_LOG(lcLightTableEditor) << QStringLiteral("setDocumentEdited for %1 = %2").arg(key, item.value(key).toString());
    else
        QZ_LOG(lcLightTableEditor) << QStringLiteral("setDocumentEdited for %1").arg(key);
}

void LTView::itemChanged(LTMaskLayer *layer, qz::ObservableItem &item, const QString &key)
{
    redrawOverlay();
    // A frame notice moves the layer and returns before setDocumentEdited, so it does not count as
    // an edit. A value that yields no rectangle leaves the layer where it was.
    if (key == kFrame) {
        if (const auto rect = rectFromVariant(item.value(kFrame)))
            layer->setFrame(*rect);
        redrawOverlay();
        return;
    }
    setDocumentEdited(true);
    logEdited(item, key);

    if (key == QLatin1String("opacity")) {
        redrawLayer(layer);
        redrawOverlay();
    } else if (key == QLatin1String("outlineThickness")) {
        redrawLayer(layer);
        // Effect 4 raises a thickness of 0.01 or less to 2.0, and that write comes back here. The
        // second pass finds 2.0 and leaves it, which ends the recursion.
        applyEffect(4, layer);
    } else if (keyIn(key, {"backgroundColorRGBA", "foregroundColorRGBA", "borderColorRGBA", "outlineColorRGBA"})) {
        redrawLayer(layer);
    } else if (keyIn(key, {"location", "offsetX", "offsetY", "rotation", "scale", "scaleType"})) {
        redrawLayer(layer);
        // Runs before the placement below, which then works with a scale and scaleType that agree.
        coupleScale(item, key);
        updateWatermarkLocationScaleOffset(layer, item, true);
    } else if (keyIn(key, {"effect", "CGBlendMode"})) {
        redrawLayer(layer);
        const QVariant value = item.value(key);
        // Both keys go through the effect numbers. A blend mode such as 1000 or 1006 matches no
        // preset there and writes no keys, which also stops the recursion when a preset itself
        // writes CGBlendMode.
        applyEffect(value.isValid() ? value.toLongLong() : 1000, layer);
    } else if (keyIn(key, {"textAlignment", "textFontSize", "textFontName", "string", "frameThickness", "cornerRadius"})) {
        redrawLayer(layer);
        displayLayerNow(layer);
    } else if (keyIn(key, {"dropshadow", "dropshadowDirection", "dropshadowRadius", "dropshadowColorRGBA", "repeat"})) {
        redrawLayer(layer);
    } else if (key == kKnockOutWhite) {
        redrawLayer(layer);
        if (item.value(kKnockOutWhite).toBool())
            checkKnockOut(item);
        redrawOverlay();
    }
}

void LTView::coupleScale(qz::ObservableItem &item, const QString &key)
{
    const double scale = item.value(kScale).toDouble();
    const QVariant storedType = item.value(kScaleType);
    if (key == kScale) {
        // A stored type of 0 follows the scale: scale 30 turns it into 1, while types 1 and 2
        // stay. With no stored type, only a scale of 0 writes one; a scale of 30 leaves it
        // missing, which makeInfoTip reads as 1.
        const bool typeOff = storedType.isValid() ? storedType.toLongLong() == 0 : scale == 0.0;
        if (typeOff)
            item.setValue(kScaleType, qint64(scale != 0.0 ? 1 : 0));
    } else if (key == kScaleType) {
        const qint64 type = storedType.toLongLong();
        // Switching scaling on with scale 0 starts at 50, and switching it off clears the scale.
        // The nested "scale" notice then finds a type that already fits, so the two keys do not
        // chase each other.
        if (type != 0 && scale == 0.0)
            item.setValue(kScale, 50.0);
        else if (type == 0 && scale != 0.0)
            item.setValue(kScale, 0.0);
    }
}

void LTView::checkKnockOut(qz::ObservableItem &item)
{
    if (!item.contains(kGraphicsPath)) {
        // Writing false re-enters itemChanged, but the check runs only for true, so it is not
        // repeated.
        item.setValue(kKnockOutWhite, false);
        qz::ui::beep();
        return;
    }
    const QString stored = item.value(kGraphicsPath).toString();
    const QString path = DrawWatermark::repairApplicationsPath(qz::paths::expandTilde(stored));
    const QImage graphic = DrawWatermark::sharedDrawWatermark()->preloadGraphicsWithCache(path);
    // A graphic that could not be loaded gives a null image and keeps the setting, as nothing is
    // known about its transparency.
    if (!graphic.isNull() && !DrawSepiaGrayAndOtherColors::checkIfWhiteKnockOutOK(graphic)) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("knockOutWhite not possible: %1 has transparency").arg(path);
        item.setValue(kKnockOutWhite, false);
        qz::ui::beep();
    }
}

} // namespace qz::lighttable
