/*
 * Decodes binary vector art into a VectorImage, either from a plain stream or from a container
 * whose zipped payload holds such a stream. Everything goes through a few little-endian primitives
 * that share one position and one overrun flag. A read past the end yields zeros and sets the
 * flag, which stays set until a picture reader starts again, so one check can cover a run of
 * reads. That check has to come before the values are trusted, because zeros can look like valid
 * data. The container reader unpacks its payload and hands it to a second reader with its own
 * position.
 */
#include "engine/drawing/vector/BsvgReader.h"

#include "engine/drawing/vector/DaText.h"
#include "engine/drawing/vector/OVKUnZip.h"
#include "engine/drawing/vector/VectorArtLog.h"
#include "engine/drawing/vector/VectorImage.h"

#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qz {

namespace {

constexpr int kFirstStreamVersion = 101;
constexpr int kLastStreamVersion = 105;
// Streams of version 101 and 102 have no transform in their path records; reading one there would
// shift everything after it.
constexpr int kFirstTransformVersion = 103;
constexpr int kContainerVersion = 100;
// ReadStr keeps one byte less than the capacity, so at most 511 bytes of a name survive.
constexpr qsizetype kFileNameCapacity = 512;

// Stroke widths outside -1 to 1024 (or not a number) mark damaged data.
bool strokeWidthInRange(float width)
{
    return width >= -1.0f && width <= 1024.0f;
}

} // namespace

// Only a view is kept, so the caller's bytes must outlive the reader.
BsvgReader::BsvgReader(QByteArrayView data)
    : m_data(data)
{
}

// A short read still delivers what is there: with 2 bytes left, a request for 4 copies 2, zeroes
// the other 2, moves to the end and sets the overrun flag. A count of zero or less succeeds and
// touches nothing.
bool BsvgReader::Read(void *destination, qsizetype count)
{
    if (count <= 0)
        return true;
    const qsizetype available = qBound<qsizetype>(0, remaining(), count);
    if (available > 0)
        std::memcpy(destination, m_data.data() + m_pos, size_t(available));
    if (available < count) {
        std::memset(static_cast<char *>(destination) + available, 0, size_t(count - available));
        m_overrun = true;
    }
    m_pos += available;
    return available == count;
}

void BsvgReader::skip(qsizetype count)
{
    if (count <= 0)
        return;
    // Comparing with what remains, rather than adding first, keeps a huge count from overflowing
    // the position.
    if (count > remaining()) {
        m_pos = m_data.size();
        m_overrun = true;
        return;
    }
    m_pos += count;
}

quint8 BsvgReader::ReadBool()
{
    quint8 value = 0;
    Read(&value, 1);
    return value;
}

// Only the lowest bit counts, so a byte of 2 is false and 3 is true.
bool BsvgReader::ReadBool2()
{
    return (ReadBool() & 1) != 0;
}

qint32 BsvgReader::ReadInt()
{
    char bytes[4];
    Read(bytes, 4);
    return qFromLittleEndian<qint32>(bytes);
}

quint8 BsvgReader::ReadInt8()
{
    return ReadBool();
}

qint16 BsvgReader::ReadInt16()
{
    char bytes[2];
    Read(bytes, 2);
    return qFromLittleEndian<qint16>(bytes);
}

quint32 BsvgReader::ReadInt32()
{
    char bytes[4];
    Read(bytes, 4);
    return qFromLittleEndian<quint32>(bytes);
}

