#pragma once

// Shows files and folders in the desktop's file manager: the item selected in a window of its
// folder through org.freedesktop.FileManager1.ShowItems on the session bus, or, when no file
// manager answers there, the item's folder (a folder itself) opened as a document.

#include <QString>

namespace qz::shell {

class FileManagerReveal
{
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.FileManager1");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

    // Asks the file manager to show the item; returns at once (the fallback runs when the call
    // fails).
    static void showItem(const QString &path);
    // Opens the folder (a file's folder) with the desktop's default application.
    static bool openContainingFolder(const QString &path);
};

} // namespace qz::shell
