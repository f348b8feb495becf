/*
 * Edits the tags of an EXIF block, a small TIFF structure with up to four linked directories, and
 * moves as little as it can. An Editor serves one run(): it reads the directories, applies the
 * edits to their entries, decides where each table goes, clears bytes that have come free and
 * writes values and tables out. Until that last step the places are only plans, kept in placed,
 * live and dead. A table that still fits stays where it was and kept values do not move; what has
 * grown goes to the end.
 */
#include "platform/imageio/ExifBlockEditor_p.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace qz::imageio {
namespace {

constexpr quint16 kExifPointer = 0x8769;
constexpr quint16 kGpsPointer = 0x8825;
constexpr quint16 kInteropPointer = 0xa005;
// Holds for reading and writing alike, and lies well inside the 16-bit entry count of a table.
constexpr int kMaxEntries = 4096;

// One 12-byte table entry: tag at 0, type at 2, count at 4, field at 8. The field stays in the
// block's byte order, so an entry without changes is written back as it was.
struct Entry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray field;                   // the 4-byte value or offset field as stored
    std::optional<QByteArray> outOfLine;// new bytes to place outside the entry
    qsizetype reuseAt = -1;             // where the new out-of-line bytes go, -1: appended
};

// While entries changes, offset and storedCount go on describing the table as it was found.
// Comparing the two tells whether the new table fits the old place and which bytes come free.
struct Directory {
    bool present = false;
    quint32 offset = 0;
    int storedCount = 0;
    QList<Entry> entries;
};

// Half-open: end is the first offset after the range.
struct Range {
    qsizetype begin;
    qsizetype end;
};

class Editor
{
public:
    // The edit is held by reference and must outlive the editor. The block is held by value, so
    // zeroing and cutting d leaves the caller's bytes alone.
    Editor(const QByteArray &block, const ExifBlockEdit &edit)
        : d(block)
        , edit(edit)
        , little(isLittleEndianTiff(block))
    {
    }

    QByteArray run(QString &error)
    {
        if (!isTiffHeader(d)) {
            error = QStringLiteral("the EXIF block has no TIFF header");
            return QByteArray();
        }
        const quint32 ifd0 = r32(4);
        if (!readDirectory(ifd0, dirs[0], error))
            return QByteArray();
        // The EXIF directory has to be read before the interoperability one, whose pointer it
        // holds. A missing pointer is no error, but one to a bad place fails the whole edit.
        if (!readPointed(dirs[0], kExifPointer, dirs[1], error) || !readPointed(dirs[0], kGpsPointer, dirs[2], error)
            || !readPointed(dirs[1], kInteropPointer, dirs[3], error))
            return QByteArray();
        live.append({0, 8});
        dropThumbnail(ifd0);
        if (!error.isEmpty())
            return QByteArray();

        // Children before their parents: a parent's pointer takes the child's final place.
        const int order[] = {3, 1, 2, 0};
        for (int i : order)
            applyChanges(i);
        // Placing a child adds or removes the pointer entry in its parent, so a parent's size is
        // final only after its children are placed.
        for (int i : order) {
            if (!placeDirectory(i, error))
                return QByteArray();
        }
        // Done after placement, when emptied directories have lost their entries. Entries with new
        // bytes are passed over, because their old range was retired.
        for (const Directory &dir : dirs) {
            for (const Entry &e : dir.entries) {
                if (!e.outOfLine) {
                    if (const auto r = dataRange(e))
                        live.append(*r);
                }
            }
        }
        // This step and the next ask isLive(), so live, placed and the entries must be complete by
        // now.
        zeroDeadBytes();
        truncateDeadTail();
        return writeOut(error);
    }

private:
    quint16 r16(qsizetype at) const
    {
        return little ? qFromLittleEndian<quint16>(d.constData() + at) : qFromBigEndian<quint16>(d.constData() + at);
    }
    quint32 r32(qsizetype at) const
    {
        return little ? qFromLittleEndian<quint32>(d.constData() + at) : qFromBigEndian<quint32>(d.constData() + at);
    }
    quint32 fieldValue(const QByteArray &field) const
    {
        return little ? qFromLittleEndian<quint32>(field.constData()) : qFromBigEndian<quint32>(field.constData());
    }
    void put16(QByteArray &out, qsizetype at, quint16 v) const
    {
        if (little)
            qToLittleEndian(v, out.data() + at);
        else
            qToBigEndian(v, out.data() + at);
    }
    void put32(QByteArray &out, qsizetype at, quint32 v) const
    {
        if (little)
            qToLittleEndian(v, out.data() + at);
        else
            qToBigEndian(v, out.data() + at);
    }
    QByteArray field32(quint32 v) const
    {
        QByteArray f(4, '\0');
        put32(f, 0, v);
        return f;
    }

