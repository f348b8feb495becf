#pragma once

// The folder controls of the main window: the common-task area with the input and output drop
// wells, the output folder's and the watched folder's path controls and the file-manager
// shortcuts, and the thumbnail folder's row for the Thumbnails page. Each control carries its
// place's tag and sends its actions to one FolderChoice; the path controls follow the settings.

#include <QWidget>

class QAction;

namespace qz::shell {

class FolderChoice;
class ImageFileWell;
class OutputFolderWell;
class PathBreadcrumb;

class FolderChoicePanel : public QWidget
{
    Q_OBJECT

public:
    FolderChoicePanel(FolderChoice *choice, QWidget *parent = nullptr);

    ImageFileWell *inputWell() const { return m_inputWell; }
    OutputFolderWell *outputWell() const { return m_outputWell; }
    PathBreadcrumb *outputPathControl() const { return m_outputPath; }
    PathBreadcrumb *watchPathControl() const { return m_watchPath; }
    // "Output to Dropbox" in the output row's menu.
    QAction *outputToDropboxAction() const { return m_outputToDropbox; }

    // A labelled row with the path control of a place, its reveal button and, for the output and
    // thumbnail folders, a clear button. The control is answered through *control when asked.
    static QWidget *makeFolderRow(FolderChoice *choice, int tag, const QString &title, QWidget *parent,
                                  PathBreadcrumb **control = nullptr);

private:
    FolderChoice *m_choice = nullptr;
    ImageFileWell *m_inputWell = nullptr;
    OutputFolderWell *m_outputWell = nullptr;
    PathBreadcrumb *m_outputPath = nullptr;
    PathBreadcrumb *m_watchPath = nullptr;
    QAction *m_outputToDropbox = nullptr;
};

} // namespace qz::shell
