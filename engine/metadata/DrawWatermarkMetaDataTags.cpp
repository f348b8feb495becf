// Counter widths and the substitution of one key's tags.

#include "engine/metadata/DrawWatermarkMetaDataTags.h"

#include "engine/metadata/ImageIOLocalizedString.h"
#include "engine/metadata/MetadataLog.h"
#include "platform/ui/UserInteraction.h"

#include <QDebug>

#include <exception>

namespace qz {

namespace {

QString typeName(const QVariant &value)
{
    // An invalid variant has no type name, so the log gets "none".
    return value.isValid() ? QString::fromLatin1(value.typeName()) : QStringLiteral("none");
}

QString describe(const QVariant &value)
{
    // Strings are returned bare, because QDebug would wrap them in the variant's type and quotes.
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    QString text;
    QDebug(&text).noquote() << value;
    return text;
}

// The last occurrence of the pattern, in any letter case; -1 when there is none.
qsizetype findLast(const qz::AttributedString &text, const QString &pattern)
{
    return text.string().lastIndexOf(pattern, -1, Qt::CaseInsensitive);
}

} // namespace

namespace DrawWatermarkMetaData {

QString counterFormat(quint64 largest)
{
    if (largest < 10)
        return QStringLiteral("%01d");
    if (largest < 100)
        return QStringLiteral("%02d");
    if (largest < 1000)
        return QStringLiteral("%03d");
    if (largest < 10000)
        return QStringLiteral("%04d");
    if (largest < 100000)
        return QStringLiteral("%05d");
    // Six digits is the widest padding; longer numbers are not cut. A largest number of 9 gives
    // one digit, 10 gives two and 250 gives three.
    return QStringLiteral("%06d");
}

QString formatCounter(qint64 number, quint64 largest)
{
    // The width is the digit of "%0Nd"; the number is printed as a 64-bit value.
    const int width = counterFormat(largest).at(2).digitValue();
    // The asterisk takes the width from the arguments: 7 with a largest number of 250 prints
    // "007".
    return QString::asprintf("%0*lld", width, static_cast<long long>(number));
}

void replaceRange(qz::AttributedString *attributeStr, qsizetype start, qsizetype length, const QString &text)
{
    qz::AttributedString result = attributeStr->mid(0, start);
    // The new text takes the attributes found at the tag's first character, so it keeps the look
    // of the tag it replaces. They are read from the old text, which must stay unchanged until the
    // result is complete; start has to lie inside it.
    result.append(text, attributeStr->attributesAt(start));
    result.append(attributeStr->mid(start + length));
    *attributeStr = std::move(result);
}

int replaceTagOccurrences(const QString &tag, const QString &value, qz::AttributedString *attributeStr)
{
    if (!attributeStr || tag.isEmpty())
        return 0;
    int replaced = 0;
    // Each round searches the changed text again. The limit ends the loop when the value itself
    // contains the tag, which would otherwise be found without end.
    while (replaced < maxReplacementsPerForm) {
        const qsizetype at = findLast(*attributeStr, tag);
        if (at < 0)
            break;
        replaceRange(attributeStr, at, tag.size(), value);
        ++replaced;
    }
    return replaced;
}

bool doKeySubstitution(const QString &key, const QVariant &value, qz::AttributedString *attributeStr)
{
    // An invalid value leaves the tags in the text, whereas an empty string removes them. Callers
    // must pass an empty string for an entry that is absent.
    if (!attributeStr || !value.isValid()) {
        QZ_LOG(lcMetadata) << QStringLiteral("doKeySubstitution: attributedString error: %1 - %2")
                                  .arg(key, value.isValid() ? describe(value) : QStringLiteral("(null)"));
        return false;
    }
    if (value.typeId() != QMetaType::QString) {
        QZ_LOG(lcMetadata) << QStringLiteral("doKeySubstitution: attributedString error keyValue not string: "
                                             "%1 (%2) - %3 (%4)")
                                  .arg(key, QStringLiteral("QString"), describe(value), typeName(value));
        return false;
    }
    // After trimming, a value of nothing but spaces counts as empty and removes its tag.
    const QString keyValue = value.toString().trimmed();

    // A key in quotes is written without them in the tag: the first and last characters are
    // dropped, which relies on a closing quote being there.
    const QString name = key.startsWith(QLatin1Char('"')) ? key.mid(1, key.size() - 2) : key;
    const QString plain = QLatin1Char('<') + name + QLatin1Char('>');
    const QString plainComma = plain + QLatin1Char(',');
    const QString labelled = QStringLiteral("<Label+") + name + QLatin1Char('>');
    const QString labelledComma = labelled + QLatin1Char(',');

    bool replacedAny = false;
    try {
        int labelledCount = 0;
        int plainCount = 0;
        bool found = true;
        // Each pass replaces at most one labelled and one plain tag, working from the end of the
        // text. The loop stops after a pass that replaces nothing, either because no tag is left
        // or because both forms have reached their limit.
        while (found) {
            found = false;
            if (labelledCount < maxReplacementsPerForm) {
                qsizetype at = findLast(*attributeStr, labelled);
                if (at >= 0) {
                    qsizetype length = labelled.size();
                    QString replacement;
                    // The label is written only together with a value. For an empty value the
                    // whole tag goes, and an occurrence followed by a comma is taken first.
                    if (!keyValue.isEmpty()) {
                        replacement = QStringLiteral("%1: %2").arg(ImageIOLocalizedString(key), keyValue);
                    } else if (const qsizetype comma = findLast(*attributeStr, labelledComma); comma >= 0) {
                        at = comma;
                        length = labelledComma.size();
                    }
                    replaceRange(attributeStr, at, length, replacement);
                    replacedAny = found = true;
                    ++labelledCount;
                    QZ_LOG_IF(qz::DebugMetadata, lcMetadata)
                        << QStringLiteral("1 '%1' replaced %2 with '%3'").arg(labelled, QString::number(quint16(at)), keyValue);
                }
            }
            if (plainCount < maxReplacementsPerForm) {
                qsizetype at = findLast(*attributeStr, plain);
                if (at >= 0) {
                    qsizetype length = plain.size();
                    // With an empty value, "<Make>, <Make>" has its last tag at 8 but its last tag
                    // with a comma at 0. The one at 0 goes first, comma included, leaving "
                    // <Make>"; the next pass finds no comma and leaves " ".
                    if (keyValue.isEmpty()) {
                        if (const qsizetype comma = findLast(*attributeStr, plainComma); comma >= 0) {
                            at = comma;
                            length = plainComma.size();
                        }
                    }
                    replaceRange(attributeStr, at, length, keyValue);
                    replacedAny = found = true;
                    ++plainCount;
                    QZ_LOG_IF(qz::DebugMetadata, lcMetadata)
                        << QStringLiteral("2 '%1' replaced %2 with '%3'").arg(plain, QString::number(quint16(at)), keyValue);
                }
            }
        }
    } catch (const std::exception &error) {
        // Replacements made before the exception stay in the text and still count in the result;
        // the exception does not reach the caller.
        QZ_LOG(lcMetadata) << QStringLiteral("doKeySubstitution NSException: %1, key %2, keyValue %3 (%4)")
                                  .arg(QString::fromLocal8Bit(error.what()), key, describe(value), typeName(value));
        qz::ui::beep();
    }
    return replacedAny;
}

} // namespace DrawWatermarkMetaData

} // namespace qz