    // Computed in 64 bits, since eight-byte values with a large 32-bit count go past 4 GiB. An
    // unknown type gives 0 and is then treated as having no data outside the entry.
    static qint64 byteSize(quint16 type, quint32 count)
    {
        return qint64(tiffTypeSize(type)) * qint64(count);
    }

    // The bytes of an entry's value outside the directory, when they lie inside the block.
    std::optional<Range> dataRange(const Entry &e) const
    {
        const qint64 size = byteSize(e.type, e.count);
        // Values of up to four bytes sit in the field itself: two 16-bit numbers have no range,
        // three take 6 bytes and have one.
        if (size <= 4)
            return std::nullopt;
        const qint64 offset = fieldValue(e.field);
        if (offset < 8 || offset + size > d.size())
            return std::nullopt;
        return Range{qsizetype(offset), qsizetype(offset + size)};
    }

    bool readDirectory(quint32 offset, Directory &dir, QString &error)
    {
        if (offset < 8 || qint64(offset) + 2 > d.size()) {
            error = QStringLiteral("an EXIF directory lies outside the block");
            return false;
        }
        const int count = r16(offset);
        if (count > kMaxEntries || qint64(offset) + 2 + 12 * qint64(count) > d.size()) {
            error = QStringLiteral("an EXIF directory runs past the block");
            return false;
        }
        // Two directories on one table would be written over each other. The check also stops a
        // pointer that leads back to its own parent.
        for (const Directory &other : dirs) {
            if (other.present && other.offset == offset) {
                error = QStringLiteral("two EXIF directories share one place");
                return false;
            }
        }
        dir.present = true;
        dir.offset = offset;
        dir.storedCount = count;
        for (int i = 0; i < count; ++i) {
            const qsizetype at = offset + 2 + 12 * i;
            Entry e;
            e.tag = r16(at);
            e.type = r16(at + 2);
            e.count = r32(at + 4);
            e.field = d.mid(at + 8, 4);
            dir.entries.append(e);
        }
        return true;
    }

    // Two bytes of entry count, twelve per entry and four for the offset of the next directory: a
    // table of 10 entries at offset 100 ends at 226.
    qsizetype tableEnd(quint32 offset, int count) const
    {
        return qsizetype(offset) + 2 + 12 * qsizetype(count) + 4;
    }

    // Follows the first entry that has the tag, a count of 1 and a four-byte offset type, 4 (LONG)
    // or 13 (IFD).
    bool readPointed(const Directory &parent, quint16 pointerTag, Directory &child, QString &error)
    {
        if (!parent.present)
            return true;
        for (const Entry &e : parent.entries) {
            if (e.tag == pointerTag && e.count == 1 && (e.type == 4 || e.type == 13))
                return readDirectory(fieldValue(e.field), child, error);
        }
        return true;
    }

    // Marks the directory after IFD0 as dead, along with its outside values and image data.
    // Offsets out of bounds merely end the search, since writeOut() cuts the link in any case.
    void dropThumbnail(quint32 ifd0)
    {
        const qsizetype nextAt = tableEnd(ifd0, dirs[0].storedCount) - 4;
        if (nextAt + 4 > d.size())
            return;
        const quint32 ifd1 = r32(nextAt);
        if (ifd1 < 8 || qint64(ifd1) + 2 > d.size())
            return;
        const int count = r16(ifd1);
        if (count > kMaxEntries || qint64(ifd1) + 2 + 12 * qint64(count) + 4 > d.size())
            return;
        dead.append({qsizetype(ifd1), tableEnd(ifd1, count)});
        quint32 jpegOffset = 0;
        quint32 jpegLength = 0;
        for (int i = 0; i < count; ++i) {
            const qsizetype at = ifd1 + 2 + 12 * i;
            Entry e;
            e.tag = r16(at);
            e.type = r16(at + 2);
            e.count = r32(at + 4);
            e.field = d.mid(at + 8, 4);
            if (const auto r = dataRange(e))
                dead.append(*r);
            // A type 3 value fills only the first two bytes of the field. The big-endian bytes 00
            // a0 00 00 are 160 when read as 16 bits, but 10485760 as 32.
            const quint32 value = e.type == 3 ? r16(at + 8) : fieldValue(e.field);
            if (e.count == 1 && e.tag == 0x0201)
                jpegOffset = value;
            if (e.count == 1 && e.tag == 0x0202)
                jpegLength = value;
            if (e.count == 1 && e.tag == 0x0111)
                jpegOffset = value;
            if (e.count == 1 && e.tag == 0x0117)
                jpegLength = value;
        }
        if (jpegOffset >= 8 && jpegLength > 0 && qint64(jpegOffset) + jpegLength <= d.size())
            dead.append({qsizetype(jpegOffset), qsizetype(jpegOffset) + qsizetype(jpegLength)});
    }

