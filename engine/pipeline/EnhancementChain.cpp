/*
 * Turns the adjustments proposed for a run into those it applies. The switches are copied once
 * from the settings, so later changes to the settings do not reach a copy already taken. The
 * filter then asks them about each proposal and keeps order and repeats as proposed.
 */
#include "engine/pipeline/EnhancementChain.h"

#include "engine/pipeline/DrawWatermarkSettings.h"

namespace qz {

using qz::filters::AdjustmentKind;

EnhancementSwitches EnhancementSwitches::fromSettings(const DrawWatermarkSettings &settings)
{
    EnhancementSwitches switches;
    switches.redEye = settings.autoRedEye();
    switches.faceBalance = settings.autoFaceBalance();
    switches.vibrance = settings.autoVibrance();
    switches.toneCurve = settings.autoToneCurve();
    switches.highlightShadow = settings.autoHighlightShadowAdjust();
    return switches;
}

bool EnhancementSwitches::allows(AdjustmentKind kind) const
{
    switch (kind) {
    case AdjustmentKind::RedEye:
        return redEye;
    case AdjustmentKind::FaceBalance:
        return faceBalance;
    case AdjustmentKind::Vibrance:
        return vibrance;
    case AdjustmentKind::ToneCurve:
        return toneCurve;
    case AdjustmentKind::HighlightShadowAdjust:
        return highlightShadow;
    }
    // A kind without a case above is refused, so a newly added one stays out of the chain until it
    // gets its own switch.
    return false;
}

QList<qz::filters::Adjustment> enhancementChain(const QList<qz::filters::Adjustment> &proposed,
                                                const EnhancementSwitches &switches)
{
    QList<qz::filters::Adjustment> chain;
    // Only a shortcut: with every switch off the loop would refuse each proposal and give the same
    // empty list.
    if (!switches.any())
        return chain;
    for (const qz::filters::Adjustment &adjustment : proposed)
        if (switches.allows(adjustment.kind))
            chain.append(adjustment);
    return chain;
}

} // namespace qz
