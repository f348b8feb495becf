/*
 * Lists a folder of vector art, draws its entries for the browser view and passes a chosen piece
 * to the vector panel. Listing fills the entries, the view then asks for one item per index, and
 * selections and double clicks come back as indices into the same entries. The drawings depend on
 * the colours of the panel's item, so they are redrawn when the panel asks.
 */
#include "app/editors/WMK4clipart.h"

#include "app/editors/ArtPictures.h"
#include "app/editors/ImageBrowserView.h"
#include "app/editors/ovkVectorWatermarkViewCtrl.h"
#include "engine/settings/ObservableItem.h"
#include "platform/core/Paths.h"

namespace qz::editors {

namespace {

bool isVectorArt(const QString &name)
{
    // The comparison is case-sensitive, and entries that fail it are treated as folders or the
    // parent entry.
    return name.endsWith(QLatin1String(".bsvg"));
}

} // namespace

WMK4clipart::WMK4clipart(QObject *parent)
    : ArtFolderBrowser(parent)
{
}

WMK4clipart::~WMK4clipart() = default;

QString WMK4clipart::clipartPath()
{
    return paths::expandTilde(QStringLiteral("~/Pictures/Quazel Vectors Clipart/"));
}

QImage WMK4clipart::OVKVImageToNSImage(const QString &path, const QVariantMap &item)
{
    return ArtPictures::vectorFile(path, item);
}

QImage WMK4clipart::OVKVImageToNSImageFromWmkObj(const QVariantMap &item)
{
    return ArtPictures::embeddedVectorArt(item);
}

void WMK4clipart::setWmkTextViewOptions(ovkBasesWatermarkViewCtrl *panel)
{
    // A panel of another class becomes null here; pieces are then drawn without item values and
    // choosing one embeds nothing.
    m_wmkTextViewOptions = qobject_cast<ovkVectorWatermarkViewCtrl *>(panel);
    if (m_wmkTextViewOptions)
        m_wmkTextViewOptions->setClipart(this);
}

void WMK4clipart::redrawPictures()
{
    // Several requests before the queued call runs lead to one reload.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the reload, so that a request made while reloading queues another
            // one. The call is bound to this object and is dropped if the browser is destroyed
            // first.
            m_redrawPending = false;
            reload(browserView());
        },
        Qt::QueuedConnection);
}

void WMK4clipart::loadArtList()
{
    loadClipArtList();
    reload(browserView());
}

QStringList WMK4clipart::clipArtList() const
{
    QStringList names;
    names.reserve(m_entries.size());
    for (const QVariant &entry : m_entries)
        names.append(entry.toString());
    return names;
}

QStringList WMK4clipart::loadClipArtList()
{
    loadFileListAtPath(clipartPath());
    return clipArtList();
}

void WMK4clipart::loadFileListAtPath(const QString &folder)
{
    QVariantList names;
    // A folder that cannot be listed shows nothing, not even the way back.
    if (listFolder(folder, names))
        finishListing(folder, names, true);
    // Also reached when the listing failed, so the browser moves to the new folder rather than
    // keeping the earlier entries.
    setListing(folder, names);
}

QVariantMap WMK4clipart::panelItem() const
{
    ObservableItem *item = m_wmkTextViewOptions ? m_wmkTextViewOptions->selectedWMKObject() : nullptr;
    return item ? item->values() : QVariantMap();
}

std::optional<OVKBSVGItem> WMK4clipart::makeItem(qsizetype index)
{
    // The index must lie within the entries; at() does not tolerate one outside them.
    const QString name = m_entries.at(index).toString();
    const QSize side(kPictureSide, kPictureSide);
    OVKBSVGItem item;
    item.setIndex(index);
    // The identifier keeps the extension, while the title below drops it.
    item.setImageUID(name);
    item.setImageTitle(nameWithoutExtension(name));
    if (isVectorArt(name))
        item.set_image(ArtPictures::fitted(OVKVImageToNSImage(entryPath(name), panelItem()), side));
    else if (name == kParentFolderEntry)
        item.set_image(ArtPictures::icon(ArtPictures::Icon::ParentFolder, side));
    else
        item.set_image(ArtPictures::icon(ArtPictures::Icon::Folder, side));
    return item;
}

void WMK4clipart::embedEntry(qsizetype index)
{
    // A negative or outdated index and a missing panel are all ignored.
    if (index < 0 || index >= m_entries.size() || !m_wmkTextViewOptions)
        return;
    const QString name = m_entries.at(index).toString();
    if (!isVectorArt(name))
        return;
    // The picture is drawn afresh instead of being taken from the view, so it has the colours the
    // panel's item has now.
    const std::optional<OVKBSVGItem> item = makeItem(index);
    m_wmkTextViewOptions->imbedBSVG(entryPath(name), item ? item->_image() : QImage());
}

void WMK4clipart::imageBrowserSelectionDidChange(ImageBrowserView *browser)
{
    const std::optional<qsizetype> selected = firstSelected(browser);
    if (selected)
        embedEntry(*selected);
    // Recorded even when nothing is selected, with index 0 in that case.
    recordSelection(browser, selected.value_or(0));
}

void WMK4clipart::imageBrowserCellWasDoubleClickedAtIndex(ImageBrowserView *browser, qsizetype index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    const QString name = m_entries.at(index).toString();
    if (isVectorArt(name)) {
        embedEntry(index);
        return;
    }
    const bool listed = name == kParentFolderEntry ? openParentFolder() : openEntryFolder(name);
    // The view is reloaded only after a folder was opened, since otherwise there is no new list to
    // show.
    if (listed)
        reload(browser);
}

} // namespace qz::editors
