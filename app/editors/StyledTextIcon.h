#pragma once

// Styled text as a menu item's icon. Qt menus show plain titles only; a menu that shows each entry
// in a look of its own (the shadow directions of the text panel, the quick menus of styles) gives
// every entry its title as plain text and, as its icon, the same title drawn with its fonts,
// colours and shadows as the drawing engine draws them.
//
//   qz::AttributedString look = DrawWatermarkAttrText::newAttributeText(title, item);
//   action->setIcon(StyledTextIcon::icon(look));
//   StyledTextIcon::showIconsAtFullWidth(menu);   // icons wider than they are high stay readable
//
// Main thread only (fonts and icons need the GUI application).

#include "platform/text/AttributedString.h"

#include <QIcon>
#include <QImage>

class QMenu;

namespace qz::editors {

class StyledTextIcon
{
public:
    StyledTextIcon() = delete;

    // The point size menu icons draw their text at.
    static constexpr double kMenuPointSize = 15.0;

    // The text on one line, each run at the point size (its own size when pointSize is 0), with
    // its colours and its shadow, on a transparent image with room around it for the shadows. The
    // image's device pixel ratio is dpr; sizes, shadow offsets and blurs are scaled by it.
    // A null image for empty text.
    static QImage render(const AttributedString &text, double pointSize = kMenuPointSize, qreal dpr = 1.0);

    // render() as an icon, at 1 and, on a high-density screen, at the screen's pixel ratio; its
    // first available size is its size in points.
    static QIcon icon(const AttributedString &text, double pointSize = kMenuPointSize);

    // Lets the menu draw its items' icons at their own size in a column as wide as the widest,
    // instead of squeezing them into the square of a small icon.
    static void showIconsAtFullWidth(QMenu *menu);
};

} // namespace qz::editors
