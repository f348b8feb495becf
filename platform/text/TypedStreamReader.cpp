/*
 * Decodes a typedstream archive in one forward pass into an Archive of groups, objects and
 * classes. readHeader settles the byte order, then readGroup reads an encoding string and calls
 * readValue for the types in it; objects lead back into readGroup, so the two recurse. Bytes are
 * consumed through take(), and many helpers receive a head byte that their caller has already
 * read. New strings go into m_sharedStrings, and new objects, classes and C strings into m_table,
 * in stream order, because later references count positions there. The first failure sticks and
 * makes read() answer nothing.
 */
#include "platform/text/TypedStreamReader.h"

#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qz::typedstream {

namespace {

// A head byte is read as signed. Values from -128 to -111 are reserved for tags; a head outside
// that range is itself a small integer or a reference.
constexpr qint8 kTagInteger2 = -127;
constexpr qint8 kTagInteger4 = -126;
constexpr qint8 kTagFloat = -125;
constexpr qint8 kTagNew = -124;
constexpr qint8 kTagNil = -123;
constexpr qint8 kTagEndOfObject = -122;
constexpr qint8 kFirstTag = -128;
constexpr qint8 kLastTag = -111;
// Reference number n is stored as the integer n - 110, so the head -110 means entry 0 and -109
// means entry 1.
constexpr int kFirstReference = kLastTag + 1;

// Bounds the recursion of class chains, objects, type encodings and nested values, so that deep
// input ends in an error and not in a stack overflow.
constexpr int kMaxDepth = 64;
// Elements of arrays other than byte arrays, over the whole archive; text archives hold none.
constexpr qint64 kMaxElements = 1 << 16;

// Serves for a single read: the position and tables are not reset, and read() moves the finished
// archive out.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    std::optional<Archive> read(QString *error)
    {
        readHeader();
        // A pass consumes at least the head byte or records a failure, so the loop ends.
        while (!m_failed && m_pos < m_data.size())
            m_archive.roots.append(readGroup(readHead()));
        if (!m_failed && m_archive.roots.isEmpty())
            fail(QStringLiteral("the archive holds no value"));
        if (m_failed) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return std::move(m_archive);
    }

private:
    // Records the first failure; every loop of the reader stops once one is recorded.
    void fail(const QString &message)
    {
        if (!m_failed)
            m_error = message;
        m_failed = true;
    }

    // The next bytes; after a failure, zeros (for the fixed-size reads) so that callers need no checks.
    QByteArray take(qint64 count)
    {
        // Comparing with the bytes that are left, not adding count to m_pos, keeps a huge count
        // from overflowing the sum. Negative counts are refused here as well.
        if (!m_failed && (count < 0 || count > m_data.size() - m_pos))
            fail(QStringLiteral("the archive ends early (%1 bytes wanted at offset %2)").arg(count).arg(m_pos));
        // Zeros are handed out for up to 8 bytes, which covers the head byte and the widest
        // fixed<T>() read; this is why at(0) and the endian conversions stay within bounds after a
        // failure. Longer requests get an empty array.
        if (m_failed)
            return QByteArray(count >= 0 && count <= 8 ? count : 0, '\0');
        const QByteArray bytes = m_data.mid(m_pos, count);
        m_pos += count;
        return bytes;
    }

    qint8 readHead() { return qint8(take(1).at(0)); }

    template<typename T>
    T fixed()
    {
        // Uses the byte order that readHeader took from the signature, so no multi-byte number may
        // be read before that.
        const QByteArray bytes = take(sizeof(T));
        return m_archive.bigEndian ? qFromBigEndian<T>(bytes.constData()) : qFromLittleEndian<T>(bytes.constData());
    }

    // Reads an integer whose head is already consumed. Head 5 is simply 5; head -56 is -56 when
    // signed and 200 when unsigned. Head -127 announces two more bytes: 2C 01 in a little-endian
    // archive gives 300. The widest form has four bytes, also for the types q and Q.
    qint64 readInteger(qint8 head, bool isSigned)
    {
        if (head < kFirstTag || head > kLastTag)
            return isSigned ? qint64(head) : qint64(quint8(head));
        if (head == kTagInteger2)
            return isSigned ? qint64(fixed<qint16>()) : qint64(fixed<quint16>());
        if (head == kTagInteger4)
            return isSigned ? qint64(fixed<qint32>()) : qint64(fixed<quint32>());
        // Tags such as nil or new end up here, because they cannot stand for a number.
        fail(QStringLiteral("tag %1 where an integer belongs").arg(int(head)));
        return 0;
    }

