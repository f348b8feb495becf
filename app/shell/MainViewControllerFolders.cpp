// The main window controller's folder controls: the drop wells and path controls in the common-task
// area and on the Thumbnails page, all sending their actions to one FolderChoice.

#include "app/shell/FolderChoice.h"
#include "app/shell/FolderChoicePanel.h"
#include "app/shell/ImageFileWell.h"
#include "app/shell/MainViewController.h"
#include "app/shell/MainWindow.h"
#include "app/shell/OutputFolderWell.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QVBoxLayout>

namespace qz::shell {

// Until this has run, the accessors below have no panel to ask. The hooks are set before the panel
// is built on the same FolderChoice, and m_folderPanel is assigned before the connections, because
// the settings callback finds the well through inputWell().
void MainViewController::setUpFolderControls()
{
    m_folderChoice = new FolderChoice(this);
    FolderChoice::Hooks hooks;
    hooks.openFiles = [this](const QStringList &paths) { openFiles(paths); };
    hooks.emptyInputList = [this] { emptyInputList(); };
    hooks.updateProcessStatusMessage = [this] { updateProcessStatusMessage(); };
    hooks.currentImagePath = [this] { return currentImagePath(); };
    m_folderChoice->setHooks(std::move(hooks));

    m_folderPanel = new FolderChoicePanel(m_folderChoice);
    m_mainWin->setCommonTaskContent(m_folderPanel);
    // Dropped paths go to promisDrop, not openFiles: they are remembered and scanned as input
    // without being sorted by file extension.
    connect(m_folderPanel->inputWell(), &ImageFileWell::pathsDropped, this,
            [this](const QStringList &paths) { promisDrop(paths); });
    // The notifier reports only later changes, so the label for the folders already stored is made
    // once here.
    m_folderPanel->inputWell()->makeImageLabel(m_settings->inputFolderList(), -1);
    connect(m_settings->notifier(QStringLiteral("inputFolderList")), &QuazelSettingsNotifier::changed, this,
            [this] { inputWell()->makeImageLabel(m_settings->inputFolderList(), -1); });

    auto *thumbnails = new QWidget;
    auto *column = new QVBoxLayout(thumbnails);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FolderChoicePanel::makeFolderRow(m_folderChoice, FolderChoice::TagThumbnailFolder,
                                                       tr("Thumbnail folder:"), thumbnails));
    // The stretch takes the spare height and keeps the folder row at the top of the page.
    column->addStretch(1);
    m_mainWin->setTabPageContent(MainWindow::TabThumbnails, thumbnails);
}

// Null while there is no folder panel, so a caller that may run before setUpFolderControls has to
// check.
ImageFileWell *MainViewController::inputWell() const
{
    return m_folderPanel ? m_folderPanel->inputWell() : nullptr;
}

OutputFolderWell *MainViewController::outputFolderImage() const
{
    return m_folderPanel ? m_folderPanel->outputWell() : nullptr;
}


} // namespace qz::shell
