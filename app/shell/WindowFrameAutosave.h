#pragma once

// Window frames kept in the user defaults under a frame name, so that a panel that is closed and
// made again (in this launch or the next) comes back where the user left it.
//
//   saveFrameUsingName(panel, QStringLiteral("watermarkPreview"));   // when the panel closes
//   setFrameUsingName(newPanel, QStringLiteral("watermarkPreview")); // false: nothing saved
//
// The frame is stored as the text "x y width height" (screen pixels, origin at the top left of the
// virtual desktop) under the key "NSWindow Frame <name>". Main thread only.

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace qz::shell {

// The preferences key of a frame name.
QString windowFrameKey(const QString &name);

// Stores the window's frame under the name and writes the preferences; nothing for an empty name
// or a null window.
void saveFrameUsingName(const QWidget *window, const QString &name);

// The frame stored under the name; none when nothing (or nothing usable) is stored.
std::optional<QRect> savedFrame(const QString &name);

// Gives the window the stored frame, moved onto a screen when none shows it any more. False when
// nothing usable is stored (the window is left as it is).
bool setFrameUsingName(QWidget *window, const QString &name);

} // namespace qz::shell
