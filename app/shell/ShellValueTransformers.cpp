/*
 * Converts setting values for the shell: one transformer tests an integer against 12, the other
 * reads an integer from a text. Each has to be registered through its initialize() before it can
 * be looked up by name.
 */
#include "app/shell/ShellValueTransformers.h"

#include "app/shell/ShellLog.h"

namespace qz::shell {

void IsBannerTransformer::initialize()
{
    setValueTransformer(std::make_shared<const IsBannerTransformer>(), QStringLiteral("IsBannerTransformer"));
}

QVariant IsBannerTransformer::transformedValue(const QVariant &value) const
{
    bool known = false;
    const qint64 kind = integerValueOf(value, &known);
    // A value with no integer reading gives an invalid QVariant, which callers can tell apart from
    // false.
    if (!known)
        return QVariant();
    return kind != 12;
}

QVariant IsBannerTransformer::reverseTransformedValue(const QVariant &value) const
{
    QZ_LOG(lcShell) << QStringLiteral("reverseTransformedValue %1 - %2:").arg(valueClassName(value), value.toString());
    return QVariant();
}

void StringToNSIntegerTransformer::initialize()
{
    setValueTransformer(std::make_shared<const StringToNSIntegerTransformer>(),
                        QStringLiteral("StringToNSIntegerTransformer"));
}

QVariant StringToNSIntegerTransformer::transformedValue(const QVariant &value) const
{
    // The type is tested, not convertibility: the number 7 also gives 1, while the text "7" is
    // read as an integer.
    if (value.typeId() != QMetaType::QString)
        return qint64(1);
    return integerValueOf(value);
}

} // namespace qz::shell
