#pragma once

// Value transformers: small converters between a stored value and the value a control shows (a
// path shown as a file name, a placement that switches an offset field off, a colour text shown as
// a colour, a date in the user's chosen style). Widgets call them where an interface binding would.
//
// Values are QVariants: a URL is a QUrl, a text a QString, a number an integer, real or bool, a
// colour a QColor, a date a QDateTime, an array a QVariantList, and "nothing" an invalid QVariant.
//
// The registry maps a name to one shared instance. The transformers of the settings register
// themselves under their class names when they are first asked for; others (the application's)
// register with setValueTransformer. A second registration under a name replaces the first.
//
//   const qz::ValueTransformer *t = qz::ValueTransformer::valueTransformerForName(
//       QStringLiteral("PathNameToStringTransformer"));
//   label->setText(t->transformedValue(QUrl::fromLocalFile(path)).toString());

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace qz {

class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;

    // The kind of value the forward direction gives.
    virtual QMetaType transformedValueClass() const = 0;
    virtual bool allowsReverseTransformation() const = 0;
    virtual QVariant transformedValue(const QVariant &value) const = 0;
    // One-way transformers give nothing.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    // ---- The registry (main thread) -----------------------------------------------------------------
    // The transformer registered under the name, registering a built-in one on first use; null for an
    // unknown name.
    static const ValueTransformer *valueTransformerForName(const QString &name);
    static void setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const QString &name);
    // The names registered so far.
    static QStringList valueTransformerNames();
};

// The integer value of a number or a text, as the transformers read kinds and locations: a number
// gives its integer part; a text gives the integer of its leading blanks, sign and digits up to the
// first other character (0 without digits). False in *isNumberOrText for any other value.
qint64 integerValueOf(const QVariant &value, bool *isNumberOrText = nullptr);

// The type name of a value for the transformers' log lines ("QString", "QUrl", "nil").
QString valueClassName(const QVariant &value);

} // namespace qz
