#pragma once

// The icon of an album's type in the album lists of the notarisation windows. A text holding a
// number gives the application image of that type: 1 "pictTypeAlbum" (images), 2 "quazel16icon"
// (watermarks), 3 "pictWmkTypeAlbum" (watermarked images), any other number nothing. A value
// that is not a text gives nothing. One-way. Every input and result is logged, as is a value that
// is not a text.
//
// initialize() registers one instance under the class name with the transformer registry
// (ValueTransformer::valueTransformerForName); later calls do nothing.

#include "engine/settings/ValueTransformer.h"

#include <QString>

namespace qz::online {

class AlbumTypeToNSImageTransformer final : public ValueTransformer
{
public:
    static void initialize();
    static QString imageNameForType(qint64 type);

    // Declares a text, as the album lists have always been told, although it gives images.
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

} // namespace qz::online
