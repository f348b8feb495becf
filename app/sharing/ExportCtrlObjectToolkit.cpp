// The toolkit of the preview and sharing object: the floating preview panel and its strip buttons,
// one image rendered for export, the IPTC/XMP embed data of previews and the signature text.

#include "app/sharing/ExportCtrlObject.h"

#include "app/metadata/PreviewDrawing.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/sharing/LRTitlebarAccessoryViewController.h"
#include "app/sharing/SharingLog.h"
#include "engine/metadata/IPTCItem.h"
#include "engine/metadata/IPTCItemsListController.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/QuazelFiltering.h"
#include "engine/settings/ApplicationObjects.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace qz::shell {

namespace {

constexpr int kTextButtonWidth = 70;
constexpr int kTextButtonHeight = 18;
constexpr int kZoomButtonSide = 24;
// Where the product name starts in the signature text.
constexpr int kSignatureLinkOffset = 19;

const QString kZoomImageName = QStringLiteral("TB_zoomToFit");

// Finds the preview panel that a view sits in by way of its top-level window. The result is null
// for a null view and for a view in another kind of window, so callers have to test it before use.
FloatingPreviewPanel *panelOf(QWidget *view)
{
    return view ? qobject_cast<FloatingPreviewPanel *>(view->window()) : nullptr;
}

// The mini push button of the strip, kept at the top right as the panel resizes.
void styleStripButton(QPushButton *button, const QSize &size)
{
    QFont font = QApplication::font();
    // Three quarters of the application font, but not under 7 points: 12 becomes 9, while 8 would
    // give 6 and is raised to 7. A font sized in pixels reports -1 points and ends at 7 as well.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.75));
    button->setFont(font);
    button->setFixedSize(size);
    button->setAutoDefault(false);
    // Pressing a strip button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
}

// Looks in the desktop's icon theme first and then for a PNG of the same name in the resources
// folder. With neither, the result is a null icon and a log line; the button is still made and can
// be clicked.
QIcon zoomIcon()
{
    const QIcon themed = QIcon::fromTheme(kZoomImageName);
    if (!themed.isNull())
        return themed;
    const QString path = wmkResourcePaths::resourcesFolder() + QStringLiteral("/images/") + kZoomImageName +
                         QStringLiteral(".png");
    if (QFile::exists(path))
        return QIcon(path);
    QZ_LOG(lcSharing) << QStringLiteral("missing image %1").arg(kZoomImageName);
    return QIcon();
}

} // namespace

// The array is built at the first call and lives until the process ends, so the returned reference
// stays valid for callers that keep it.
const std::array<QString, 4> &previewPanelNames()
{
    static const std::array<QString, 4> names = {QStringLiteral("watermarkPreview"),
                                                 QStringLiteral("watermarkBlendModePreview"),
                                                 QStringLiteral("Preview"), QStringLiteral("Blend Mode Preview")};
    return names;
}

// Makes a panel that has no parent and is not deleted when closed, so the caller has to delete it.
// The zoom button is added here, before a caller can add text buttons, and therefore stays at the
// far right of the strip.
FloatingPreviewPanel *ExportCtrlObject::makePreviewWindowWith(const QImage &image, const QRect &frame,
                                                              const QString &frameUsing, const QString &title)
{
    auto *panel = new FloatingPreviewPanel(title);
    // The order matters: this call sizes and centres the panel, and the saved frame then replaces
    // both. Reversed, each opening would lose the saved frame. When none is saved, the next call
    // changes nothing and the centred position stands.
    panel->setContentRect(frame);
    panel->setFrameUsingName(frameUsing);
    addZoomButton2(panel->imageView(), panel);
    panel->imageView()->setImage(image);
    panel->show();
    panel->raise();
    panel->activateWindow();
    return panel;
}

// Adds a labelled button to the strip of the panel that holds the view, and returns null when the
// view is in no such panel. The offset has no effect, since the strip's layout places the button.
// An empty action gives a button that does nothing when pressed.
QPushButton *ExportCtrlObject::addTextButton(QWidget *view, PreviewAction action, const QString &title,
                                             qint64 offset)
{
    Q_UNUSED(offset)
    FloatingPreviewPanel *panel = panelOf(view);
    if (!panel) {
        QZ_LOG(lcSharing) << QStringLiteral("addTextButton: no preview panel for the button %1").arg(title);
        return nullptr;
    }
    // The title is looked up as a translation key at run time, while the object name keeps the
    // untranslated text, so finding the button by name does not depend on the language.
    auto *button = new QPushButton(tr(qPrintable(title)));
    button->setObjectName(title);
    styleStripButton(button, QSize(kTextButtonWidth, kTextButtonHeight));
    // The action goes with the press, not the release.
    connect(button, &QPushButton::pressed, button, [button, action = std::move(action)] {
        if (action)
            action(button);
    });
    auto *accessory = new LRTitlebarAccessoryViewController(panel);
    accessory->setLr_view(button);
    panel->addTitlebarAccessoryViewController(accessory);
    return button;
}

