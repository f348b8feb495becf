#pragma once

// Photoshop image resources (what a JPEG's APP13 segments hold) and the IPTC IIM records inside
// them, edited without touching what the edit does not change. Private to platform/imageio; no
// library types.

#include <QByteArray>
#include <QList>

#include <functional>

#include <map>
#include <optional>
#include <utility>

namespace qz::imageio {

constexpr quint16 kIptcResource = 0x0404;
constexpr quint16 kIptcDigestResource = 0x0425;
constexpr quint16 kXmpResource = 0x0424;

// Where one resource of a block lies.
struct ResourceSpan {
    qsizetype at;         // its signature
    quint16 id;
    qsizetype nameSize;   // the padded Pascal string
    qsizetype dataAt;
    qsizetype size;
};

// Calls `visit` for the resources of the block in their order (from `from` on), until one cannot
// be followed or `visit` answers false.
void walkResources(const QByteArray &block, const std::function<bool(const ResourceSpan &)> &visit, qsizetype from = 0,
                   qsizetype end = -1);

// The data of the IPTC resource, empty when there is none or it is past kMaxIptcBytes.
QByteArray iptcFromPhotoshop(const QByteArray &resources);

// The bytes of every IPTC resource of the block together, as a reader that joins them takes them.
qint64 photoshopIptcBytes(const QByteArray &resources);

// The resources for a new file: the thumbnails of the old picture (0x0409, 0x040c) left out, the
// IPTC resource replaced by `iptc` when one is given (removed when it is empty, added when the
// block had none), and the IPTC digest set to the new data's MD5 or removed with them. Resources
// that cannot be followed end the block where they start, and so does the resource past the
// first kMaxPhotoshopResources.
QByteArray rewritePhotoshop(const QByteArray &resources, const std::optional<QByteArray> &iptc);

// One IIM dataset: record, dataset number and its value bytes.
struct IimDataset {
    int record = 0;
    int dataset = 0;
    QByteArray value;
};

// The datasets of an IIM block in their order; what cannot be followed ends the list.
QList<IimDataset> readIim(const QByteArray &iim);

// An IIM block from the datasets.
QByteArray writeIim(const QList<IimDataset> &datasets);

// The source's datasets with the changed ones replaced: `changes` maps (record, dataset) to the
// new values (an empty list removes them). Each changed dataset takes the place of its first old
// occurrence; new ones go after the last dataset of their record. The rest stays byte for byte.
QByteArray mergeIim(const QByteArray &iim, const std::map<std::pair<int, int>, QList<QByteArray>> &changes);

} // namespace qz::imageio
