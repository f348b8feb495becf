/*
 * Gives QString, QVariant and QSize PrintTo overloads in Qt's own namespace, where GoogleTest
 * finds them by argument-dependent lookup.
 */
#pragma once

// Readable GoogleTest output for Qt value types.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QVariant>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The type name tells equal texts apart: int(5) and QString(5).
inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

inline void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << " x " << size.height();
}
QT_END_NAMESPACE
