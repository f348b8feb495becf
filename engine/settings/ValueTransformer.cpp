/*
 * Keeps named value converters in one process-wide table and reads loosely typed values as
 * integers. A lookup by name tries the table first, then a fixed set of factories, and stores what
 * a factory makes, so later lookups answer the same object. Registering a converter writes to the
 * same table, which is why it takes precedence over a built-in of that name. The table has no
 * lock, so callers must keep to one thread. The integer and type-name helpers do not touch it.
 */
#include "engine/settings/ValueTransformer.h"

#include "engine/settings/StandardValueTransformers.h"
#include "platform/core/VariantNumber.h"

#include <QHash>
#include <limits>

#include <functional>

namespace qz {

namespace {

struct Registry {
    // The map shares ownership of its transformers. Lookups hand out bare pointers, which stay
    // valid only while this entry or another owner keeps the object.
    QHash<QString, std::shared_ptr<const ValueTransformer>> entries;
};

Registry &registry()
{
    // Built on the first call, so a registration made during static initialisation already finds a
    // usable map.
    static Registry instance;
    return instance;
}

// The built-in transformers, made and registered when first asked for by name.
using Factory = std::function<std::shared_ptr<const ValueTransformer>()>;

template<typename T>
Factory factory()
{
    return [] { return std::make_shared<const T>(); };
}

const QHash<QString, Factory> &builtIns()
{
    static const QHash<QString, Factory> table{
        {QStringLiteral("URLToStringTransformer"), factory<URLToStringTransformer>()},
        {QStringLiteral("StringToURLTransformer"), factory<StringToURLTransformer>()},
        {QStringLiteral("LocationXIsDisabledTransformer"), factory<LocationXIsDisabledTransformer>()},
        {QStringLiteral("LocationYIsDisabledTransformer"), factory<LocationYIsDisabledTransformer>()},
        {QStringLiteral("BoolToIsBannerTransformer"), factory<BoolToIsBannerTransformer>()},
        {QStringLiteral("ColorToRGBStringTransformer"), factory<ColorToRGBStringTransformer>()},
        {QStringLiteral("BoolToColorTransformer"), factory<BoolToColorTransformer>()},
        {QStringLiteral("PathNameToStringTransformer"), factory<PathNameToStringTransformer>()},
        {QStringLiteral("DateToFormatedDateTransformer"),
         [] {
             // The static set-up must run before the instance is made, so this entry has its own
             // lambda instead of factory<T>().
             DateToFormatedDateTransformer::initialize();
             return std::make_shared<const DateToFormatedDateTransformer>();
         }},
        {QStringLiteral("IPTCExistToStringTransformer"), factory<IPTCExistToStringTransformer>()},
    };
    return table;
}

} // namespace

QVariant ValueTransformer::reverseTransformedValue(const QVariant &value) const
{
    Q_UNUSED(value);
    return QVariant();
}

const ValueTransformer *ValueTransformer::valueTransformerForName(const QString &name)
{
    Registry &reg = registry();
    const auto found = reg.entries.constFind(name);
    if (found != reg.entries.constEnd())
        return found->get();
    const auto builtIn = builtIns().constFind(name);
    if (builtIn == builtIns().constEnd())
        return nullptr;
    std::shared_ptr<const ValueTransformer> made = (*builtIn)();
    // The map's copy keeps the object alive after the local pointer goes, so the returned address
    // stays usable.
    reg.entries.insert(name, made);
    return made.get();
}

// A null transformer removes the name. For a built-in that drops only the current instance: the
// next lookup by that name makes a new one.
void ValueTransformer::setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const QString &name)
{
    if (transformer)
        registry().entries.insert(name, std::move(transformer));
    else
        registry().entries.remove(name);
}

QStringList ValueTransformer::valueTransformerNames()
{
    QStringList names = registry().entries.keys();
    // A hash keeps no useful order; sorting makes the answer repeatable.
    names.sort();
    return names;
}

namespace {

// The leading integer of a text: blanks, a sign, then digits up to the first other character
// (0 without digits), saturating at the 64-bit range.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')
                               || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')))
        ++i;
    bool negative = false;
    // At most one sign is taken: " -12px" gives -12, while "+-5" stops at the second sign and
    // gives 0.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    quint64 magnitude = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const quint64 next = magnitude * 10 + quint64(text.at(i).unicode() - '0');
        if (next > quint64(std::numeric_limits<qint64>::max()))
            break;   // saturates
        magnitude = next;
    }
    return negative ? -qint64(magnitude) : qint64(magnitude);
}

} // namespace

qint64 integerValueOf(const QVariant &value, bool *isNumberOrText)
{
    bool ok = true;
    qint64 result = 0;
    if (value.typeId() == QMetaType::Float || value.typeId() == QMetaType::Double) {
        // Reals are handled apart so that the range test comes before the cast. The cast drops the
        // fraction: 2.7 gives 2 and -2.7 gives -2.
        const double number = value.toDouble();
        // Out of range and NaN read as 0 rather than as an undefined conversion.
        result = (number == number && number > -9.2e18 && number < 9.2e18) ? qint64(number) : 0;
    } else if (qz::isNumber(value)) {
        result = value.toLongLong();
    } else if (value.typeId() == QMetaType::QString) {
        result = leadingInteger(value.toString());
    } else {
        // The result stays 0 here, so only the flag tells an unusable value from a real zero.
        ok = false;
    }
    if (isNumberOrText)
        *isNumberOrText = ok;
    return result;
}

QString valueClassName(const QVariant &value)
{
    return value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("nil");
}

} // namespace qz
