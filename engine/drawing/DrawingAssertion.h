#pragma once

// The drawers' assertion handler: a programming error (a missing context, an unsupported
// serialiser) is logged with its description and the caller recovers.

#include "engine/drawing/DrawingLog.h"

#include <QString>

namespace qz {

inline void drawingAssertionFailed(const QString &description)
{
    qCCritical(lcDrawing).noquote() << QStringLiteral("ASSERTION: ") + description;
}

} // namespace qz