    // Pointer entries belong to the editor: edits that name them are ignored, and only
    // setPointer() changes them.
    static bool isPointer(int dir, quint16 tag)
    {
        return (dir == 0 && (tag == kExifPointer || tag == kGpsPointer)) || (dir == 1 && tag == kInteropPointer);
    }

    void retire(const Entry &e)
    {
        if (const auto r = dataRange(e))
            dead.append(*r);
    }

    // Rebuilds the entry list. Pointers and unchanged entries carry over, dropped and changed ones
    // retire their old data, and a changed tag comes back once, even if it was stored twice. A
    // change without a value removes the tag, and in IFD0 dropFromIfd0 wins over a new value.
    void applyChanges(int i)
    {
        Directory &dir = dirs[i];
        const auto found = edit.tags.find(ExifDirectory(i));
        const auto *changes = found == edit.tags.end() ? nullptr : &found->second;
        QList<Entry> result;
        for (const Entry &e : std::as_const(dir.entries)) {
            if (isPointer(i, e.tag)) {
                result.append(e);
                continue;
            }
            if (i == 0 && edit.dropFromIfd0 && edit.dropFromIfd0(e.tag)) {
                retire(e);
                continue;
            }
            if (changes) {
                const auto c = changes->find(e.tag);
                if (c != changes->end()) {
                    retire(e);
                    continue;   // re-added below with its new value, or removed
                }
            }
            result.append(e);
        }
        if (changes) {
            for (const auto &[tag, value] : *changes) {
                if (!value || isPointer(i, tag) || (i == 0 && edit.dropFromIfd0 && edit.dropFromIfd0(tag)))
                    continue;
                // Type, count and bytes are taken as given: they have to agree with each other,
                // and the bytes must already be in the block's byte order.
                Entry e;
                e.tag = tag;
                e.type = value->type;
                e.count = value->count;
                if (value->bytes.size() <= 4) {
                    e.field = value->bytes.leftJustified(4, '\0', true);
                } else {
                    e.field = QByteArray(4, '\0');
                    e.outOfLine = value->bytes;
                    // Over the old value when it was as large.
                    for (const Entry &old : std::as_const(dir.entries)) {
                        if (old.tag != tag)
                            continue;
                        // For example, 12 new bytes for an old value of 20 at offset 100 go to
                        // 100; bytes 112 to 119 stay dead and are zeroed unless something else
                        // uses them. Only the first old entry with the tag is looked at.
                        const auto r = dataRange(old);
                        if (r && r->end - r->begin >= value->bytes.size())
                            e.reuseAt = r->begin;
                        break;
                    }
                }
                result.append(e);
            }
        }
        dir.entries = result;
    }

    // Points a parent's pointer entry at a child directory, or removes it.
    void setPointer(Directory &parent, quint16 tag, std::optional<quint32> offset)
    {
        for (qsizetype k = 0; k < parent.entries.size(); ++k) {
            Entry &e = parent.entries[k];
            if (e.tag != tag)
                continue;
            if (!offset) {
                parent.entries.removeAt(k);
                return;
            }
            // A pointer stored as type 13 (IFD) keeps that type; every other becomes type 4
            // (LONG).
            e.type = e.type == 13 ? 13 : 4;
            e.count = 1;
            e.field = field32(*offset);
            return;
        }
        if (!offset)
            return;
        // This can be the first entry of an EXIF directory the block did not have;
        // placeDirectory() then appends that directory too.
        Entry e;
        e.tag = tag;
        e.type = 4;
        e.count = 1;
        e.field = field32(*offset);
        parent.entries.append(e);
    }

    bool onlyPointers(int i) const
    {
        for (const Entry &e : dirs[i].entries) {
            if (!isPointer(i, e.tag))
                return false;
        }
        return true;
    }

