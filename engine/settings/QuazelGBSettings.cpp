/*
 * Holds the application's settings as one array of variants, described by a static table whose row
 * number serves as both the Key and the slot in that array. Values from outside pass through
 * coerce(), which brings them to the setting's type or refuses them, and then through assign(),
 * which stores them and announces a change. A change is announced for the setting itself and for
 * the derived keys that depend on it, directly or through other derived keys. Derived keys own no
 * slot: they are worked out when read and can't be set.
 */
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/VariantNumber.h"

#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/SettingsLog.h"
#include "platform/core/TextFlag.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cmath>
#include <limits>
#include <memory>

namespace qz::settings {

namespace {

using qz::isNumber;

// Accepts number variants and text that is a number as a whole, blanks at the ends aside: " 1.5 "
// gives 1.5, while "12px" and "" give nothing. The empty optional lets callers tell "no number"
// from 0.
std::optional<double> numberOf(const QVariant &value)
{
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// Tries the exact routes first: integers and integer text never pass through a double, which holds
// whole numbers exactly only up to 2^53. Only what is left, such as a real or the text "1.5",
// takes the route through numberOf() and gets cut to its whole part. outOfRange is set only for a
// number that was understood but doesn't fit, never for a value that is no number.
template<typename Int>
std::optional<QVariant> integerOf(const QVariant &value, bool *outOfRange)
{
    if (value.typeId() == QMetaType::ULongLong)
        return QVariant::fromValue(static_cast<Int>(value.toULongLong()));
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Bool)
        return QVariant::fromValue(static_cast<Int>(value.toLongLong()));
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return QVariant::fromValue(static_cast<Int>(whole));
    }
    if (const std::optional<double> number = numberOf(value)) {
        // A real is cut to its whole part; NaN, infinities and wholes outside the type's range are refused
        // (casting them is undefined), so the setting keeps what it holds.
        const double whole = std::trunc(*number);
        const double lowest = static_cast<double>(std::numeric_limits<Int>::min());
        // One past the largest value, as a power of two that a double holds exactly: for qint16,
        // digits is 15, so this is 32768; 32767.9 is cut to 32767 and passes, 32768 is refused.
        // Comparing with max() would not do for 64 bits, since 2^63 - 1 rounds up to 2^63 as a
        // double.
        const double beyond = std::ldexp(1.0, std::numeric_limits<Int>::digits);
        if (!std::isfinite(whole) || whole < lowest || whole >= beyond) {
            if (outOfRange)
                *outOfRange = true;
            return std::nullopt;
        }
        return QVariant::fromValue(static_cast<Int>(whole));
    }
    return std::nullopt;
}

// Leaves text bare when it has only letters, digits, '_', '.' and '/', so a/b.png stays as it is
// and my file becomes "my file". Empty text shows as a pair of quotes, otherwise it would vanish
// from the line.
QString quoted(const QString &text)
{
    static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./");
    for (const QChar c : text) {
        if (!plain.contains(c))
            return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text.isEmpty() ? QStringLiteral("\"\"") : text;
}

// Text inside a list or map is quoted where needed so its ends can be seen: the texts "a, b" and
// "c" print as ("a, b", c). Text at the top level goes through describe() and stays bare.
QString describeNested(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return quoted(value.toString());
    return describe(value);
}

} // namespace

// An empty optional means refused, and only then is reason written, if it isn't null. A filled
// optional can still hold an invalid variant: that is the accepted value "none" of the text and
// list types. Callers must therefore test the optional, not the variant inside it.
std::optional<QVariant> coerce(SettingType type, const QVariant &value, QString *reason)
{
    const auto unfit = [&](const char *what) -> std::optional<QVariant> {
        if (reason)
            *reason = QStringLiteral("a value of type %1 is no %2")
                          .arg(value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("none"),
                               QLatin1String(what));
        return std::nullopt;
    };
    // Set by integerOf() and read by unfitNumber, which captures it by reference, to choose
    // between "no number" and "outside the range" as the reason.
    bool outOfRange = false;
    const auto unfitNumber = [&]() -> std::optional<QVariant> {
        if (!outOfRange)
            return unfit("number");
        if (reason)
            *reason = QStringLiteral("the number %1 is outside the range of the setting").arg(value.toString());
        return std::nullopt;
    };

    switch (type) {
    case SettingType::Flag:
        // Any number other than 0 is YES, so 0.5 and -1 are too. Text is left to flagFromText()
        // and is not refused here, whatever it says.
        if (isNumber(value))
            return QVariant(value.toDouble() != 0.0);
        if (value.typeId() == QMetaType::QString)
            return QVariant(qz::flagFromText(value.toString()));
        return unfit("flag");
    case SettingType::Int16:
        if (auto v = integerOf<qint16>(value, &outOfRange))
            return v;
        return unfitNumber();
    case SettingType::Int32:
        if (auto v = integerOf<qint32>(value, &outOfRange))
            return v;
        return unfitNumber();
    case SettingType::Int64:
        if (auto v = integerOf<qint64>(value, &outOfRange))
            return v;
        return unfitNumber();
    case SettingType::UInt32:
        if (auto v = integerOf<quint32>(value, &outOfRange))
            return v;
        return unfitNumber();
    case SettingType::UInt64:
        if (auto v = integerOf<quint64>(value, &outOfRange))
            return v;
        return unfitNumber();
    case SettingType::Float:
        if (const std::optional<double> number = numberOf(value))
            return QVariant(static_cast<float>(*number));
        return unfit("number");
    case SettingType::Text:
        if (!value.isValid())
            return QVariant();
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            return QVariant(text.isNull() ? emptyStr : text);
        }
        return unfit("text");
    case SettingType::TextList:
        // A single text is kept as text and not wrapped in a list, so a setting of this type can
        // hold none, a QString or a QStringList, and code that reads it must expect all three.
        if (!value.isValid() || value.typeId() == QMetaType::QString)
            return value;
        if (value.typeId() == QMetaType::QStringList)
            return value;
        if (value.typeId() == QMetaType::QVariantList) {
            QStringList texts;
            for (const QVariant &entry : value.toList()) {
                // Numbers among the entries become text; one entry of another kind refuses the
                // whole list, so no entry is dropped unnoticed. An empty list is fine and gives an
                // empty QStringList.
                if (entry.typeId() != QMetaType::QString && !isNumber(entry))
                    return unfit("list of texts");
                texts.append(entry.toString());
            }
            return QVariant(texts);
        }
        return unfit("list of texts");
    case SettingType::DocumentList:
        // Only the outer list is checked; the entries pass as they are.
        if (!value.isValid() || value.typeId() == QMetaType::QVariantList)
            return value;
        return unfit("list of watermarks");
    }
    return unfit("setting");
}

