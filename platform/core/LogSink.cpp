/*
 * Turns each Qt message into one escaped piece of text and writes it to standard error at once.
 */
#include "platform/core/LogSink.h"

#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>

namespace qz {

QString escapeControlCharacters(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\t')
            out += c;
        else if (u < 0x20 || u == 0x7F)
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else if (u >= 0x80 && u <= 0x9F)
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

namespace {
void logSink(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Escaping follows the formatting, so it covers what the message pattern adds as well; the
    // closing line feed is added last.
    const QByteArray line = escapeControlCharacters(qFormatLogMessage(type, context, message)).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    // Must precede abort(), which need not write out buffered text.
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}
} // namespace

void installLogSink()
{
    qInstallMessageHandler(logSink);
}

} // namespace qz
