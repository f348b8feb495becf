/*
 * Moves one index past the prefix, then lets the single character it stops on decide: "-007" is
 * true, "0.5" false.
 */
#include "platform/core/TextFlag.h"

namespace qz {

bool flagFromText(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    // Nothing but prefix, as in "-00".
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace qz
