#include "engine/settings/OVKExtendImage.h"

#include "engine/settings/PrefsKeys.h"
#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"

#include <QMetaProperty>
#include <QVariantMap>

namespace {

const QString kColorName = QStringLiteral("backgroundColor");
const QString kColorKey = QStringLiteral("backgroundColorRGBA");

// The colour-string form of a colour: "RGBA:%f,%f,%f,%f", with "." as decimal separator.
QString rgbaText(const QColor &color)
{
    float red = 0, green = 0, blue = 0, alpha = 0;
    color.getRgbF(&red, &green, &blue, &alpha);
    return QString::asprintf("RGBA:%f,%f,%f,%f", double(red), double(green), double(blue), double(alpha));
}

// Reads a colour string tolerantly: the prefix and the commas may be missing; a number that cannot
// be read leaves it and every later component at 0.
QColor colorFromRgbaText(const QString &text)
{
    qsizetype pos = 0;
    const auto skipSpace = [&] {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
    };
    const auto accept = [&](QLatin1String literal) {
        skipSpace();
        if (QStringView(text).mid(pos).startsWith(literal))
            pos += literal.size();
    };
    bool readable = true;
    const auto number = [&]() -> float {
        skipSpace();
        if (!readable)
            return 0.0f;
        qsizetype end = pos;
        const auto digits = [&] {
            const qsizetype start = end;
            while (end < text.size() && text.at(end).isDigit())
                ++end;
            return end > start;
        };
        if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
            ++end;
        bool any = digits();
        if (end < text.size() && text.at(end) == QLatin1Char('.')) {
            ++end;
            any = digits() || any;
        }
        if (any && end < text.size() && (text.at(end) == QLatin1Char('e') || text.at(end) == QLatin1Char('E'))) {
            qsizetype exponent = end + 1;
            if (exponent < text.size() && (text.at(exponent) == QLatin1Char('-') || text.at(exponent) == QLatin1Char('+')))
                ++exponent;
            if (exponent < text.size() && text.at(exponent).isDigit()) {
                end = exponent;
                digits();
            }
        }
        if (!any) {
            readable = false;
            return 0.0f;
        }
        const float value = text.mid(pos, end - pos).toFloat();
        pos = end;
        return value;
    };

    accept(QLatin1String("RGBA:"));
    const float red = number();
    accept(QLatin1String(","));
    const float green = number();
    accept(QLatin1String(","));
    const float blue = number();
    accept(QLatin1String(","));
    const float alpha = number();
    return QColor::fromRgbF(red, green, blue, alpha);
}

QColor colorFromSettings(const QVariantMap &settings)
{
    QVariant stored = settings.value(kColorKey);
    if (!stored.isValid())
        stored = settings.value(kColorName);
    if (stored.typeId() != QMetaType::QString)
        return QColor();
    return colorFromRgbaText(stored.toString());
}

// The real that reads as the float's shortest text.
double storedReal(float value)
{
    return QString::number(value, 'g', 9).toDouble();
}

} // namespace

OVKExtendImage::OVKExtendImage(QObject *parent)
    : QObject(parent)
{
    loadPrefs();
}

template<typename T>
void OVKExtendImage::change(T &field, const T &value, void (OVKExtendImage::*signal)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*signal)();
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
    QVariantMap entries = stored.toMap();
    setBackgroundColor(colorFromSettings(entries));
    entries.remove(kColorKey);
    entries.remove(kColorName);

    // An entry that names no property, or does not fit it, is logged and skipped; the others load.
    const QMetaObject *meta = metaObject();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const int index = meta->indexOfProperty(it.key().toUtf8().constData());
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
