/*
 * Builds a little-endian typedstream in memory as its methods are called. The caller must write
 * values that match the encoding given to beginGroup, and close an object with endObject, since
 * the writer checks neither. Strings have one numbering, while objects, classes and C strings
 * share another through nextNumber(); both must advance in the order in which a reader meets the
 * items.
 */
#include "platform/text/TypedStreamWriter.h"

#include <QtEndian>

#include <cstring>

namespace qz::typedstream {

namespace {
constexpr char kTagInteger2 = char(0x81);
constexpr char kTagInteger4 = char(0x82);
constexpr char kTagFloat = char(0x83);
constexpr char kTagNew = char(0x84);
constexpr char kTagNil = char(0x85);
constexpr char kTagEndOfObject = char(0x86);
constexpr int kFirstReference = -110;
constexpr int kSystemVersion = 1000;

template<typename T>
void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}
} // namespace

Writer::Writer()
{
    // Streamer version 4, then the length of the signature, 11, as plain bytes.
    m_out.append(char(4));
    m_out.append(char(11));
    m_out.append("streamtyped");
    writeInteger(kSystemVersion);
}

void Writer::beginGroup(const QByteArray &encoding)
{
    writeSharedString(encoding);
}

void Writer::writeByte(qint8 value)
{
    m_out.append(char(value));
}

// Picks the shortest form: 127 takes one byte, while 128 becomes 81 80 00 and -111 becomes 81 91
// FF.
void Writer::writeInteger(qint64 value)
{
    // Values in the tag range (-128 .. -111) cannot stand alone in one byte.
    if (value >= -110 && value <= 127) {
        m_out.append(char(value));
    } else if (value >= -32768 && value <= 32767) {
        m_out.append(kTagInteger2);
        appendLittleEndian<qint16>(m_out, qint16(value));
    } else {
        m_out.append(kTagInteger4);
        appendLittleEndian<qint32>(m_out, qint32(value));
    }
}

void Writer::writeFloat(float value)
{
    m_out.append(kTagFloat);
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendLittleEndian<quint32>(m_out, bits);
}

void Writer::writeDouble(double value)
{
    m_out.append(kTagFloat);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendLittleEndian<quint64>(m_out, bits);
}

void Writer::writeUnsharedString(const QByteArray &bytes)
{
    writeInteger(bytes.size());
    m_out.append(bytes);
}

void Writer::writeSharedString(const QByteArray &bytes)
{
    if (const auto it = m_sharedStrings.constFind(bytes); it != m_sharedStrings.cend()) {
        writeInteger(*it + kFirstReference);
        return;
    }
    m_out.append(kTagNew);
    writeUnsharedString(bytes);
    // The size before the insertion is the new string's number, so the first string gets 0.
    m_sharedStrings.insert(bytes, int(m_sharedStrings.size()));
}

void Writer::writeReference(int number)
{
    writeInteger(qint64(number) + kFirstReference);
}

void Writer::writeCString(const QByteArray &bytes)
{
    if (const auto it = m_cstrings.constFind(bytes); it != m_cstrings.cend()) {
        writeReference(*it);
        return;
    }
    m_out.append(kTagNew);
    writeSharedString(bytes);
    // The number is taken even when the text was already a shared string, because C strings are
    // counted separately.
    m_cstrings.insert(bytes, nextNumber());
}

void Writer::writeBytes(const QByteArray &bytes)
{
    m_out.append(bytes);
}

void Writer::writeNil()
{
    m_out.append(kTagNil);
}

void Writer::beginObject(const QList<ClassVersion> &classChain)
{
    m_out.append(kTagNew);
    nextNumber(); // the object's own number comes before its classes'
    for (const ClassVersion &cls : classChain) {
        if (const auto it = m_classes.constFind(cls.first); it != m_classes.cend()) {
            // A known class already has its superclasses in the stream, so the reference ends the
            // chain.
            writeReference(*it);
            return;
        }
        m_out.append(kTagNew);
        writeSharedString(cls.first);
        writeInteger(cls.second);
        // Numbered after its name and version but before its superclass, as the reader counts.
        m_classes.insert(cls.first, nextNumber());
    }
    // Nil in place of a superclass marks the root class.
    writeNil();
}

void Writer::endObject()
{
    m_out.append(kTagEndOfObject);
}

} // namespace qz::typedstream
