#pragma once

// Shows a file or folder in the desktop's file manager: the item selected in a window of its folder
// through org.freedesktop.FileManager1.ShowItems on the session bus, or, when no file manager
// answers there, the item's folder (a folder itself) opened with the desktop's handler for folders.

#include <QString>

#include <functional>

namespace qz::app {

inline const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
inline const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

// Asks the file manager to show the item and returns at once; the folder is opened instead when the
// call fails. Answers false only when neither could be asked.
bool revealInFileManager(const QString &path);

// Opens the folder (a file's folder) with the desktop's default application.
bool openContainingFolder(const QString &path);

// How revealInFileManager hands the path on (the D-Bus call with its fallback unless set);
// answers the previous one. Tests set one that records the path.
using FileRevealer = std::function<bool(const QString &path)>;
FileRevealer setFileRevealer(FileRevealer revealer);

} // namespace qz::app
