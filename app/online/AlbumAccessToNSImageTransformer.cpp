/*
 * Turns an album's access code, held in a text, into an icon of the desktop theme: the code is
 * read as a number, mapped to a theme name, and the image of that name is loaded. A step that
 * yields nothing ends in an invalid QVariant, not in one holding a null image.
 */
#include "app/online/AlbumAccessToNSImageTransformer.h"

#include "app/online/QuoveraRedaction.h"
#include "app/desktop/DesktopIconTheme.h"

#include <QImage>

namespace qz::online {

namespace {

constexpr int kImageSize = 32;

} // namespace

void AlbumAccessToNSImageTransformer::initialize()
{
    // The registration runs as the initialiser of a static, which C++ carries out once even when
    // several threads arrive together.
    static const bool registered = [] {
        setValueTransformer(std::make_shared<const AlbumAccessToNSImageTransformer>(),
                            QStringLiteral("AlbumAccessToNSImageTransformer"));
        return true;
    }();
    Q_UNUSED(registered);
}

QString AlbumAccessToNSImageTransformer::themeNameForAccess(qint64 access)
{
    // Public albums show the single user, private ones everyone, as the album lists always have.
    switch (access) {
    case 1:
        return QStringLiteral("avatar-default");
    case 2:
        return QStringLiteral("system-users");
    default:
        return QString();
    }
}

QVariant AlbumAccessToNSImageTransformer::transformedValue(const QVariant &value) const
{
    // The type is tested, not the content: the text "2" leads to "system-users", an integer 2 to
    // nothing.
    if (value.typeId() != QMetaType::QString)
        return QVariant();
    const QString name = themeNameForAccess(integerValueOf(value));
    if (name.isEmpty())
        return QVariant();
    const QImage image = shell::desktopThemeImage(name, kImageSize);
    if (image.isNull())
        return QVariant();
    return image;
}

QVariant AlbumAccessToNSImageTransformer::reverseTransformedValue(const QVariant &value) const
{
    logOnline(QStringLiteral("reverseTransformedValue %1 - %2:").arg(value.toString(), valueClassName(value)));
    return QVariant();
}

} // namespace qz::online