// The view decides which panel carries the button, and the target is the panel that gets zoomed.
// The two are separate arguments; a null target gives a button without an action.
QPushButton *ExportCtrlObject::addZoomButton2(QWidget *view, FloatingPreviewPanel *target)
{
    FloatingPreviewPanel *panel = panelOf(view);
    if (!panel)
        return nullptr;
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("zoom"));
    styleStripButton(button, QSize(kZoomButtonSide, kZoomButtonSide));
    button->setFlat(true);
    button->setIcon(zoomIcon());
    button->setIconSize(QSize(kZoomButtonSide - 6, kZoomButtonSide - 6));
    button->setToolTip(tr("Zoom"));
    // With the target as receiver, Qt drops the connection when that panel is deleted.
    if (target)
        connect(button, &QPushButton::clicked, target, &FloatingPreviewPanel::zoom);
    auto *accessory = new LRTitlebarAccessoryViewController(panel);
    accessory->setLr_view(button);
    panel->addTitlebarAccessoryViewController(accessory);
    return button;
}

// Collects the settings and the IPTC data now and returns the work that draws the picture later.
// The returned function holds copies of all it needs, so settings changed after the call do not
// alter an export already requested. On failure it returns empty data, which the mail and copy
// deliveries test for, with the worker's reason if there is one.
std::function<UserExports::Made(PreviewWorker &)>
ExportCtrlObject::copyImageDataWatermarkedWithImagePath(const QString &path, const QString &fileFormat, qint64 total)
{
    const QVariantMap watermark = QuazelGBSettings::currentSettings();
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const std::optional<QVariantMap> iptc = GetIPTCDict();
    const bool resize = settings->resizingPictures();
    const double width = settings->resizingWidth();
    const double height = settings->resizingHeight();
    return [path, fileFormat, total, watermark, iptc, resize, width, height](PreviewWorker &worker) {
        UserExports::Made made;
        DrawWatermark::PreviewSource loaded = worker.loadForOutput(path, resize, width, height);
        // The drop is checked after loading, so that a request given up meanwhile does not go on
        // to the drawing.
        if (loaded.image.isNull() || worker.dropped()) {
            made.refusal = worker.refusal();
            return made;
        }
        // The captured map is const inside the lambda, and the renderer is given a pointer to a
        // map it could change, so each run passes its own copy. A null pointer stands for
        // embedding turned off, which differs from a pointer to an empty map.
        QVariantMap additions = iptc.value_or(QVariantMap());
        // The loaded source is moved into the renderer and must not be used after this call. A
        // negative total is raised to 0 before the cast, because -1 would otherwise turn into
        // 18446744073709551615.
        made.data = worker.renderer().copyPreviewImageForLoadedSource(
            std::move(loaded), path, watermark, &worker.filter(), iptc ? &additions : nullptr,
            quint64(std::max<qint64>(total, 0)), fileFormat, nullptr, resize, width, height);
        return made;
    };
}

// No value means that embedding is off. With embedding on there is always a map, built from an
// empty item list when the IPTC panel does not exist, so callers must test for the value and not
// for emptiness.
std::optional<QVariantMap> ExportCtrlObject::GetIPTCDict()
{
    if (!QuazelGBSettings::sharedInstance()->mIPTCembeded())
        return std::nullopt;
    const IPTCItemsListController *panel = ApplicationObjects::iptcCtrl();
    return IPTCItem::buildITPCembedData(panel ? panel->IPTCItemsList() : QList<IPTCItem>());
}

// Used for both the mail body and the link in the signature, so a change here reaches the two
// together.
QString ExportCtrlObject::makerAddress()
{
    return QStringLiteral("https://www.corvanta.com");
}

// Builds the file name followed by the signature line, with the product name as a blue, underlined
// link. The caller owns the document.
std::unique_ptr<QTextDocument> ExportCtrlObject::newVornSign(const QString &fileName)
{
    auto document = std::make_unique<QTextDocument>();
    const QString signature = tr("\nCreated & Sent by Quazel");
    QTextCursor cursor(document.get());
    cursor.insertText(signature, QTextCharFormat());
    // In the untranslated text the line break is character 0 and "Quazel" covers 19 to 24, so the
    // selection runs from 19 to the size, 25. A text of 19 characters or fewer gets no link.
    if (signature.size() > kSignatureLinkOffset) {
        QTextCharFormat link;
        link.setForeground(QColor(Qt::blue));
        link.setFontUnderline(true);
        link.setAnchor(true);
        link.setAnchorHref(makerAddress());
        // The document's own block starts at 0; the line break opens a second block, which the
        // cursor positions count as one character, as the text does.
        cursor.setPosition(kSignatureLinkOffset);
        cursor.setPosition(int(signature.size()), QTextCursor::KeepAnchor);
        cursor.setCharFormat(link);
    }
    // The file name goes in last: inserted earlier, it would shift the signature and the fixed
    // link offset would point to the wrong characters. The plain format keeps the link's look off
    // the name.
    cursor.setPosition(0);
    cursor.insertText(fileName, QTextCharFormat());
    return document;
}

int addCopyrightDescription(const char *imagePath, const char *unused, const char *barcodeText,
                            const char *optionText, const char *title)
{
    Q_UNUSED(imagePath)
    Q_UNUSED(unused)
    Q_UNUSED(barcodeText)
    Q_UNUSED(optionText)
    Q_UNUSED(title)
    QZ_LOG(lcSharing) << QStringLiteral("dummy - addCopyrightDescription");
    return 0;
}

} // namespace qz::shell
