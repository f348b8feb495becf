#include "platform/plist/PropertyList.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FileWriting.h"
#include "platform/plist/BinaryPropertyListReader_p.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <cstring>
#include <limits>
#include <memory>

namespace qz::plist {

namespace {

constexpr int kMaxDepth = 512;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

const QDateTime &referenceDate()
{
    // Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

QString takeCString(char *text)
{
    QString out = QString::fromUtf8(text);
    free(text);
    return out;
}

bool toVariant(plist_t node, int depth, QVariant *out, QString *error)
{
    if (depth > kMaxDepth) {
        *error = QStringLiteral("property list nested deeper than %1 levels").arg(kMaxDepth);
        return false;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        *out = QVariant(value != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Stored as 64 bits; property lists written by Apple's and Python's writers hold signed values.
        *out = QVariant(static_cast<qint64>(value));
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        *out = QVariant(value);
        return true;
    }
    case PLIST_STRING: {
        // The pointer form: the copying accessor asserts on strings with embedded NULs.
        uint64_t length = 0;
        const char *value = plist_get_string_ptr(node, &length);
        *out = QVariant(value ? QString::fromUtf8(value, qsizetype(length)) : QString(QLatin1String("")));
        return true;
    }
    case PLIST_KEY: {
        char *value = nullptr;
        plist_get_key_val(node, &value);
        *out = QVariant(value ? takeCString(value) : QString(QLatin1String("")));
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *value = plist_get_data_ptr(node, &length);
        *out = QVariant((value && length) ? QByteArray(value, qsizetype(length)) : QByteArray(""));
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const qint64 msecs = qint64(sec) * 1000 + usec / 1000;
        *out = QVariant(referenceDate().addMSecs(msecs));
        return true;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        *out = QVariantMap{{QStringLiteral("CF$UID"), QVariant(static_cast<qint64>(value))}};
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            plist_t item = plist_array_get_item(node, i);
            QVariant value;
            if (!item || !toVariant(item, depth + 1, &value, error))
                return false;
            list.append(value);
        }
        *out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return true;
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            const QString name = key ? takeCString(key) : QString();
            QVariant value;
            if (!toVariant(item, depth + 1, &value, error)) {
                free(iter);
                return false;
            }
            map.insert(name, value);
        }
        free(iter);
        *out = map;
        return true;
    }
    case PLIST_NONE:
    default:
        *error = QStringLiteral("property list holds a value of unknown type");
        return false;
    }
}

plist_t fromVariant(const QVariant &value, int depth);

plist_t fromList(const QVariantList &list, int depth)
{
    plist_t array = plist_new_array();
    for (const QVariant &item : list) {
        if (plist_t node = fromVariant(item, depth + 1))
            plist_array_append_item(array, node);
    }
    return array;
}

plist_t fromVariant(const QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const qint64 msecs = referenceDate().msecsTo(value.toDateTime());
        const qint64 sec = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        return plist_new_date(int32_t(sec), int32_t((msecs - sec * 1000) * 1000));
    }
    case QMetaType::QVariantList:
        return fromList(value.toList(), depth);
    case QMetaType::QStringList:
        return fromList(QVariant(value.toStringList()).toList(), depth);
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (plist_t node = fromVariant(it.value(), depth + 1))
                plist_dict_set_item(dict, it.key().toUtf8().constData(), node);
        }
        return dict;
    }
    default:
        if (value.isValid() && value.canConvert<QString>())
            return plist_new_string(value.toString().toUtf8().constData());
        return nullptr;
    }
}

// Index just past the first `what` at or after `from`, or the end of the text when there is none.
qsizetype skipPast(const QByteArray &xml, qsizetype from, const char *what)
{
    const qsizetype at = xml.indexOf(what, from);
    return at < 0 ? xml.size() : at + qsizetype(std::strlen(what));
}

// Index just past the '>' that ends the markup starting at `from`, ignoring any '>' inside quotes.
// In a document type declaration an internal subset opened with '[' ends only at the first "]>"
// after it, as the library's parser ends it.
qsizetype skipMarkup(const QByteArray &xml, qsizetype from, bool doctype)
{
    char quote = 0;
    for (qsizetype i = from; i < xml.size(); ++i) {
        const char c = xml.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (doctype && c == '[') {
            return skipPast(xml, i + 1, "]>");
        } else if (c == '>') {
            return i + 1;
        }
    }
    return xml.size();
}

