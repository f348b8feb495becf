#pragma once

// The exception named "Parse" that the SVG subset reader raises on malformed input.

#include <QString>

#include <stdexcept>

namespace qz {

class VectorParseError : public std::runtime_error
{
public:
    explicit VectorParseError(const QString &reason)
        : std::runtime_error(reason.toStdString())
        , m_reason(reason)
    {
    }

    // Always "Parse".
    QString name() const { return QStringLiteral("Parse"); }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace qz
