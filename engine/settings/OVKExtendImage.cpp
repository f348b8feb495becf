/*
 * Keeps the canvas-extension choices as Qt properties and moves them to and from one preferences
 * dictionary. Setters go through change(), which stores and then notifies. Loading uses the same
 * setters, directly for the colour and by property name for the rest, so the keys that
 * writePrefs() stores must stay equal to the Q_PROPERTY names.
 */
#include "engine/settings/OVKExtendImage.h"

#include "engine/settings/PrefsKeys.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/SettingsLog.h"
#include "platform/plist/PreferenceStore.h"

#include <QMetaProperty>
#include <QVariantMap>

namespace qz {

namespace {

const QString kColorName = QStringLiteral("backgroundColor");
const QString kColorKey = RGBAColorString::keyFor(kColorName);

// The colour as stored: its red, green, blue and alpha as the colour holds them.
QString rgbaText(const QColor &color)
{
    float red = 0, green = 0, blue = 0, alpha = 0;
    color.getRgbF(&red, &green, &blue, &alpha);
    return RGBAColorString::format(qz::RgbaColor::rgb(red, green, blue, alpha));
}

QColor colorFromSettings(const QVariantMap &settings)
{
    const std::optional<qz::RgbaColor> stored = RGBAColorString::read(kColorName, settings);
    return stored ? stored->toQColor() : QColor();
}

// The real that reads as the float's shortest text.
double storedReal(float value)
{
    // Nine significant digits are enough to get a float back: 0.1f, about 0.10000000149 as a
    // double, becomes 0.100000001, which narrows to the same float.
    return QString::number(value, 'g', 9).toDouble();
}

} // namespace

OVKExtendImage::OVKExtendImage(QObject *parent)
    : QObject(parent)
{
    // Nothing can be connected yet, so signals emitted by this load reach no observer; they must
    // read the initial values themselves.
    loadPrefs();
}

// An equal value emits nothing. Otherwise the field is stored first, so handlers read the new
// value: setExtendTop(true) on a false field emits extendTopChanged, then extendingChanged, though
// m_extending is untouched.
template<typename T>
void OVKExtendImage::change(T &field, const T &value, void (OVKExtendImage::*signal)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
    // Without this test setExtending() would announce its one change twice.
    if (signal != &OVKExtendImage::extendingChanged)
        emit extendingChanged();
}

void OVKExtendImage::setExtending(bool on)
{
    change(m_extending, on, &OVKExtendImage::extendingChanged);
}

void OVKExtendImage::setExtendTop(bool on)
{
    change(m_extendTop, on, &OVKExtendImage::extendTopChanged);
}

void OVKExtendImage::setExtendBottom(bool on)
{
    change(m_extendBottom, on, &OVKExtendImage::extendBottomChanged);
}

void OVKExtendImage::setExtendLeft(bool on)
{
    change(m_extendLeft, on, &OVKExtendImage::extendLeftChanged);
}

void OVKExtendImage::setExtendRight(bool on)
{
    change(m_extendRight, on, &OVKExtendImage::extendRightChanged);
}

void OVKExtendImage::setExtendByPixels(float pixels)
{
    change(m_extendByPixels, pixels, &OVKExtendImage::extendByPixelsChanged);
}

void OVKExtendImage::setBackgroundColor(const QColor &color)
{
    change(m_backgroundColor, color, &OVKExtendImage::backgroundColorChanged);
}

void OVKExtendImage::reloadDefaults()
{
    setExtending(false);
    setExtendTop(false);
    setExtendBottom(true);
    setExtendLeft(false);
    setExtendRight(true);
    // Fully transparent black is still a valid colour, so writePrefs() stores it, unlike QColor().
    setBackgroundColor(QColor(0, 0, 0, 0));
    setExtendByPixels(32.0f);
}

void OVKExtendImage::loadPrefs()
{
    const QVariant stored = qz::PreferenceStore::application().value(kPrefsExtendImage);
    if (stored.typeId() != QMetaType::QVariantMap) {
        if (stored.isValid())
            QZ_LOG(lcSettings) << QStringLiteral("extendImage of type %1 ignored").arg(QLatin1String(stored.typeName()));
        reloadDefaults();
        return;
    }
    // Choices absent from the dictionary keep their current values, but when no colour can be read
    // the colour becomes invalid.
    QVariantMap entries = stored.toMap();
    setBackgroundColor(colorFromSettings(entries));
    // The colour is already applied; left in the map, its entries would be offered to the property
    // loop as well.
    entries.remove(kColorKey);
    entries.remove(kColorName);

    // An entry that names no property, or does not fit it, is logged and skipped; the others load.
    const QMetaObject *meta = metaObject();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const int index = meta->indexOfProperty(it.key().toUtf8().constData());
        // An unknown name gives -1 and QObject's own objectName gives 0, both below the offset of
        // 1, so neither is written.
        const bool own = index >= meta->propertyOffset();
        if (!own || !meta->property(index).write(this, it.value())) {
            QZ_LOG(lcSettings) << QStringLiteral("Exception: Name: %1, Reason: %2")
                                      .arg(own ? QStringLiteral("InvalidValue") : QStringLiteral("UnknownKey"),
                                           QStringLiteral("extendImage entry %1 cannot be applied").arg(it.key()));
        }
    }
}

void OVKExtendImage::writePrefs() const
{
    QVariantMap entries;
    entries.insert(QStringLiteral("extendTop"), m_extendTop);
    entries.insert(QStringLiteral("extendBottom"), m_extendBottom);
    entries.insert(QStringLiteral("extendLeft"), m_extendLeft);
    entries.insert(QStringLiteral("extendRight"), m_extendRight);
    entries.insert(QStringLiteral("extendByPixels"), storedReal(m_extendByPixels));
    if (m_backgroundColor.isValid())
        entries.insert(kColorKey, rgbaText(m_backgroundColor));
    qz::PreferenceStore::application().setValue(kPrefsExtendImage, entries);
}

} // namespace qz
