/*
 * Escapes stored values for three places in a page: element text, quoted attributes and the font
 * family inside a style attribute. The functions are independent and keep no state; a font name in
 * a style attribute needs cssFontFamilyText first and htmlAttributeText on its result.
 */
#include "engine/summary/HTMLEscaping.h"

#include <QList>

namespace qz {

QString textToHTMLEntity(const QString &text)
{
    if (text.isNull())
        return text;
    QString escaped = text;
    // The ampersand has to go first, since the later steps insert ampersands of their own: done
    // last, it would turn "&lt;" into "&amp;lt;".
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    escaped.replace(u'\n', QStringLiteral("<br>\n"));
    escaped.replace(u'"', QStringLiteral("  &quot;"));
    // The line feed added here and in the next step comes after the line feed replacement, so it
    // does not become another "<br>".
    escaped.replace(QChar(0x00A9), QStringLiteral("&copy;\n"));
    escaped.replace(QChar(0x00AE), QStringLiteral("&reg;\n"));
    escaped.replace(QChar(0x2018), QStringLiteral("&#39;"));
    escaped.replace(QChar(0x2019), QStringLiteral("&#39;"));
    return escaped;
}

QString htmlAttributeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    // One pass over the input never looks at its own output, so the order of the cases does not
    // matter here.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += QStringLiteral("&amp;"); break;
        case u'<': escaped += QStringLiteral("&lt;"); break;
        case u'>': escaped += QStringLiteral("&gt;"); break;
        case u'"': escaped += QStringLiteral("&quot;"); break;
        case u'\'': escaped += QStringLiteral("&#39;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString cssFontFamilyText(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size());
    // Working on code points keeps a character outside the 16-bit range whole, where UTF-16 units
    // would give two surrogate halves.
    const auto codePoints = name.toUcs4();
    for (const char32_t c : codePoints) {
        const bool plain = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')
                           || c == U' ' || c == U'-' || c == U'_'
                           || (c > 0x9F && QChar::isLetterOrNumber(c));
        // The blank after the hex digits ends the escape. Without it, "a;b" would become "\3bb"
        // after the "a", and the "b" would be read as a further digit.
        if (plain)
            escaped += QString::fromUcs4(&c, 1);
        else
            escaped += QStringLiteral("\\%1 ").arg(quint32(c), 0, 16);
    }
    return escaped;
}

} // namespace qz
