// The previous-version import: the sets into the watermark list, the old preferences into the
// settings, and the report.

#include "engine/settings/SettingsLog.h"
#include "engine/settings/V3PrefsImport.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/V3WatermarkSetsKeys_p.h"
#include "engine/settings/WatermarkListController.h"
#include "platform/ui/Notice.h"

#include <QCoreApplication>
#include <QUrl>

#include <functional>

namespace qz {

namespace {

// Old format codes of the output and thumbnail formats; anything else is JPEG.
QString formatForCode(const QVariant &code)
{
    // An absent key arrives as an invalid value, which converts to 0 and so ends in the JPEG
    // default.
    switch (code.toLongLong()) {
    case 1:
        return QStringLiteral("PICT");
    case 2:
        return QStringLiteral("PSD");
    case 3:
        return QStringLiteral("PNG");
    case 4:
        return QStringLiteral("TIFF");
    case 5:
        return QStringLiteral("BMP");
    default:
        return QStringLiteral("JPEG");
    }
}

// A number's unsigned 64-bit value: reals lose their fraction, negative numbers wrap.
quint64 unsignedValue(const QVariant &value)
{
    // Converting a negative real straight to an unsigned type is undefined in C++, so it goes
    // through the signed type first: 3.9 gives 3, and -1.0 gives the largest 64-bit value.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return quint64(qint64(value.toDouble()));
    return quint64(value.toLongLong());
}

// The old preferences, read key by key in the order of the mapping.
class PrefsMapping
{
public:
    PrefsMapping(QuazelGBSettings &settings, const QVariantMap &prefs) : m_settings(settings), m_prefs(prefs) {}

    void apply();

private:
    bool has(const QString &key) const { return m_prefs.contains(key); }
    QVariant at(const QString &key) const { return m_prefs.value(key); }

    // An absent key leaves the setting alone, in contrast to text(), which clears it. For the
    // groups that applyV3Prefs resets beforehand, the default therefore stays in force.
    void flag(const char *key, void (QuazelGBSettings::*setter)(const bool &))
    {
        const QString name = QString::fromLatin1(key);
        if (has(name))
            (m_settings.*setter)(at(name).toBool());
    }

    // Copied; an absent key clears the text.
    void text(const char *key, void (QuazelGBSettings::*setter)(const QString &))
    {
        const QString name = QString::fromLatin1(key);
        (m_settings.*setter)(has(name) ? at(name).toString() : QString());
    }

    // A folder reference: base64 text of an old alias record, decoded into the scratch dictionary
    // under the key, where its path lands under the key followed by "fullpath".
    void decodeReference(const QVariant &value, const QString &key)
    {
        QByteArray bytes;
        // A value that is already binary is used as it is; anything else is read as base64 text.
        if (value.typeId() == QMetaType::QByteArray) {
            bytes = value.toByteArray();
        } else {
            // One bad character refuses the whole value instead of being skipped, so a mangled
            // record is not decoded. The scratch dictionary then gets no entry from it.
            const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                QZ_LOG(lcSettings) << QStringLiteral("%1 is no base64 text").arg(key);
                return;
            }
            bytes = *decoded;
        }
        QuazelGBSettings::basicFileDebug(bytes, m_scratch, key);
    }

    // An absent key, a refused base64 text and a record without a path all look the same here: no
    // value. The callers then leave the folder setting as it is.
    std::optional<QString> foundPath(const QString &key) const
    {
        const QString path = m_scratch.value(key + QStringLiteral("fullpath")).toString();
        if (path.isEmpty())
            return std::nullopt;
        return path;
    }

    // Adds the leading slash and resolves percent escapes: "Users/me/My%20Pictures" gives
    // "/Users/me/My Pictures". The escapes are resolved on UTF-8 bytes and decoded afterwards, so
    // a character spread over several escapes, such as "%C3%A9", comes out whole.
    static QString folderFromPath(const QString &path)
    {
        return QStringLiteral("/%1").arg(QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8())));
    }

    QuazelGBSettings &m_settings;
    // A reference, not a copy: the map passed to the constructor must outlive the call of apply().
    const QVariantMap &m_prefs;
    // Filled by decodeReference() and read by foundPath(). The folders share this one map, kept
    // apart by the key each reference was decoded under.
    QVariantMap m_scratch;
};

