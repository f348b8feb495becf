// The set folder and the bounded reader of set files and file references.

#include "engine/settings/V3WatermarkSets.h"

#include "engine/settings/MacRomanText.h"
#include "engine/settings/QuazelGBSettings_p.h"
#include "engine/settings/SettingsLog.h"
#include "engine/settings/V3WatermarkSetsKeys_p.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Paths.h"
#include "platform/text/RgbaColor.h"
#include "platform/ui/UserInteraction.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace qz {

using namespace qz::v3;

namespace {

// Turns the old per-watermark set files into raw key/value maps and hands them on for conversion.
// qzlkSetList lists the folder, reads a file up to a size cap, and passes its bytes through
// readV3SetFile to a SetFileReader, which walks the records from front to back with one cursor,
// m_pos. A raw set that was read to its end goes to convertV3WkSettings; a damaged file is dropped
// whole. The picture reference inside a set is an alias record in base64, decoded by
// basicFileDebug, which writes into the same map.
const QByteArray kSetFileMagic = QByteArrayLiteral("bdicsamr");
// A text block without this prefix is logged and passed over, while a wrong file header rejects
// the whole file.
const QByteArray kStyledTextMagic = QByteArrayLiteral("styt");
// Keys longer than this are cut.
constexpr qint32 kMaxKeyLength = 510;
// Text values longer than this are cut (except the styled-text block, which is read whole).
constexpr qint32 kMaxTextLength = 2040;
// Set files are a few kilobytes; anything near this is no set file.
constexpr qint64 kSetFileCap = qint64(16) << 20;

// Value types of a record.
enum RecordType : quint8 {
    // A type number not listed here is not an error: readValue takes its value as a four-byte
    // little-endian integer.
    TypeSkip8 = 5,
    TypeSkip7 = 7,
    TypeText = 8,
    TypeBoolean = 11,
    TypeSkip4 = 18,
    TypeColor = 23,
};

// Fixed positions of an old alias record.
constexpr qsizetype kAliasNameLength = 62;
// The name starts right after its single length byte at 62, so a 9-byte name needs a record of at
// least 63 + 9 = 72 bytes.
constexpr qsizetype kAliasName = 63;
// This length takes two bytes, 164 and 165, which is why the parent's name starts at 166.
constexpr qsizetype kAliasParentLength = 164;
constexpr qsizetype kAliasParent = 166;
constexpr quint16 kAliasTagPosixPath = 18;

// The cast keeps bytes above 127 positive, so 0xC8 gives 200 and not -56. The position is not
// checked here; callers compare it with the size first.
quint8 byteAt(const QByteArray &data, qsizetype at)
{
    return static_cast<quint8>(data.at(at));
}

// The result is signed on purpose of the callers' checks: a length with its top bit set comes out
// negative and is refused before it is used as a size.
qint32 le32At(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<qint32>(data.constData() + at);
}

// Alias records and the font size in styled text are big endian, unlike the lengths and numbers of
// the set file's own records.
quint16 be16At(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

// The bytes as UTF-8 text; no value when they are not valid UTF-8.
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    // Stateless makes a sequence that is cut off at the end count as an error instead of being
    // held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The decoding runs when the result is turned into a QString, so hasError() has an answer only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// For log lines only: the numbers are not padded, so the bytes 0x0A 0xFF give "a,ff".
QString hexBytes(QByteArrayView bytes)
{
    QStringList parts;
    for (const char byte : bytes)
        parts.append(QString::number(static_cast<quint8>(byte), 16));
    return parts.join(QLatin1Char(','));
}

// Reads the records of one set file; stops at the first damage.
class SetFileReader
{
public:
    // The data is held by reference and must outlive the reader; the file name is copied.
    SetFileReader(const QByteArray &data, const QString &fileName) : m_data(data), m_fileName(fileName) {}

    // Checks the magic, then reads records until the cursor reaches the end. The raw set is copied
    // into the answer only after the last record, so a damaged file gives a status and an error
    // but no partial values.
    V3WatermarkSets::SetFileReading read()
    {
        V3WatermarkSets::SetFileReading reading;
        if (!m_data.startsWith(kSetFileMagic)) {
            reading.status = V3WatermarkSets::SetFileStatus::BadHeader;
            reading.error = QStringLiteral("bad header in file %1").arg(m_fileName);
            return reading;
        }
        // Stored before the records, so that the converter can name the file in its log line and
        // in the document.
        m_raw.insert(kRawFileName, m_fileName);
        QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings)
            << QStringLiteral("\r\r\n\twatermark setting file: %1 (len %2 )").arg(m_fileName).arg(quint16(m_data.size()));

        m_pos = kSetFileMagic.size();
        // A record moves the cursor by at least five bytes (key length and type), so the loop ends
        // even for empty keys. A file holding nothing but the magic counts as Read.
        while (m_pos < m_data.size()) {
            if (!readRecord()) {
                reading.status = V3WatermarkSets::SetFileStatus::Damaged;
                reading.error = m_error;
                return reading;
            }
        }
        reading.status = V3WatermarkSets::SetFileStatus::Read;
        reading.rawSet = m_raw;
        return reading;
    }

private:
    qsizetype remaining() const { return m_data.size() - m_pos; }

    // Answers false so that callers can write "return fail(...)". The offset in the message is
    // where the cursor stands: the start of the record or of its value, but for a styled-text
    // block the byte after the block.
    bool fail(const QString &why)
    {
        m_error = QStringLiteral("%1 at byte %2 of %3").arg(why).arg(m_pos).arg(m_data.size());
        return false;
    }

    // A record is a four-byte key length, the key, a type byte and the value. With the cursor at 8
    // and a key of 4 bytes, the key is at 12, the type at 16 and the value at 17.
    bool readRecord()
    {
        if (remaining() < 4)
            return fail(QStringLiteral("record cut short before its key length"));
        // Lengths from the file are compared with what remains and not added to the cursor first,
        // so that a huge length cannot push a position out of range.
        const qint32 keyLength = le32At(m_data, m_pos);
        if (keyLength < 0)
            return fail(QStringLiteral("negative key length %1").arg(keyLength));
        // The type byte follows the whole key, even where the key is cut.
        if (remaining() - 4 < qsizetype(keyLength) + 1)
            return fail(QStringLiteral("key of %1 bytes runs past the end").arg(keyLength));
        const qint32 usedLength = std::min(keyLength, kMaxKeyLength);
        const quint8 type = byteAt(m_data, m_pos + 4 + keyLength);
        const QString key = qz::fromMacRoman(QByteArrayView(m_data).sliced(m_pos + 4, usedLength));
        m_pos += usedLength + 5;
        return readValue(key, type);
    }

    // Must come before a value's bytes are touched, since the readers below do not check bounds.
    // On false the error is already recorded, and the caller just returns false.
    bool need(qsizetype size, const QString &key)
    {
        if (remaining() >= size)
            return true;
        return fail(QStringLiteral("value of '%1' (%2 bytes) runs past the end").arg(key).arg(size));
    }

    // Entered with the cursor on the first value byte; a successful return must leave it on the
    // next record's key length, because records carry no marker to find the next one by.
    bool readValue(const QString &key, quint8 type)
    {
        switch (type) {
        case TypeSkip8:
            return skip(8, key);
        case TypeSkip7:
            return skip(7, key);
        case TypeSkip4:
            QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("%1 - 18").arg(key);
            return skip(4, key);
        case TypeBoolean: {
            if (!need(1, key))
                return false;
            // A nonzero byte of whatever value counts as true.
            const bool flag = byteAt(m_data, m_pos) != 0;
            QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("%1 - boolean %2").arg(key).arg(int(flag));
            m_raw.insert(key, flag);
            m_pos += 1;
            return true;
        }
        case TypeColor: {
            if (!need(6, key))
                return false;
            // The colour takes six bytes, two per channel, and the first of each pair is used: 255
            // becomes 1.0 and 51 becomes 0.2.
            const int red = byteAt(m_data, m_pos);
            const int green = byteAt(m_data, m_pos + 2);
            const int blue = byteAt(m_data, m_pos + 4);
            QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings)
                << QStringLiteral("%1 - Color: R:%2,G:%3,B:%4) %5").arg(key).arg(red).arg(green).arg(blue).arg(m_lastText);
            // The record's own key is not used here. A second colour record in the same file
            // therefore replaces the first.
            m_raw.insert(kRawBackgroundColor,
                         QVariant::fromValue(qz::RgbaColor::rgb(red / 255.0, green / 255.0, blue / 255.0, 1.0)));
            m_pos += 6;
            return true;
        }
        case TypeText:
            return readText(key);
        default: {
            if (!need(4, key))
                return false;
            const qint32 number = le32At(m_data, m_pos);
            QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("%1 - intValue %2").arg(key).arg(qint16(number));
            // Widened to 64 bits, and negative numbers stay negative.
            m_raw.insert(key, qint64(number));
            m_pos += 4;
            return true;
        }
        }
    }

