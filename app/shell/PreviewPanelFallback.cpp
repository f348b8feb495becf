/*
 * Builds a tool window around one image view, settling its geometry before showing it, and
 * separately turns the shared list controller's IPTC items into embed data when the shared
 * settings ask for it.
 */
#include "app/shell/PreviewPanelFallback.h"

#include "app/metadata/QZLThumbView.h"
#include "app/shell/WindowFrameAutosave.h"
#include "engine/metadata/IPTCItem.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QVBoxLayout>
#include <QWidget>

namespace qz::shell {

namespace {

constexpr int kSmallestSide = 200;
constexpr int kImageViewInset = 16;

} // namespace

QWidget *makeBasicPreviewPanel(const QImage &image, const QRect &frame, const QString &frameName,
                               const QString &title)
{
    auto *panel = new QWidget(nullptr, Qt::Tool);
    panel->setObjectName(QStringLiteral("previewPanel"));
    panel->setWindowTitle(title);
    panel->setMinimumSize(kSmallestSide, kSmallestSide);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, kImageViewInset, 0, kImageViewInset);
    auto *view = new QZLThumbView(panel);
    layout->addWidget(view);
    view->setImage(image);
    // The given frame counts only when no saved one could be applied. It keeps its top left corner
    // and grows to the minimum, so 120 by 300 becomes 200 by 300.
    if (!setFrameUsingName(panel, frameName))
        panel->setGeometry(QRect(frame.topLeft(), frame.size().expandedTo(QSize(kSmallestSide, kSmallestSide))));
    panel->show();
    panel->raise();
    return panel;
}

std::optional<QVariantMap> previewIptcEmbedData()
{
    if (!QuazelGBSettings::sharedInstance()->mIPTCembeded())
        return std::nullopt;
    IPTCItemsListController *panel = ApplicationObjects::iptcCtrl();
    // Without a controller the data is built from an empty list, so an empty optional means only
    // that the setting is off.
    return IPTCItem::buildITPCembedData(panel ? panel->IPTCItemsList() : QList<IPTCItem>());
}

} // namespace qz::shell