// Carries the old values over in one pass. For an absent key, switches and the size limit keep
// their current setting, texts are cleared, and the formats, dimensions, resolution and qualities
// take a fixed value. Folder references are decoded on the way, and their paths are picked up at
// the end, once the scratch dictionary is filled.
void PrefsMapping::apply()
{
    QuazelGBSettings &s = m_settings;
    flag("FilterUse", &QuazelGBSettings::setFilterFilesOn);
    flag("FilterNameContains", &QuazelGBSettings::setFilterFileName);
    text("FilterNameContainsString", &QuazelGBSettings::setFilterFileNameText);
    // A fixed value that does not come from the old preferences.
    s.setUnits(1024.0f);
    flag("FilterSizeLargerThan", &QuazelGBSettings::setFilterFileSizeLarge);
    // The old key is the switch of the lower limit, not the limit: filterFileSmall keeps its default.
    flag("FilterSizeSmallerThan", &QuazelGBSettings::setFilterFileSizeSmaller);
    if (has(QStringLiteral("FilterSizeLargerThanSize")))
        s.setFilterFileLarge(unsignedValue(at(QStringLiteral("FilterSizeLargerThanSize"))));
    flag("FilterPICTs", &QuazelGBSettings::setFilterFormatPICT);
    flag("FilterTIFFs", &QuazelGBSettings::setFilterFormatTIFF);
    flag("FilterJPEGs", &QuazelGBSettings::setFilterFormatJPEG);
    flag("FilterPNGs", &QuazelGBSettings::setFilterFormatPNG);
    flag("FilterGIFs", &QuazelGBSettings::setFilterFormatGIF);
    flag("FilterPSDs", &QuazelGBSettings::setFilterFormatPSD);
    flag("FilterCommentUse", &QuazelGBSettings::setFilterComments);
    flag("FilterKeyWordUse", &QuazelGBSettings::setFilterKeywords);
    text("FilterComment", &QuazelGBSettings::setFilterCommentsValues);
    text("FilterKeyWord", &QuazelGBSettings::setFilterKeywordsValues);

    flag("ResizeUse", &QuazelGBSettings::setResizingPictures);
    flag("ResampleUse", &QuazelGBSettings::setResamplePictures);
    const QString resolution = QStringLiteral("ResampleResolution");
    // The fraction is dropped, so 300.7 gives 300, and an absent key gives 72. The step through
    // qint64 matters because converting a real that does not fit straight into 16 bits is
    // undefined.
    s.setResampleDPI(has(resolution) ? qint16(qint64(at(resolution).toDouble())) : qint16(72));
    const QString width = QStringLiteral("ResizeWidth");
    // An absent key sets 1024 here, which overrides the width that the reload of the resizing
    // defaults left behind. A present number is cut to its low 32 bits.
    s.setResizingWidth(has(width) ? quint32(unsignedValue(at(width))) : 1024u);
    const QString height = QStringLiteral("ResizeHeight");
    s.setResizingHeight(has(height) ? quint32(unsignedValue(at(height))) : 1024u);

    flag("ThumbnailUse", &QuazelGBSettings::setThumbnails);
    flag("ThumbnailOwnOutputFolderUse", &QuazelGBSettings::setThumbnailsSeparateFolder);
    // The spelling is the literal key that is looked up, so correcting it would lose the folder.
    // The same string names the scratch entry read at the end.
    const QString thumbnailFolder = QStringLiteral("OutpUtfolderThumbnail");
    if (has(thumbnailFolder)) {
        decodeReference(at(thumbnailFolder), thumbnailFolder);
        QZ_LOG_IF(qz::DebugImportPrefs, lcSettings)
            << QStringLiteral("\n\napplyV3PRefs : kThumbnailOwnOutputFolderUse %1\n\n").arg(qz::settings::describe(m_scratch));
    }
    // No test for presence is needed, since formatForCode() turns an absent code into JPEG.
    s.setThumbnailsFormat(formatForCode(at(QStringLiteral("ThumbnailFileFormat"))));
    text("ThumbnailExtension", &QuazelGBSettings::setThumbnailsExtension);
    const QString thumbnailQuality = QStringLiteral("ThumbnailJPEGQuality");
    s.setThumbnailsQuality(has(thumbnailQuality) ? at(thumbnailQuality).toFloat() : 60.0f);
    const QString thumbnailWidth = QStringLiteral("ThumbnailWidth");
    // Narrowed to 32 unsigned bits before widening, so the stored width cannot be negative: -1
    // becomes 4294967295.
    s.setThumbnailsWidth(has(thumbnailWidth) ? qint64(quint32(unsignedValue(at(thumbnailWidth)))) : 256);
    const QString thumbnailHeight = QStringLiteral("ThumbnailHeight");
    s.setThumbnailsHeight(has(thumbnailHeight) ? qint64(quint32(unsignedValue(at(thumbnailHeight)))) : 256);

    flag("WatermarkUse", &QuazelGBSettings::setWatermarkImages);
    // The old switch disabled the copying of metadata; the setting enables it.
    const QString disableCopying = QStringLiteral("disableIPTCcoping");
    if (has(disableCopying))
        s.setSavingEmbed(!at(disableCopying).toBool());
    flag("CreateMacOSIcon", &QuazelGBSettings::setCreateMacOSIcon);
    flag("AutoProcess", &QuazelGBSettings::setAutoProcess);
    const QString quality = QStringLiteral("OutputJPEGQuality");
    // The fallback for full pictures is 100, against 60 for thumbnails.
    s.setImageQuality(has(quality) ? at(quality).toFloat() : 100.0f);
    text("OutputFilePrefix", &QuazelGBSettings::setRenamePrefix);
    s.setImageFormat(formatForCode(at(QStringLiteral("OutPutFileFormat"))));

    const QString inputItems = QStringLiteral("InputItems");
    if (has(inputItems)) {
        const QVariantList items = at(inputItems).toList();
        // The number is padded with a space to two places, so the keys are "InputItems 1" up to
        // "InputItems 9", then "InputItems10". The lookup of the first item below depends on this
        // padding.
        for (qsizetype i = 0; i < items.size(); ++i)
            decodeReference(items.at(i), QStringLiteral("%1%2").arg(inputItems).arg(i + 1, 2));
    }
    const QString outputFolder = QStringLiteral("OutputFolderMain");
    if (has(outputFolder))
        decodeReference(at(outputFolder), outputFolder);
    flag("WatchInputFolder", &QuazelGBSettings::setWatchFolderEnabled);

    // The space before the 1 comes from the two-place padding used when the items were decoded.
    if (const auto input = foundPath(inputItems + QStringLiteral(" 1"))) {
        QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings) << QStringLiteral("v3 input folder: %1").arg(*input);
    }
    // The output folder is replaced only when its reference yielded a path; otherwise the user's
    // current folder stays. The thumbnail folder below follows the same rule.
    if (const auto output = foundPath(outputFolder)) {
        QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings) << QStringLiteral("v3 output folder: %1").arg(*output);
        s.setOutputFolder(folderFromPath(*output));
    }
    if (const auto thumbnails = foundPath(thumbnailFolder)) {
        QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings) << QStringLiteral("v3 thumbnail folder: %1").arg(*thumbnails);
        s.setThumbnailsFolder(folderFromPath(*thumbnails));
    }
}

} // namespace

