/*
 * Sets the output folder from a drop. The first dropped name, if it is an existing folder, goes
 * into the shared settings, and the label is then drawn from those settings rather than from the
 * well's URL.
 */
#include "app/shell/OutputFolderWell.h"

#include "app/shell/ShellLog.h"
#include "app/shell/WellLabel.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/ui/UserInteraction.h"

#include <QFileInfo>
#include <QMimeData>

namespace qz::shell {

OutputFolderWell::OutputFolderWell(QWidget *parent)
    : WellLabelView(parent)
{
    setObjectName(QStringLiteral("outputFolderImage"));
    setToolTip(tr("Drop the output folder here, or click to choose it."));
    makeImageLabel();
}

void OutputFolderWell::makeImageLabel()
{
    setImage(WellLabel::makeOutputLabel(size(), QuazelGBSettings::sharedInstance()->outputFolder()));
}

void OutputFolderWell::setURL(const QUrl &url)
{
    // An unchanged URL stops here, so it is neither logged nor passed on to the base class.
    if (url == this->url())
        return;
    QZ_LOG(lcShell) << QStringLiteral("SetURL %1").arg(url.toString());
    WellLabelView::setURL(url);
}

QString OutputFolderWell::getFixedSandboxPath(const QString &path)
{
    return WellLabel::getFixedSandboxPath(path);
}

bool OutputFolderWell::acceptsDrag(const QMimeData *data) const
{
    return data && (data->hasUrls() || data->hasText());
}

bool OutputFolderWell::performDragOperation(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QStringList names = wellFileNames(data);
    // Guards names.first() below, which needs a non-empty list.
    if (names.isEmpty())
        return false;
    const QFileInfo first(names.first());
    if (first.exists() && first.isDir()) {
        QuazelGBSettings::sharedInstance()->setOutputFolder(names.first());
        makeImageLabel();
    } else {
        QZ_LOG(lcShell) << QStringLiteral("not a folder");
        ui::beep();
    }
    // A drop that is no folder also counts as handled: the beep is the answer, and the setting and
    // label stay as they were.
    return true;
}

} // namespace qz::shell
