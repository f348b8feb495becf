#pragma once

// A copy of every setting, taken on the main thread when a run or a preview starts. A renderer
// reads its settings from such a copy only, so a renderer working on another thread never touches
// the live settings object, and a change the user makes during a run does not reach it half way.
//
// The getters have the names and types of the settings object's own (generated from the same
// table); value(key) gives a stored value as it is, for the settings whose stored form may differ
// from their type (a rename pattern stored as a text, for instance).
//
//     DrawWatermarkSettings run = DrawWatermarkSettings::capture(*QuazelGBSettings::sharedInstance());
//     renderer.setSettings(run);

#include "engine/settings/QuazelGBSettings.h"

#include <QString>
#include <QVariant>

#include <array>

namespace qz {

class DrawWatermarkSettings
{
public:
    using Key = QuazelGBSettings::Key;
    using SettingType = QuazelGBSettings::SettingType;

    // Every setting with its value of a new settings object: 0, NO or none.
    DrawWatermarkSettings() = default;
    // The settings as they stand now (main thread).
    static DrawWatermarkSettings capture(const QuazelGBSettings &settings);
    // capture() of the process-wide settings object.
    static DrawWatermarkSettings captureShared();

#define QZ_SNAPSHOT_GETTER(name, setter, type, groups, block, def)                                 \
    qz::settings::CppType<SettingType::type> name() const                                          \
    {                                                                                               \
        return qz::settings::fromVariant<SettingType::type>(m_values[static_cast<int>(Key::name)]); \
    }
    QZ_GB_SETTINGS(QZ_SNAPSHOT_GETTER)
#undef QZ_SNAPSHOT_GETTER

    // The stored value (none when the setting had no value).
    QVariant value(Key key) const { return m_values[static_cast<int>(key)]; }
    // Replaces one value of the copy (tests and callers that adjust a run's copy).
    void setValue(Key key, const QVariant &value) { m_values[static_cast<int>(key)] = value; }

    // The type identifier and file extension of the output format and of the thumbnail format, as
    // the settings object answered them when the copy was taken.
    QString fileFormatUTType() const { return m_fileFormatUTType; }
    QString fileFormatTypeExt() const { return m_fileFormatTypeExt; }
    QString thumbnailsFormatUTType() const { return m_thumbnailsFormatUTType; }
    QString thumbnailsFormatTypeExt() const { return m_thumbnailsFormatTypeExt; }

private:
    std::array<QVariant, QuazelGBSettings::KeyCount> m_values;
    QString m_fileFormatUTType;
    QString m_fileFormatTypeExt;
    QString m_thumbnailsFormatUTType;
    QString m_thumbnailsFormatTypeExt;
};

} // namespace qz