    // Leaves no entry in the raw set, but still has to step over the exact size to stay in line
    // with the records.
    bool skip(qsizetype size, const QString &key)
    {
        if (!need(size, key))
            return false;
        m_pos += size;
        return true;
    }

    // Text records carry three kinds of content, told apart by key: the styled-text block, the
    // picture reference in base64, and plain UTF-8 text. Damage in the record's own length fails
    // the file, while content that cannot be decoded costs just this entry.
    bool readText(const QString &key)
    {
        if (!need(4, key))
            return false;
        const qint32 length = le32At(m_data, m_pos);
        if (length < 0)
            return fail(QStringLiteral("negative text length %1 of '%2'").arg(length).arg(key));
        if (remaining() - 4 < qsizetype(length))
            return fail(QStringLiteral("text of '%1' (%2 bytes) runs past the end").arg(key).arg(length));
        const QByteArray value = m_data.mid(m_pos + 4, length);
        // The cursor moves on before the content is looked at, by 4 + length, so the early returns
        // below leave it on the next record. The full length counts here, even when the text is
        // cut.
        m_pos += 4 + qsizetype(length);

        qint32 used = length;
        if (length > kMaxTextLength) {
            used = kMaxTextLength;
            QZ_LOG(lcSettings) << QStringLiteral("v3 prefs string truncated to %1 (from %2)").arg(kMaxTextLength).arg(quint16(length));
        }
        if (key == kRawTextBlock)
            return readStyledText(value);
        // The cut does not split a base64 group: 2040 characters are 510 groups of four, or 1530
        // decoded bytes. An empty value falls through and is stored as plain text.
        if (key == kRawPictureFile && used > 0) {
            const auto decoded = QByteArray::fromBase64Encoding(value.left(used), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                QZ_LOG(lcSettings) << QStringLiteral("%1 of %2 is no base64 text").arg(key, m_fileName);
                return true;
            }
            // This overload stores the path alone, under a key derived from this one; the base64
            // text itself is not kept.
            V3WatermarkSets::basicFileDebug(*decoded, m_raw, key);
            return true;
        }
        // Text cut in the middle of a multi-byte character is no longer valid UTF-8 and is dropped
        // as a whole.
        const std::optional<QString> text = strictUtf8(QByteArrayView(value).first(used));
        if (!text) {
            // Also takes out a value that an earlier record stored under the same key.
            m_raw.remove(key);
            return true;
        }
        if (key != kRawID && key != kRawName && key != kRawCreator) {
            QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("%1 - str '%2'").arg(key, *text);
        }
        m_raw.insert(key, *text);
        // Kept just to give the log line of a following colour record some context.
        m_lastText = *text;
        return true;
    }

