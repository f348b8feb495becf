/*
 * Fills a snapshot in two passes: the raw values by key index, then four format strings that the
 * settings object works out itself.
 */
#include "engine/pipeline/DrawWatermarkSettings.h"

namespace qz {

DrawWatermarkSettings DrawWatermarkSettings::capture(const QuazelGBSettings &settings)
{
    DrawWatermarkSettings copy;
    for (int i = 0; i < QuazelGBSettings::KeyCount; ++i)
        copy.m_values[i] = settings.value(static_cast<Key>(i));
    // A later setValue() on the copy does not refresh these four strings, even when it changes a
    // format.
    copy.m_fileFormatUTType = settings.fileFormatUTType();
    copy.m_fileFormatTypeExt = settings.fileFormatTypeExt();
    copy.m_thumbnailsFormatUTType = QuazelGBSettings::fileFormatUTType(settings.thumbnailsFormat());
    copy.m_thumbnailsFormatTypeExt = settings.fileFormatTypeExt(settings.thumbnailsFormat());
    return copy;
}

DrawWatermarkSettings DrawWatermarkSettings::captureShared()
{
    return capture(*QuazelGBSettings::sharedInstance());
}

} // namespace qz
