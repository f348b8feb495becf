// Reading the previous version's preference file, and its IPTC values.

#include "engine/settings/V3PrefsImport.h"

#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/SettingsLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/plist/PropertyList.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace qz {

namespace {

// The old format: the DOCTYPE of the xml-dictionary format, a carriage return and its root element,
// which is the dictionary itself. The system identifier and the line break between the two are
// matched loosely: copies of the file that passed through other programs keep them in any form.
const QRegularExpression &oldDeclaration()
{
    // One match covers both the DOCTYPE and the opening root tag, since the replacement supplies
    // both. The expression is built on first use and then shared by the counting and the
    // replacing.
    static const QRegularExpression pattern(
        QStringLiteral(R"(<!DOCTYPE\s+xmldict\s+PUBLIC\s+"-//Tildesoft//DTD XMLDICT 1\.1//EN"(\s+"[^"]*")?\s*>\s*)"
                       R"(<xmldict\s+version="1\.1"\s*>)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Opens two elements, plist and dict. The replacement for "</xmldict>" in rewriteV3PrefsText
// closes the same two, so these texts must change together.
const QString kPlistDeclaration = QStringLiteral(
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
    "\r<plist version=\"1.0\">\r<dict>");

const QString kIPTCValueCount = QStringLiteral("IPTCValueCount");
const QString kIPTCValue = QStringLiteral("IPTCValue");
const QString kIPTCEmbed = QStringLiteral("IPTCEmbed");

// The IPTC datasets of record 2 the old preferences held, by their ImageIO key.
const QHash<QString, QString> &iptcDatasetKeys()
{
    // Keyed by text because parseIPTCValues cuts the dataset number out of a string and looks it
    // up without converting it. A number that is not listed here is dropped there.
    static const QHash<QString, QString> table{
        {QStringLiteral("5"), qz::kCGImagePropertyIPTCObjectName},
        {QStringLiteral("10"), qz::kCGImagePropertyIPTCUrgency},
        {QStringLiteral("15"), qz::kCGImagePropertyIPTCCategory},
        {QStringLiteral("20"), qz::kCGImagePropertyIPTCSupplementalCategory},
        {QStringLiteral("25"), qz::kCGImagePropertyIPTCKeywords},
        {QStringLiteral("40"), qz::kCGImagePropertyIPTCSpecialInstructions},
        {QStringLiteral("55"), qz::kCGImagePropertyIPTCDateCreated},
        {QStringLiteral("80"), qz::kCGImagePropertyIPTCByline},
        {QStringLiteral("85"), qz::kCGImagePropertyIPTCBylineTitle},
        {QStringLiteral("90"), qz::kCGImagePropertyIPTCCity},
        {QStringLiteral("95"), qz::kCGImagePropertyIPTCProvinceState},
        {QStringLiteral("101"), qz::kCGImagePropertyIPTCCountryPrimaryLocationName},
        {QStringLiteral("103"), qz::kCGImagePropertyIPTCOriginalTransmissionReference},
        {QStringLiteral("105"), qz::kCGImagePropertyIPTCHeadline},
        {QStringLiteral("110"), qz::kCGImagePropertyIPTCCredit},
        {QStringLiteral("115"), qz::kCGImagePropertyIPTCSource},
        {QStringLiteral("116"), qz::kCGImagePropertyIPTCCopyrightNotice},
        {QStringLiteral("120"), qz::kCGImagePropertyIPTCCaptionAbstract},
        {QStringLiteral("122"), qz::kCGImagePropertyIPTCWriterEditor},
    };
    return table;
}

// The indexes i of the keys "IPTCValue<i>" from 0 to the count, ascending. Taken from the keys
// that are there, so a huge count in a damaged file costs nothing.
QList<qint64> iptcValueIndexes(const QVariantMap &prefs, qint64 count)
{
    QList<qint64> indexes;
    // QVariantMap is sorted by key, so the keys with this prefix form one run starting at
    // lowerBound. "IPTCValueCount" lies in that run too and falls out because "Count" is no
    // number.
    for (auto it = prefs.lowerBound(kIPTCValue); it != prefs.cend() && it.key().startsWith(kIPTCValue); ++it) {
        const QString suffix = it.key().mid(kIPTCValue.size());
        bool ok = false;
        const qint64 index = suffix.toLongLong(&ok);
        // Writing the number back and comparing refuses other spellings such as "07" or "+7", for
        // which the caller's rebuilt key "IPTCValue7" would not be the key found. The count itself
        // is a valid index: a count of 3 admits 0 to 3.
        if (ok && index >= 0 && index <= count && QString::number(index) == suffix)
            indexes.append(index);
    }
    // The map orders keys as text, with "10" before "2", so the numbers need a sort of their own.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

} // namespace

QString V3PrefsImport::version3FileName()
{
    return QStringLiteral("~/Library/Preferences/com.Dovetek.Quazel3.prefs");
}

bool V3PrefsImport::v3PrefsExists()
{
    // Existence is all that is tested. A file that cannot be read or converted still answers true,
    // and convertV3Prefs then gives no value.
    return QFileInfo::exists(qz::paths::expandTilde(version3FileName()));
}

QString V3PrefsImport::rewriteV3PrefsText(const QString &text, std::array<qsizetype, 4> *counts)
{
    QString rewritten = text;
    std::array<qsizetype, 4> made{};
    // The position in this table is the index in `counts`: 0 for the closing root tag, 1 and 2 for
    // the opening and closing date tags. Dates turn into strings, so they reach the importer as
    // text.
    const std::array<std::pair<QString, QString>, 3> tags{{
        {QStringLiteral("</xmldict>"), QStringLiteral("</dict>\r</plist>\r")},
        {QStringLiteral("<date>"), QStringLiteral("<string>")},
        {QStringLiteral("</date>"), QStringLiteral("</string>")},
    }};
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // Counted before the replacement, because afterwards there is nothing left to count.
        made[i] = rewritten.count(tags[i].first, Qt::CaseInsensitive);
        rewritten.replace(tags[i].first, tags[i].second, Qt::CaseInsensitive);
    }
    // The declaration fills the fourth count. It too is counted first, as replace() does not tell
    // how many matches it changed.
    QRegularExpressionMatchIterator matches = oldDeclaration().globalMatch(rewritten);
    while (matches.hasNext()) {
        matches.next();
        ++made[3];
    }
    // In a replacement for a regular expression, a backslash followed by a digit stands for a
    // captured group, so kPlistDeclaration must not contain one. Its "\r" is a real carriage
    // return and does no harm.
    rewritten.replace(oldDeclaration(), kPlistDeclaration);
    if (counts)
        *counts = made;
    return rewritten;
}

std::optional<QVariantMap> V3PrefsImport::convertV3Prefs()
{
    const QString path = qz::paths::expandTilde(version3FileName());
    if (!QFileInfo::exists(path)) {
        QZ_LOG(lcSettings) << QStringLiteral("Defaults will be used.\n\tNo version 3 preference file at %1").arg(path);
        return std::nullopt;
    }
    QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings)
        << QStringLiteral("Trying to load V3 Prefernces from: %1").arg(path);

    QString readError;
    // The size cap bounds what a damaged or foreign file can make the import load. Without bytes,
    // readError supplies the reason for the log line below.
    const std::optional<QByteArray> bytes = qz::files::readBoundedFile(path, qz::files::kDocumentCap, &readError);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoding happens on conversion to QString in this statement, so hasError() has a meaning
    // only after it.
    const QString text = bytes ? decoder.decode(*bytes) : QString();
    if (!bytes || decoder.hasError()) {
        QZ_LOG(lcSettings) << QStringLiteral("convertV3Prefs: bad v3 xml not readble at %1").arg(path)
                           << (bytes ? QStringLiteral("(not UTF-8)") : readError);
        return std::nullopt;
    }

    std::array<qsizetype, 4> counts{};
    const QString rewritten = rewriteV3PrefsText(text, &counts);
    QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("1. /xmldict rc = %1").arg(counts[0]);
    QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("2. /date rc = %1").arg(counts[1]);
    QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("3. date rc = %1").arg(quint16(counts[2]));
    QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("4. DOCTYPE rc = %1").arg(quint16(counts[3]));

    QString error;
    const std::optional<QVariant> parsed = qz::plist::read(rewritten.toUtf8(), &error);
    // A file can be a well-formed property list and still have another root, such as an array;
    // that counts as failure too.
    const bool isDictionary = parsed && parsed->typeId() == QMetaType::QVariantMap;
    // With the debug flag on, a successful conversion is logged here as well. The answer is
    // therefore decided by the separate test below and not by this branch.
    if (!isDictionary || qz::debugOn(qz::DebugPreviousVersion)) {
        // The reader parsed the text and has no error to report, so the reason is filled in here.
        if (parsed && !isDictionary)
            error = QStringLiteral("not a dictionary");
        QZ_LOG(lcSettings) << QStringLiteral("convertV3Prefs: err %1, %2, %3\n'%4'")
                                  .arg(error.isEmpty() ? QStringLiteral("(null)") : error,
                                       parsed ? QString::fromLatin1(parsed->typeName()) : QStringLiteral("(null)"),
                                       isDictionary ? parsed->toMap().keys().join(QStringLiteral(", ")) : QStringLiteral("(null)"),
                                       rewritten);
    }
    if (!isDictionary)
        return std::nullopt;
    return parsed->toMap();
}

QVariantMap V3PrefsImport::parseIPTCValues()
{
    // The cast holds because the settings object derives from this class, whose protected
    // constructor and destructor keep others from creating one on its own.
    auto &settings = static_cast<QuazelGBSettings &>(*this);
    // The file is read and converted again on every call. When that fails, the empty map yields a
    // count of 0 and no keys, so the answer is empty and the embed setting keeps its value.
    const QVariantMap prefs = convertV3Prefs().value_or(QVariantMap());
    const qint64 count = prefs.value(kIPTCValueCount).toLongLong();
    if (prefs.contains(kIPTCEmbed))
        settings.setMIPTCembeded(prefs.value(kIPTCEmbed).toBool());

    QVariantMap values;
    for (const qint64 index : iptcValueIndexes(prefs, count)) {
        const QString text = prefs.value(kIPTCValue + QString::number(index)).toString();
        // An entry is a dataset number, a bar and the text. Splitting at every bar and joining the
        // rest again preserves bars in the text: "120|Sunset|Beach" gives dataset "120" and the
        // caption "Sunset|Beach". Even an empty text splits into one part, so takeFirst() has
        // something to take.
        QStringList parts = text.split(QLatin1Char('|'));
        const QString dataset = parts.takeFirst();
        const auto key = iptcDatasetKeys().constFind(dataset);
        // insert() overwrites, and the indexes ascend, so the entry with the highest index wins
        // when a dataset occurs more than once. An entry without a bar stores an empty text.
        if (key != iptcDatasetKeys().cend())
            values.insert(*key, parts.join(QLatin1Char('|')));
    }
    return values;
}

} // namespace qz
