/*
 * Splits a Photoshop resource block into its resources, puts it back together with new IPTC data,
 * and does the same for the IIM datasets inside that data. Block readers go through walkResources,
 * which does the bounds checks and hands out offsets; readResources turns these into copies that
 * rewritePhotoshop can alter and write out again. On the IIM side mergeIim runs readIim, edits the
 * list and passes it to writeIim. No state is kept between calls, and malformed input is not
 * reported: the parsers stop there and keep what came before.
 */
#include "platform/imageio/PhotoshopResources_p.h"

#include "platform/imageio/MetadataLimits_p.h"

#include <QCryptographicHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace qz::imageio {
namespace {

struct Resource {
    QByteArray signature;   // "8BIM" and the few others writers use
    quint16 id = 0;
    QByteArray name;        // the padded Pascal string as stored
    QByteArray data;
};

// Compares exactly four bytes without looking for a terminator, so the caller must have checked
// that four are there.
bool knownSignature(const char *p)
{
    static const char *const signatures[] = {"8BIM", "PHUT", "AgHg", "DCSR", "MeSa"};
    for (const char *s : signatures) {
        if (std::memcmp(p, s, 4) == 0)
            return true;
    }
    return false;
}

// The resources of the block, at most kMaxPhotoshopResources of them.
QList<Resource> readResources(const QByteArray &block)
{
    QList<Resource> list;
    walkResources(block, [&](const ResourceSpan &span) {
        list.append({block.mid(span.at, 4), span.id, block.mid(span.at + 6, span.nameSize), block.mid(span.dataAt, span.size)});
        // Tested after the append, so the resource that reaches the limit is still kept.
        return list.size() < kMaxPhotoshopResources;
    });
    return list;
}

void appendResource(QByteArray &out, const Resource &r)
{
    out.append(r.signature);
    char b[4];
    qToBigEndian(r.id, b);
    out.append(b, 2);
    // A name read from a block still has its length byte and padding and goes out unchanged; an
    // empty one becomes two zeros, a zero length plus its pad.
    out.append(r.name.isEmpty() ? QByteArray(2, '\0') : r.name);
    qToBigEndian(quint32(r.data.size()), b);
    out.append(b, 4);
    out.append(r.data);
    // The size field holds the unpadded size; the pad byte keeps the next resource at an even
    // offset, where walkResources looks for it.
    if (r.data.size() & 1)
        out.append('\0');
}

} // namespace

void walkResources(const QByteArray &block, const std::function<bool(const ResourceSpan &)> &visit, qsizetype from,
                   qsizetype end)
{
    qsizetype pos = from;
    const qsizetype n = end < 0 ? block.size() : std::min(end, block.size());
    // 12 bytes is the smallest resource: signature 4, id 2, empty name 2, size 4.
    while (pos + 12 <= n && knownSignature(block.constData() + pos)) {
        const int nameLength = quint8(block[pos + 6]);
        // Length byte plus text, rounded up to even: a length of 0 gives 2, 3 gives 4, 4 gives 6.
        const qsizetype nameSize = (1 + nameLength + 1) & ~qsizetype(1);
        if (pos + 6 + nameSize + 4 > n)
            break;
        const quint32 size = qFromBigEndian<quint32>(block.constData() + pos + 6 + nameSize);
        const qsizetype dataAt = pos + 6 + nameSize + 4;
        // The check above keeps n - dataAt from being negative, so the cast is sound for it;
        // comparing before the conversion to qsizetype keeps a huge size from moving pos.
        if (size > quint32(n - dataAt))
            break;
        if (!visit({pos, qFromBigEndian<quint16>(block.constData() + pos + 4), nameSize, dataAt, qsizetype(size)}))
            break;
        // If the last resource lacks its pad byte, pos ends one past n and the loop condition
        // stops the walk.
        pos = dataAt + qsizetype(size) + (size & 1);
    }
}

QByteArray iptcFromPhotoshop(const QByteArray &resources)
{
    for (const Resource &r : readResources(resources)) {
        // The first match decides: when it is too large the result is empty, even if a later one
        // would fit.
        if (r.id == kIptcResource && r.signature == "8BIM")
            return r.data.size() <= kMaxIptcBytes ? r.data : QByteArray();
    }
    return QByteArray();
}

// Counts under any known signature and without the resource limit, so the sum can exceed what
// iptcFromPhotoshop returns.
qint64 photoshopIptcBytes(const QByteArray &resources)
{
    qint64 bytes = 0;
    walkResources(resources, [&](const ResourceSpan &span) {
        if (span.id == kIptcResource)
            bytes += span.size;
        return true;
    });
    return bytes;
}

