/*
 * Turns a nested value or the current call stack into text for log lines. describe first makes a
 * masked copy of the value by recursion through lists and maps, then prints that copy, so the
 * caller's value is not changed.
 */
#include "engine/pipeline/RunDiagnostics.h"

#include "engine/settings/WatermarkItemKeys.h"

#include <QDebug>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <execinfo.h>

#include <cstdlib>

namespace qz {

namespace {

constexpr int kHiddenTextKind = 8;
constexpr int kMaxFrames = 64;

// The value with every hidden text replaced by its length and every data value by its size.
QVariant withoutSecrets(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &entry : list)
            entry = withoutSecrets(entry);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        // The kind is read from the same map that holds the text; a map without one gives 0 and is
        // treated as an ordinary map.
        const bool hiddenText = map.value(kWmkItemWatermarkType).toInt() == kHiddenTextKind;
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (hiddenText && it.key() == kWmkItemTextUTF8)
                it.value() = QStringLiteral("(%1 characters)").arg(it.value().toString().size());
            else
                it.value() = withoutSecrets(it.value());
        }
        return map;
    }
    default:
        return value;
    }
}

} // namespace

QString RunDiagnostics::describe(const QVariant &value)
{
    QString text;
    // The temporary QDebug writes into `text` and is gone at the end of this statement, so the
    // text is complete when returned.
    QDebug(&text).nospace().noquote() << withoutSecrets(value);
    return text;
}

QString RunDiagnostics::callStack()
{
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return QString();
    QStringList lines;
    // The first frame is this function.
    for (int i = 1; i < count; ++i)
        lines << QStringLiteral("%1  %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
    // backtrace_symbols allocates the array and its strings as one block, so one free releases
    // both; the lines already hold their own copies.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

} // namespace qz