    // Decides where a directory's table goes; children are placed first.
    bool placeDirectory(int i, QString &error)
    {
        Directory &dir = dirs[i];
        std::sort(dir.entries.begin(), dir.entries.end(),
                  [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
        // A directory left with nothing but the pointer to an emptied child counts as empty
        // itself. IFD0 is kept even without entries, because the header has to point at a
        // directory.
        const bool empty = dir.entries.isEmpty() || (i != 0 && onlyPointers(i) && childlessPointers(i));
        if (empty && i != 0) {
            if (dir.present)
                dead.append({qsizetype(dir.offset), tableEnd(dir.offset, dir.storedCount)});
            dir.entries.clear();
            placed[i] = std::nullopt;
            linkToParent(i);
            return true;
        }
        // A table stays in place when it has no more entries than were stored. Going from 10
        // entries to 8 at offset 100 moves its end from 226 to 202 and frees 24 bytes.
        if (dir.present && dir.entries.size() <= dir.storedCount) {
            placed[i] = dir.offset;
            if (dir.entries.size() < dir.storedCount)
                dead.append({tableEnd(dir.offset, int(dir.entries.size())), tableEnd(dir.offset, dir.storedCount)});
        } else {
            if (dir.present)
                dead.append({qsizetype(dir.offset), tableEnd(dir.offset, dir.storedCount)});
            placed[i] = kAppended;
        }
        linkToParent(i);
        if (dir.entries.size() > kMaxEntries) {
            error = QStringLiteral("too many EXIF entries");
            return false;
        }
        return true;
    }

    bool childlessPointers(int i) const
    {
        // An EXIF directory that holds only the pointer to an emptied interoperability one.
        return i != 1 || !placed[3].has_value();
    }

    void linkToParent(int i)
    {
        // Offsets of appended tables are filled in when they are written.
        const std::optional<quint32> where = placed[i];
        if (i == 3)
            setPointer(dirs[1], kInteropPointer, where);
        else if (i == 1)
            setPointer(dirs[0], kExifPointer, where);
        else if (i == 2)
            setPointer(dirs[0], kGpsPointer, where);
    }

    // Zeroes what no longer belongs to anything, where nothing still in use overlaps it.
    void zeroDeadBytes()
    {
        // Dead ranges may overlap each other or data still in use, since entries can share bytes,
        // so every byte is checked by itself.
        for (const Range &r : std::as_const(dead)) {
            for (qsizetype at = r.begin; at < r.end && at < d.size(); ++at) {
                if (!isLive(at))
                    d[at] = '\0';
            }
        }
    }

    // A byte is in use when it lies in a range of live, in the new extent of a table that stays in
    // place, or where a new value goes over an old one. Appended data plays no part, as it is not
    // in d yet.
    bool isLive(qsizetype at) const
    {
        for (const Range &r : live) {
            if (at >= r.begin && at < r.end)
                return true;
        }
        for (int i = 0; i < 4; ++i) {
            if (placed[i] && *placed[i] != kAppended) {
                const qsizetype begin = *placed[i];
                if (at >= begin && at < tableEnd(*placed[i], int(dirs[i].entries.size())))
                    return true;
            }
        }
        for (const Directory &dir : dirs) {
            for (const Entry &e : dir.entries) {
                if (e.outOfLine && e.reuseAt >= 0 && at >= e.reuseAt && at < e.reuseAt + e.outOfLine->size())
                    return true;
            }
        }
        return false;
    }

    // Cuts the block where only dead bytes (and up to three bytes of padding) end it.
    void truncateDeadTail()
    {
        qsizetype end = d.size();
        bool moved = true;
        // Repeated because one cut can bring another range to the end. With 1000 bytes and dead
        // ranges from 900 to 1000 and from 700 to 899, the end moves to 900 and then to 700,
        // taking the padding byte at 899 along.
        while (moved) {
            moved = false;
            for (const Range &r : std::as_const(dead)) {
                if (r.begin < end && r.end >= end - 3 && r.end <= d.size()) {
                    bool allDead = true;
                    for (qsizetype at = r.begin; at < end && allDead; ++at)
                        allDead = !isLive(at);
                    if (allDead) {
                        end = r.begin;
                        moved = true;
                    }
                }
            }
        }
        if (end < d.size())
            d.truncate(end);
    }

    // TIFF wants values and directories to start at even offsets.
    void align(QByteArray &out) const
    {
        if (out.size() % 2)
            out.append('\0');
    }

    QByteArray writeOut(QString &error)
    {
        QByteArray out = d;
        // Appended values first, then the tables, children before parents.
        const int order[] = {3, 1, 2, 0};
        for (int i : order) {
            Directory &dir = dirs[i];
            if (!placed[i])
                continue;
            for (Entry &e : dir.entries) {
                if (!e.outOfLine)
                    continue;
                qsizetype at = e.reuseAt;
                if (at < 0) {
                    align(out);
                    at = out.size();
                    out.append(*e.outOfLine);
                } else {
                    // The old place is still inside the buffer, because isLive() kept
                    // truncateDeadTail() from cutting it off.
                    std::memcpy(out.data() + at, e.outOfLine->constData(), size_t(e.outOfLine->size()));
                }
                e.field = field32(quint32(at));
            }
            // The pointer to a child written before this table.
            if (i == 1 && placed[3])
                setPointer(dir, kInteropPointer, *placed[3]);
            // The child's table is written by now, so placed holds its real offset. The pointer
            // entry has existed since linkToParent(), and this table keeps its size.
            if (i == 0 && placed[1])
                setPointer(dir, kExifPointer, *placed[1]);
            if (i == 0 && placed[2])
                setPointer(dir, kGpsPointer, *placed[2]);
            std::sort(dir.entries.begin(), dir.entries.end(),
                      [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
            qsizetype at = *placed[i];
            // Reserves the whole table, so that the code below fills it just like one in place.
            // The real offset then replaces kAppended, for the parent or the header to pick up.
            if (*placed[i] == kAppended) {
                align(out);
                at = out.size();
                out.append(QByteArray(2 + 12 * dir.entries.size() + 4, '\0'));
                placed[i] = quint32(at);
            }
            put16(out, at, quint16(dir.entries.size()));
            for (qsizetype k = 0; k < dir.entries.size(); ++k) {
                const Entry &e = dir.entries.at(k);
                const qsizetype p = at + 2 + 12 * k;
                put16(out, p, e.tag);
                put16(out, p + 2, e.type);
                put32(out, p + 4, e.count);
                std::memcpy(out.data() + p + 8, e.field.constData(), 4);
            }
            put32(out, at + 2 + 12 * dir.entries.size(), 0);   // no next directory: no thumbnail
        }
        // Has to wait for the loop: an appended IFD0 gets its offset only there. IFD0 always has a
        // place, as placeDirectory() never leaves it out.
        put32(out, 4, *placed[0]);
        // Offsets in the block have 32 bits. In a larger result those narrowed above may have
        // wrapped, so all of it is discarded.
        if (out.size() > 0xffffffffLL) {
            error = QStringLiteral("the EXIF block is too large");
            return QByteArray();
        }
        return out;
    }

    // Marks a table that goes to the end but is not written yet. It cannot be mistaken for a
    // stored offset in a block below 4 GiB, as readDirectory() requires two bytes after the
    // offset.
    static constexpr quint32 kAppended = 0xffffffffu;

    QByteArray d;
    const ExifBlockEdit &edit;
    const bool little;
    // Index 0 is IFD0, 1 EXIF, 2 GPS and 3 interoperability. applyChanges() casts the index to
    // ExifDirectory, so the two numberings must match.
    Directory dirs[4];
    // Without a value the directory is not written; otherwise this is kAppended or the offset of
    // its table.
    std::optional<quint32> placed[4];
    QList<Range> live;
    // May overlap live; where the two disagree, live wins.
    QList<Range> dead;
};

} // namespace

// Eight bytes make up the whole header: byte order, the number 42 and the offset of IFD0, which
// run() reads at 4.
bool isTiffHeader(const QByteArray &block)
{
    return block.size() >= 8
           && (std::memcmp(block.constData(), "II*\0", 4) == 0 || std::memcmp(block.constData(), "MM\0*", 4) == 0);
}

// Meaningful only for a block that passes isTiffHeader(); whatever does not start with II counts
// as big-endian.
bool isLittleEndianTiff(const QByteArray &block)
{
    return block.startsWith("II");
}

// Bytes per value, or 0 for a type not listed, which dataRange() takes to mean that nothing lies
// outside the entry.
int tiffTypeSize(quint16 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7:
        return 1;
    case 3: case 8:
        return 2;
    case 4: case 9: case 11: case 13:
        return 4;
    case 5: case 10: case 12:
        return 8;
    default:
        return 0;
    }
}

// Returns an empty array with the reason in error when the edit fails. The error string must be
// empty on entry, because run() also stops on a text that is already there.
QByteArray editExifBlock(const QByteArray &block, const ExifBlockEdit &edit, QString &error)
{
    Editor editor(block, edit);
    return editor.run(error);
}

} // namespace qz::imageio