// Gives a one-line text of a value, going down into lists and maps through describeNested(). A map
// with a = 1 and "b c" = true prints as { a = 1; "b c" = 1; }, in key order because QVariantMap is
// sorted, and the bytes 0A FF print as <0aff>.
QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Float:
        return QString::number(value.toFloat());
    case QMetaType::Double:
        return QString::number(value.toDouble());
    case QMetaType::QByteArray:
        return QLatin1Char('<') + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('>');
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList parts;
        // toList() also turns a QStringList into variants, which is why both list types can share
        // this branch.
        for (const QVariant &entry : value.toList())
            parts.append(describeNested(entry));
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{");
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            text += QLatin1Char(' ') + quoted(it.key()) + QStringLiteral(" = ") + describeNested(it.value()) + QLatin1Char(';');
        return text + QStringLiteral(" }");
    }
    default:
        return value.toString();
    }
}

} // namespace qz::settings

namespace qz {

namespace {

// A tag for table rows whose default is not a constant. Overload resolution prefers the plain
// specDefault() below to the template for it, so such a row gets an invalid built-in default, and
// isComputed() marks the row from the type alone.
struct ComputedDefault {
};

template<typename T>
QVariant specDefault(const T &value)
{
    return QVariant(value);
}

QVariant specDefault(ComputedDefault)
{
    return QVariant();
}

template<typename T>
constexpr bool isComputed(const T &)
{
    return std::is_same_v<T, ComputedDefault>;
}

QuazelGBSettings *g_shared = nullptr;
// Owns the shared object, while g_shared is the pointer that gets tested. When the owner goes at
// program end, the object's destructor clears g_shared, so the two don't disagree.
std::unique_ptr<QuazelGBSettings> &sharedOwner()
{
    static std::unique_ptr<QuazelGBSettings> owner;
    return owner;
}

// One set for the whole process, not one per settings object. Being local to the function, it is
// built on first use and so is ready even for code that runs during static initialisation.
QuazelGBSettings::WatermarkListHooks &hooks()
{
    static QuazelGBSettings::WatermarkListHooks installed;
    return installed;
}

struct DerivedSpec {
    QString name;
    // Names of settings or of other derived keys, so dependencies can form chains.
    QStringList dependsOn;
};

// Each row of the macro table gives its dependencies as one text with blanks between the names,
// split here: "a b" becomes the two keys a and b.
const QList<DerivedSpec> &derivedSpecs()
{
    static const QList<DerivedSpec> specs{
#define QZ_GB_DERIVED(name, keys) {QStringLiteral(#name), QStringLiteral(keys).split(QLatin1Char(' '), Qt::SkipEmptyParts)},
        QZ_GB_SETTINGS_DERIVED(QZ_GB_DERIVED)
#undef QZ_GB_DERIVED
    };
    return specs;
}

// For every key, the derived keys its change notifies, found by walking the dependency table
// backwards (breadth first, each key once).
const QHash<QString, QStringList> &notificationTable()
{
    // First turns "derived key needs these keys" round into "key has these dependents", then
    // follows that from every key. If B depends on a, and C on B, the entry for a is a, B, C and
    // the entry for B is B, C. The key itself always comes first. Built once, since the tables it
    // draws on don't change.
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> dependents;
        for (const DerivedSpec &derived : derivedSpecs()) {
            for (const QString &key : derived.dependsOn) {
                QZ_ASSERT(QuazelGBSettings::settingSpec(key) || QuazelGBSettings::isDerivedKey(key), continue);
                dependents[key].append(derived.name);
            }
        }
        QStringList keys;
        for (const QuazelGBSettings::SettingSpec &spec : QuazelGBSettings::settingSpecs())
            keys.append(spec.name);
        for (const DerivedSpec &derived : derivedSpecs())
            keys.append(derived.name);

        QHash<QString, QStringList> result;
        for (const QString &key : std::as_const(keys)) {
            QStringList order{key};
            QSet<QString> seen{key};
            // order is the result and the queue at once and grows during the walk, so it is read
            // by index; iterators could be left dangling by append(). The seen set keeps a key
            // reached by two ways from being listed twice and ends the walk if dependencies form a
            // circle.
            for (qsizetype i = 0; i < order.size(); ++i) {
                for (const QString &next : dependents.value(order.at(i))) {
                    if (!seen.contains(next)) {
                        seen.insert(next);
                        order.append(next);
                    }
                }
            }
            result.insert(key, order);
        }
        return result;
    }();
    return table;
}

} // namespace

