/*
 * Lists one folder of border art, makes a picture for each entry and hands the chosen entry to the
 * border panel. loadFileListAtPath builds the list, from the folder's list file if there is one
 * and otherwise from the folder's contents, and passes it to setListing; makeItem and the
 * selection methods then read m_entries by index. The type of an entry steers them all: a map is a
 * border set, a text is the name of a file, a folder or the parent entry.
 */
#include "app/editors/WMK4Border.h"

#include "app/editors/ArtPictures.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/ImageBrowserView.h"
#include "app/editors/ovkBorderWatermarkViewCtrl.h"
#include "engine/drawing/ImageTransform.h"
#include "engine/drawing/borderDraw.h"
#include "engine/drawing/vector/VectorImage.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/BoundedFile.h"
#include "platform/graphics/CgContext.h"
#include "platform/imageio/ImageSource.h"
#include "platform/plist/PropertyList.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace qz::editors {

namespace {

bool isSet(const QVariant &entry)
{
    return entry.typeId() == QMetaType::QVariantMap;
}

// QDebug writes through a buffer that is flushed when it is destroyed. The temporary ends with its
// statement, so the text is complete when it is returned.
QString listForLog(const QVariantList &list)
{
    QString text;
    QDebug(&text).nospace().noquote() << list;
    return text;
}

// A picture file's first image; null when it cannot be read.
QImage pictureFile(const QString &path)
{
    const std::optional<QByteArray> bytes = files::readBoundedFile(path, files::kGraphicCap);
    if (!bytes)
        return QImage();
    // A source that cannot be created and one that holds no image both end as a null picture, like
    // a file that could not be read.
    const std::unique_ptr<ImageSource> source = ImageSource::createWithData(*bytes);
    return source && source->count() > 0 ? source->createImageAtIndex(0) : QImage();
}

} // namespace

WMK4Border::WMK4Border(QObject *parent)
    : ArtFolderBrowser(parent)
{
}

WMK4Border::~WMK4Border() = default;

QString WMK4Border::clipartPath()
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Quazel Borders/");
}

QImage WMK4Border::OVKVImageToNSImage(const QString &path, const QVariantMap &item)
{
    return ArtPictures::vectorFile(path, item);
}

QImage WMK4Border::OVKVImageToNSImageFromWmkObj(const QVariantMap &item)
{
    return ArtPictures::embeddedVectorArt(item);
}

QString WMK4Border::borderFilePath(const QString &folder, const QString &name, char fileType)
{
    return borderDraw::borderFilePath(folder, name, fileType);
}

QImage WMK4Border::borderSetThumbnail(const QString &folder, const QVariantMap &set)
{
    const QString cornerPath = borderFilePath(folder, set.value(borderkeys::fileName).toString(), 'c');
    VectorImage corner;
    if (!corner.Load(cornerPath) || !corner.IsValid()) {
        QZ_LOG(lcEditors) << QStringLiteral("Failed to load vector border %1").arg(cornerPath);
        return QImage();
    }
    const QSizeF natural = corner.GetSize();
    // Sizes are rounded up so that a fraction of a pixel is not cut off. A corner of 101 x 60 has
    // a half of 50.5 x 30, which needs a bitmap of 51 x 30, and gets a frame of 404 x 240.
    const QSizeF half = natural / 2;
    const auto halfBitmap = CgContext::createBitmap(int(std::ceil(half.width())), int(std::ceil(half.height())));
    const auto frame = CgContext::createBitmap(int(std::ceil(natural.width() * 4)), int(std::ceil(natural.height() * 4)));
    if (!halfBitmap || !frame)
        return QImage();
    // The corner is drawn as authored (y up), as the border drawer draws its bottom-left corner.
    corner.Draw(halfBitmap.get(), 0, 0, float(half.width()), float(half.height()));
    const QImage bottomLeft = halfBitmap->makeImage();
    // One drawn corner serves all four places: it goes in unturned as the bottom left, and the
    // other three are rotations of it by -90, 180 and -270 degrees.
    borderDraw::drawCorner(frame.get(), imageRotatedByDegrees(bottomLeft, -90), imageRotatedByDegrees(bottomLeft, 180),
                           bottomLeft, imageRotatedByDegrees(bottomLeft, -270),
                           QRectF(0, 0, frame->width(), frame->height()));
    return frame->makeImage();
}

