#include "app/scripting/ScriptTextChecks.h"

#include "engine/settings/QuazelGBSettings.h"
#include "platform/imageio/ImageDestination.h"

#include <algorithm>

namespace qz::scripting {

namespace {

// Invisible characters that change how a name reads or where it breaks: the format characters
// (bidirectional overrides and marks, zero-width space, word joiner, byte-order mark, soft
// hyphen) and the line and paragraph separators. The zero-width joiner and non-joiner stay: they
// shape letters of several scripts and of emoji.
bool isFormatCharacter(QChar c)
{
    if (c == QChar(0x200c) || c == QChar(0x200d))
        return false;
    const QChar::Category category = c.category();
    return category == QChar::Other_Format || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// How a refused text is quoted back: at most 80 characters, control and format characters written
// as escapes, so that the error stays one readable line that shows them.
QString quoted(const QString &text)
{
    QString shown;
    for (const QChar c : text.left(80)) {
        if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\r')
            shown += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control || isFormatCharacter(c))
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

} // namespace

QStringList offeredOutputFormats()
{
    const QStringList writable = ImageDestination::typeIdentifiers();
    QStringList offered;
    for (const QString &name : QuazelGBSettings::outputFormatNames()) {
        // A format without an extension would give outputs named without one.
        if (writable.contains(QuazelGBSettings::fileFormatUTType(name))
            && !QuazelGBSettings::sharedInstance()->fileFormatTypeExt(name).isEmpty())
            offered.append(name);
    }
    return offered;
}

std::optional<QString> outputFormatRefusal(const char *term, const QString &format)
{
    const QStringList offered = offeredOutputFormats();
    if (offered.contains(format))
        return std::nullopt;
    return QStringLiteral("\"%1\" takes a format the writer offers (%2), not %3")
        .arg(QLatin1String(term), offered.join(QStringLiteral(", ")), quoted(format));
}

std::optional<QString> namePartRefusal(const char *term, const QString &text, bool leadingDotAllowed)
{
    QString takesNo;
    if (text.contains(u'/'))
        takesNo = QStringLiteral("\"/\"");
    else if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        takesNo = QStringLiteral("control characters");
    else if (std::any_of(text.begin(), text.end(), isFormatCharacter))
        takesNo = QStringLiteral("invisible format characters");
    else if (!leadingDotAllowed && text.startsWith(u'.'))
        takesNo = QStringLiteral("leading \".\"");
    if (takesNo.isEmpty())
        return std::nullopt;
    return QStringLiteral("\"%1\" takes no %2, not %3").arg(QLatin1String(term), takesNo, quoted(text));
}

std::optional<QString> pathRefusal(const char *term, const QString &text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    return QStringLiteral("\"%1\" takes no control characters in a path, not %2").arg(QLatin1String(term), quoted(text));
}

} // namespace qz::scripting
