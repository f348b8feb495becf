#pragma once

// The output folder checks: whether the settings give a usable output folder, a usable thumbnail
// folder and something to produce. Each check answers a message for the user, or an empty text when
// all is well; the main window shows it in its status line and refuses to start a run while the
// output or thumbnail check gives one. The object also carries the menu actions that clear the two
// folders and open the backup, support and preferences folders in the file manager.
//
// Main thread only; every call reads the settings afresh.

#include <QObject>
#include <QString>

namespace qz {

class QuazelGBSettings;

class folderCheckMsg : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // True when the rename pattern gives outputs other names than their inputs, or when the user
    // default "allowOverWriter" (non-zero) allows writing next to the originals.
    static bool sameOutputOKRenameCheck();
    // True when the output structure writes into sub-folders (neither flat 0 nor mirror 10).
    static bool sameOutputOKStructure();
    static QString okOutputFolder();
    static QString okToOutput();
    static QString okToGenerateThumbnails();
    // True when the text (a path or a file URL) names an existing, writable folder.
    static bool isValidOutputFolder(const QString &folder);

    // The local path of a folder setting: file URLs (with or without "localhost") become paths.
    static QString localPathOf(const QString &folder);

public slots:
    void clearOutputFolder(QObject *sender = nullptr);
    void clearThumbFolder(QObject *sender = nullptr);
    void showBackupFiles(QObject *sender = nullptr);
    void showLibraryFiles(QObject *sender = nullptr);
    void showPreferencesFiles(QObject *sender = nullptr);
};

} // namespace qz
