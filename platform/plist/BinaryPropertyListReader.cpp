/*
 * Decodes a binary property list into nested QVariants. The last 32 bytes give the integer sizes,
 * the object count, the top object and the place of the offset table; from the top object,
 * readObject and decodeObject call each other down through the containers. References are object
 * numbers, which the offset table turns into byte positions. Finished objects are kept and reused.
 * Offsets and lengths are checked against the file before use, and the first failure ends the
 * whole read with an error text.
 */
#include "platform/plist/BinaryPropertyListReader_p.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qz::plist::detail {

namespace {

// Bounds the recursion and so the stack it takes. The top object is at depth 0; an object at depth
// 512 is accepted, one at 513 refused.
constexpr int kMaxDepth = 512;
constexpr qsizetype kTrailerSize = 32;
constexpr quint64 kExpansion = 64;          // values handed out per object in the file, at most
constexpr quint64 kMinExpansion = 1 << 16;  // ... or this many for small files

// Serves a single read: the tables and counters are filled along the way and not reset.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    std::optional<QVariant> read(QString *error)
    {
        // Must come first: it checks the sizes and allocates the tables that readObject indexes.
        if (!parseTrailer())
            return fail(error);
        QVariant value;
        if (!readObject(m_topObject, 0, &value))
            return fail(error);
        return value;
    }

private:
    std::optional<QVariant> fail(QString *error)
    {
        if (error)
            *error = QStringLiteral("malformed binary property list: %1").arg(m_error);
        return std::nullopt;
    }

    // Returns false so that a check can fail and record its reason in one statement. A later call
    // replaces the text, so a string with a bad length reports "string out of range".
    bool setError(const char *what)
    {
        m_error = QString::fromLatin1(what);
        return false;
    }

    // Unsigned on purpose: a signed char above 0x7F would be sign-extended and spoil the OR in
    // readUInt.
    const uchar *bytes() const { return reinterpret_cast<const uchar *>(m_data.constData()); }
    quint64 size() const { return quint64(m_data.size()); }

    // Big-endian unsigned integer of 1 to 8 bytes at an offset known to be in range.
    quint64 readUInt(quint64 offset, unsigned width) const
    {
        quint64 value = 0;
        // The bytes 01 02 give 1 * 256 + 2 = 258.
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | bytes()[offset + i];
        return value;
    }

    bool inRange(quint64 offset, quint64 length) const
    {
        // Written as a subtraction because offset + length could wrap around. With size 100 and
        // offset 90, a length of 2^64 - 1 would sum to 89 and pass; here it is compared with 10.
        return offset <= size() && length <= size() - offset;
    }

    bool parseTrailer()
    {
        // The smallest size accepted is 40 bytes, header and trailer together, which keeps the
        // trailer reads below in range. The eighth header byte is not compared.
        if (m_data.size() < 8 + kTrailerSize || std::memcmp(m_data.constData(), "bplist0", 7) != 0)
            return setError("too short or wrong header");
        const quint64 trailer = size() - kTrailerSize;
        m_offsetSize = bytes()[trailer + 6];
        m_refSize = bytes()[trailer + 7];
        m_objectCount = readUInt(trailer + 8, 8);
        m_topObject = readUInt(trailer + 16, 8);
        m_offsetTable = readUInt(trailer + 24, 8);
        // Wider integers would not fit the 64-bit value of readUInt, and a width of 0 would read
        // as 0 for each entry.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return setError("bad integer sizes");
        if (m_objectCount == 0 || m_topObject >= m_objectCount)
            return setError("bad object count");
        // The order matters: a count no larger than the file keeps the product from overflowing,
        // and the range check does the same for the sum. In a 100-byte file the trailer starts at
        // 68, so five one-byte offsets may start at 60 (end 65) but not at 64 (end 69).
        if (m_objectCount > size() || !inRange(m_offsetTable, m_objectCount * m_offsetSize)
            || m_offsetTable + m_objectCount * m_offsetSize > trailer)
            return setError("offset table out of range");
        // The count is bounded by the file size by now, so a forged one cannot ask for huge
        // tables.
        m_visiting.assign(size_t(m_objectCount), false);
        m_decoded.assign(size_t(m_objectCount), QVariant());
        m_height.assign(size_t(m_objectCount), -1);
        m_size.assign(size_t(m_objectCount), 0);
        return true;
    }

