/*
 * Hides five common boxes of a panel, and the opacity box unless the caller keeps it.
 */
#include "app/editors/PlacementBoxes.h"

#include "app/editors/ovkBasesWatermarkViewCtrl.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QToolButton>

namespace qz::editors {

void hidePlacementBoxes(ovkBasesWatermarkViewCtrl &panel, KeepOpacity keepOpacity)
{
    const QList<QWidget *> boxes{panel.locationBox(), panel.scaleOptions(), panel.rotationOptions(),
                                 panel.borderButton(), panel.effectButton()};
    for (QWidget *box : boxes) {
        // Null boxes are skipped, so a panel that lacks some of them can be passed.
        if (box)
            box->hide();
    }
    if (keepOpacity == KeepOpacity::No && panel.opacityOptions())
        panel.opacityOptions()->hide();
}

} // namespace qz::editors
