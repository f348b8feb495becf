#pragma once

// Small helpers over zero-terminated UTF-8 text on which the SVG subset reader stands. A null
// text pointer stands for "no text". Destinations are byte arrays that receive at most
// capacity - 1 bytes, as a fixed buffer of that capacity would.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qz {

// Logs "sourceFile - function - message" on the drawing category. The level letter is kept for
// the callers' sake and not used.
void DaLog(char level, const char *sourceFile, const char *function, const QString &message);

bool DaStrIsEmpty(const char *text);
qsizetype DaStrLen(const char *text);
// The first occurrence of the pattern, or null.
const char *DaStrFind(const char *text, const char *pattern);
// Byte-wise comparison; with a null side: 0 when both are null, otherwise 1.
int DaStrCompare(const char *a, const char *b);
int DaStrCompareNoCase(const char *a, const char *b);
bool DaStrEqual(const char *a, const char *b);
bool DaStrEqualNoCase(const char *a, const char *b);

// Copies one line, ended by CR, LF, CR LF or LF CR (consumed). Answers the position after it, or
// the position of the terminating zero; null (with an empty destination) for a null or empty
// source or one that starts with the byte 0xC1.
const char *DaParseOutNextLine(const char *source, QByteArray &destination, qsizetype capacity);

// Skips leading delimiters and copies the token up to the next delimiter, which is consumed.
// Answers the position after the delimiter, or null when the text ended first.
const char *DaParseOutNextToken(const char *source, QByteArray &destination, qsizetype capacity,
                                const char *delimiters);

// The next token (at most 63 characters) converted to a number; answers what
// DaParseOutNextToken answers.
const char *DaParseOutNextFloat(const char *source, float &value, const char *delimiters);

// The first character of the text that is not white space.
const char *DaParseStripLeadingSpaces(const char *text);
// Ends the text before its trailing white space; answers the new length.
qsizetype DaParseStripTrailingSpaces(QByteArray &text);
// Strips white space from both ends.
void DaParseStripSpaces(QByteArray &text);

// After white space, the text between double quotes; answers the position after the closing
// quote. Null (destination untouched) when the source does not start with a quote; null when the
// text or the capacity ends before the closing quote.
const char *DaParseOutQuotedStr(const char *source, QByteArray &destination, qsizetype capacity);

// Finds the start marker (when given) and the end marker after it, copies what lies between and
// answers the position after the end marker. When a marker is missing the destination is empty
// and the answer null.
const char *DaParseOutBoundedStr(const char *source, QByteArray &destination, qsizetype capacity,
                                 const char *startMarker, const char *endMarker);

// The text-to-double conversion of the readers: the longest leading decimal number (white space
// and a sign before it, an exponent after it), 0 when there is none. Independent of the locale.
double DaTextToDouble(QByteArrayView text);

// True when the bytes are complete, valid UTF-8.
bool isUtf8Text(QByteArrayView text);

} // namespace qz