    bool objectOffset(quint64 ref, quint64 *offset)
    {
        // This check alone keeps the table read below in range, since parseTrailer has verified
        // the whole table.
        if (ref >= m_objectCount)
            return setError("object reference out of range");
        *offset = readUInt(m_offsetTable + ref * m_offsetSize, m_offsetSize);
        // Objects start after the 8-byte header and before the offset table.
        if (*offset < 8 || *offset >= m_offsetTable)
            return setError("object offset out of range");
        return true;
    }

    // The length of a container or string: the low nibble, or an integer object after the marker.
    bool readLength(quint64 *offset, unsigned nibble, quint64 *length)
    {
        // Nibbles 0 to 14 are the length itself. For 15, the bytes 5F 10 14 mean a string whose
        // length follows as a one-byte integer, 20, and the offset moves on by 2 to the first
        // character.
        if (nibble != 0xF) {
            *length = nibble;
            return true;
        }
        if (!inRange(*offset, 1))
            return setError("length out of range");
        const uchar marker = bytes()[*offset];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return setError("bad length marker");
        const unsigned width = 1u << (marker & 0x0F);
        if (!inRange(*offset + 1, width))
            return setError("length out of range");
        *length = readUInt(*offset + 1, width);
        *offset += 1 + width;
        return true;
    }

    bool readRefs(quint64 offset, quint64 count, std::vector<quint64> *refs)
    {
        // Checking the count first keeps count * m_refSize, at most 8 times the file size, from
        // overflowing.
        if (count > size() || !inRange(offset, count * m_refSize))
            return setError("references out of range");
        refs->reserve(size_t(count));
        for (quint64 i = 0; i < count; ++i)
            refs->push_back(readUInt(offset + i * m_refSize, m_refSize));
        return true;
    }

    // Each object is decoded once and shared by every reference to it (QVariant copies share their
    // data), so a file whose containers refer to the same objects many times costs no more than
    // its object count. The height kept beside it bounds the nesting of every place it is used.
    bool readObject(quint64 ref, int depth, QVariant *out)
    {
        if (depth > kMaxDepth)
            return setError("nested too deeply");
        // A height of 0 or more marks an object already decoded. One still being decoded has -1
        // and goes on to decodeObject, where the cycle check catches it.
        if (ref < m_objectCount && m_height[size_t(ref)] >= 0) {
            // The height was measured at another place and must fit here as well: an object with
            // 10 levels below it, used at depth 505, would reach 515 and is refused.
            if (depth + m_height[size_t(ref)] > kMaxDepth)
                return setError("nested too deeply");
            m_deepest = depth + m_height[size_t(ref)];
            // A reused object is charged with its full expanded size, not as one value.
            if (!count(m_size[size_t(ref)]))
                return false;
            *out = m_decoded[size_t(ref)];
            return true;
        }
        m_deepest = depth;
        // The growth of m_total during decoding becomes the object's size. An array of three
        // references to one string counts 1 + 1 + 1 + 1, so its size is 4 and its height 1.
        const quint64 before = m_total;
        if (!count(1) || !decodeObject(ref, depth, out))
            return false;
        m_decoded[size_t(ref)] = *out;
        m_height[size_t(ref)] = m_deepest - depth;
        m_size[size_t(ref)] = m_total - before;
        return true;
    }