    // The styled-text block: "styt", 9 bytes, the font name (length byte first), the size (big
    // endian), red, green, blue, style, the text, 2 bytes, the alignment.
    bool readStyledText(const QByteArray &block)
    {
        const qsizetype length = block.size();
        // A block in some other form is passed over and the file goes on, but once the prefix is
        // there, a block too short for its fields fails the whole file.
        if (!block.startsWith(kStyledTextMagic)) {
            QZ_LOG(lcSettings) << QStringLiteral("bad Text block in %1: no styled text (%2 bytes)").arg(m_fileName).arg(length);
            return true;
        }
        if (length < 14)
            return fail(QStringLiteral("styled text of %1 bytes ends before its font name").arg(length));
        // The font name's length byte sits after 4 bytes of prefix and 9 further bytes, hence at
        // 13, and the check above makes sure it exists.
        const qsizetype nameLength = byteAt(block, 13);
        // The 23 is the block without its name and text: 14 up to and including the length byte, 2
        // for the size, 3 for the colour, 1 for the style, 2 before the alignment and 1 for the
        // alignment.
        if (length < nameLength + 23)
            return fail(QStringLiteral("styled text of %1 bytes ends inside its fixed fields (font name of %2 bytes)")
                            .arg(length)
                            .arg(nameLength));
        QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings)
            << QStringLiteral("%1 %2").arg(m_fileName, hexBytes(QByteArrayView(block).sliced(4, 9)));

