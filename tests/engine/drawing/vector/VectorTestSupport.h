#pragma once

// Helpers shared by the vector tests: captured log lines and a short text form of outlines.

#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qz::test {

// Collects every log message while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const { return s_lines; }
    int count(const QString &text) const
    {
        int n = 0;
        for (const QString &line : std::as_const(s_lines))
            n += line.contains(text) ? 1 : 0;
        return n;
    }
    bool contains(const QString &text) const { return count(text) > 0; }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines.append(message); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// "M 0 0 L 10 0 C 0 5 10 5 10 0": one letter per element, numbers in shortest form.
inline QString pathText(const QPainterPath &path)
{
    QStringList parts;
    auto number = [](double v) { return QString::number(v == 0 ? 0.0 : v, 'g', 6); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        QString letter = e.isMoveTo() ? QStringLiteral("M") : e.isLineTo() ? QStringLiteral("L") : QString();
        if (e.isCurveTo())
            letter = QStringLiteral("C");
        if (!letter.isEmpty())
            parts << letter;
        parts << number(e.x) << number(e.y);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace qz::test
