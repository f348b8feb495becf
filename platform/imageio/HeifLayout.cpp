#include "platform/imageio/HeifLayout_p.h"

#include <QList>
#include <QtEndian>

#include <algorithm>

namespace qz::imageio {

namespace {

// More boxes than any picture's file holds: a file past it is not walked further.
constexpr int kMostBoxes = 100000;

// A box inside [begin, end) of the data: its type and its payload's range.
struct Box {
    QByteArray type;
    qint64 payload = 0;
    qint64 end = 0;
};

class BoxWalk
{
public:
    BoxWalk(const QByteArray &data, qint64 begin, qint64 end, int &budget)
        : m_data(data)
        , m_at(begin)
        , m_end(std::min<qint64>(end, data.size()))
        , m_budget(budget)
    {
    }

    // The next box, or false at the end of the range or at a box that does not fit in it.
    bool next(Box &box)
    {
        if (m_at + 8 > m_end || --m_budget < 0)
            return false;
        quint64 size = qFromBigEndian<quint32>(m_data.constData() + m_at);
        qint64 header = 8;
        if (size == 1) {
            if (m_at + 16 > m_end)
                return false;
            size = qFromBigEndian<quint64>(m_data.constData() + m_at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(m_end - m_at);   // to the end of the enclosing range
        }
        if (size < quint64(header) || size > quint64(m_end - m_at))
            return false;
        box.type = m_data.mid(m_at + 4, 4);
        box.payload = m_at + header;
        box.end = m_at + qint64(size);
        m_at = box.end;
        return true;
    }

private:
    const QByteArray &m_data;
    qint64 m_at;
    qint64 m_end;
    int &m_budget;
};

quint32 readUnsigned(const QByteArray &data, qint64 at, int bytes)
{
    return bytes == 2 ? qFromBigEndian<quint16>(data.constData() + at) : qFromBigEndian<quint32>(data.constData() + at);
}

// The item type of an item information entry of version 2 or 3 (an item ID of 16 or 32 bits,
// the protection index, then the type); the item and its type, or false for other versions.
bool itemEntry(const QByteArray &data, const Box &infe, quint32 &item, QByteArray &type)
{
    if (infe.payload + 4 > infe.end)
        return false;
    const int version = quint8(data.at(infe.payload));
    if (version != 2 && version != 3)
        return false;
    const int idBytes = version == 2 ? 2 : 4;
    const qint64 at = infe.payload + 4;
    if (at + idBytes + 2 + 4 > infe.end)
        return false;
    item = readUnsigned(data, at, idBytes);
    type = data.mid(at + idBytes + 2, 4);
    return true;
}

// The extents of the item properties in their order (an index of the associations less one): the
// pixels of each "ispe", 0 for any other property.
QList<qint64> propertyExtents(const QByteArray &data, const Box &ipco, int &budget)
{
    QList<qint64> extents;
    BoxWalk items(data, ipco.payload, ipco.end, budget);
    Box property;
    while (items.next(property)) {
        qint64 pixels = 0;
        // A full box: the width and the height after the version and flags.
        if (property.type == "ispe" && property.payload + 12 <= property.end)
            pixels = qint64(readUnsigned(data, property.payload + 4, 4)) * readUnsigned(data, property.payload + 8, 4);
        extents.append(pixels);
    }
    return extents;
}

// The items and the largest extent among the properties each is associated with ("ipma").
QList<std::pair<quint32, qint64>> itemExtents(const QByteArray &data, const Box &ipma, const QList<qint64> &extents)
{
    QList<std::pair<quint32, qint64>> items;
    if (ipma.payload + 8 > ipma.end)
        return items;
    const int version = quint8(data.at(ipma.payload));
    const bool wideIndex = (quint8(data.at(ipma.payload + 3)) & 1) != 0;
    const int idBytes = version < 1 ? 2 : 4;
    const int indexBytes = wideIndex ? 2 : 1;
    const quint32 count = readUnsigned(data, ipma.payload + 4, 4);
    qint64 at = ipma.payload + 8;
    for (quint32 i = 0; i < count && at + idBytes + 1 <= ipma.end; ++i) {
        const quint32 item = readUnsigned(data, at, idBytes);
        const int associations = quint8(data.at(at + idBytes));
        at += idBytes + 1;
        if (at + qint64(associations) * indexBytes > ipma.end)
            break;
        qint64 largest = 0;
        for (int a = 0; a < associations; ++a, at += indexBytes) {
            // The essential bit first, then the property's index from 1.
            const int index = wideIndex ? (qFromBigEndian<quint16>(data.constData() + at) & 0x7fff)
                                        : (quint8(data.at(at)) & 0x7f);
            if (index >= 1 && index <= extents.size())
                largest = std::max(largest, extents.at(index - 1));
        }
        items.append({item, largest});
    }
    return items;
}

} // namespace

HeifLayout readHeifLayout(const QByteArray &data)
{
    HeifLayout layout;
    int budget = kMostBoxes;
    quint32 primary = 0;
    bool primaryKnown = false;
    // The types of the items, and the largest extent each has, as (item, ...) pairs in file order.
    QList<std::pair<quint32, QByteArray>> types;
    QList<std::pair<quint32, qint64>> extents;

    BoxWalk top(data, 0, data.size(), budget);
    Box box;
    while (top.next(box)) {
        if (box.type != "meta" || box.payload + 4 > box.end)
            continue;
        // A full box: version and flags first.
        BoxWalk meta(data, box.payload + 4, box.end, budget);
        Box child;
        while (meta.next(child)) {
            if (child.type == "pitm" && child.payload + 4 <= child.end) {
                const int idBytes = quint8(data.at(child.payload)) == 0 ? 2 : 4;
                if (child.payload + 4 + idBytes <= child.end) {
                    primary = readUnsigned(data, child.payload + 4, idBytes);
                    primaryKnown = true;
                }
            } else if (child.type == "iinf" && child.payload + 4 <= child.end) {
                const int countBytes = quint8(data.at(child.payload)) == 0 ? 2 : 4;
                BoxWalk entries(data, child.payload + 4 + countBytes, child.end, budget);
                Box infe;
                while (entries.next(infe)) {
                    quint32 item = 0;
                    QByteArray type;
                    if (infe.type == "infe" && itemEntry(data, infe, item, type))
                        types.append({item, type});
                }
            } else if (child.type == "iprp") {
                // The properties first, then which item has which.
                BoxWalk properties(data, child.payload, child.end, budget);
                Box part;
                QList<qint64> propertyPixels;
                while (properties.next(part)) {
                    if (part.type == "ipco")
                        propertyPixels = propertyExtents(data, part, budget);
                    else if (part.type == "ipma")
                        extents.append(itemExtents(data, part, propertyPixels));
                }
            }
        }
        break;   // one meta box at the top level
    }
    if (!primaryKnown)
        return layout;
    for (const auto &[item, type] : std::as_const(types)) {
        if (item == primary) {
            // The coded image types libheif decodes: HEVC and AV1; the others ("grid", "iovl",
            // "iden") are made of other images.
            layout.derived = type != "hvc1" && type != "av01";
            break;
        }
    }
    for (const auto &[item, pixels] : std::as_const(extents)) {
        if (item != primary)
            layout.largestOtherPixels = std::max(layout.largestOtherPixels, pixels);
    }
    return layout;
}

} // namespace qz::imageio
