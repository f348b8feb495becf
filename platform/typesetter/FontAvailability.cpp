/*
 * Resolves a font name and accepts just two outcomes: an installed match or a substitute match.
 */
#include "platform/typesetter/FontAvailability.h"

#include "platform/fonts/FontResolver.h"

namespace qz {

bool isFontAvailable(const QString &name)
{
    const fonts::FontMatch match = fonts::resolveFont(name).match;
    return match == fonts::FontMatch::Installed || match == fonts::FontMatch::Substitute;
}

} // namespace qz
