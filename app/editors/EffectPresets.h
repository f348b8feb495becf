#pragma once

// The ready-made looks of an option panel's effect menu. The menu entry's tag becomes the item's
// "effect"; most tags also write a matching blend mode, colours, shadow and frame, so the user gets
// a finished look in one step. Keys a look does not name are left as they are. Colours are written
// as colour strings; every number is stored with its own type (integer, real or boolean), since
// other editions of the program read these documents.
//
// Looks by tag: -7 white on a black shadow; -6 and 3 black on a white shadow; 0 colour-burn blend
// only; 1 plain (no shadow, opaque, upright, no frame); 2 and 22 white engraved; 4 outlined; 6 and
// 21 black embossed; 7 to 20 texture fill on a white framed background; 98 and 99 white with the
// difference blend. Any other tag only sets "effect".

#include <QtGlobal>
#include <QVariantMap>

namespace qz {
class ObservableItem;
}

namespace qz::editors {

// The values the look of the tag writes over an item holding these values ("effect" included).
QVariantMap effectPresetValues(qint64 tag, const QVariantMap &item);

// Writes the look of the tag into the item, each changed key announced once.
void applyEffectPreset(qint64 tag, ObservableItem &item);

} // namespace qz::editors