void WMK4Border::setWmkTextViewOptions(ovkBasesWatermarkViewCtrl *panel)
{
    // The cast gives null for a panel of another class. applyEntry then does nothing and panelItem
    // answers an empty map.
    m_wmkTextViewOptions = qobject_cast<ovkBorderWatermarkViewCtrl *>(panel);
}

void WMK4Border::loadArtList()
{
    loadClipArtList();
    reload(browserView());
}

// ---- Listing ----------------------------------------------------------------------------------------------

QVariantList WMK4Border::loadClipArtList()
{
    const QString root = clipartPath();
    // Installs only when the root does not exist; a root that is there is listed as it stands,
    // even if it is empty.
    if (!QFileInfo(root).exists())
        PSTemplates::extraBorders();
    loadFileListAtPath(root);
    return entries();
}

void WMK4Border::loadFileListAtPath(const QString &folder)
{
    QVariantList list;
    const QString borderList = QDir(folder).filePath(kBorderListFile);
    if (QFileInfo::exists(borderList)) {
        // A list file that cannot be read counts as an empty list and does not fall back to the
        // folder's contents. Below the root the parent entry is still added, so there is a way
        // back up.
        list = loadBorderList(borderList).value_or(QVariantList());
        QZ_LOG(lcEditors) << QStringLiteral("loadBorderList %1").arg(listForLog(list));
        // A list file's entries are shown as written.
        if (!isRoot(folder))
            list.append(kParentFolderEntry);
    } else {
        static_cast<void>(listFolder(folder, list)); // a folder that cannot be listed leaves the list empty (logged)
        finishListing(folder, list, true);
    }
    setListing(folder, list);
}

std::optional<QVariantList> WMK4Border::loadBorderList(const QString &path)
{
    // Cleared first, so that error() speaks of this call and not of an earlier failure.
    m_error.clear();
    const std::optional<QByteArray> bytes = files::readBoundedFile(path, files::kDocumentCap, &m_error);
    if (!bytes) {
        QZ_LOG(lcEditors) << QStringLiteral("error parsing %1\n%2").arg(path, m_error);
        return std::nullopt;
    }
    const std::optional<QVariant> parsed = plist::read(*bytes, &m_error);
    // Two failures meet here. When parsing failed, plist::read was given m_error to fill; when it
    // succeeded with something other than an array, there is no message yet and one is set below.
    if (!parsed || parsed->typeId() != QMetaType::QVariantList) {
        if (parsed)
            m_error = QStringLiteral("The property list holds no array.");
        QZ_LOG(lcEditors) << QStringLiteral("error parsing %1\n%2").arg(path, m_error);
        return std::nullopt;
    }
    QVariantList list;
    const QVariantList elements = parsed->toList();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QVariant &element = elements.at(i);
        // The other methods take whatever is not a map for a name. A number 5 let through here
        // would turn into the name "5" and be shown as a folder.
        if (element.typeId() == QMetaType::QVariantMap || element.typeId() == QMetaType::QString)
            list.append(element);
        else
            QZ_LOG(lcEditors) << QStringLiteral("%1: entry %2 is neither a border set nor a name; skipped").arg(path).arg(i);
    }
    return list;
}

// ---- Items -------------------------------------------------------------------------------------------------

QVariantMap WMK4Border::panelItem() const
{
    ObservableItem *item = m_wmkTextViewOptions ? m_wmkTextViewOptions->selectedWMKObject() : nullptr;
    return item ? item->values() : QVariantMap();
}

