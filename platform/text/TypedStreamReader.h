#pragma once

// Reader of the old non-keyed archive format ("typedstream"), the format of documents that older
// versions wrote under an item's "string" and colour keys. The reader turns the byte stream into a
// generic tree (groups of typed values, objects with their class chain) without knowing what the
// classes mean; ArchivedText interprets the classes of styled text.
//
// Layout, from the format's public description: a header (streamer version 4, the signature
// "streamtyped" for little-endian or "typedstream" for big-endian data, the system version), then
// groups of values, each group led by its type-encoding string. Strings and objects that occur twice
// are written once and referenced by number afterwards.
//
// The reader is bounded for untrusted input: nesting, element counts and lengths are checked against
// the data, and any malformed or truncated stream gives no value with a message.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace qz::typedstream {

struct Value
{
    enum class Kind {
        Nil,       // nil object, class or string
        Integer,   // c C s S i I l L q Q B
        Real,      // f d
        Bytes,     // + (unshared bytes), % and : (shared strings), * (C strings), [Nc] (byte arrays)
        Object,    // @: objectIndex into Archive::objects
        Class,     // #: classIndex into Archive::classes
        Array,     // [N type] of non-byte elements
        Struct,    // {name=types}
        Skipped,   // ! (an ignored field; no data)
    };

    Kind kind = Kind::Nil;
    QByteArray encoding;  // the single type encoding the value was read with
    qint64 integer = 0;
    double real = 0.0;
    QByteArray bytes;
    int objectIndex = -1;
    int classIndex = -1;
    QList<Value> elements; // array elements or struct fields

    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
    double number() const { return kind == Kind::Real ? real : double(integer); }
};

struct Group
{
    QList<QByteArray> encodings;
    QList<Value> values;
};

struct ClassInfo
{
    QByteArray name;
    qint64 version = 0;
    int superclassIndex = -1; // into Archive::classes; -1 for a root class
};

struct Object
{
    int classIndex = -1;
    QList<Group> groups;
};

struct Archive
{
    bool bigEndian = false;
    qint64 systemVersion = 0;
    QList<Group> roots;
    std::vector<Object> objects;
    std::vector<ClassInfo> classes;

    // True when the object's class or one of its superclasses has the name.
    bool isKindOf(int objectIndex, const QByteArray &className) const;
    // Every value of every group of the object, in order.
    QList<Value> values(int objectIndex) const;
};

[[nodiscard]] std::optional<Archive> read(const QByteArray &data, QString *error = nullptr);

} // namespace qz::typedstream
