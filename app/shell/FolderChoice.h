#pragma once

// The four places the main window names, and how the user picks them: the input (files and
// folders), the watched folder, the output folder and the thumbnail folder. Each is chosen
// through the folder chooser, a path control (click, double click or drop) or a drop well, and
// stored in the settings. Folders chosen in the chooser are remembered as bookmarks (here the
// path itself) under "qzlkBookMarkOutputFolder" and "qzlkBookMarkThumbOutputFolder". Also the
// shortcuts that show folders and files in the file manager.
//
// Every operation is routed by the tag of the control that asks (Tag). Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

namespace qz::shell {

class OutputFolderWell;
class PathBreadcrumb;

class FolderChoice : public QObject
{
    Q_OBJECT

public:
    enum Tag : int { TagInput = 0, TagWatchFolder = 1, TagOutputFolder = 2, TagThumbnailFolder = 3 };

    static inline const QString kOutputBookmarkKey = QStringLiteral("qzlkBookMarkOutputFolder");
    static inline const QString kThumbBookmarkKey = QStringLiteral("qzlkBookMarkThumbOutputFolder");

    // What the folder chooser is asked for.
    struct PanelRequest {
        QString startPath;              // empty: wherever the chooser opens
        int tag = 0;
        bool canCreateDirectories = true;
        bool allowsMultipleSelection = false;
        bool canChooseFiles = false;
        bool canChooseDirectories = true;
    };
    // Runs the chooser; answers the chosen paths, none when the user cancelled.
    using OpenPanel = std::function<QStringList(const PanelRequest &)>;

    // What the main window controller provides.
    struct Hooks {
        std::function<void(const QStringList &)> openFiles;   // application:openFiles:
        std::function<void()> emptyInputList;                 // the input list's records
        std::function<void()> updateProcessStatusMessage;
        std::function<QString()> currentImagePath;
    };

    explicit FolderChoice(QObject *parent = nullptr);
    ~FolderChoice() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The chooser; the default one is a QFileDialog.
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }
    static QStringList runFileDialog(const PanelRequest &request);
    void setOutputWell(OutputFolderWell *well) { m_outputWell = well; }

    // The chooser for a place, starting at the path (none: the chooser's own start).
    void doFolderSelect(const QString &startPath, int tag);
    // Double click on a path control: the chooser at the place's current folder.
    void doubleClickSetFolder(int tag);
    // Click on a path control (control non-null; its clicked component is the choice) or a request
    // for a place from anywhere else (control null: the chooser).
    void setFolder(int tag, PathBreadcrumb *control = nullptr);
    // The output folder becomes "~/Dropbox/" when that folder exists; then as setFolder.
    void setDropBoxFolder(int tag, PathBreadcrumb *control = nullptr);
    // A drop on a path control: the first file name, when it is a folder, becomes the place of the
    // control's tag. Answers whether the drop was taken.
    bool pathControlAcceptDrop(PathBreadcrumb *control, const QMimeData *data);
    // Remembers a folder chosen in the chooser for a batch run.
    void saveBookMark(const QString &path, int tag);

    // Shows the place of the tag in the file manager (0: the current image).
    void revealFolder(int tag);
    // The path a folder setting names: "file://localhost" texts lose the prefix and are decoded,
    // other file URL texts become their local path, plain paths stay as they are.
    static QString revealPathOf(const QString &stored);

    void clearThumbFolder();
    void clearOutputFolder();
    void showBackupFiles();
    void showLibraryFiles();
    void showPreferencesFiles();
    void launchConsole();

    // The setting of a place; empty for the input and unknown tags.
    static QString folderSetting(int tag);
    // True when the remembered input holds the path (compared as canonical paths).
    static bool inputContains(const QString &path);
    // The form paths are compared in: canonical when the path exists, else absolute and cleaned.
    static QString comparablePath(const QString &path);

signals:
    // A place's setting changed through this object (path controls follow it).
    void folderChanged(int tag);

private:
    void setFolderSetting(int tag, const QString &path);
    void refreshOutputWell();

    Hooks m_hooks;
    OpenPanel m_openPanel;
    OutputFolderWell *m_outputWell = nullptr;
};

} // namespace qz::shell