QByteArray rewritePhotoshop(const QByteArray &resources, const std::optional<QByteArray> &iptc)
{
    QList<Resource> list = readResources(resources);
    const QByteArray digest = iptc && !iptc->isEmpty() ? QCryptographicHash::hash(*iptc, QCryptographicHash::Md5)
                                                       : QByteArray();
    bool haveIptc = false;
    QByteArray out;
    for (Resource &r : list) {
        if (r.id == 0x0409 || r.id == 0x040c)
            continue;   // thumbnails of the old picture
        if (iptc && r.signature == "8BIM") {
            if (r.id == kIptcResource) {
                // Only the first IPTC resource takes the new data; later duplicates are dropped so
                // that no old data survives.
                if (iptc->isEmpty() || haveIptc)
                    continue;
                r.data = *iptc;
                haveIptc = true;
            } else if (r.id == kIptcDigestResource) {
                // An existing digest is updated in place, but none is added to a block that had
                // none.
                if (digest.isEmpty())
                    continue;
                r.data = digest;
            }
        }
        appendResource(out, r);
    }
    if (iptc && !iptc->isEmpty() && !haveIptc)
        appendResource(out, Resource{QByteArrayLiteral("8BIM"), kIptcResource, QByteArray(), *iptc});
    return out;
}

QList<IimDataset> readIim(const QByteArray &iim)
{
    QList<IimDataset> list;
    qsizetype pos = 0;
    const qsizetype n = iim.size();
    while (pos + 5 <= n && iim[pos] == 0x1c) {
        IimDataset d;
        d.record = quint8(iim[pos + 1]);
        d.dataset = quint8(iim[pos + 2]);
        quint32 size = qFromBigEndian<quint16>(iim.constData() + pos + 3);
        qsizetype at = pos + 5;
        if (size & 0x8000) {
            // Extended length: the next (size & 0x7fff) bytes hold it.
            const int lengthBytes = int(size & 0x7fff);
            // Four bytes at most, so the shifts below cannot overflow the 32-bit size.
            if (lengthBytes < 1 || lengthBytes > 4 || at + lengthBytes > n)
                break;
            size = 0;
            for (int i = 0; i < lengthBytes; ++i)
                size = size << 8 | quint8(iim[at + i]);
            at += lengthBytes;
        }
        if (size > quint32(n - at))
            break;
        d.value = iim.mid(at, qsizetype(size));
        list.append(d);
        pos = at + qsizetype(size);
    }
    return list;
}

QByteArray writeIim(const QList<IimDataset> &datasets)
{
    QByteArray out;
    for (const IimDataset &d : datasets) {
        out.append(char(0x1c));
        out.append(char(d.record));
        out.append(char(d.dataset));
        char b[4];
        // From 0x8000 on, the top bit would read as the extended flag, so 0x8004 announces a
        // four-byte length instead.
        if (d.value.size() < 0x8000) {
            qToBigEndian(quint16(d.value.size()), b);
            out.append(b, 2);
        } else {
            qToBigEndian(quint16(0x8004), b);
            out.append(b, 2);
            qToBigEndian(quint32(d.value.size()), b);
            out.append(b, 4);
        }
        out.append(d.value);
    }
    return out;
}

QByteArray mergeIim(const QByteArray &iim, const std::map<std::pair<int, int>, QList<QByteArray>> &changes)
{
    const QList<IimDataset> old = readIim(iim);
    QList<IimDataset> out;
    QSet<quint32> placed;
    // Packs the pair into one number, so (2, 25) gives 0x0219; distinct only while dataset fits in
    // a byte.
    const auto keyOf = [](int record, int dataset) { return quint32(record) << 8 | quint32(dataset); };
    for (const IimDataset &d : old) {
        const auto c = changes.find({d.record, d.dataset});
        if (c == changes.end()) {
            out.append(d);
            continue;
        }
        if (placed.contains(keyOf(d.record, d.dataset)))
            continue;
        // Marked even when the new list is empty, so later occurrences of a removed dataset go
        // too.
        placed.insert(keyOf(d.record, d.dataset));
        for (const QByteArray &value : c->second)
            out.append({d.record, d.dataset, value});
    }
    for (const auto &[key, values] : changes) {
        if (placed.contains(keyOf(key.first, key.second)) || values.isEmpty())
            continue;
        // After the last dataset of the same record (records stay in order).
        qsizetype at = out.size();
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out.at(i).record > key.first) {
                at = i;
                break;
            }
        }
        // Overrides the position found above if the record exists: for records 1, 3, 2 a new
        // dataset of record 2 goes to index 3, not 1. Without record 2, it goes before the first
        // higher record.
        for (qsizetype i = out.size() - 1; i >= 0; --i) {
            if (out.at(i).record == key.first) {
                at = i + 1;
                break;
            }
        }
        for (const QByteArray &value : values)
            out.insert(at++, {key.first, key.second, value});
    }
    return writeIim(out);
}

} // namespace qz::imageio
