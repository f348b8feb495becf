/*
 * Cuts zero-terminated text into lines, tokens, quoted strings and numbers. The line and token
 * parsers copy one piece into a destination and answer where to go on, so a caller loops by
 * passing the answer back as the next source; null ends the loop. The source is never changed, and
 * the copies are limited to the given capacity less one. Numbers are converted in a fixed C
 * locale, the only state kept between calls.
 */
#include "engine/drawing/vector/DaText.h"

#include "engine/drawing/vector/VectorArtLog.h"

#include <QStringDecoder>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <locale.h>

namespace qz {

namespace {

bool isSpace(char c)
{
    // The cast is needed because bytes from 0x80 up, common in UTF-8, may be negative as char,
    // which std::isspace does not allow.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDelimiter(char c, const char *delimiters)
{
    // std::strchr also finds the terminating zero, so without the first test the end of the text
    // would count as a delimiter and the loops would run past it.
    return c != 0 && delimiters && std::strchr(delimiters, c) != nullptr;
}

void copyLimited(QByteArray &destination, const char *from, qsizetype length, qsizetype capacity)
{
    // The lower limit matters: QByteArray takes a negative length to mean "up to the zero byte",
    // so a capacity of 0 would copy the whole rest.
    destination = QByteArray(from, qMax<qsizetype>(0, qMin(length, capacity - 1)));
}

locale_t cLocale()
{
    // Created on the first call and kept for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

void DaLog(char level, const char *sourceFile, const char *function, const QString &message)
{
    Q_UNUSED(level)
    QZ_LOG(lcVectorArt) << QString::fromUtf8(sourceFile) + QStringLiteral(" - ") + QString::fromUtf8(function)
            + QStringLiteral(" - ") + message;
}

bool DaStrIsEmpty(const char *text)
{
    return !text || *text == 0;
}

qsizetype DaStrLen(const char *text)
{
    return text ? qsizetype(std::strlen(text)) : 0;
}

const char *DaStrFind(const char *text, const char *pattern)
{
    if (!text || !pattern)
        return nullptr;
    return std::strstr(text, pattern);
}

int DaStrCompare(const char *a, const char *b)
{
    // One null side gives 1 whichever side it is, so the result tells equality but is no order to
    // sort by.
    if (!a || !b)
        return (!a && !b) ? 0 : 1;
    return std::strcmp(a, b);
}

int DaStrCompareNoCase(const char *a, const char *b)
{
    if (!a || !b)
        return (!a && !b) ? 0 : 1;
    return strcasecmp(a, b);
}

bool DaStrEqual(const char *a, const char *b)
{
    return DaStrCompare(a, b) == 0;
}

bool DaStrEqualNoCase(const char *a, const char *b)
{
    return DaStrCompareNoCase(a, b) == 0;
}

// A line longer than the capacity comes out in pieces: with capacity 4, "abcdef" gives "abc" and
// then "def". The capacity must be at least 2, or the position does not advance. An empty line
// gives an empty destination with a non-null answer.
const char *DaParseOutNextLine(const char *source, QByteArray &destination, qsizetype capacity)
{
    destination.clear();
    if (DaStrIsEmpty(source) || static_cast<unsigned char>(*source) == 0xC1)
        return nullptr;
    const char *p = source;
    while (*p && *p != '\r' && *p != '\n' && p - source < capacity - 1)
        ++p;
    copyLimited(destination, source, p - source, capacity);
    if (*p == '\r') {
        ++p;
        if (*p == '\n')
            ++p;
    } else if (*p == '\n') {
        ++p;
        if (*p == '\r')
            ++p;
    }
    return p;
}

// The last token comes with a null answer, so a caller must look at the destination before
// stopping: "1,2" gives "1" and a position, then "2" and null. Runs of delimiters count as one, so
// empty fields disappear.
const char *DaParseOutNextToken(const char *source, QByteArray &destination, qsizetype capacity,
                                const char *delimiters)
{
    destination.clear();
    if (!source)
        return nullptr;
    const char *p = source;
    while (isDelimiter(*p, delimiters))
        ++p;
    if (*p == 0)
        return nullptr;
    const char *start = p;
    while (*p && !isDelimiter(*p, delimiters) && p - start < capacity - 1)
        ++p;
    copyLimited(destination, start, p - start, capacity);
    if (*p == 0)
        return nullptr;
    if (isDelimiter(*p, delimiters))
        ++p;
    return p;
}

const char *DaParseOutNextFloat(const char *source, float &value, const char *delimiters)
{
    QByteArray token;
    const char *next = DaParseOutNextToken(source, token, 64, delimiters);
    // With no token left the value is 0, the same as for a written zero.
    value = float(DaTextToDouble(token));
    return next;
}

const char *DaParseStripLeadingSpaces(const char *text)
{
    if (!text)
        return nullptr;
    while (isSpace(*text))
        ++text;
    return text;
}

qsizetype DaParseStripTrailingSpaces(QByteArray &text)
{
    qsizetype end = text.size();
    while (end > 0 && isSpace(text.at(end - 1)))
        --end;
    text.truncate(end);
    return end;
}

void DaParseStripSpaces(QByteArray &text)
{
    // With the end stripped first, text of nothing but white space is already empty when the loop
    // below starts.
    DaParseStripTrailingSpaces(text);
    qsizetype start = 0;
    while (start < text.size() && isSpace(text.at(start)))
        ++start;
    text.remove(0, start);
}

const char *DaParseOutQuotedStr(const char *source, QByteArray &destination, qsizetype capacity)
{
    const char *p = DaParseStripLeadingSpaces(source);
    if (!p || *p != '"')
        return nullptr;
    const char *start = ++p;
    while (*p && *p != '"') {
        // Text that is too long is refused here, not cut as in the other parsers. There are no
        // escapes: a quote after a backslash still ends the string.
        if (p - start >= capacity - 1)
            return nullptr;
        ++p;
    }
    if (*p != '"')
        return nullptr;
    copyLimited(destination, start, p - start, capacity);
    return p + 1;
}

const char *DaParseOutBoundedStr(const char *source, QByteArray &destination, qsizetype capacity,
                                 const char *startMarker, const char *endMarker)
{
    destination.clear();
    if (!source || !endMarker)
        return nullptr;
    const char *start = source;
    if (startMarker) {
        start = std::strstr(source, startMarker);
        if (!start)
            return nullptr;
        start += std::strlen(startMarker);
    }
    // The search starts behind the start marker, so both markers may be the same text. Even when
    // the copy is cut to the capacity, the answer lies after the end marker.
    const char *end = std::strstr(start, endMarker);
    if (!end)
        return nullptr;
    copyLimited(destination, start, end - start, capacity);
    return end + std::strlen(endMarker);
}

double DaTextToDouble(QByteArrayView text)
{
    // Only the characters a decimal number can hold go to the conversion, so that neither
    // hexadecimal nor "inf" and "nan" are read; the C locale keeps "." the decimal point.
    qsizetype i = 0;
    while (i < text.size() && isSpace(text.at(i)))
        ++i;
    qsizetype end = i;
    // This may collect more than one number holds, and strtod_l then stops by itself: "10-5" gives
    // 10 and "5em" gives 5. "0x10" ends at the x and gives 0.
    while (end < text.size() && std::strchr("0123456789.eE+-", text.at(end)) && text.at(end) != 0)
        ++end;
    // The copy supplies the terminating zero that strtod_l needs and a view does not promise.
    const QByteArray number = text.sliced(i, end - i).toByteArray();
    return strtod_l(number.constData(), nullptr, cLocale());
}

bool isUtf8Text(QByteArrayView text)
{
    // Stateless, so that a sequence cut off at the end counts as an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily: only the conversion to QString runs it, so without this unused
    // result hasError() would have nothing to report.
    const QString decoded = decoder(text);
    Q_UNUSED(decoded)
    return !decoder.hasError();
}

} // namespace qz
