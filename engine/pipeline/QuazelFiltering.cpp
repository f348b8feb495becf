/*
 * Decides which image files a scan lets through, by type, name, size, comment text and keywords.
 * The settings are copied into members, and the tests work from that copy, so a changed setting
 * takes effect only after updateFilterSettings(). Taking the copy also works out the accepted
 * types from those the image reader can open, a list shared by the whole process behind a mutex.
 * The tests are independent of each other and do not consult the m_checking switches, so the
 * caller has to ask those first.
 */
#include "engine/pipeline/QuazelFiltering.h"

#include "engine/pipeline/ScanLog_p.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <limits>
#include <optional>

namespace qz {
namespace {

// A limit in the settings' units as whole bytes: the product in single precision, truncated.
quint64 bytesOf(quint64 amount, float units)
{
    const float product = float(amount) * units;
    // Converting a negative or non-finite float to an integer is undefined, so such products
    // become 0 before the cast below. An amount of 3 with units of 0.5 gives 1.5 and ends as 1
    // byte.
    if (!std::isfinite(product) || product <= 0.0f)
        return 0;
    // As a float the largest quint64 rounds up to 2^64, which no longer fits the type. The
    // comparison therefore includes equality and the result is held at the maximum.
    if (product >= float(std::numeric_limits<quint64>::max()))
        return std::numeric_limits<quint64>::max();
    return quint64(product);
}

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// QVariant::toList() also converts a QStringList, so both kinds accepted by isList() work here.
// The entries "sea" and "sun" become "sea, sun". Keywords from m_keywordList hold no comma, so
// none of them can match across two entries.
QString joinedList(const QVariant &value)
{
    QStringList texts;
    for (const QVariant &entry : value.toList())
        texts.append(entry.toString());
    return texts.join(QStringLiteral(", "));
}

QString listText(const QStringList &list)
{
    return QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The list of readable types and the mutex that guards it. An unset optional means the reader has
// not been asked yet, which an empty list could not tell apart from a reader without types.
struct ReadableTypes {
    QMutex mutex;
    std::optional<QStringList> types;
};

ReadableTypes &readableTypes()
{
    static ReadableTypes instance;
    return instance;
}

} // namespace

QuazelFiltering::QuazelFiltering()
    : QuazelFiltering(QuazelGBSettings::sharedInstance())
{
}

// The settings have to outlive this object's use of them, because updateFilterSettings() reads
// through the stored pointer again. The first copy is taken here, so the tests can be used
// straight after construction.
QuazelFiltering::QuazelFiltering(const QuazelGBSettings *settings)
    : m_settings(settings)
    , m_formatterDate(FileDateFormatter::Medium, FileDateFormatter::NoStyle)
    , m_formatterTime(FileDateFormatter::NoStyle, FileDateFormatter::Short)
{
    updateFilterSettings();
}

void QuazelFiltering::updateFilterSettings()
{
    QZ_ASSERT(m_settings, return);
    snapshot(*m_settings);
}

// Copies the settings in one pass and may run again on the same object, so each value is either
// overwritten or reset. The format flags must be in place before setupImageTypes() at the end.
void QuazelFiltering::snapshot(const QuazelGBSettings &settings)
{
    m_debugLevel = settings.debugLevel();
    // Set before it is read back on the next line, so that this snapshot is already logged
    // according to the new debug level.
    setTraceFilterTest((m_debugLevel & DebugFilterTiming) != 0);
    const bool trace = traceFilterTest();

    // Embedding on save needs the metadata as well, even when neither keywords nor comments are
    // filtered.
    m_needsMetaData = settings.filterKeywords() || settings.filterComments() || settings.savingEmbed();
    if (m_needsMetaData) {
        // The key lists are constant, so they are filled the first time they are needed and kept
        // by later snapshots, even when metadata is no longer wanted.
        if (m_TIFFkeys.isEmpty())
            m_TIFFkeys = coreImageTIFFTextKeys();
        if (m_ExifAuxkeys.isEmpty())
            m_ExifAuxkeys = coreImageExifAuxTextKeys();
        if (m_IPTCkeys.isEmpty())
            m_IPTCkeys = coreImageIPTCTextKeys();
        if (trace)
            QZ_SCAN_LOG() << "metadata needed - loaded Keys";
    }

    m_filterFilesOn = settings.filterFilesOn();
    // Only the name and size checks depend on this main switch. The keyword and comment checks
    // further down follow their own settings.
    if (m_filterFilesOn) {
        m_checkingFileSize = settings.filterFileSizeSmaller() || settings.filterFileSizeLarge();
        m_checkingName = settings.filterFileName();
        m_filterFileLarge = bytesOf(settings.filterFileLarge(), settings.units());
        m_filterFileSmall = bytesOf(settings.filterFileSmall(), settings.units());
        m_filterFilesOff = false;
    } else {
        // Resets what an earlier snapshot with file filtering on may have left behind.
        m_filterFilesOff = true;
        m_checkingFileSize = false;
        m_checkingName = false;
        m_filterFileLarge = 0;
        m_filterFileSmall = 0;
    }
    m_checkingKeywords = settings.filterKeywords();
    m_checkingComment = settings.filterComments();

    m_sizeLargeOn = settings.filterFileSizeLarge();
    m_sizeSmallerOn = settings.filterFileSizeSmaller();
    m_fileNameText = settings.filterFileNameText();
    m_commentsText = settings.filterCommentsValues();
    m_keywordsText = settings.filterKeywordsValues();
    // Splitting an empty text would give a list with one empty entry, hence the separate case.
    // "sea, sun" gives "sea" and " sun"; the blank stays here and is trimmed in keywordsOk().
    m_keywordList = m_keywordsText.isEmpty() ? QStringList() : m_keywordsText.split(QLatin1Char(','));
    if (trace && m_checkingKeywords)
        QZ_SCAN_LOG() << "\t\tfiltering for keywords: '" << logText(m_keywordsText) << "' - "
                           << logText(listText(m_keywordList));
    m_descriptionStr = settings.filterDescription(QStringLiteral("\t"));

    m_formats.raw = settings.filterFormatRAW();
    m_formats.pict = settings.filterFormatPICT();
    m_formats.jpeg = settings.filterFormatJPEG();
    m_formats.tiff = settings.filterFormatTIFF();
    m_formats.png = settings.filterFormatPNG();
    m_formats.psd = settings.filterFormatPSD();
    m_formats.gif = settings.filterFormatGIF();
    m_formats.others = settings.filterFormatOthers();

    // Comes last because it reads m_filterFilesOn, m_formats and m_debugLevel, all set above.
    setupImageTypes();
}

// Rebuilds the accepted types and their file extensions from the readable types. With file
// filtering on, a type needs at least one switched-on format that claims it; with no format on,
// the list stays empty and acceptsType() refuses everything.
void QuazelFiltering::setupImageTypes()
{
    m_imageFileExtTypes.clear();
    m_supportedFilteredTypes.clear();
    const QStringList readable = imageSourceCopyTypes();
    for (const QString &type : readable) {
        // The reader may list types that are not images; they are left out whether or not file
        // filtering is on.
        if (!types::conformsTo(type, kUTTypeImage))
            continue;
        // Without file filtering the format flags are ignored and every readable image type is
        // accepted. The extension list stays empty in this case.
        if (!m_filterFilesOn) {
            m_supportedFilteredTypes.append(type);
            continue;
        }
        bool claimed = false;
        // Adds the type when its format is switched on and matches. The claims do not exclude one
        // another, so a type that matches two switched-on formats is entered twice. acceptsType()
        // stops at the first match, so its answer is the same.
        auto claim = [&](bool on, bool passes) {
            if (on && passes) {
                m_supportedFilteredTypes.append(type);
                claimed = true;
            }
        };
        // Camera raw types by name, as maker identifiers spell it, and by the table's conformance.
        claim(m_formats.raw, type.contains(QStringLiteral("raw"), Qt::CaseInsensitive)
                                 || types::conformsTo(type, kUTTypeCameraRawImage));
        claim(m_formats.pict, types::conformsTo(type, kUTTypePICT));
        // One switch covers both JPEG and JPEG 2000, which are separate types without a shared
        // JPEG parent.
        claim(m_formats.jpeg, types::conformsTo(type, kUTTypeJPEG2000) || types::conformsTo(type, kUTTypeJPEG));
        claim(m_formats.tiff, types::conformsTo(type, kUTTypeTIFF));
        claim(m_formats.png, types::conformsTo(type, kUTTypePNG));
        claim(m_formats.psd, types::conformsTo(type, kUTTypePhotoshopImage));
        claim(m_formats.gif, types::conformsTo(type, kUTTypeGIF));
        // Has to stay the last claim: it reads claimed and takes the type only if none of the
        // claims above did.
        claim(m_formats.others, !claimed);
        if (claimed) {
            const QString extension = types::preferredExtension(type);
            // Several types can share a preferred extension, so each extension is entered once, in
            // the order the types are met.
            if (!extension.isEmpty() && !m_imageFileExtTypes.contains(extension))
                m_imageFileExtTypes.append(extension);
        }
    }
    m_supportedFilteredTypesCnt = m_supportedFilteredTypes.size();
    if (m_debugLevel & DebugFilterTiming) {
        QZ_SCAN_LOG() << "\t\tfiltering supporting (" << m_supportedFilteredTypesCnt << " of " << readable.size()
                           << ") UTI Types " << listText(m_supportedFilteredTypes);
        QZ_SCAN_LOG() << "\t\tfiltering supported File Extensions " << listText(m_imageFileExtTypes);
    }
}

// Accepts a type that conforms to an entry of the list, not only one equal to it, so a more
// specific type passes through its parent. An empty type, as for a file whose type is unknown, is
// refused.
bool QuazelFiltering::acceptsType(const QString &type) const
{
    if (type.isEmpty())
        return false;
    for (const QString &accepted : m_supportedFilteredTypes) {
        if (types::conformsTo(type, accepted))
            return true;
    }
    return false;
}

// An empty filter text matches no name. Without that test it would match every name, because
// QString::contains() is true for an empty text.
bool QuazelFiltering::fileNameOK(const QString &fileName) const
{
    return !m_fileNameText.isEmpty() && fileName.contains(m_fileNameText, Qt::CaseInsensitive);
}

// The "large" limit is the lower bound and the "small" limit the upper one, and a size equal to a
// limit passes. With limits of 1000 and 5000 bytes and both switches on, 1000 and 5000 pass while
// 999 and 5001 fail. While file filtering is off both limits are 0, so the answer means something
// only when m_checkingFileSize is set.
bool QuazelFiltering::fileSizeOK(quint64 size) const
{
    if (m_sizeLargeOn && size < m_filterFileLarge)
        return false;
    if (m_sizeSmallerOn && size > m_filterFileSmall)
        return false;
    return true;
}

// As in fileNameOK(), an empty filter text matches nothing.
bool QuazelFiltering::containsInComment(const QString &text) const
{
    return !m_commentsText.isEmpty() && text.contains(m_commentsText, Qt::CaseInsensitive);
}

// Looks in the EXIF user comment first and turns to the IPTC object name only when that did not
// match, so either field is enough. A missing group reads as an empty map and a missing field
// counts as no match.
bool QuazelFiltering::commentOk(const QVariantMap &properties) const
{
    if (properties.isEmpty())
        return false;
    bool result = false;
    const QVariantMap exif = properties.value(kCGImagePropertyExifDictionary).toMap();
    const auto comment = exif.constFind(kCGImagePropertyExifUserComment);
    if (comment != exif.cend()) {
        const QString text = comment->toString();
        result = containsInComment(text);
        if (traceFilterTest())
            QZ_SCAN_LOG() << "\t\tfiltering ExifUserComment " << logText(text) << " - " << int(result);
    }
    if (!result) {
        const QVariantMap iptc = properties.value(kCGImagePropertyIPTCDictionary).toMap();
        const auto title = iptc.constFind(kCGImagePropertyIPTCObjectName);
        if (title != iptc.cend()) {
            const QString text = title->toString();
            result = containsInComment(text);
            QZ_SCAN_LOG() << "\t\tfiltering title " << logText(text) << " - " << int(result);
        }
    }
    return result;
}

// Passes when one keyword is found in one field: with "sea, sun" a picture that mentions only
// "sun" is accepted. For each keyword the EXIF user comment is tried first, then the ExifAux, IPTC
// and TIFF fields, and the first hit ends the search.
bool QuazelFiltering::keywordsOk(const QVariantMap &properties) const
{
    const bool trace = traceFilterTest();
    if (properties.isEmpty()) {
        if (trace)
            QZ_SCAN_LOG() << "no meta data";
        return false;
    }
    if (m_keywordsText.isEmpty()) {
        QZ_SCAN_LOG() << "\t\tfiltering: no keywords or metadata";
        return false;
    }
    // Gives no value when the group is missing or is not a map, so malformed properties are
    // treated like absent ones. A group that is present but empty still counts as present.
    const auto group = [&properties](const QString &key) -> std::optional<QVariantMap> {
        const auto it = properties.constFind(key);
        if (it == properties.cend() || it->typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        return it->toMap();
    };
    const std::optional<QVariantMap> exifAux = group(kCGImagePropertyExifAuxDictionary);
    const std::optional<QVariantMap> iptc = group(kCGImagePropertyIPTCDictionary);
    const std::optional<QVariantMap> tiff = group(kCGImagePropertyTIFFDictionary);
    const std::optional<QVariantMap> exif = group(kCGImagePropertyExifDictionary);
    if (!exifAux && !iptc && !tiff && !exif) {
        if (trace)
            QZ_SCAN_LOG() << "filtering, null dict for filting on keywords " << logText(m_keywordsText);
        return false;
    }
    if (trace)
        QZ_SCAN_LOG() << "keywordList: " << logText(listText(m_keywordList));

    for (const QString &entry : m_keywordList) {
        const QString keyword = entry.trimmed();
        // "sea,,sun" leaves an empty entry between the commas. It must be skipped, since an empty
        // keyword would be found in any text.
        if (keyword.isEmpty())
            continue;
        // Of the EXIF group only the user comment is searched; the other three groups are searched
        // through their key lists.
        if (exif) {
            const auto comment = exif->constFind(kCGImagePropertyExifUserComment);
            if (comment != exif->cend() && comment->toString().contains(keyword, Qt::CaseInsensitive)) {
                if (trace)
                    QZ_SCAN_LOG() << "\t\tfiltering found: " << logText(keyword) << " in ExifUserComment Key: "
                                       << kCGImagePropertyExifUserComment << "  (" << logText(comment->toString()) << ")";
                return true;
            }
        }
        if (exifAux && containsInExifAux(keyword, *exifAux))
            return true;
        if (iptc && containsInIPTC(keyword, *iptc))
            return true;
        if (tiff && containsInTIFF(keyword, *tiff))
            return true;
    }
    return false;
}

namespace {

// The field test shared by the three records: the first text value of the keys that holds the
// keyword, ignoring case. Lists are joined with ", " where the record allows them.
bool containsIn(const QString &keyword, const QVariantMap &group, const QStringList &keys, bool trace,
                bool joinLists, const char *found, const char *notText)
{
    for (const QString &key : keys) {
        const auto it = group.constFind(key);
        if (it == group.cend())
            continue;
        QVariant value = *it;
        // In a record that does not join lists, a list value stays as it is and is passed over by
        // the text test below.
        if (joinLists && isList(value)) {
            value = joinedList(value);
            if (trace)
                QZ_SCAN_LOG() << "\t\tfiltering key " << key << " - NSArray converted to String: "
                                   << logText(value.toString());
        }
        // Only values stored as text are searched. A number is not converted, so a rating kept as
        // an integer never matches a keyword such as "5"; the search goes on with the next key.
        if (value.typeId() != QMetaType::QString) {
            if (trace)
                QZ_SCAN_LOG() << "\t\tfiltering " << notText << " key " << key << " not string "
                                   << logText(value.toString()) << " (" << value.typeName() << ")";
            continue;
        }
        const QString text = value.toString();
        if (text.contains(keyword, Qt::CaseInsensitive)) {
            if (trace)
                QZ_SCAN_LOG() << "\t\tfiltering " << found << logText(keyword) << " in " << notText
                                   << " Key: " << key << "  (" << logText(text) << ")";
            return true;
        }
    }
    return false;
}

} // namespace

// The member list is empty as long as no snapshot has needed metadata. Falling back to the
// constant list makes the test give the same answer in that state; the TIFF and IPTC tests do the
// same.
bool QuazelFiltering::containsInExifAux(const QString &keyword, const QVariantMap &group) const
{
    return containsIn(keyword, group, m_ExifAuxkeys.isEmpty() ? coreImageExifAuxTextKeys() : m_ExifAuxkeys,
                      traceFilterTest(), false, "Matched: ", "ExifAux");
}

bool QuazelFiltering::containsInTIFF(const QString &keyword, const QVariantMap &group) const
{
    return containsIn(keyword, group, m_TIFFkeys.isEmpty() ? coreImageTIFFTextKeys() : m_TIFFkeys,
                      traceFilterTest(), false, "Found: ", "TIFF");
}

// The only record whose lists are joined, because IPTC fields such as the keywords can hold
// several values.
bool QuazelFiltering::containsInIPTC(const QString &keyword, const QVariantMap &group) const
{
    return containsIn(keyword, group, m_IPTCkeys.isEmpty() ? coreImageIPTCTextKeys() : m_IPTCkeys,
                      traceFilterTest(), true, "", "IPTC");
}

QString QuazelFiltering::copyDescriptionStr() const
{
    return m_descriptionStr;
}

QString QuazelFiltering::description() const
{
    // All values go into one arg() call, which fills the places in a single pass. With chained
    // calls a "%5" inside the user's filter text would be taken for a place and replaced.
    return QStringLiteral("QuazelFiltering (%1)\nFilter Prefs: %2\n\tSettings: statusCode %3, needsMetaData %4, "
                          "checkingFileSize %5, checkingKeywords %6, checkingComment %7, supportedTypesCnt %8 : %9\n\n")
        .arg(QString::number(quintptr(this), 16), copyDescriptionStr(), QString::number(0),
             QString::number(int(m_needsMetaData)), QString::number(int(m_checkingFileSize)),
             QString::number(int(m_checkingKeywords)), QString::number(int(m_checkingComment)),
             QString::number(m_supportedFilteredTypesCnt), listText(m_supportedFilteredTypes));
}

// Asks the image reader on the first call and answers from the stored list afterwards. The lock is
// held during the question, so threads that arrive together wait for one answer instead of each
// asking. The list is returned by value and stays valid after imageSourceCopyTypesRelease().
QStringList QuazelFiltering::imageSourceCopyTypes()
{
    ReadableTypes &shared = readableTypes();
    QMutexLocker lock(&shared.mutex);
    if (!shared.types) {
        shared.types = ImageSource::typeIdentifiers();
        if (debugOn(DebugFilterTiming))
            QZ_SCAN_LOG() << "filtering qzlkSupportedTypes " << QString::number(quintptr(&*shared.types), 16) << ", "
            << listText(*shared.types);
    }
    return *shared.types;
}

// Forgets the stored list, so the next call asks the reader again. Existing filters keep the
// accepted types they worked out until their next updateFilterSettings().
void QuazelFiltering::imageSourceCopyTypesRelease()
{
    ReadableTypes &shared = readableTypes();
    QMutexLocker lock(&shared.mutex);
    shared.types.reset();
}

// Built once on first use, so the returned reference stays valid while the program runs. The order
// is the order of the search, and it decides which field is logged as the match.
const QStringList &QuazelFiltering::coreImageTIFFTextKeys()
{
    static const QStringList keys{
        kCGImagePropertyTIFFDocumentName, kCGImagePropertyTIFFImageDescription, kCGImagePropertyTIFFMake,
        kCGImagePropertyTIFFModel,        kCGImagePropertyTIFFSoftware,         kCGImagePropertyTIFFDateTime,
        kCGImagePropertyTIFFArtist,       kCGImagePropertyTIFFHostComputer,     kCGImagePropertyTIFFCopyright,
    };
    return keys;
}

const QStringList &QuazelFiltering::coreImageExifAuxTextKeys()
{
    static const QStringList keys{
        kCGImagePropertyExifAuxLensInfo,          kCGImagePropertyExifAuxLensModel,
        kCGImagePropertyExifAuxSerialNumber,      kCGImagePropertyExifAuxLensID,
        kCGImagePropertyExifAuxLensSerialNumber,  kCGImagePropertyExifAuxImageNumber,
        kCGImagePropertyExifAuxFlashCompensation, kCGImagePropertyExifAuxOwnerName,
        kCGImagePropertyExifAuxFirmware,
    };
    return keys;
}

// The object name listed here is also the title commentOk() reads, so the same text can satisfy
// both the comment and the keyword test. Keys whose values are neither text nor a list have no
// effect.
const QStringList &QuazelFiltering::coreImageIPTCTextKeys()
{
    static const QStringList keys{
        kCGImagePropertyIPTCObjectTypeReference,
        kCGImagePropertyIPTCObjectAttributeReference,
        kCGImagePropertyIPTCObjectName,
        kCGImagePropertyIPTCEditStatus,
        kCGImagePropertyIPTCEditorialUpdate,
        kCGImagePropertyIPTCUrgency,
        kCGImagePropertyIPTCSubjectReference,
        kCGImagePropertyIPTCCategory,
        kCGImagePropertyIPTCSupplementalCategory,
        kCGImagePropertyIPTCFixtureIdentifier,
        kCGImagePropertyIPTCKeywords,
        kCGImagePropertyIPTCContentLocationCode,
        kCGImagePropertyIPTCContentLocationName,
        kCGImagePropertyIPTCReleaseDate,
        kCGImagePropertyIPTCReleaseTime,
        kCGImagePropertyIPTCExpirationDate,
        kCGImagePropertyIPTCExpirationTime,
        kCGImagePropertyIPTCSpecialInstructions,
        kCGImagePropertyIPTCActionAdvised,
        kCGImagePropertyIPTCReferenceService,
        kCGImagePropertyIPTCReferenceDate,
        kCGImagePropertyIPTCReferenceNumber,
        kCGImagePropertyIPTCDateCreated,
        kCGImagePropertyIPTCTimeCreated,
        kCGImagePropertyIPTCDigitalCreationDate,
        kCGImagePropertyIPTCDigitalCreationTime,
        kCGImagePropertyIPTCOriginatingProgram,
        kCGImagePropertyIPTCProgramVersion,
        kCGImagePropertyIPTCObjectCycle,
        kCGImagePropertyIPTCByline,
        kCGImagePropertyIPTCBylineTitle,
        kCGImagePropertyIPTCCity,
        kCGImagePropertyIPTCSubLocation,
        kCGImagePropertyIPTCProvinceState,
        kCGImagePropertyIPTCCountryPrimaryLocationCode,
        kCGImagePropertyIPTCCountryPrimaryLocationName,
        kCGImagePropertyIPTCOriginalTransmissionReference,
        kCGImagePropertyIPTCHeadline,
        kCGImagePropertyIPTCCredit,
        kCGImagePropertyIPTCSource,
        kCGImagePropertyIPTCCopyrightNotice,
        kCGImagePropertyIPTCContact,
        kCGImagePropertyIPTCCaptionAbstract,
        kCGImagePropertyIPTCWriterEditor,
        kCGImagePropertyIPTCImageType,
        kCGImagePropertyIPTCImageOrientation,
        kCGImagePropertyIPTCLanguageIdentifier,
        kCGImagePropertyIPTCStarRating,
    };
    return keys;
}

} // namespace qz
