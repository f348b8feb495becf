#pragma once

// Log lines of the input scan and the filter: one line per statement, the parts written as they
// are (no quotes, no spaces between them). Names and paths come from the disk, so control
// characters in them are written escaped.

#include "engine/pipeline/PipelineLog.h"

#include <QString>

#define QZ_SCAN_LOG() qCInfo(lcPipeline).noquote().nospace()

namespace qz {

inline QString logText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

} // namespace qz
