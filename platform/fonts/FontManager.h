#pragma once

// Font files made available to this process without installing them, registered by file address
// with QFontDatabase::addApplicationFont (which also hands them to fontconfig, so the lookups of
// FontCatalog.h and FontResolver.h find them). Registrations last until they are removed or the
// process ends; other processes never see them.
//
// Needs a QGuiApplication. Safe from any thread.

#include <QList>
#include <QStringList>
#include <QUrl>

namespace qz {

class FontManager
{
public:
    FontManager() = delete;

    // Registers every file; a file that is not a local font file, or is registered already, adds
    // one line to errors and the others are still registered. True when every file was registered.
    static bool registerFonts(const QList<QUrl> &files, QStringList *errors);

    // Removes the registration of every file; a file that is not registered adds one line to errors.
    // True when every registration was removed.
    static bool unregisterFonts(const QList<QUrl> &files, QStringList *errors);

    static bool isRegistered(const QUrl &file);

    // The files of every font available to this process, registered ones included.
    static QList<QUrl> availableFontUrls();
};

} // namespace qz
