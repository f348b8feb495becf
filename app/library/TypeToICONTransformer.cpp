/*
 * Maps a watermark kind to its icon and orders rows by kind. transformedValue() runs a value
 * through kindOf(), imageNameForKind() and applicationImage() in turn, so a row's item list and a
 * bare number end at the same picture. compareICON() is a separate path: it reads the kinds from
 * two item lists directly and touches no image.
 */
#include "app/library/TypeToICONTransformer.h"

#include "engine/settings/DocumentKeys.h"
#include "platform/core/Paths.h"
#include "platform/core/VariantNumber.h"

#include <QDir>
#include <QHash>

#include <array>
#include <optional>

namespace qz::shell {

namespace {

// Position is meaning: the kind is the index plus one, and each string is also the base name of a
// PNG, so reordering or respelling an entry changes or loses icons.
const std::array<const char *, 13> kImageNames = {
    "TextWatermark",      "ArcTextWatermark",    "GraphicWatermark",   "StickerWatermark", "BorderWatermark",
    "QRCodeWatermark",    "SignatureWatermark",  "HiddenTextWatermark", "PhotoTagsWatermark", "CropWatermark",
    "FilterWatermark",    "bannerWatermark",     "lineXWatermark",
};

// The kind a row stands for: the number itself, or the kind of the first item of an item list.
std::optional<qint64> kindOf(const QVariant &value)
{
    QVariant kindValue = value;
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList items = value.toList();
        if (items.isEmpty())
            return std::nullopt;
        kindValue = items.first().toMap().value(kWmkDocWatermarkType);
    }
    if (!qz::isNumber(kindValue))
        return std::nullopt;
    return integerValueOf(kindValue);
}

} // namespace

void TypeToICONTransformer::initialize()
{
    setValueTransformer(std::make_shared<const TypeToICONTransformer>(), QStringLiteral("TypeToICONTransformer"));
}

QString TypeToICONTransformer::imageNameForKind(qint64 kind)
{
    if (kind < 1 || kind > qint64(kImageNames.size()))
        return QString();
    // Kinds count from 1: kind 1 reads index 0 and kind 13 reads index 12, the last.
    return QString::fromLatin1(kImageNames[std::size_t(kind - 1)]);
}

QImage TypeToICONTransformer::applicationImage(const QString &name)
{
    static QHash<QString, QImage> cache;
    if (name.isEmpty())
        return QImage();
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    const QImage image(QDir(qz::paths::resourcesDir()).filePath(QStringLiteral("icons/%1.png").arg(name)));
    // A failed load is stored as a null image too, so a file added later is not picked up until
    // the next start.
    cache.insert(name, image);
    return image;
}

QVariant TypeToICONTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<qint64> kind = kindOf(value);
    if (!kind)
        return QVariant();
    // A kind such as 14 yields a valid QVariant holding a null image, unlike the invalid one
    // above.
    return applicationImage(imageNameForKind(*kind));
}

int compareICON(const QVariant &receiver, const QVariant &argument)
{
    if (receiver.typeId() != QMetaType::QVariantList || argument.typeId() != QMetaType::QVariantList)
        return 0;
    const QVariantList mine = receiver.toList();
    const QVariantList theirs = argument.toList();
    if (mine.isEmpty() || theirs.isEmpty())
        return 0;
    const QVariant myKind = mine.first().toMap().value(kWmkDocWatermarkType);
    const QVariant theirKind = theirs.first().toMap().value(kWmkDocWatermarkType);
    if (!myKind.isValid() || !theirKind.isValid())
        return 0;
    const qint64 a = integerValueOf(myKind);
    const qint64 b = integerValueOf(theirKind);
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace qz::shell
