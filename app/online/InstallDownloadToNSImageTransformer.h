#pragma once

// The install icon of a watermark leaf of the sharing view: a watermark ID (a text) becomes the
// application image "QVtick11" when the watermark list holds a document with that "ID", else
// "QVdownload24"; any other value gives nothing. One-way: the reverse logs its value and gives
// nothing. Registered under its class name by initialize().

#include "engine/settings/ValueTransformer.h"

#include <QImage>
#include <QString>

namespace qz::online {

class InstallDownloadToNSImageTransformer final : public ValueTransformer
{
public:
    static inline const QString name = QStringLiteral("InstallDownloadToNSImageTransformer");
    static void initialize();

    QMetaType transformedValueClass() const override { return QMetaType::fromType<QImage>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;

    // True when the watermark list holds a document whose "ID" is the identifier.
    static bool watermarkInstalled(const QString &identifier);
};

} // namespace qz::online