        // Unlike plain text records, invalid bytes in the font name and the text are replaced, not
        // refused.
        const QString fontName = QString::fromUtf8(block.mid(14, nameLength));
        // Offsets move with the name. For a 5-byte name the size is at 19, the colour at 21 to 23,
        // the style at 24 and the text at 25.
        const quint16 size = be16At(block, 14 + nameLength);
        const int red = byteAt(block, 16 + nameLength);
        const int green = byteAt(block, 17 + nameLength);
        const int blue = byteAt(block, 18 + nameLength);
        const int style = byteAt(block, 19 + nameLength);
        // In a block of 40 bytes with a 5-byte name this is 12: the text fills 25 to 36, two bytes
        // follow, and the alignment is at 39.
        const qsizetype textLength = length - nameLength - 23;
        QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings)
            << QStringLiteral("font (Size:%1, Style: %2 (x%3 - style 1 = bold, 2 = italic, 3= bold italic), "
                              "Color: R:%4,G:%5,B:%6): %7")
                   .arg(size)
                   .arg(style)
                   .arg(style, 0, 16)
                   .arg(red)
                   .arg(green)
                   .arg(blue)
                   .arg(fontName);

        m_raw.insert(kRawTextFontColor, QVariant::fromValue(qz::RgbaColor::rgb(red / 255.0, green / 255.0, blue / 255.0, 1.0)));
        m_raw.insert(kRawTextFontName, fontName);
        QString text = emptyText();
        // With no text there is no alignment entry either, and the converter then reads it as 0,
        // which means left.
        if (textLength > 0) {
            m_raw.insert(kRawTextAlignment, qint64(static_cast<qint8>(byteAt(block, length - 1))));
            text = QString::fromUtf8(block.mid(20 + nameLength, textLength));
            QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings)
                << QStringLiteral("text: NSUTF8StringEncoding (%1|%2) %3").arg(textLength).arg(textLength, 0, 16).arg(text);
        }
        m_raw.insert(kRawTextFontSize, qint64(qint32(size)));
        // Stored even when the block has no text, because the converter takes a missing entry, not
        // an empty one, as the sign to show its error text.
        m_raw.insert(kRawText, text);
        return true;
    }

    static QString emptyText() { return QStringLiteral(""); }

    const QByteArray &m_data;
    const QString m_fileName;
    qsizetype m_pos = 0;
    QVariantMap m_raw;
    QString m_lastText;
    QString m_error;
};

// Hidden files and folders are listed too, sorted by name; a missing folder gives an empty list.
QStringList folderListing()
{
    const QDir folder(qz::paths::expandTilde(V3WatermarkSets::version3SetsFolder()));
    if (!folder.exists())
        return {};
    return folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool isSetFileName(const QString &name)
{
    // The suffix is what follows the last dot, so "a.b.qzlk" counts, while "a.qzlk.bak" and
    // "a.QZLK" do not.
    return QFileInfo(name).suffix() == V3WatermarkSets::version3Setsextension();
}

} // namespace

QString V3WatermarkSets::version3SetsFolder()
{
    return QStringLiteral("~/Library/Preferences/com.dovetek.Quazel.sets");
}

QString V3WatermarkSets::version3Setsextension()
{
    return QStringLiteral("qzlk");
}

bool V3WatermarkSets::version3SetsFolderExist()
{
    // A plain file of that name does not count as the folder.
    return QFileInfo(qz::paths::expandTilde(version3SetsFolder())).isDir();
}

QStringList V3WatermarkSets::mediaSetList()
{
    QStringList names = folderListing();
    names.removeIf(isSetFileName);
    return names;
}

// One bad file does not stop the others: the loop logs it and goes on. The result can therefore be
// shorter than the list of set files, and its positions do not match the folder listing.
QVariantList V3WatermarkSets::qzlkSetList()
{
    QVariantList sets;
    const QString folder = qz::paths::expandTilde(version3SetsFolder());
    for (const QString &name : folderListing()) {
        if (!isSetFileName(name))
            continue;
        QString error;
        const std::optional<QByteArray> bytes = qz::files::readBoundedFile(QDir(folder).filePath(name), kSetFileCap, &error);
        // The status starts as Damaged, so a file that could not be read at all takes the damaged
        // branch below with the read error as its reason.
        SetFileReading reading;
        if (bytes) {
            reading = readV3SetFile(*bytes, name);
        } else {
            reading.error = error;
        }
        // A wrong header is logged without a beep, unlike damage further in.
        if (reading.status == SetFileStatus::BadHeader) {
            QZ_LOG(lcSettings) << QStringLiteral("bad header in file %1").arg(name);
            continue;
        }
        if (reading.status == SetFileStatus::Damaged) {
            qz::ui::beep();
            QZ_LOG(lcSettings) << QStringLiteral("qzlkSetList - fileName: %1 Exception: Name: %2, Reason: %3")
                                      .arg(name, bytes ? QStringLiteral("DamagedSetFile") : QStringLiteral("FileReadError"),
                                           reading.error);
            continue;
        }
        QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("qzlkSet raw: %1").arg(qz::settings::describe(reading.rawSet));
        const QVariantMap converted = convertV3WkSettings(reading.rawSet);
        sets.append(converted);
        QZ_LOG_IF(qz::DebugPreviousVersion, lcSettings) << QStringLiteral("converted V3WkSettings %1").arg(qz::settings::describe(converted));
    }
    return sets;
}