// Works in a fixed order: reset the defaults, read the old file, merge the watermark sets, map the
// preferences, then validate. The resets and the validation run even when there is no old file or
// the list cannot be updated.
qint64 V3PrefsImport::applyV3Prefs()
{
    auto &settings = static_cast<QuazelGBSettings &>(*this);
    // The resets come before the mapping because a switch missing from the old file leaves its
    // setting untouched. It then shows the default and not whatever the user had set before the
    // import.
    settings.reloadResizingDefaults();
    settings.reloadRenameDefaults();
    settings.reloadThumbDefaults();
    settings.reloadFilterDefaults();

    const std::optional<QVariantMap> prefs = convertV3Prefs();
    QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings)
        << QStringLiteral("applyV3Prefs - convertV3Prefs %1").arg(prefs ? qz::settings::describe(*prefs) : QStringLiteral("(null)"));

    quint32 added = 0;
    quint32 replaced = 0;
    // Cleared when the list has no controller, which also holds back the preferences. With no sets
    // to import, the loop does not run and the preferences are applied without that check.
    bool listUpdated = true;
    for (const QVariant &entry : QuazelGBSettings::qzlkSetList()) {
        const QVariantMap set = entry.toMap();
        const QString name = set.value(kWmkDocName).toString();
        // The index in the whole list, whatever the library's search field hides.
        const qsizetype index = QuazelGBSettings::findWktListIndex(set.value(kWmkDocID).toString());
        // Checked before anything is written for this set. The loop ends here, since the remaining
        // sets would need the same controller.
        if (index == qz::kNoWatermarkListController) {
            QZ_LOG(lcSettings) << QStringLiteral("applyV3Prefs - qzlkSetList Exception: Name: %1, Reason: %2")
                                      .arg(QStringLiteral("NoWatermarkListController"),
                                           QStringLiteral("the watermark list has no controller; the preferences are not applied"));
            listUpdated = false;
            break;
        }
        // This is a working copy, fetched again for each set. Changes to it reach the settings
        // through setWatermarkTemplateList() at the end of the pass.
        QVariantList list = settings.watermarkTemplateList();
        // An index past the end of this copy is treated like a missing document and appended, so
        // the assignment in the other branch stays within the list.
        if (index == qz::kWatermarkNotFound || index >= list.size()) {
            list.append(set);
            ++added;
            QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings) << QStringLiteral("added imported v3 wkt: %1.").arg(name);
        } else {
            list[index] = set;
            ++replaced;
            QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings)
                << QStringLiteral("already existed imported v3 wkt '%1' replaced.").arg(name);
        }
        settings.setWatermarkTemplateList(list);
    }
    // When the old file could not be read, the mapping still runs on an empty map: texts are
    // cleared, resizing dimensions become 1024 and formats become JPEG. The temporary map lives
    // until the end of this statement, which is as long as the mapping refers to it, so the two
    // must not be split up.
    if (listUpdated)
        PrefsMapping(settings, prefs.value_or(QVariantMap())).apply();

    // Runs last so that it sees the imported values and not just the defaults.
    settings.validateReadPrefs();
    QZ_LOG_IF(qz::DebugImportPrefs, lcSettings) << QStringLiteral("applyV3Prefs - current settings: %1").arg(settings.description());
    // Both counts share one number, replaced in the upper 16 bits: 2 replaced and 3 added give 2 *
    // 65536 + 3 = 131075. Each count is cut to 16 bits, so neither spills into the other.
    return (qint64(replaced & 0xFFFF) << 16) | qint64(added & 0xFFFF);
}

