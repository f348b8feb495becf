#pragma once

// Writer of the old non-keyed archive format ("typedstream"), little-endian, as macOS writes it:
// shared strings and classes are written once and referenced by number afterwards.
//
//   qz::typedstream::Writer w;                 // writes the header
//   w.beginGroup("@");
//   w.beginObject({{"NSColor", 0}, {"NSObject", 0}});
//   w.beginGroup("c"); w.writeByte(1);
//   w.beginGroup("ffff"); w.writeFloat(1); ...
//   w.endObject();
//   QByteArray bytes = w.data();

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>

namespace qz::typedstream {

class Writer
{
public:
    // A class and its version.
    using ClassVersion = QPair<QByteArray, int>;

    Writer();

    const QByteArray &data() const { return m_out; }

    // Starts a group of values with its type encoding ("@", "iI", "[12c]", ...).
    void beginGroup(const QByteArray &encoding);

    void writeByte(qint8 value);             // c, C
    void writeInteger(qint64 value);         // s i l q S I L Q (and the lengths and references)
    void writeFloat(float value);            // f
    void writeDouble(double value);          // d
    void writeUnsharedString(const QByteArray &bytes);  // +
    void writeCString(const QByteArray &bytes);          // *
    void writeBytes(const QByteArray &bytes);            // the elements of a [Nc] array
    void writeNil();

    // Starts an object of the class chain, most derived class first, ending with the root class.
    void beginObject(const QList<ClassVersion> &classChain);
    void endObject();

private:
    void writeSharedString(const QByteArray &bytes);
    void writeReference(int number);
    int nextNumber() { return m_objectCount++; }

    QByteArray m_out;
    QHash<QByteArray, int> m_sharedStrings;
    QHash<QByteArray, int> m_classes;   // class name -> reference number
    QHash<QByteArray, int> m_cstrings;  // C string -> reference number
    int m_objectCount = 0;
};

} // namespace qz::typedstream
