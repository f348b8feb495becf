#pragma once

// The one map from the macOS folder names that documents and settings store to this machine's
// folders. Stored paths keep their macOS spelling ("~/Library/Application Support/...",
// "~/Pictures/...") so that files stay portable; they are mapped when they are used.
//
//   "~/Library/Application Support" -> $XDG_DATA_HOME   (~/.local/share)
//   "~/Library/Application Scripts" -> $XDG_DATA_HOME/Application Scripts
//   "~/Library/Logs"                -> $XDG_STATE_HOME  (~/.local/state)
//   "~/Library/Preferences"         -> $XDG_CONFIG_HOME (~/.config)
//   "~/Library/Caches"              -> $XDG_CACHE_HOME  (~/.cache)
//   "~/Pictures", "~/Desktop", "~/Documents"
//                                   -> the XDG user folders of those names
//   any other "~/x"                 -> $HOME/x

#include <QString>

namespace qz::paths {

QString homeDir();
QString dataHome();
// The data folder when the user has one: $XDG_DATA_HOME when it names an absolute folder, else
// ~/.local/share when HOME names an absolute folder; empty when neither does (dataHome() then
// falls back to the root folder).
QString userDataHome();
QString applicationScriptsDir();
QString configHome();
QString stateHome();
QString cacheHome();
QString picturesDir();
QString desktopDir();
QString documentsDir();

// A path in stored (macOS) spelling turned into a local absolute path; a path without a leading
// "~" is returned unchanged.
QString expandTilde(const QString &storedPath);

// The inverse of expandTilde: a local path under one of the mapped folders in its stored spelling,
// any other path under the home folder abbreviated with "~", other paths unchanged.
QString abbreviateWithTilde(const QString &localPath);

// Cleans a path the way stored paths are standardised: expands a leading "~", removes empty and
// "." components, resolves ".." where possible and drops a trailing "/".
QString standardize(const QString &path);

// The resources folder of the running program: "share/quazel-pro/resources" beside the folder that
// holds the executable, in the build tree and in an installed tree alike. Empty when none exists.
QString resourcesDir();

// Folder of the running executable.
QString executableDir();

// A private per-user folder for temporary files (mode 0700), created on first use.
QString privateTempDir();

} // namespace qz::paths