// The reader lives for this one expression, so its reference to the data does not outlast the
// call.
V3WatermarkSets::SetFileReading V3WatermarkSets::readV3SetFile(const QByteArray &data, const QString &fileName)
{
    return SetFileReader(data, fileName).read();
}

// Asks for the path alone (mask 4). An empty reference is ignored without a log line, since there
// is nothing to report.
void V3WatermarkSets::basicFileDebug(const QByteArray &aliasData, QVariantMap &dict, const QString &key)
{
    const qsizetype length = aliasData.size();
    if (length > kAliasNameLength)
        basicFileDebug(aliasData, dict, key, 4);
    else if (length > 0)
        QZ_LOG(lcSettings) << QStringLiteral("bad %1 itemAliasData (%2 bytes)").arg(key).arg(length);
}

// Walks the record from its fixed fields to its tagged entries and checks each length before using
// it. Values are stored as they are reached, and the fixed fields are checked even when the mask
// does not ask for them.
bool V3WatermarkSets::basicFileDebug(const QByteArray &aliasData, QVariantMap &dict, const QString &key, quint32 returns)
{
    const qsizetype length = aliasData.size();
    if (length <= kAliasNameLength) {
        QZ_LOG(lcSettings) << QStringLiteral("bad %1 itemAliasData (%2 bytes)").arg(key).arg(length);
        return false;
    }
    const qsizetype nameLength = byteAt(aliasData, kAliasNameLength);
    if (length < kAliasName + nameLength) {
        QZ_LOG(lcSettings) << QStringLiteral("Bad alias name, maxlen exceeded %1").arg(length);
        return false;
    }
    if (returns & 1)
        dict.insert(key, qz::fromMacRoman(QByteArrayView(aliasData).sliced(kAliasName, nameLength)));
    if (length <= kAliasParentLength - 1) {
        QZ_LOG(lcSettings) << QStringLiteral("Bad alias maxlen exceeded %1").arg(length);
        return false;
    }
    // A record of 164 or 165 bytes has no room for both length bytes, so they are not read; the
    // length counts as 0 and the next check, which needs 166, refuses the record.
    const qsizetype parentLength = length >= kAliasParent ? be16At(aliasData, kAliasParentLength) : 0;
    if (length < kAliasParent + parentLength) {
        QZ_LOG(lcSettings) << QStringLiteral("Bad alias 2, maxlen exceeded %1").arg(length);
        return false;
    }
    if (returns & 2)
        dict.insert(QStringLiteral("%1Parent").arg(key), qz::fromMacRoman(QByteArrayView(aliasData).sliced(kAliasParent, parentLength)));

    // Entries start at even offsets: a 5-byte parent name ends at 171, and the first entry is at
    // 172.
    qsizetype pos = kAliasParent + parentLength + (parentLength & 1);
    // The padding step can carry the position one past the end when the last field is odd and has
    // no pad byte. That ends the loop normally and is no damage.
    while (pos < length) {
        if (length - pos < 4) {
            QZ_LOG(lcSettings) << QStringLiteral("Bad alias entry, maxlen exceeded %1 at %2").arg(length).arg(pos);
            return false;
        }
        const quint16 tag = be16At(aliasData, pos);
        // An entry is a two-byte tag, a two-byte length and the data, padded to an even size; 11
        // bytes of data move the position by 4 + 11 + 1 = 16.
        const qsizetype entryLength = be16At(aliasData, pos + 2);
        if (length - pos - 4 < entryLength) {
            QZ_LOG(lcSettings) << QStringLiteral("Bad alias entry %1 of %2 bytes, maxlen exceeded %3").arg(tag).arg(entryLength).arg(length);
            return false;
        }
        // The first path entry ends the walk, so whatever follows it is not checked.
        if (tag == kAliasTagPosixPath) {
            if (returns & 4)
                dict.insert(QStringLiteral("%1fullpath").arg(key),
                            qz::fromMacRoman(QByteArrayView(aliasData).sliced(pos + 4, entryLength)));
            break;
        }
        // The old colon-separated path (tag 2) and every other entry are passed over.
        pos += 4 + entryLength + (entryLength & 1);
    }
    // True means that no damage was met, not that a path was found: a record without a path entry
    // also ends here.
    return true;
}

} // namespace qz
