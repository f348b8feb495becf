#pragma once

// Helpers shared by the files of QuazelGBSettings.

#include "engine/settings/QuazelGBSettings.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace qz::settings {

// A value converted to a setting's type: numbers, flags and number texts convert among each other,
// a list of texts takes texts and numbers, and "no value" (an invalid QVariant) is kept for texts and
// lists. A list setting also keeps a single text as it is, so that the repairs after a load can see
// and replace it. Answers no value, with the reason, when the value does not fit.
std::optional<QVariant> coerce(SettingType type, const QVariant &value, QString *reason);

// The value as a short text for log lines: dictionaries as {key = value; ...}, arrays as (a, b).
QString describe(const QVariant &value);

} // namespace qz::settings
