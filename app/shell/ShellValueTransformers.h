#pragma once

// The application shell's two value transformers, registered under their class names with the
// settings' transformer registry by initialize() (the application calls it at start-up; asking
// before that finds nothing). Neither allows the reverse.
//
//   IsBannerTransformer            a number or text whose integer value is not 12 (the banner kind)
//                                  -> YES, 12 -> NO; anything else -> nothing.
//   StringToNSIntegerTransformer   a text -> its integer value; anything else -> 1.

#include "engine/settings/ValueTransformer.h"

namespace qz::shell {

class IsBannerTransformer final : public ValueTransformer
{
public:
    static void initialize();
    QMetaType transformedValueClass() const override { return QMetaType::fromType<int>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

class StringToNSIntegerTransformer final : public ValueTransformer
{
public:
    static void initialize();
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

} // namespace qz::shell
