#pragma once

// The clean-ups every watermark document passes: the load side when it enters the watermark list
// (from the preferences or by import), the save side when it leaves the process (preferences,
// watermark files, network forms), and the writing of an item's cross-platform text forms. Both
// clean-ups work on copies and leave the document they are handed unchanged.
//
// These are class operations of the settings object; QuazelGBSettings inherits them, so callers
// write QuazelGBSettings::createCleanupCopyForDefaults(document).

#include "platform/text/AttributedString.h"

#include <QString>
#include <QVariantMap>

namespace qz {

class QuazelGBSettingsCleanup
{
public:
    // Writes the item's plain text ("string_UTF8TEXT"), RTF ("string_RTF"), removes "string_HTML",
    // gives an item without kind kind 1, and takes "foregroundColorRGBA", "textFontName" and
    // "textFontSize" from the first character.
    static void crossplatformUpdate(QVariantMap &item, const qz::AttributedString &text);
    // A plain string counts as text without attributes.
    static void crossplatformUpdate(QVariantMap &item, const QString &text);

    // The load-side clean-up: a new document.
    static QVariantMap createCleanupCopyForDefaults(const QVariantMap &document);

    // The save-side clean-up: a new document.
    static QVariantMap writeCleanupWatermarkObjects(const QVariantMap &document);

protected:
    QuazelGBSettingsCleanup() = default;
    ~QuazelGBSettingsCleanup() = default;
};

} // namespace qz
