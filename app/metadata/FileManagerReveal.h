#pragma once

// Shows a file selected in the desktop's file manager: the freedesktop FileManager1 D-Bus interface
// ("ShowItems"), and when no file manager answers it, the file's folder opened with the desktop's
// handler for folders.

#include <QString>

#include <functional>

namespace qz::app {

// Answers whether the file manager or the folder handler took the request.
bool revealInFileManager(const QString &path);

// How revealInFileManager hands the path on (the D-Bus call with its fallback unless set);
// answers the previous one. Tests set one that records the path.
using FileRevealer = std::function<bool(const QString &path)>;
FileRevealer setFileRevealer(FileRevealer revealer);

} // namespace qz::app
