/*
 * Builds the wells and folder rows so that user actions end in calls on one FolderChoice, while
 * the displays are refreshed from the settings. No handler here writes a chosen path into a
 * control: the setting changes, its notifier fires and the control reads the setting again. The
 * handlers keep plain pointers to the FolderChoice, so it has to outlive the controls.
 */
#include "app/shell/FolderChoicePanel.h"

#include "app/shell/FolderChoice.h"
#include "app/shell/ImageFileWell.h"
#include "app/shell/OutputFolderWell.h"
#include "app/shell/PathBreadcrumb.h"
#include "engine/pipeline/FolderCheckMsg.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::shell {

namespace {

// Names the setting whose notifier a row listens to. It must be the one
// FolderChoice::folderSetting reads for the same tag, or the row would miss changes. The input (0)
// and unknown tags give an empty key, so makeFolderRow suits tags 1 to 3.
QString settingKey(int tag)
{
    switch (tag) {
    case FolderChoice::TagWatchFolder: return QStringLiteral("watchFolder");
    case FolderChoice::TagOutputFolder: return QStringLiteral("outputFolder");
    case FolderChoice::TagThumbnailFolder: return QStringLiteral("thumbnailsFolder");
    default: return QString();
    }
}

} // namespace

// The row belongs to parent and its controls to the row; the pointer given through control is only
// borrowed. Being static, it keeps nothing in the panel, so a row can also be built for another
// page.
QWidget *FolderChoicePanel::makeFolderRow(FolderChoice *choice, int tag, const QString &title, QWidget *parent,
                                          PathBreadcrumb **control)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title, row);
    layout->addWidget(label);

    auto *path = new PathBreadcrumb(tag, row);
    // The tag makes the name distinct: the output folder's control (tag 2) is "pathControl2".
    path->setObjectName(QStringLiteral("pathControl%1").arg(tag));
    path->setPlaceholderText(tr("Not set"));
    layout->addWidget(path, 1);
    label->setBuddy(path->chooseButton());

    // Called once for the initial text, then on each change. The setting may hold URL text, hence
    // the conversion to a local path before display.
    auto follow = [path, tag] { path->setPath(folderCheckMsg::localPathOf(FolderChoice::folderSetting(tag))); };
    follow();
    // With path as the context object the connection ends when the control is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(QuazelGBSettings::sharedInstance()->notifier(settingKey(tag)), &QuazelSettingsNotifier::changed,
                     path, follow);
    // The sender is passed on because its clicked component is the choice; without it setFolder
    // would open the chooser.
    QObject::connect(path, &PathBreadcrumb::clicked, choice,
                     [choice](PathBreadcrumb *sender) { choice->setFolder(sender->tag(), sender); });
    QObject::connect(path, &PathBreadcrumb::chooseRequested, choice, [choice](PathBreadcrumb *sender) {
        choice->doFolderSelect(FolderChoice::folderSetting(sender->tag()), sender->tag());
    });
    if (tag == FolderChoice::TagThumbnailFolder) {
        QObject::connect(path, &PathBreadcrumb::doubleClicked, choice,
                         [choice](PathBreadcrumb *sender) { choice->doubleClickSetFolder(sender->tag()); });
    }
    // A plain callback, not a connection: nothing removes it when choice is destroyed. Its result
    // tells the control whether the drop was taken.
    path->setDropHandler(
        [choice](PathBreadcrumb *sender, const QMimeData *data) { return choice->pathControlAcceptDrop(sender, data); });

    auto *reveal = new QToolButton(row);
    reveal->setText(tr("Show"));
    reveal->setToolTip(tr("Show the folder in the file manager"));
    QObject::connect(reveal, &QToolButton::clicked, choice, [choice, tag] { choice->revealFolder(tag); });
    layout->addWidget(reveal);

    if (tag == FolderChoice::TagOutputFolder || tag == FolderChoice::TagThumbnailFolder) {
        auto *clear = new QToolButton(row);
        clear->setText(tr("Clear"));
        clear->setToolTip(tr("Forget this folder"));
        QObject::connect(clear, &QToolButton::clicked, choice, [choice, tag] {
            if (tag == FolderChoice::TagOutputFolder)
                choice->clearOutputFolder();
            else
                choice->clearThumbFolder();
        });
        layout->addWidget(clear);
    }
    if (control)
        *control = path;
    return row;
}

FolderChoicePanel::FolderChoicePanel(FolderChoice *choice, QWidget *parent)
    : QWidget(parent)
    , m_choice(choice)
{
    setObjectName(QStringLiteral("folderChoicePanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto *wells = new QHBoxLayout;
    m_inputWell = new ImageFileWell(this);
    m_outputWell = new OutputFolderWell(this);
    wells->addWidget(m_inputWell, 1);
    wells->addWidget(m_outputWell, 1);
    column->addLayout(wells);
    choice->setOutputWell(m_outputWell);
    // No control is passed, so a click on either well opens the chooser.
    m_inputWell->setAction([choice](WellLabelView *) { choice->setFolder(FolderChoice::TagInput); });
    m_outputWell->setAction([choice](WellLabelView *) { choice->setFolder(FolderChoice::TagOutputFolder); });
    connect(QuazelGBSettings::sharedInstance()->notifier(QStringLiteral("outputFolder")), &QuazelSettingsNotifier::changed,
            m_outputWell, &OutputFolderWell::makeImageLabel);
    // The same paths and count are passed back in: only the filter state has changed, and
    // makeImageLabel reads that afresh.
    connect(QuazelGBSettings::sharedInstance()->notifier(QStringLiteral("filterFilesOn")), &QuazelSettingsNotifier::changed,
            m_inputWell, [this] { m_inputWell->makeImageLabel(m_inputWell->labelPaths(), m_inputWell->labelProcessCount()); });

    // Below each well the path control of its side: the watched folder (more input) under the input
    // well, the output folder under the output well.
    auto *rows = new QHBoxLayout;
    rows->addWidget(makeFolderRow(choice, FolderChoice::TagWatchFolder, tr("Watched:"), this, &m_watchPath), 1);
    auto *outputRow = makeFolderRow(choice, FolderChoice::TagOutputFolder, tr("Output:"), this, &m_outputPath);
    auto *more = new QToolButton(outputRow);
    more->setText(tr("More"));
    more->setToolTip(tr("Dropbox output and the application's folders"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(more);
    m_outputToDropbox = menu->addAction(tr("Output to Dropbox"), choice,
                                        [choice] { choice->setDropBoxFolder(FolderChoice::TagOutputFolder); });
    menu->addSeparator();
    menu->addAction(tr("Show Backup Folder"), choice, &FolderChoice::showBackupFiles);
    menu->addAction(tr("Show Support Folder"), choice, &FolderChoice::showLibraryFiles);
    menu->addAction(tr("Show Preferences File"), choice, &FolderChoice::showPreferencesFiles);
    menu->addAction(tr("Show Logs"), choice, &FolderChoice::launchConsole);
    more->setMenu(menu);
    // Appended to the finished row's own layout, so the button comes last, after Clear.
    outputRow->layout()->addWidget(more);
    rows->addWidget(outputRow, 1);
    column->addLayout(rows);
}

} // namespace qz::shell