// ---- Construction and the shared object ------------------------------------------------------------

QuazelGBSettings::QuazelGBSettings(QObject *parent)
    : QObject(parent)
{
    // A new object: every number 0, every flag NO, every object none; then the built-in defaults.
    for (const SettingSpec &spec : settingSpecs()) {
        // The position comes from the address of the row, which works only while spec is a
        // reference into the table and not a copy.
        const int index = static_cast<int>(&spec - settingSpecs().data());
        switch (spec.type) {
        case SettingType::Text:
        case SettingType::TextList:
        case SettingType::DocumentList:
            m_values[index] = QVariant();
            break;
        default:
            // Dereferenced without a test, which relies on 0 being accepted for every flag and
            // number type. A new type that refuses 0 needs its own case above.
            m_values[index] = *qz::settings::coerce(spec.type, QVariant(0), nullptr);
            break;
        }
    }
    // The slots were filled directly, without assignSilently(), so the debug level has to be
    // passed on by hand here.
    qz::setDebugLevel(static_cast<quint32>(debugLevel()));
    setDefaultsUp();
}

// The comparison matters when a further settings object exists beside the shared one: its end must
// not unregister the shared object.
QuazelGBSettings::~QuazelGBSettings()
{
    // Nothing is written here: a process that ends without an explicit write keeps the user's file.
    if (g_shared == this)
        g_shared = nullptr;
}

// Creates the object on the first call, under a lock so that two threads can't both make one. The
// lock is held while the constructor runs and QMutex is not recursive, so nothing the constructor
// calls may ask for sharedInstance() again: that thread would wait for itself.
QuazelGBSettings *QuazelGBSettings::sharedInstance()
{
    static QMutex registration;
    QMutexLocker lock(&registration);
    if (!g_shared) {
        sharedOwner().reset(new QuazelGBSettings);
        g_shared = sharedOwner().get();
    }
    return g_shared;
}

// Pointers from earlier sharedInstance() calls dangle after this; the next call builds a new
// object that starts from the defaults.
void QuazelGBSettings::destroySharedInstance()
{
    sharedOwner().reset();
    g_shared = nullptr;
}

