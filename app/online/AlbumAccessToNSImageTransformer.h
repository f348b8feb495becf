#pragma once

// The icon of an album's access in the album lists of the notarisation windows. A text holding a
// number gives 1 (public) the icon theme's single-user image ("avatar-default") and 2 (private)
// its everyone image ("system-users"); any other number, and a value that is not a text, nothing.
// One-way: the reverse gives nothing and is logged.
//
// initialize() registers one instance under the class name with the transformer registry
// (ValueTransformer::valueTransformerForName); later calls do nothing.

#include "engine/settings/ValueTransformer.h"

#include <QString>

namespace qz::online {

class AlbumAccessToNSImageTransformer final : public ValueTransformer
{
public:
    static void initialize();
    // The icon theme's name of the image of an access code; empty for other codes.
    static QString themeNameForAccess(qint64 access);

    // Declares a text, as the album lists have always been told, although it gives images.
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

} // namespace qz::online
