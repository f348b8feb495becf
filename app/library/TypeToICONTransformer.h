#pragma once

// The kind icon of a row of the watermark library, and the order of the kind column.
//
// TypeToICONTransformer (registered under its class name by initialize()) turns a kind number, or a
// watermark's item list (the kind of its first item), into the application image of that kind: the
// PNG of that name in the resources' "icons" folder. Kinds outside 1 to 13 give the image named ""
// (a null image); an empty list or a value that is not a number gives nothing. One-way.
//
// compareICON orders two item lists by the kind of their first items, ascending.

#include "engine/settings/ValueTransformer.h"

#include <QImage>
#include <QString>

namespace qz::shell {

class TypeToICONTransformer final : public ValueTransformer
{
public:
    static void initialize();
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QImage>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;

    // The image name of a kind ("TextWatermark" for 1, ...); "" for any other number.
    static QString imageNameForKind(qint64 kind);
    // The application image of that name (cached); a null image for "" or a missing file.
    static QImage applicationImage(const QString &name);
};

// -1, 0 or 1 as the receiver's first item kind is below, equal to or above the argument's. Equal
// when either is not a non-empty list or either first item has no kind.
int compareICON(const QVariant &receiver, const QVariant &argument);

} // namespace qz::shell