float BsvgReader::ReadFloat()
{
    // Going through the integer puts the bytes into the host's order before the bits are copied
    // into the float.
    const quint32 bits = ReadInt32();
    float value;
    static_assert(sizeof(value) == sizeof(bits));
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The position moves by the stored length, not by what is kept: a length of 600 with capacity 512
// keeps 511 bytes and skips 600. A length beyond the data still answers 0, with only the overrun
// flag to show it.
int BsvgReader::ReadStr(QByteArray &destination, qsizetype capacity)
{
    const qint32 length = ReadInt();
    if (length < 0)
        return -1;
    const qsizetype kept = std::min({qsizetype(length), capacity - 1, qMax<qsizetype>(0, remaining())});
    destination = m_data.sliced(m_pos, qMax<qsizetype>(0, kept)).toByteArray();
    // The text ends at its first zero byte, as a C string would.
    const qsizetype zero = destination.indexOf('\0');
    if (zero >= 0)
        destination.truncate(zero);
    skip(length);
    return 0;
}

float BsvgReader::ReadVersion(int max)
{
    const qint32 stored = ReadInt();
    // The marker does not fit a positive qint32, hence the unsigned comparison.
    const float version = quint32(stored) == kVersionMarker ? ReadFloat() : float(stored);
    // For the limits used here, 100 and 105, max - 10000 is negative, so the test against 0 is the
    // one that decides. A value of 105.5 with max 105 is refused, not rounded down.
    if (!std::isfinite(version) || version < 0 || version < float(max - 10000) || version > float(max))
        return -1;
    return version;
}

QTransform BsvgReader::ReadTransformFromBuffer()
{
    // Six zeros are not the identity: used as a matrix they would map every point to the origin.
    if (!ReadBool2())
        return QTransform(0, 0, 0, 0, 0, 0);
    double m[6];
    for (double &value : m)
        value = ReadFloat();
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

QPointF BsvgReader::ReadPointFromBuffer()
{
    // x and y are read in separate statements because C++ does not fix the order in which
    // constructor arguments are evaluated.
    const double x = ReadFloat();
    const double y = ReadFloat();
    return QPointF(x, y);
}

QRectF BsvgReader::ReadRectFromBuffer()
{
    const QPointF origin = ReadPointFromBuffer();
    const double width = ReadFloat();
    const double height = ReadFloat();
    return QRectF(origin, QSizeF(width, height));
}

std::optional<QColor> BsvgReader::ReadColorFromBuffer()
{
    if (!ReadBool2())
        return std::nullopt;
    const int red = ReadInt8();
    const int green = ReadInt8();
    const int blue = ReadInt8();
    const int alpha = ReadInt8();
    return QColor(red, green, blue, alpha);
}

int BsvgReader::truncated(const VectorImage &image) const
{
    QZ_LOG(lcVectorArt) << QStringLiteral("%1: vector data ends early (%2 bytes)").arg(image.fileName()).arg(svgDataSize());
    return VectorImage::kTruncated;
}

// Reads the version, then path records each announced by a flag, then the trailer. Besides
// kTruncated it answers -4 for the version, -2 for an empty view, -1 for the picture's stroke
// width, and passes on -3 or -5 from a path record. On failure the picture keeps what was read so
// far.
int BsvgReader::ReadFromBuffer(VectorImage &image)
{
    image.m_svgPaths.clear();
    m_pos = 0;
    m_overrun = false;

    const float storedVersion = ReadVersion(kLastStreamVersion);
    // Tested before the version, since missing bytes read as version 0 and would be reported as a
    // bad version.
    if (m_overrun)
        return truncated(image);
    const int version = int(storedVersion);
    if (version < kFirstStreamVersion || version > kLastStreamVersion) {
        QZ_LOG(lcVectorArt) << QString::asprintf("bad version %d (expected %d)", version, kFirstStreamVersion);
        return -4;
    }

    for (;;) {
        const bool another = ReadBool2();
        // A missing flag reads as zero, which would otherwise pass for the regular end of the
        // paths.
        if (m_overrun)
            return truncated(image);
        if (!another)
            break;
        if (const int result = readPathRecord(image, version); result != 0)
            return result;
    }

    // Trailer.
    const QRectF view = ReadRectFromBuffer();
    if (m_overrun)
        return truncated(image);
    image.m_viewRect = view;
    // Written so that a width or height that is not a number counts as empty too.
    if (!(view.width() > 0) || !(view.height() > 0))
        return -2;
    image.m_isMonochrome = ReadBool2();
    image.m_fillColor = ReadColorFromBuffer();
    image.m_strokeColor = ReadColorFromBuffer();
    const float strokeWidth = ReadFloat();
    if (m_overrun)
        return truncated(image);
    image.m_strokeWidth = strokeWidth;
    if (!strokeWidthInRange(strokeWidth))
        return -1;
    return 0;
}

// Reads one path: the transform, drawing commands up to '.', then fill, stroke and stroke width.
// The outline reaches the picture only after the '.', so a failure among the commands leaves an
// entry without its outline.
int BsvgReader::readPathRecord(VectorImage &image, int version)
{
    // The path joins the picture at once, so that what was read of it stays after a failure.
    image.m_svgPaths.append(svgPath());
    const qsizetype index = image.m_svgPaths.size() - 1;
    if (version >= kFirstTransformVersion)
        image.m_svgPaths[index].setCgTransform(ReadTransformFromBuffer());

    QPainterPath outline;
    for (bool ended = false; !ended;) {
        const quint8 command = ReadInt8();
        // This also catches operands cut short in the previous round, because the flag stays set.
        if (m_overrun)
            return truncated(image);
        switch (command) {
        case 'z':
            outline.closeSubpath();
            break;
        case 'm':
            outline.moveTo(ReadPointFromBuffer());
            break;
        case 'l':
            outline.lineTo(ReadPointFromBuffer());
            break;
        case 'c': {
            // The end point comes first in the data.
            const QPointF end = ReadPointFromBuffer();
            const QPointF control1 = ReadPointFromBuffer();
            const QPointF control2 = ReadPointFromBuffer();
            outline.cubicTo(control1, control2, end);
            break;
        }
        case 'e':
            // An ellipse or rectangle discards the outline drawn before it, while commands that
            // follow add to it.
            outline = QPainterPath();
            outline.addEllipse(ReadRectFromBuffer());
            image.m_svgPaths[index].setPrimitiveType(svgPath::kEllipse);
            break;
        case 'r':
            outline = QPainterPath();
            outline.addRect(ReadRectFromBuffer());
            image.m_svgPaths[index].setPrimitiveType(svgPath::kRectangle);
            break;
        case '.':
            ended = true;
            break;
        default:
            QZ_LOG(lcVectorArt) << QStringLiteral("%1: Unknown command: %2").arg(image.fileName(), QChar(char16_t(command)));
            return -5;
        }
    }
    // Closes the last subpath even when the data has no 'z' for it.
    if (!outline.isEmpty())
        outline.closeSubpath();

    svgPath &path = image.m_svgPaths[index];
    path.setCgPath(outline);
    path.setFillColor(ReadColorFromBuffer());
    path.setStrokeColor(ReadColorFromBuffer());
    const float strokeWidth = ReadFloat();
    if (m_overrun)
        return truncated(image);
    path.setStrokeWidth(strokeWidth);
    if (!strokeWidthInRange(strokeWidth))
        return -3;
    return 0;
}

int BsvgReader::extractFromBuffertClipar(VectorImage &image)
{
    m_pos = 0;
    m_overrun = false;
    // ReadVersion refuses anything above 100 and this test anything below, so only version 100
    // passes.
    if (int(ReadVersion(kContainerVersion)) < kContainerVersion)
        return -1;

    // Fields that carry nothing the picture needs.
    skip(2 * 4); // two float32
    skip(2 * 4); // two int32
    skip(1);     // flag
    skip(6 * 4); // six float32
    skip(1);     // flag
    skip(2 * 4); // two float32
    // A stream inside the payload overwrites this value once its own trailer is read; if it fails
    // earlier, this one stays.
    image.m_isMonochrome = ReadBool2();
    skip(4);     // int32
    skip(4 * 4); // four float32

    // With a plain int32 version this length lies at byte 75: 4 for the version, 50 skipped, 1
    // flag and 20 skipped. A version stored behind the marker moves it to 79.
    const qint32 payloadLength = ReadInt();
    if (m_overrun) {
        QZ_LOG(lcVectorArt) << QStringLiteral("Invalud file size.");
        return -6;
    }
    if (payloadLength == 0)
        return -5;

    QByteArray name;
    // A name cut at 511 bytes in the middle of a character fails the UTF-8 test and is refused as
    // well.
    if (ReadStr(name, kFileNameCapacity) != 0 || name.isEmpty() || !isUtf8Text(name)) {
        QZ_LOG(lcVectorArt) << QStringLiteral("The buffer shall contain a file name, but it does not.");
        return -7;
    }
    image.m_fileName = QString::fromUtf8(name);

    // The payload follows a one-byte separator.
    if (payloadLength < 0 || payloadLength > remaining() - 1) {
        QZ_LOG(lcVectorArt) << QStringLiteral("Invalud file size.");
        return -6;
    }
    // The check above has already set this byte aside: with 50 bytes left the payload may have at
    // most 49, so the slice below stays inside the data.
    skip(1);
    const QByteArrayView payload = m_data.sliced(m_pos, payloadLength);

    if (OVKIsZipBuffer(payload)) {
        // Declared outside the inner block because the second reader only views these bytes.
        QByteArray inflated;
        const qsizetype inflatedSize = OVKUnZip(payload, inflated, kVectorArtMaxSize);
        QZ_LOG(lcVectorArt) << QStringLiteral("Filename:  %1, svgDataSize %2").arg(image.m_fileName).arg(inflatedSize);
        if (inflatedSize >= 0) {
            // The container counts as read whatever the stream inside gives; callers check
            // IsValid() on the picture.
            BsvgReader stream(inflated);
            stream.ReadFromBuffer(image);
        }
    } else {
        // Still answers 0, and the paths the picture had before are not cleared, as only
        // ReadFromBuffer does that.
        QZ_LOG(lcVectorArt) << QStringLiteral("extract not zip");
    }
    return 0;
}

} // namespace qz