// Replaces the whole set, so a hook left out of the new set is gone even if it was installed
// before.
void QuazelGBSettings::setWatermarkListHooks(WatermarkListHooks installed)
{
    hooks() = std::move(installed);
}

const QuazelGBSettings::WatermarkListHooks &QuazelGBSettings::watermarkListHooks()
{
    return hooks();
}

// ---- The table ---------------------------------------------------------------------------------------

const std::array<QuazelGBSettings::SettingSpec, QuazelGBSettings::KeyCount> &QuazelGBSettings::settingSpecs()
{
    // Rows stand in the order of QZ_GB_SETTINGS, and their position is cast to Key and used as the
    // index into m_values. The Key values must therefore follow the same order, or values would
    // land in the wrong slots.
    static const std::array<SettingSpec, KeyCount> specs = [] {
        [[maybe_unused]] constexpr ComputedDefault Computed;
        std::array<SettingSpec, KeyCount> table{{
#define QZ_GB_SPEC(name, setter, type, groups, block, def)                                                     \
    SettingSpec{QStringLiteral(#name), SettingType::type, static_cast<quint32>(groups), block, specDefault(def), \
                isComputed(def)},
            QZ_GB_SETTINGS(QZ_GB_SPEC)
#undef QZ_GB_SPEC
        }};
        // Defaults in the setting's own type.
        for (SettingSpec &spec : table) {
            // assign() counts a different type as a change, so a default has to have the type that
            // later values get: a default written as 1 for a Float setting is kept as a float. A
            // computed default is invalid and stays so.
            if (spec.builtInDefault.isValid())
                spec.builtInDefault = qz::settings::coerce(spec.type, spec.builtInDefault, nullptr).value_or(QVariant());
        }
        return table;
    }();
    return specs;
}

// The pointer leads into the static table, so it stays good for the rest of the run, and callers
// subtract the start of the table from it to get the slot. Derived and unknown keys give nullptr.
const QuazelGBSettings::SettingSpec *QuazelGBSettings::settingSpec(const QString &key)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> byName;
        for (int i = 0; i < KeyCount; ++i)
            byName.insert(settingSpecs()[i].name, i);
        return byName;
    }();
    const auto it = index.constFind(key);
    return it == index.cend() ? nullptr : &settingSpecs()[it.value()];
}

QString QuazelGBSettings::keyName(Key key)
{
    return settingSpecs()[static_cast<int>(key)].name;
}

QStringList QuazelGBSettings::derivedKeys()
{
    QStringList names;
    for (const DerivedSpec &derived : derivedSpecs())
        names.append(derived.name);
    return names;
}

bool QuazelGBSettings::isDerivedKey(const QString &key)
{
    for (const DerivedSpec &derived : derivedSpecs()) {
        if (derived.name == key)
            return true;
    }
    return false;
}

// For a setting or a derived key the list starts with the key itself; an unknown key gives an
// empty list.
QStringList QuazelGBSettings::notifiedKeys(const QString &key)
{
    return notificationTable().value(key);
}

// ---- Values and change notification ------------------------------------------------------------------

QVariant QuazelGBSettings::value(const QString &key) const
{
    // An invalid result is ambiguous: it is what a text or list setting holding none returns, and
    // also what an unknown key returns.
    if (const SettingSpec *spec = settingSpec(key))
        return m_values[static_cast<int>(spec - settingSpecs().data())];
    return derivedValue(key);
}

// Works the value out anew on each call, with nothing cached. A name added to
// QZ_GB_SETTINGS_DERIVED needs a branch here as well; without one its changes are announced but it
// reads as an invalid value.
QVariant QuazelGBSettings::derivedValue(const QString &key) const
{
    if (key == QLatin1String("selectionNames"))
        return selectionNames();
    if (key == QLatin1String("isProcessingEnabled"))
        return isProcessingEnabled();
    if (key == QLatin1String("startProcessingMsg"))
        return startProcessingMsg();
    if (key == QLatin1String("startProcessingMsgiPhoto"))
        return startProcessingMsgiPhoto();
    if (key == QLatin1String("apertureWatermarkDescription"))
        return apertureWatermarkDescription();
    if (key == QLatin1String("isFilteringFormatError"))
        return isFilteringFormatError();
    if (key == QLatin1String("isFilteringOK"))
        return isFilteringOK();
    if (key == QLatin1String("filterDescription"))
        return filterDescription();
    if (key == QLatin1String("exampleFileName"))
        return exampleFileName();
    if (key == QLatin1String("isThumbQualityEnabled"))
        return isThumbQualityEnabled();
    if (key == QLatin1String("isQualityEnabled"))
        return isQualityEnabled();
    if (key == QLatin1String("isJPEGEnabled"))
        return isJPEGEnabled();
    if (key == QLatin1String("fileFormatUTType"))
        return fileFormatUTType();
    if (key == QLatin1String("fileFormatTypeExt"))
        return fileFormatTypeExt();
    if (key == QLatin1String("outputFolderDescription"))
        return outputFolderDescription();
    return QVariant();
}

