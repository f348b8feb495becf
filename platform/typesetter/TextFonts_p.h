#pragma once

// The fonts runs of styled text are laid out and drawn with. A run without a font is drawn in
// Helvetica 12, as the platform's text engine does; a size that is not positive is 12 as well.
// Names resolve through the font layer (installed font, its stand-in, or the last resort), and
// the bold and italic traits of a run pick the matching face of the family when the named face
// has neither.
//
// One resolver serves one layout: it asks fontconfig once per distinct font of the text.

#include "platform/text/TextAttributes.h"

#include <QFont>
#include <QHash>
#include <QPaintDevice>

namespace qz::typesetting {

inline constexpr double kDefaultFontSize = 12.0;
inline const QString kDefaultFontName = QStringLiteral("Helvetica");

// A 72-dpi paint device: fonts laid out against it are one pixel per point.
QPaintDevice *layoutDevice();

// The point size a run's font is drawn at.
double pointSizeOf(const TextAttributes &attributes);

class FontResolver
{
public:
    QFont fontFor(const TextAttributes &attributes);

private:
    QHash<QString, QFont> m_fonts;
};

} // namespace qz::typesetting
