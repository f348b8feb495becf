#pragma once

// Which automatic adjustments a run applies: those the analysis proposes, in its order, minus the
// kinds whose switch is off. Each of the five switches (red eye, face balance, vibrance, tone
// curve, highlights and shadows) removes exactly its own kind.

#include "platform/filters/AutoAdjustment.h"

#include <QList>

namespace qz {

class DrawWatermarkSettings;

struct EnhancementSwitches {
    bool redEye = false;
    bool faceBalance = false;
    bool vibrance = false;
    bool toneCurve = false;
    bool highlightShadow = false;

    static EnhancementSwitches fromSettings(const DrawWatermarkSettings &settings);
    // The run's enhancement flag: any switch on.
    bool any() const { return redEye || faceBalance || vibrance || toneCurve || highlightShadow; }
    bool allows(qz::filters::AdjustmentKind kind) const;
};

QList<qz::filters::Adjustment> enhancementChain(const QList<qz::filters::Adjustment> &proposed,
                                                const EnhancementSwitches &switches);

} // namespace qz