// False means the setting keeps its old value and the cause was logged. True means the value was
// accepted, even if it equals the old one and no change was announced.
bool QuazelGBSettings::setValue(const QString &key, const QVariant &newValue)
{
    const SettingSpec *spec = settingSpec(key);
    if (!spec) {
        QZ_LOG(lcSettings) << QStringLiteral("setValue: %1 is %2").arg(key,
            isDerivedKey(key) ? QStringLiteral("read-only") : QStringLiteral("no setting"));
        return false;
    }
    QString reason;
    const std::optional<QVariant> converted = qz::settings::coerce(spec->type, newValue, &reason);
    if (!converted) {
        QZ_LOG(lcSettings) << QStringLiteral("setValue: %1 not set, %2").arg(key, reason);
        return false;
    }
    assign(static_cast<Key>(spec - settingSpecs().data()), *converted);
    return true;
}

// Like setValue(), but reports a refusal to the caller instead of logging it, and treats settings
// marked GroupOwnKey as unknown. errorName and reason are written without a test, so neither may
// be null.
bool QuazelGBSettings::applyStoredValue(const QString &key, const QVariant &stored, QString *errorName, QString *reason)
{
    const SettingSpec *spec = settingSpec(key);
    if (!spec || (spec->groups & GroupOwnKey)) {
        *errorName = QStringLiteral("UnknownKey");
        *reason = QStringLiteral("the settings have no property for the key %1").arg(key);
        return false;
    }
    const std::optional<QVariant> converted = qz::settings::coerce(spec->type, stored, reason);
    if (!converted) {
        *errorName = QStringLiteral("InvalidValue");
        *reason = QStringLiteral("%1: %2").arg(key, *reason);
        return false;
    }
    assign(static_cast<Key>(spec - settingSpecs().data()), *converted);
    return true;
}

// Does no conversion: newValue must already have the setting's type, as coerce() gives it. No
// signal is sent, but the debug level is still passed on, because it lives outside this object.
void QuazelGBSettings::assignSilently(Key key, const QVariant &newValue)
{
    m_values[static_cast<int>(key)] = newValue;
    if (key == Key::debugLevel)
        qz::setDebugLevel(static_cast<quint32>(debugLevel()));
}

void QuazelGBSettings::assign(Key key, const QVariant &newValue)
{
    const QVariant &current = m_values[static_cast<int>(key)];
    // Has to be worked out before the store, since current refers to the slot and would show the
    // new value afterwards. The types are compared too because QVariant's == converts between
    // number types and finds int 1 equal to double 1.0.
    const bool same = current.isValid() == newValue.isValid() && current.typeId() == newValue.typeId()
        && current == newValue;
    assignSilently(key, newValue);
    if (!same)
        emitChanged(key);
}

// Runs after the value is stored, so receivers that read it back see the new one. The list of
// names is a copy, so a slot that sets another setting in turn doesn't disturb this loop.
// Notifiers are only looked up here, never made.
void QuazelGBSettings::emitChanged(Key key)
{
    for (const QString &name : notifiedKeys(keyName(key))) {
        emit valueChanged(name);
        if (QuazelSettingsNotifier *one = m_notifiers.value(name))
            emit one->changed();
    }
}

// Makes one object per key, on first request, and hands out the same one afterwards, so several
// users of a key share it. It accepts derived keys too, and callers must expect nullptr for an
// unknown key.
QuazelSettingsNotifier *QuazelGBSettings::notifier(const QString &key)
{
    if (QuazelSettingsNotifier *existing = m_notifiers.value(key))
        return existing;
    if (!settingSpec(key) && !isDerivedKey(key)) {
        QZ_LOG(lcSettings) << QStringLiteral("notifier: %1 is no setting").arg(key);
        return nullptr;
    }
    auto *made = new QuazelSettingsNotifier(this);
    m_notifiers.insert(key, made);
    return made;
}

} // namespace qz