std::optional<OVKBSVGItem> WMK4Border::makeItem(qsizetype index)
{
    const QVariant &entry = m_entries.at(index);
    const QSize side(kPictureSide, kPictureSide);
    OVKBSVGItem item;
    item.setIndex(index);
    if (isSet(entry)) {
        const QVariantMap set = entry.toMap();
        const QString name = set.value(borderkeys::fileName).toString();
        const QString scheme = set.value(borderkeys::outputScheme).toString();
        item.setImageUID(name);
        item.setImageTitle(QStringLiteral("%1\n%2").arg(name, scheme));
        QImage picture;
        // A set with another scheme, or one whose corner does not load, keeps a null picture and
        // gets the file icon instead.
        if (scheme == borderkeys::cornerAndTiledBars || scheme == borderkeys::cornerAndSoleBars)
            picture = borderSetThumbnail(m_basePath, set);
        item.set_image(picture.isNull() ? ArtPictures::icon(ArtPictures::Icon::File, side) : picture);
        return item;
    }

    const QString name = entry.toString();
    const QString path = entryPath(name);
    item.setImageUID(name);
    item.setImageTitle(nameWithoutExtension(name));
    QImage picture;
    // Such an entry keeps its title and index but is given no picture here.
    if (name.endsWith(QLatin1String(".qzk4"))) {
        return item;
    } else if (name.endsWith(QLatin1String(".png"))) {
        picture = pictureFile(path);
    } else if (name.endsWith(QLatin1String(".bsvg"))) {
        picture = OVKVImageToNSImage(path, panelItem());
    } else if (name == kParentFolderEntry) {
        // Returns before the fitting step below, so the arrow stays at 16 x 16 and is not fitted
        // to the 128 square.
        item.set_image(ArtPictures::icon(ArtPictures::Icon::ParentFolder, QSize(16, 16)));
        return item;
    } else {
        // A name that passed none of the tests above is taken for a folder; the disk is not asked.
        picture = ArtPictures::icon(ArtPictures::Icon::Folder, side);
    }
    item.set_image(ArtPictures::fitted(picture, side));
    return item;
}

// ---- Choices -----------------------------------------------------------------------------------------------

void WMK4Border::applyEntry(qsizetype index)
{
    if (index < 0 || index >= m_entries.size() || !m_wmkTextViewOptions)
        return;
    const QVariant &entry = m_entries.at(index);
    if (isSet(entry)) {
        m_wmkTextViewOptions->imbedBSVGBorder(m_basePath, entry.toMap());
        return;
    }
    const QString name = entry.toString();
    // Selecting the parent entry changes nothing in the panel; it is opened by a double click.
    if (name == kParentFolderEntry)
        return;
    // The item is built anew, so a ".bsvg" picture is drawn with the values the panel's item has
    // at this moment.
    const std::optional<OVKBSVGItem> item = makeItem(index);
    if (item)
        m_wmkTextViewOptions->imbedBSVG(entryPath(name), item->_image());
}

void WMK4Border::imageBrowserSelectionDidChange(ImageBrowserView *browser)
{
    const std::optional<qsizetype> selected = firstSelected(browser);
    if (selected)
        applyEntry(*selected);
    // Recorded even when nothing is selected, in which case index 0 is passed.
    recordSelection(browser, selected.value_or(0));
}

void WMK4Border::imageBrowserCellWasDoubleClickedAtIndex(ImageBrowserView *browser, qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    const QVariant &entry = m_entries.at(index);
    if (isSet(entry)) {
        // A double click on a set is only logged; sets reach the panel through the selection.
        QZ_LOG(lcEditors) << QStringLiteral("%1 border %2").arg(m_basePath, listForLog({entry}));
        return;
    }
    const QString name = entry.toString();
    if (name.endsWith(QLatin1String(".bsvg")) || name.endsWith(QLatin1String(".png"))) {
        applyEntry(index);
        return;
    }
    const bool listed = name == kParentFolderEntry ? openParentFolder() : openEntryFolder(name);
    // The view is reloaded only if the other folder was really listed; otherwise it keeps what it
    // shows.
    if (listed)
        reload(browser);
}

} // namespace qz::editors
