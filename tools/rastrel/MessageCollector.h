#pragma once

#include <QString>

namespace rastrel {

// Collects every message that the PostScript interpreter reports during one conversion.
class MessageCollector
{
public:
    MessageCollector();

    void append(const QString &message);
    bool isEmpty() const { return m_text.isEmpty(); }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace rastrel
