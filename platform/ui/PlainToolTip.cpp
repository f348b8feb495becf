#include "platform/ui/PlainToolTip.h"

#include <QTextDocument>

namespace qz::ui {

QString plainToolTip(const QString &text)
{
    // The same test the tool tip's label makes before it reads its text as markup.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace qz::ui
