#pragma once

// The previous major version's preferences: one XML preference file in an older dictionary format,
// carried over into the settings (filtering, resizing, thumbnails, output, folders), together with
// the watermark sets of V3WatermarkSets, and reported to the user in one alert.
//
// Operations of the settings object, which derives from this class (it holds no data): the reader
// of the preference file is a class operation, the import and the IPTC reader work on the shared
// settings. The old version never ran here: the files exist only where a user copied them into
// "~/Library/Preferences" (the XDG configuration folder). Main thread.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

namespace qz {

class V3PrefsImport
{
public:
    // "~/Library/Preferences/com.Dovetek.Quazel3.prefs" (stored spelling; expanded when used).
    static QString version3FileName();
    static bool v3PrefsExists();

    // The preference file rewritten into a property list and read; no value (with a log line)
    // when the file is missing, unreadable or no dictionary after the rewrite.
    static std::optional<QVariantMap> convertV3Prefs();
    // The rewrite alone: the four case-insensitive replacements that turn the old dictionary format
    // into a property list. `counts`, when given, receives how many of each were made.
    static QString rewriteV3PrefsText(const QString &text, std::array<qsizetype, 4> *counts = nullptr);

    // Resets the filtering, renaming, resizing and thumbnail settings, adds the converted sets to
    // the watermark list (replacing documents with the same "ID"), applies the old preferences and
    // repairs the result. Answers (replaced << 16) | added.
    qint64 applyV3Prefs();
    // applyV3Prefs, then the report alert naming the imported watermarks.
    void applyV3Prefs(QObject *sender);

    // The IPTC values of the preference file by ImageIO IPTC key; sets mIPTCembeded from
    // "IPTCEmbed" when the file has it.
    QVariantMap parseIPTCValues();

protected:
    V3PrefsImport() = default;
    ~V3PrefsImport() = default;
};

} // namespace qz
