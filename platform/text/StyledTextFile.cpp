/*
 * Reads a file into styled text by picking a reader from the path's extension. Control runs from
 * readStyledTextFile to the internal read, which settles the kind, loads the bytes under a size
 * cap and hands them to the RTF, HTML, plain-text or Word branch. Failures travel back as an empty
 * optional with a reason string, and the public function alone logs them. Byte decoding goes from
 * the most specific evidence to the least, ending in Latin-1, which cannot fail.
 */
#include "platform/text/StyledTextFile.h"

#include "platform/core/BoundedFile.h"
#include "platform/core/BoundedProcess.h"
#include "platform/text/HtmlImport.h"
#include "platform/text/Rtf.h"
#include "platform/text/TextLog.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <langinfo.h>

namespace qz::textfile {

namespace {

// Limits of one Word conversion: antiword reads one document and writes its text.
BoundedProcessOptions wordConverterOptions()
{
    BoundedProcessOptions options;
    options.limits.timeLimitMs = 15000;
    options.limits.cpuSeconds = 10;
    options.limits.addressSpaceBytes = qint64(512) << 20;
    options.limits.outputCap = kStyledTextFileCap;
    return options;
}

bool isRtf(const QByteArray &data)
{
    // Only the very first bytes count; leading white space or a byte-order mark makes this false.
    return data.startsWith("{\\rtf");
}

std::optional<AttributedString> readWord(const QString &path, QString &error)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("antiword"));
    if (program.isEmpty()) {
        error = QStringLiteral("antiword, which reads Word documents, is not installed");
        return std::nullopt;
    }
    // The absolute path: a name that begins with "-" can never pass for an option.
    const QStringList arguments{QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"),
                                QStringLiteral("0"), QFileInfo(path).absoluteFilePath()};
    const BoundedProcessResult result = runBoundedProcess(program, arguments, wordConverterOptions());
    if (!result.succeeded()) {
        // At most 1000 bytes of the converter's error output enter the message. It is appended to
        // the runner's own error text or, when that is empty, to the exit status.
        const QString message = QString::fromLocal8Bit(result.errorOutput.left(1000)).trimmed();
        QString why = result.errorText;
        if (why.isEmpty())
            why = QStringLiteral("antiword exited with status %1").arg(result.exitCode);
        error = message.isEmpty() ? why : why + QStringLiteral(": ") + message;
        return std::nullopt;
    }
    // antiword sets the text between empty lines of its own.
    const QString text = QString::fromUtf8(result.output);
    // Only the outer line breaks go: "\n\nabc\n" gives start 2 and end 5, hence "abc". Output of
    // nothing but line breaks ends with start equal to end and yields an empty text, not a
    // failure.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char('\n'))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char('\n'))
        --end;
    return AttributedString(text.mid(start, end - start));
}

QString decodeHtml(const QByteArray &data)
{
    QStringDecoder declared = QStringDecoder::decoderForHtml(data);
    if (declared.isValid()) {
        // decode() works lazily: the conversion to QString does the decoding, so it must happen
        // before hasError() is asked. Bytes that do not fit the declared charset fall through to
        // the plain-text guesses.
        const QString text = declared.decode(data);
        if (!declared.hasError())
            return text;
    }
    return decodePlainText(data);
}

std::optional<AttributedString> read(const QString &path, QString &error)
{
    const StyledTextKind kind = kindForPath(path);
    if (kind == StyledTextKind::Unknown) {
        error = QStringLiteral("it is no text file kind that can be read (txt, rtf, htm, html, doc)");
        return std::nullopt;
    }
    const std::optional<QByteArray> data = files::readBoundedFile(path, kStyledTextFileCap, &error);
    if (!data)
        return std::nullopt;
    switch (kind) {
    case StyledTextKind::PlainText:
        return AttributedString(decodePlainText(*data));
    case StyledTextKind::Rtf:
        return rtf::read(*data, &error);
    case StyledTextKind::Html:
        // Decoded here and encoded again, so the HTML reader receives UTF-8 whatever charset the
        // page used.
        return html::read(decodeHtml(*data).toUtf8());
    case StyledTextKind::Word:
        // Word saves RTF under ".doc" when asked to; such a file is RTF whatever its name.
        if (isRtf(*data))
            return rtf::read(*data, &error);
        // antiword opens the path itself; the bytes loaded above serve only for the RTF test here.
        return readWord(path, error);
    case StyledTextKind::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace

StyledTextKind kindForPath(const QString &path)
{
    // suffix() is the part after the last dot, so "a.b.RTF" is RTF and "notes.txt.bak" is Unknown.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("txt"))
        return StyledTextKind::PlainText;
    if (extension == QLatin1String("rtf"))
        return StyledTextKind::Rtf;
    if (extension == QLatin1String("htm") || extension == QLatin1String("html"))
        return StyledTextKind::Html;
    if (extension == QLatin1String("doc"))
        return StyledTextKind::Word;
    return StyledTextKind::Unknown;
}

QString decodePlainText(const QByteArray &data)
{
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*marked, QStringConverter::Flag::Default);   // the default drops the mark
        return decoder.decode(data);
    }
    // Stateless makes a sequence cut off at the end count as an error. "caf" followed by the byte
    // 0xE9 would otherwise look like valid UTF-8 still waiting for more bytes, and the fallbacks
    // would not be tried.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // The locale's encoding when it is another one that Qt can decode; a UTF-8 or ASCII locale has
    // nothing more to offer, and Latin-1 at least keeps every byte as a character.
    QStringDecoder locale(::nl_langinfo(CODESET), QStringConverter::Flag::Stateless);
    if (locale.isValid()) {
        const QString localeText = locale.decode(data);
        if (!locale.hasError())
            return localeText;
    }
    return QString::fromLatin1(data);
}

std::optional<AttributedString> readStyledTextFile(const QString &path, QString *error)
{
    // Kept locally so that the log line has the reason even when the caller passes no error
    // pointer. On success *error is left untouched.
    QString reason;
    std::optional<AttributedString> text = read(path, reason);
    if (!text) {
        QZ_LOG(lcText) << QStringLiteral("%1 was not read as text: %2").arg(path, reason);
        if (error)
            *error = reason;
    }
    return text;
}

} // namespace qz::textfile