qsizetype skipTag(const QByteArray &xml, qsizetype from)
{
    return skipMarkup(xml, from, false);
}

qsizetype skipDoctype(const QByteArray &xml, qsizetype from)
{
    return skipMarkup(xml, from, true);
}

bool isNameEnd(const QByteArray &xml, qsizetype at)
{
    if (at >= xml.size())
        return true;
    const char c = xml.at(at);
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The deepest nesting of arrays and dictionaries in XML text; the library's parser recurses and
// would run out of stack on hostile input. The text is lexed as markup: comments, processing
// instructions, CDATA sections, the document type declaration and quoted attribute values are
// skipped whole, so tags written inside them count for nothing. An opening tag is counted even
// when its name only starts with "array" or "dict" (counting too deep is safe); a closing tag
// counts only when its name is exact, and a close with nothing open answers the largest depth:
// such text is no property list, and lets no later tag be counted short.
int xmlNestingDepth(const QByteArray &xml)
{
    int depth = 0;
    int deepest = 0;
    qsizetype i = 0;
    while ((i = xml.indexOf('<', i)) >= 0) {
        const QByteArrayView rest = QByteArrayView(xml).sliced(i);
        if (rest.startsWith("<!--")) {
            i = skipPast(xml, i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i = skipPast(xml, i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            i = skipPast(xml, i + 2, "?>");
        } else if (rest.startsWith("<!DOCTYPE")) {
            i = skipDoctype(xml, i + 9);
        } else {
            const qsizetype end = skipTag(xml, i + 1);
            const bool selfClosing = end >= 2 && xml.at(end - 2) == '/' && xml.at(end - 1) == '>';
            if (rest.startsWith("<array") || rest.startsWith("<dict")) {
                if (!selfClosing)
                    deepest = std::max(deepest, ++depth);
            } else if ((rest.startsWith("</array") && isNameEnd(xml, i + 7))
                       || (rest.startsWith("</dict") && isNameEnd(xml, i + 6))) {
                if (--depth < 0)
                    return std::numeric_limits<int>::max();
            }
            i = end;
        }
    }
    return deepest;
}

// The deepest element nesting a conforming XML parser finds, up to the first error; it catches
// any nesting the lexer above might miss.
int xmlElementDepth(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    int deepest = 0;
    while (!reader.atEnd() && deepest <= kMaxDepth + 1) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            deepest = std::max(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return deepest;
}

} // namespace

std::optional<QVariant> read(const QByteArray &data, QString *error, Format *format)
{
    QString message;
    auto fail = [&](const QString &text) -> std::optional<QVariant> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (data.isEmpty())
        return fail(QStringLiteral("empty property list"));
    if (data.size() > std::numeric_limits<int32_t>::max())
        return fail(QStringLiteral("property list too large"));

    if (data.startsWith("bplist")) {
        // Our own bounded reader: the library's binary parser aborts on some damaged files.
        std::optional<QVariant> value = detail::readBinary(data, &message);
        if (!value)
            return fail(message);
        if (format)
            *format = Format::Binary;
        return value;
    }
    // Containers sit two elements below the root (plist, then the value); keys and leaves one more.
    if (xmlNestingDepth(data) > kMaxDepth || xmlElementDepth(data) > kMaxDepth + 2)
        return fail(QStringLiteral("property list nested deeper than %1 levels").arg(kMaxDepth));
    plist_t root = nullptr;
    plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return fail(QStringLiteral("malformed or truncated XML property list"));
    PlistPtr owner(root);
    QVariant value;
    if (!toVariant(root, 0, &value, &message))
        return fail(message);
    if (format)
        *format = Format::Xml;
    return value;
}

std::optional<QVariant> readFile(const QString &path, QString *error, Format *format)
{
    // Documents arrive from anywhere: a pipe, a device or a huge file is refused, not read for ever.
    const std::optional<QByteArray> bytes = files::readBoundedFile(path, files::kDocumentCap, error);
    if (!bytes)
        return std::nullopt;
    return read(*bytes, error, format);
}

QByteArray toBinary(const QVariant &value)
{
    PlistPtr root(fromVariant(value, 0));
    if (!root)
        return QByteArray();
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    QByteArray out(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return out;
}

bool writeXmlFile(const QString &path, const QVariant &value, QString *error)
{
    return files::writeFile(path, toXml(value), error);
}

} // namespace qz::plist