    // Counts values as the reader hands them out, shared ones at every use: whoever walks the
    // result walks that many, so a few hundred bytes of references to references must not expand
    // into billions. Honest files share keys and small values and stay far below the bound.
    bool count(quint64 values)
    {
        m_total += values;
        // With 100 objects, 64 * 100 = 6400 is below the minimum, so 65536 applies; with 2000
        // objects the bound is 128000.
        if (m_total > std::max<quint64>(kExpansion * m_objectCount, kMinExpansion))
            return setError("shared objects expand too far");
        return true;
    }

    // Decodes one object; m_deepest is left at the deepest level its contents reach.
    bool decodeObject(quint64 ref, int depth, QVariant *out)
    {
        quint64 offset = 0;
        // Also proves that ref is a valid index, so it must precede the m_visiting lookup.
        if (!objectOffset(ref, &offset))
            return false;
        // Set just for containers whose contents are being read; meeting one again means it
        // contains itself.
        if (m_visiting[size_t(ref)])
            return setError("object graph has a cycle");
        const uchar marker = bytes()[offset];
        // The marker 0x5A splits into type 5 and nibble 10.
        const unsigned type = marker >> 4;
        const unsigned nibble = marker & 0x0F;
        ++offset;
        switch (type) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                *out = QVariant(marker == 0x09);
                return true;
            }
            return setError("null or fill object");
        case 0x1: {
            if (nibble > 4)
                return setError("bad integer width");
            // Nibbles 0 to 4 stand for 1, 2, 4, 8 and 16 bytes.
            const unsigned width = 1u << nibble;
            if (!inRange(offset, width))
                return setError("integer out of range");
            if (width == 16) {
                // 128-bit integers hold values above the signed 64-bit range; keep the low half.
                *out = QVariant(qint64(readUInt(offset + 8, 8)));
                return true;
            }
            // Integers below 8 bytes are taken as unsigned and 8-byte ones as signed: a single FF
            // is 255, eight of them are -1.
            const quint64 raw = readUInt(offset, width);
            *out = QVariant(width == 8 ? qint64(raw) : qint64(raw));
            return true;
        }
        case 0x2: {
            if (nibble != 2 && nibble != 3)
                return setError("bad real width");
            const unsigned width = 1u << nibble;
            if (!inRange(offset, width))
                return setError("real out of range");
            const quint64 raw = readUInt(offset, width);
            if (width == 4) {
                float f;
                // Narrowed to 32 bits before the copy, so that the four bytes copied are the
                // value's on machines of either byte order.
                const quint32 r32 = quint32(raw);
                std::memcpy(&f, &r32, 4);
                *out = QVariant(double(f));
            } else {
                double d;
                std::memcpy(&d, &raw, 8);
                *out = QVariant(d);
            }
            return true;
        }
        case 0x3: {
            if (marker != 0x33 || !inRange(offset, 8))
                return setError("bad date");
            const quint64 raw = readUInt(offset, 8);
            double seconds;
            std::memcpy(&seconds, &raw, 8);
            // Rejects NaN and infinity, which llround cannot convert, and keeps the milliseconds
            // within 1e14, well inside qint64.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11)
                return setError("date out of range");
            // Dates count seconds from the start of 2001 in UTC: 86400.0 becomes 2 January 2001.
            static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
            *out = QVariant(reference.addMSecs(qint64(std::llround(seconds * 1000.0))));
            return true;
        }
        case 0x4: {
            quint64 length = 0;
            // readLength runs first and moves the offset past a separate length, so the range
            // check sees the first data byte. Empty data becomes an empty array that is not null.
            if (!readLength(&offset, nibble, &length) || !inRange(offset, length))
                return setError("data out of range");
            *out = QVariant(length ? m_data.mid(qsizetype(offset), qsizetype(length)) : QByteArray(""));
            return true;
        }
        case 0x5: {
            quint64 length = 0;
            if (!readLength(&offset, nibble, &length) || !inRange(offset, length))
                return setError("string out of range");
            *out = QVariant(QString::fromLatin1(m_data.constData() + offset, qsizetype(length)));
            return true;
        }
        case 0x6: {
            quint64 length = 0;
            // The length counts 16-bit units, so a surrogate pair takes two. Comparing it with the
            // file size first keeps length * 2 from overflowing.
            if (!readLength(&offset, nibble, &length) || length > size() || !inRange(offset, length * 2))
                return setError("string out of range");
            QString text(qsizetype(length), Qt::Uninitialized);
            for (quint64 i = 0; i < length; ++i)
                text[qsizetype(i)] = QChar(char16_t(readUInt(offset + i * 2, 2)));
            *out = QVariant(text);
            return true;
        }
        case 0x8: {
            // Here the nibble is the width less one, not a power of two: 0x81 is followed by 2
            // bytes. The result is a map with a single key, which sets it apart from a plain
            // integer.
            const unsigned width = nibble + 1;
            if (width > 8 || !inRange(offset, width))
                return setError("bad identifier");
            *out = QVariantMap{{QStringLiteral("CF$UID"), QVariant(qint64(readUInt(offset, width)))}};
            return true;
        }
        // Both container types become a list in the order of their references.
        case 0xA:
        case 0xC: {
            quint64 count = 0;
            std::vector<quint64> refs;
            if (!readLength(&offset, nibble, &count) || !readRefs(offset, count, &refs))
                return false;
            // Set before the contents are read, so that a reference back to this object is seen as
            // a cycle. It stays set on failure, which ends the read anyway.
            m_visiting[size_t(ref)] = true;
            QVariantList list;
            list.reserve(qsizetype(count));
            // Kept locally because each readObject call overwrites m_deepest with the depth its
            // own object reached.
            int deepest = depth;
            for (const quint64 item : refs) {
                QVariant value;
                if (!readObject(item, depth + 1, &value))
                    return false;
                deepest = std::max(deepest, m_deepest);
                list.append(value);
            }
            m_deepest = deepest;
            m_visiting[size_t(ref)] = false;
            *out = list;
            return true;
        }
        case 0xD: {
            quint64 count = 0;
            std::vector<quint64> refs;
            // Limiting the count to half the file size keeps count * 2 from overflowing.
            if (!readLength(&offset, nibble, &count) || count > size() / 2 || !readRefs(offset, count * 2, &refs))
                return false;
            m_visiting[size_t(ref)] = true;
            QVariantMap map;
            int deepest = depth;
            for (quint64 i = 0; i < count; ++i) {
                QVariant key;
                QVariant value;
                if (!readObject(refs[size_t(i)], depth + 1, &key))
                    return false;
                deepest = std::max(deepest, m_deepest);
                // The key references come first, then the value references: with a count of 2 they
                // are k0 k1 v0 v1, and i = 1 pairs refs[1] with refs[3].
                if (!readObject(refs[size_t(count + i)], depth + 1, &value))
                    return false;
                deepest = std::max(deepest, m_deepest);
                if (key.typeId() != QMetaType::QString)
                    return setError("dictionary key is not a string");
                // A repeated key keeps its last value. The map sorts by key, so the file's order
                // is lost.
                map.insert(key.toString(), value);
            }
            m_visiting[size_t(ref)] = false;
            m_deepest = deepest;
            *out = map;
            return true;
        }
        default:
            return setError("unknown object type");
        }
    }

    // A reference, not a copy: the caller's bytes must outlive the reader.
    const QByteArray &m_data;
    QString m_error;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_offsetTable = 0;
    std::vector<bool> m_visiting;
    std::vector<QVariant> m_decoded;
    std::vector<int> m_height; // levels below each decoded object; -1 while not decoded
    std::vector<quint64> m_size; // values each decoded object expands to, itself included
    quint64 m_total = 0;         // values handed out so far
    int m_deepest = 0;         // deepest level reached by the object decoded last
};

} // namespace

// Each call gets its own Reader, so no state passes between files. On failure the result is
// nullopt, and the error text is written if a pointer was given.
std::optional<QVariant> readBinary(const QByteArray &data, QString *error)
{
    return Reader(data).read(error);
}

} // namespace qz::plist::detail
