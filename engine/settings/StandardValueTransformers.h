#pragma once

// The value transformers of the settings and watermark documents, each registered under its class
// name (see ValueTransformer.h). What each gives for every kind of value:
//
//   URLToStringTransformer        text -> URL ("file:", "http:", "https:", "ftps:", "ftp:" parsed,
//                                 other texts are paths, "~" expanded); URL and nothing unchanged;
//                                 empty text -> nothing. Reverse: nothing -> "Click to set", URL ->
//                                 its text, anything else unchanged.
//   StringToURLTransformer        URL -> its text; nothing -> nothing; anything else logged and
//                                 unchanged. Reverse: URL unchanged; else logged, then nothing ->
//                                 nothing, text -> URL.
//   LocationXIsDisabledTransformer  placement not 1, 4, 7 -> YES (the centre column leaves X on).
//   LocationYIsDisabledTransformer  placement not 3, 4, 5 -> YES (the middle row leaves Y on).
//   BoolToIsBannerTransformer     kind 12 (banner) -> YES.
//   ColorToRGBStringTransformer   colour text -> colour (always, lenient); colour unchanged.
//                                 Reverse: colour -> "RGBA:%f,%f,%f,%f".
//   BoolToColorTransformer        non-zero -> blue; otherwise black.
//   PathNameToStringTransformer   URL or path -> its last component; otherwise "".
//   DateToFormatedDateTransformer date -> text in the style styleTransformerDate (0 none, 1 short,
//                                 2 medium, 3 long, 4 full, for date and time, user locale).
//                                 Reverse: text "yyyy-MM-dd HH:mm:ss +hhmm" -> date.
//   IPTCExistToStringTransformer  array -> "Embedded"; anything else -> "".

#include "engine/settings/ValueTransformer.h"

#include <QColor>
#include <QDateTime>
#include <QUrl>

namespace qz {

class URLToStringTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QUrl>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

class StringToURLTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

class LocationXIsDisabledTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

class LocationYIsDisabledTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

class BoolToIsBannerTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<bool>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

class ColorToRGBStringTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QColor>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

class BoolToColorTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;
};

class PathNameToStringTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

class DateToFormatedDateTransformer final : public ValueTransformer
{
public:
    // Reads "WatermarkDateFormat" from the application's preferences into styleTransformerDate; run
    // when the transformer registers.
    static void initialize();
    static int styleTransformerDate();
    static void setStyleTransformerDate(int style);

    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override;
    QVariant reverseTransformedValue(const QVariant &value) const override;

    // The date and its time in a style for a locale ("en_US"); empty for style 0.
    static QString formattedDate(const QDateTime &date, int style, const QString &localeName);
};

class IPTCExistToStringTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &value) const override;
};

} // namespace qz