void V3PrefsImport::applyV3Prefs(QObject *sender)
{
    Q_UNUSED(sender);
    auto &settings = static_cast<QuazelGBSettings &>(*this);
    QZ_LOG(lcSettings) << QStringLiteral("reloaded V3 Prefs. & watermarks");
    // Calls the overload without a parameter, which does the import, and takes the packed answer
    // apart again: 131075 gives 3 added and 2 replaced.
    const qint64 result = applyV3Prefs();
    const quint16 added = quint16(result & 0xFFFF);
    const int replaced = int((result >> 16) & 0xFFFF);

    QStringList names;
    // Documents are chosen by the presence of the old name key in the whole list, not by what this
    // run added or replaced, so the names need not match the count in the alert.
    for (const QVariant &entry : settings.watermarkTemplateList()) {
        const QVariantMap document = entry.toMap();
        if (document.contains(qz::v3::kV3Name))
            names.append(document.value(qz::v3::kV3Name).toString());
    }
    const QString list = names.join(QLatin1Char('\n'));
    // The names go in last here and in the alert below. A later arg() call would also replace a
    // marker such as "%1" that happens to stand in a watermark's name.
    QZ_LOG_IF(qz::DebugImportPrefs | qz::DebugPreviousVersion, lcSettings)
        << QStringLiteral("reloaded V3 Prefs & watermarks (%1 + %2).\n%3").arg(added).arg(replaced).arg(list);

    // The number shown is the sum of added and replaced sets, so 3 added and 2 replaced are
    // reported as 5. The alert appears even when that sum is 0.
    qz::ui::showNotice(
        qz::ui::AlertStyle::Informational, QCoreApplication::translate("V3PrefsImport", "Quazel V3 preferences & watermarks"),
        QCoreApplication::translate(
            "V3PrefsImport",
            "Setting & %1 watermarks were imported:\n%2\nBecause we use a new and more powerful rendering engine and added "
            "new settings, please check your settings and then preview each of your watermarks. If needed edit them, "
            "especially ones that use Emboss and the Outline effect.\n\nYou may also want to update and tweak them in ways "
            "not available in the old Quazel.")
            .arg(int(added) + replaced)
            .arg(list),
        QCoreApplication::translate("V3PrefsImport", "Continue"));
}

} // namespace qz
