/*
 * Supplies suggestions for a value being typed. The lists are read from property lists in the
 * program's resources on each request, with no cache. One folding function prepares both sides of
 * a comparison, so the prefix match and the country lookup agree on which texts are equal. The
 * lookup turns typed text into the shipped spelling, and that spelling then forms the resource
 * name of a state or city list.
 */
#include "app/metadata/IPTCCompletion.h"

#include "app/metadata/AppMetadataLog.h"
#include "platform/plist/PropertyList.h"

#include <QFile>

namespace qz::iptc {

namespace {

const QString kResourceFolder = QStringLiteral(":/iptc-completion/");

} // namespace

QString foldForCompletion(const QString &text)
{
    // The compatibility decomposition splits "ü" into "u" and a combining mark, which the loop
    // then drops, and writes the ligature "ﬁ" as "fi".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        folded.append(c);
    }
    // Simple case folding keeps the sharp s; full folding writes it as "ss".
    return folded.toCaseFolded().replace(QChar(0x00DF), QStringLiteral("ss"));
}

QStringList completionsForPartialWord(const QStringList &candidates, const QString &partialWord)
{
    if (partialWord.isEmpty())
        return candidates;
    const QString prefix = foldForCompletion(partialWord);
    QStringList matches;
    for (const QString &candidate : candidates) {
        if (foldForCompletion(candidate).startsWith(prefix))
            matches.append(candidate);
    }
    return matches;
}

std::optional<QStringList> completionResource(const QString &name)
{
    const QString path = kResourceFolder + name + QStringLiteral(".plist");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString error;
    const std::optional<QVariant> value = plist::read(file.readAll(), &error);
    if (!value || value->typeId() != QMetaType::QVariantList) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("The completion list %1 is no array of texts %2").arg(name, error);
        return std::nullopt;
    }
    QStringList texts;
    for (const QVariant &entry : value->toList()) {
        // Entries of another type are dropped without a log line. An empty array still gives an
        // empty list, not none, so regionalCompletionList does not fall back to the default list
        // for it.
        if (entry.typeId() == QMetaType::QString)
            texts.append(entry.toString());
    }
    return texts;
}

QStringList shippedCountries()
{
    return completionResource(QStringLiteral("DefaultCountries")).value_or(QStringList());
}

std::optional<QString> shippedCountryNamed(const QString &value)
{
    const QString wanted = foldForCompletion(value.trimmed());
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QString &country : shippedCountries()) {
        if (foldForCompletion(country) == wanted)
            return country;
    }
    return std::nullopt;
}

std::optional<QStringList> regionalCompletionList(const QString &countryValue, const QString &kind)
{
    if (const std::optional<QString> country = shippedCountryNamed(countryValue)) {
        // If the list holds "Switzerland", the value " switzerland " with "Cities" opens
        // "SwitzerlandCities"; resource names are case-sensitive, so the typed spelling would miss
        // it.
        if (std::optional<QStringList> own = completionResource(*country + kind))
            return own;
    }
    return completionResource(QStringLiteral("Default") + kind);
}

} // namespace qz::iptc
