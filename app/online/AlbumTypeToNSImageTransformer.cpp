/*
 * Turns an album's type code, held in a text, into one of the application's own images, and logs
 * the value and the outcome on the way. The instance that initialize() registers is shared and
 * const, so a transformation keeps no state between calls.
 */
#include "app/online/AlbumTypeToNSImageTransformer.h"

#include "app/online/QuoveraRedaction.h"
#include "app/library/TypeToICONTransformer.h"

#include <QImage>

namespace qz::online {

void AlbumTypeToNSImageTransformer::initialize()
{
    static const bool registered = [] {
        setValueTransformer(std::make_shared<const AlbumTypeToNSImageTransformer>(),
                            QStringLiteral("AlbumTypeToNSImageTransformer"));
        return true;
    }();
    Q_UNUSED(registered);
}

QString AlbumTypeToNSImageTransformer::imageNameForType(qint64 type)
{
    switch (type) {
    case 1:
        return QStringLiteral("pictTypeAlbum");
    case 2:
        return QStringLiteral("quazel16icon");
    case 3:
        return QStringLiteral("pictWmkTypeAlbum");
    default:
        return QString();
    }
}

QVariant AlbumTypeToNSImageTransformer::transformedValue(const QVariant &value) const
{
    // An integer 1 is refused here and logged, while the text "1" goes on to "pictTypeAlbum".
    if (value.typeId() != QMetaType::QString) {
        logOnline(QStringLiteral("AlbumTypeToNSImageTransformer transformedValue not NSString %1 - %2:")
                      .arg(value.toString(), valueClassName(value)));
        return QVariant();
    }
    const qint64 type = integerValueOf(value);
    logOnline(QStringLiteral("AlbumTypeToNSImageTransformer value: %1").arg(type));
    const QString name = imageNameForType(type);
    // A code outside 1 to 3 arrives here with an empty name and is not turned away earlier; the
    // null test after the log decides for it too, so a failed lookup is logged as "(null)" before
    // nothing is returned.
    const QImage image = shell::TypeToICONTransformer::applicationImage(name);
    logOnline(QStringLiteral("aImage %1").arg(image.isNull() ? QStringLiteral("(null)")
                                                             : QStringLiteral("%1 %2x%3").arg(name).arg(image.width()).arg(image.height())));
    if (image.isNull())
        return QVariant();
    return image;
}

} // namespace qz::online