    // A real may be stored in integer form: without the float tag, head 1 simply gives 1.0. With
    // the tag, the type decides whether four or eight bytes follow.
    double readReal(qint8 head, bool isDouble)
    {
        if (head != kTagFloat)
            return double(readInteger(head, true));
        if (isDouble) {
            // The bits are fetched as an integer so that the byte order is corrected first, and
            // then copied unchanged into the floating-point value.
            const quint64 bits = fixed<quint64>();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const quint32 bits = fixed<quint32>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    }

    void readHeader()
    {
        // The version and the signature length are plain bytes without integer tags.
        const int streamerVersion = quint8(take(1).at(0));
        const int signatureLength = quint8(take(1).at(0));
        if (m_failed)
            return;
        if (streamerVersion != 4) {
            fail(QStringLiteral("not a typedstream archive (streamer version %1)").arg(streamerVersion));
            return;
        }
        const QByteArray signature = take(signatureLength);
        // The signature has to be settled before the system version is read, since that number may
        // take several bytes. A version of 1000, for instance, needs the two-byte form.
        if (signature == "streamtyped")
            m_archive.bigEndian = false;
        else if (signature == "typedstream")
            m_archive.bigEndian = true;
        else
            fail(QStringLiteral("not a typedstream archive"));
        m_archive.systemVersion = readInteger(readHead(), false);
    }

    // Reads a length and that many bytes, without entering the string into a table. Nil gives
    // nullopt, which differs from a string of length zero.
    std::optional<QByteArray> readUnsharedString(qint8 head)
    {
        if (head == kTagNil)
            return std::nullopt;
        return take(readInteger(head, false));
    }

    // Reads a string that is either new or a reference to an earlier one. After the new tag comes
    // a length-led string, which takes the next number in m_sharedStrings. Any other head except
    // nil is a reference: head -109 gives index 1, the second string stored.
    std::optional<QByteArray> readSharedString(qint8 head)
    {
        if (head == kTagNil)
            return std::nullopt;
        if (head == kTagNew) {
            const std::optional<QByteArray> string = readUnsharedString(readHead());
            if (!string) {
                fail(QStringLiteral("a new shared string is nil"));
                return QByteArray();
            }
            m_sharedStrings.append(*string);
            return string;
        }
        // References are read as signed because their numbering starts below zero.
        const qint64 index = readInteger(head, true) - kFirstReference;
        if (index < 0 || index >= m_sharedStrings.size()) {
            fail(QStringLiteral("string reference %1 out of range").arg(index));
            return QByteArray();
        }
        return m_sharedStrings.at(index);
    }

    // Objects, classes and C strings share one table of reference numbers.
    struct TableEntry
    {
        enum class Type { Object, Class, CString };
        Type type = Type::Object;
        int index = -1; // into objects or classes
        QByteArray cstring;
    };

    // Resolves a reference and checks that it names the expected kind, so that a class index is
    // not used as an object index. The pointer leads into m_table and is valid just until the next
    // entry is added; callers take what they need from it at once.
    const TableEntry *reference(qint8 head, TableEntry::Type expected)
    {
        const qint64 index = readInteger(head, true) - kFirstReference;
        if (index < 0 || index >= qint64(m_table.size())) {
            fail(QStringLiteral("object reference %1 out of range").arg(index));
            return nullptr;
        }
        const TableEntry &entry = m_table.at(index);
        if (entry.type != expected) {
            fail(QStringLiteral("object reference %1 has the wrong kind").arg(index));
            return nullptr;
        }
        return &entry;
    }

    // A class with its chain of superclasses; answers the index of the class, or -1 for nil.
    int readClass(qint8 head, int depth)
    {
        if (m_failed || head == kTagNil)
            return -1;
        if (depth > kMaxDepth) {
            fail(QStringLiteral("class chain too long"));
            return -1;
        }
        if (head != kTagNew) {
            const TableEntry *entry = reference(head, TableEntry::Type::Class);
            return entry ? entry->index : -1;
        }
        // The class name is a shared string and so takes a number in m_sharedStrings, apart from
        // the number the class itself gets in m_table.
        const std::optional<QByteArray> name = readSharedString(readHead());
        if (!name) {
            fail(QStringLiteral("a class has no name"));
            return -1;
        }
        const qint64 version = readInteger(readHead(), true);
        const int classIndex = int(m_archive.classes.size());
        m_archive.classes.push_back(ClassInfo{*name, version, -1});
        // The class takes its number before its superclass is read, so a subclass comes ahead of a
        // new superclass. Swapping the two steps would shift later references.
        m_table.push_back(TableEntry{TableEntry::Type::Class, classIndex, {}});
        const int superclass = readClass(readHead(), depth + 1);
        // Reading the superclass may grow the vector and move its elements, so the entry is looked
        // up again by index.
        m_archive.classes[classIndex].superclassIndex = superclass;
        return classIndex;
    }

    // Reads nil, a reference to an earlier object, or a new object with its class and groups. The
    // value carries an index into Archive::objects, not a copy, so several values can share one
    // object.
    Value readObject(qint8 head, Value value)
    {
        if (head == kTagNil) {
            value.kind = Value::Kind::Nil;
            return value;
        }
        value.kind = Value::Kind::Object;
        if (head != kTagNew) {
            const TableEntry *entry = reference(head, TableEntry::Type::Object);
            value.objectIndex = entry ? entry->index : -1;
            return value;
        }
        // m_depth is a member because a nested object is reached through readGroup, which starts
        // the depth parameter of readValue at 0 again.
        if (m_depth >= kMaxDepth) {
            fail(QStringLiteral("objects nest deeper than %1 levels").arg(kMaxDepth));
            return value;
        }
        ++m_depth;
        // The object takes its number before its class does.
        const int objectIndex = int(m_archive.objects.size());
        m_archive.objects.emplace_back();
        // Since the entry exists before the contents are read, a value inside the object can refer
        // back to the object itself. Code that follows object indexes must therefore expect
        // cycles.
        m_table.push_back(TableEntry{TableEntry::Type::Object, objectIndex, {}});
        const int classIndex = readClass(readHead(), 0);
        if (classIndex < 0)
            fail(QStringLiteral("an object has no class"));
        m_archive.objects[objectIndex].classIndex = classIndex;
        // A head other than the end tag already belongs to the next group's encoding string. The
        // failure check is needed because a failed reader yields zeros and would not come to an
        // end tag.
        for (qint8 next = readHead(); !m_failed && next != kTagEndOfObject; next = readHead()) {
            // The group is read into a local first: nested objects may grow m_archive.objects,
            // which would invalidate a reference taken before the call.
            Group group = readGroup(next);
            m_archive.objects[objectIndex].groups.append(std::move(group));
        }
        --m_depth;
        value.objectIndex = objectIndex;
        return value;
    }

    // Reads an encoding string and then one value for each type in it; "iI" gives a signed and an
    // unsigned integer. The encoding is a shared string, so a repeated one arrives as a reference.
    Group readGroup(qint8 head)
    {
        Group group;
        const std::optional<QByteArray> encoding = readSharedString(head);
        if (!encoding || encoding->isEmpty()) {
            fail(QStringLiteral("a group without type encoding"));
            return group;
        }
        group.encodings = splitEncodings(*encoding, 0);
        for (const QByteArray &single : std::as_const(group.encodings)) {
            if (m_failed)
                break;
            group.values.append(readValue(single, 0));
        }
        return group;
    }

    // Objective-C qualifiers, such as r for const. They precede a type and do not change how its
    // value is stored.
    static bool isQualifier(char c) { return QByteArrayView("rnNoORVA").contains(c); }

    static QByteArray stripQualifiers(const QByteArray &encoding)
    {
        qsizetype i = 0;
        while (i < encoding.size() && isQualifier(encoding.at(i)))
            ++i;
        return encoding.mid(i);
    }

    // Length of the single type that starts at the position; at least 1, so that splitting advances.
    qsizetype singleTypeLength(const QByteArray &encoding, qsizetype start, int depth)
    {
        if (depth > kMaxDepth) {
            fail(QStringLiteral("type encoding nests too deeply"));
            return 1;
        }
        qsizetype i = start;
        while (i < encoding.size() && isQualifier(encoding.at(i)))
            ++i;
        if (i >= encoding.size()) {
            fail(QStringLiteral("incomplete type encoding"));
            return std::max<qsizetype>(1, i - start);
        }
        const char c = encoding.at(i);
        // Counts opening and closing brackets until the level is back at 0. In "{a=[2i]}f" the
        // level goes 1, 2, 1, 0 and reaches 0 at index 7, so the length is 8 and "f" is left for
        // the next type.
        if (c == '[' || c == '{' || c == '(') {
            int level = 0;
            for (qsizetype j = i; j < encoding.size(); ++j) {
                const char d = encoding.at(j);
                if (d == '[' || d == '{' || d == '(')
                    ++level;
                else if (d == ']' || d == '}' || d == ')')
                    --level;
                if (level == 0)
                    return j + 1 - start;
                if (level > kMaxDepth)
                    break;
            }
            fail(QStringLiteral("unbalanced type encoding"));
            return encoding.size() - start;
        }
        // A pointer is measured together with the type it points to, so "^i" stays one part.
        // readValue has no case for pointers and reports such a part as unsupported.
        if (c == '^')
            return i + 1 - start + singleTypeLength(encoding, i + 1, depth + 1);
        return i + 1 - start;
    }

    // Cuts an encoding into single types: "iI" becomes "i" and "I", while "[12c]" stays whole
    // because singleTypeLength covers the brackets and the digits inside them.
    QList<QByteArray> splitEncodings(const QByteArray &encoding, int depth)
    {
        QList<QByteArray> parts;
        qsizetype i = 0;
        while (!m_failed && i < encoding.size()) {
            // Digits between types are offsets, as in method signatures; they carry no value.
            if (std::isdigit(static_cast<unsigned char>(encoding.at(i)))) {
                ++i;
                continue;
            }
            const qsizetype length = singleTypeLength(encoding, i, depth);
            parts.append(encoding.mid(i, length));
            i += length;
        }
        return parts;
    }

    // Reads the data of one type. The depth counts arrays and structs within a group; objects are
    // bounded separately by m_depth. The stored encoding has its leading qualifiers removed.
    Value readValue(const QByteArray &rawEncoding, int depth)
    {
        Value value;
        const QByteArray encoding = stripQualifiers(rawEncoding);
        value.encoding = encoding;
        if (m_failed)
            return value;
        if (depth > kMaxDepth || encoding.isEmpty()) {
            fail(QStringLiteral("values nest too deeply or have no type"));
            return value;
        }
        const char type = encoding.at(0);
        switch (type) {
        case 'c':
        case 'C':
        case 'B': {
            // Single bytes are stored as they are, without the integer tags.
            const char byte = take(1).at(0);
            value.kind = Value::Kind::Integer;
            // The byte FF gives -1 for c but 255 for C and B.
            value.integer = type == 'c' ? qint64(qint8(byte)) : qint64(quint8(byte));
            return value;
        }
        case 's':
        case 'i':
        case 'l':
        case 'q':
        case 'S':
        case 'I':
        case 'L':
        case 'Q':
            value.kind = Value::Kind::Integer;
            // In these encodings a lower-case letter is the signed type and its capital the
            // unsigned one.
            value.integer = readInteger(readHead(), std::islower(static_cast<unsigned char>(type)) != 0);
            return value;
        case 'f':
        case 'd':
            value.kind = Value::Kind::Real;
            value.real = readReal(readHead(), type == 'd');
            return value;
        case '+':
        case '%':
        case ':': {
            const qint8 head = readHead();
            const std::optional<QByteArray> bytes = type == '+' ? readUnsharedString(head) : readSharedString(head);
            value.kind = bytes ? Value::Kind::Bytes : Value::Kind::Nil;
            value.bytes = bytes.value_or(QByteArray());
            return value;
        }
        case '*':
            return readCString(readHead(), value);
        case '#':
            value.classIndex = readClass(readHead(), 0);
            value.kind = value.classIndex < 0 ? Value::Kind::Nil : Value::Kind::Class;
            return value;
        case '@':
            return readObject(readHead(), value);
        case '!':
            value.kind = Value::Kind::Skipped;
            return value;
        case '[':
            return readArray(encoding, depth, value);
        case '{':
            return readStruct(encoding, depth, value);
        default:
            fail(QStringLiteral("unsupported type encoding \"%1\"").arg(QString::fromLatin1(encoding)));
            return value;
        }
    }

    // A new C string wraps a shared string, so its text may itself be a reference into
    // m_sharedStrings. The C string also takes a number in m_table, even if the text was known
    // before; leaving that out would shift the numbers of later objects and classes.
    Value readCString(qint8 head, Value value)
    {
        if (head == kTagNil) {
            value.kind = Value::Kind::Nil;
            return value;
        }
        value.kind = Value::Kind::Bytes;
        if (head == kTagNew) {
            const std::optional<QByteArray> string = readSharedString(readHead());
            if (!string) {
                fail(QStringLiteral("a new C string is nil"));
                return value;
            }
            value.bytes = *string;
            m_table.push_back(TableEntry{TableEntry::Type::CString, -1, *string});
            return value;
        }
        if (const TableEntry *entry = reference(head, TableEntry::Type::CString))
            value.bytes = entry->cstring;
        return value;
    }

    // "[12c]": a count, then the element type.
    Value readArray(const QByteArray &encoding, int depth, Value value)
    {
        qsizetype i = 1;
        qint64 count = 0;
        while (i < encoding.size() && std::isdigit(static_cast<unsigned char>(encoding.at(i)))) {
            count = count * 10 + (encoding.at(i) - '0');
            // Checked after each digit, so a long run of digits is refused before count can
            // overflow.
            if (count > m_data.size()) {
                fail(QStringLiteral("array longer than the archive"));
                return value;
            }
            ++i;
        }
        // Drops the closing bracket. For "[12c]" the digits end at i = 3, and the one character
        // left is "c".
        const QByteArray element = stripQualifiers(encoding.mid(i, encoding.size() - i - 1));
        // A "!" element takes no data, so its count could not be held against the bytes that
        // remain.
        if (element.isEmpty() || element == "!") {
            fail(QStringLiteral("array without a readable element type"));
            return value;
        }
        // Byte arrays are taken in one piece and do not count towards kMaxElements; take() checks
        // their length.
        if (element == "c" || element == "C") {
            value.kind = Value::Kind::Bytes;
            value.bytes = take(count);
            return value;
        }
        // Every other element takes at least one byte.
        m_elementCount += count;
        // The sum runs over the whole archive because nested arrays multiply: "[100[100i]]" adds
        // 100 and then 100 times 100, which makes 10100.
        if (m_elementCount > kMaxElements || count > m_data.size() - m_pos) {
            fail(QStringLiteral("array longer than the archive"));
            return value;
        }
        value.kind = Value::Kind::Array;
        for (qint64 n = 0; n < count && !m_failed; ++n)
            value.elements.append(readValue(element, depth + 1));
        return value;
    }

    // "{name=types}"; the name part is optional.
    Value readStruct(const QByteArray &encoding, int depth, Value value)
    {
        const QByteArray inner = encoding.mid(1, encoding.size() - 2);
        const qsizetype equals = inner.indexOf('=');
        // For "{p=ff}" the fields are "ff", which gives two reals. Without an equals sign the
        // struct has no fields and consumes no data.
        const QByteArray fields = equals < 0 ? QByteArray() : inner.mid(equals + 1);
        value.kind = Value::Kind::Struct;
        for (const QByteArray &field : splitEncodings(fields, depth + 1)) {
            if (m_failed)
                break;
            value.elements.append(readValue(field, depth + 1));
        }
        return value;
    }

    // A reference, so the caller's bytes must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_failed = false;
    QString m_error;
    int m_depth = 0;
    qint64 m_elementCount = 0;
    Archive m_archive;
    // Numbered apart from m_table; both start at kFirstReference, and the type being read decides
    // which one a reference means.
    QList<QByteArray> m_sharedStrings;
    std::vector<TableEntry> m_table;
};

} // namespace

// Compares the name with the object's class first and then climbs the superclasses. An index out
// of range answers false.
bool Archive::isKindOf(int objectIndex, const QByteArray &className) const
{
    if (objectIndex < 0 || objectIndex >= int(objects.size()))
        return false;
    int classIndex = objects.at(objectIndex).classIndex;
    // A superclass reference may name a class whose own chain is still being read, so a chain can
    // loop; the step limit ends the walk.
    for (int steps = 0; classIndex >= 0 && classIndex < int(classes.size()) && steps < 64; ++steps) {
        if (classes.at(classIndex).name == className)
            return true;
        classIndex = classes.at(classIndex).superclassIndex;
    }
    return false;
}

// Joins the values of the groups into one list, which drops the group boundaries. An index out of
// range gives an empty list.
QList<Value> Archive::values(int objectIndex) const
{
    QList<Value> all;
    if (objectIndex < 0 || objectIndex >= int(objects.size()))
        return all;
    for (const Group &group : objects.at(objectIndex).groups)
        all.append(group.values);
    return all;
}

std::optional<Archive> read(const QByteArray &data, QString *error)
{
    return Reader(data).read(error);
}

} // namespace qz::typedstream
