/*
 * Runs the option panel for embedded vector art: it reads a chosen file into the item, keeps the
 * preview well and the browser's pictures in step with the item, and strips foreign keys for
 * saving. Chosen art goes from selectGraphicFile or the browser into imbedBSVG, which writes bytes
 * and size to the item, passes through changeToType and then shows the picture. The item holds the
 * art and its colours, while the well only displays them. The controls must exist before
 * viewDidLoad, because changeToType uses the well and the caption.
 */
#include "app/editors/ovkVectorWatermarkViewCtrl.h"

#include "app/editors/ArtPanelSteps.h"
#include "app/editors/ArtWell.h"
#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "app/editors/WMK4clipart.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/BoundedFile.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::editors {

namespace {

const QString kGraphicsWidth = QStringLiteral("graphicsWidth");
const QString kGraphicsHeight = QStringLiteral("graphicsHeight");

} // namespace

ovkVectorWatermarkViewCtrl::ovkVectorWatermarkViewCtrl(QWidget *parent)
    : ArtOptionPanel(DefaultScale::FiveOrTwentyFive, parent)
{
    setKindEntries({{WatermarkTypeVectorClipArt, tr("Vector Clip Art")}});
    buildVectorControls();
    viewDidLoad();
}

ovkVectorWatermarkViewCtrl::~ovkVectorWatermarkViewCtrl() = default;

void ovkVectorWatermarkViewCtrl::buildVectorControls()
{
    // Created without a parent; adding the box to the kind area's layout at the end gives it one,
    // and with it an owner.
    m_vectorOptions = new QGroupBox(tr("Clip Art"));
    auto *options = new QVBoxLayout(m_vectorOptions);
    auto *caption = new QLabel(tr("Select Clipart:"));
    // changeToType finds the caption again through this tag.
    setTag(caption, TagSelectLabel);
    options->addWidget(caption);
    m_vectorImage = new ArtWell;
    options->addWidget(m_vectorImage);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Offsets in:")));
    auto *unit = new QLabel(tr("pixels"));
    setTag(unit, TagUnitLabel);
    row->addWidget(unit);
    row->addStretch(1);
    auto *fullSize = new QPushButton(tr("Use at Own Size"));
    fullSize->setToolTip(tr("Embeds the clip art chosen in the browser at the size it was drawn"));
    connect(fullSize, &QPushButton::clicked, this, [this] { selectGraphicFile(); });
    row->addWidget(fullSize);
    options->addLayout(row);
    kindArea()->layout()->addWidget(m_vectorOptions);
}

void ovkVectorWatermarkViewCtrl::viewDidLoad()
{
    changeToType(WatermarkTypeVectorClipArt);
    saveSettings(this);
}

void ovkVectorWatermarkViewCtrl::setCurrentWMK4(EditedWatermark *watermark)
{
    ovkBasesWatermarkViewCtrl::setCurrentWMK4(watermark);
    // The art shown belongs to the document before, and so do the browser's colours.
    m_vectorImage->clearImage();
    // The browser is held by a QPointer, which is null before setClipart and again once the
    // browser is destroyed.
    if (m_clipart)
        m_clipart->redrawPictures();
}

void ovkVectorWatermarkViewCtrl::setSelectedWMKObject(ObservableItem *item)
{
    ovkBasesWatermarkViewCtrl::setSelectedWMKObject(item);
    // Drops the connection to the item selected before, whose colour changes would otherwise still
    // redraw the browser. With a null item no new connection is made.
    disconnect(m_itemColours);
    if (!item)
        return;
    m_itemColours = connect(item, &ObservableItem::changed, this, [this](const QString &key) {
        for (const QString &colour : {kLTViewWmkPropertyTextColor, kLTViewWmkPropertyBackgroundColor,
                                      kLTViewWmkPropertyDropshadowColor}) {
            // A colour can change under its plain name or under the key that keyFor derives from
            // it, and either counts. Returning at the first match keeps it to one redraw per
            // signal.
            if (m_clipart && (key == colour || key == RGBAColorString::keyFor(colour))) {
                m_clipart->redrawPictures();
                return;
            }
        }
    });
}

// ---- Kinds ------------------------------------------------------------------------------------------------------

void ovkVectorWatermarkViewCtrl::fillEmptyWell()
{
    const ObservableItem *item = selectedWMKObject();
    // A picture already in the well stays. Callers that want the item's art shown instead have to
    // clear the well first, as setCurrentWMK4 does.
    if (!m_vectorImage->image().isNull() || !item || !item->contains(kEmbeddedVectorArtTag_iOS))
        return;
    m_vectorImage->setImage(WMK4clipart::OVKVImageToNSImageFromWmkObj(item->values()));
}

void ovkVectorWatermarkViewCtrl::changeToType(qint64 type)
{
    if (!currentWMK4())
        return;
    ObservableItem *item = selectedWMKObject();
    if (takeKind(type)) {
        if (isGraphicWatermark()) {
            if (item) {
                // The shadow is switched off under both of its keys.
                item->setValuesForKeys({{kLTViewWmkPropertyDropshadow, qint64(0)}, {kWmkItemDropshadowText, qint64(0)}});
                item->setValue(kWmkItemTextUTF8, QVariant());
            }
            if (auto *caption = findByTag<QLabel>(m_vectorOptions, TagSelectLabel))
                caption->setText(tr("Select Clipart:"));
            ArtPanelSteps::showBrowserImage(wmk4Delegate());
            // Without art in the item, a picture left from before must go; with art, fillEmptyWell
            // acts only if nothing is shown.
            if (item && item->contains(kEmbeddedVectorArtTag_iOS))
                fillEmptyWell();
            else
                m_vectorImage->clearImage();
        } else {
            QZ_LOG(lcEditors) << QStringLiteral("Graphic Editor debug - tag %1 not supported").arg(type);
        }
    }
    updateUnitsUI();
}

void ovkVectorWatermarkViewCtrl::updateUnitsUI()
{
    if (!selectedWMKObject())
        return;
    showPositionUnit(m_vectorOptions);
    ovkBasesWatermarkViewCtrl::updateUnitsUI();
}

// ---- The art ------------------------------------------------------------------------------------------------------

void ovkVectorWatermarkViewCtrl::selectGraphicFile()
{
    if (currentType() != WatermarkTypeVectorClipArt || !m_clipart)
        return;
    const QVariantList &entries = m_clipart->entries();
    const qint64 index = m_clipart->indSelected();
    // Covers both no selection and an index that no longer fits the browser's list.
    if (index < 0 || index >= entries.size())
        return;
    const QString path = m_clipart->entryPath(entries.at(index).toString());
    const ObservableItem *item = selectedWMKObject();
    // Drawn in the item's colours. The size of this picture is what imbedBSVG stores as the art's
    // size.
    imbedBSVG(path, WMK4clipart::OVKVImageToNSImage(path, item ? item->values() : QVariantMap()));
}

// The suffix test is case-sensitive, so a name ending in ".BSVG" is passed over too.
void ovkVectorWatermarkViewCtrl::imbedBSVG(const QString &path, const QImage &image)
{
    // Only vector art is embedded: folders and other files chosen in the browser pass by.
    if (!path.endsWith(QLatin1String(".bsvg")))
        return;
    QString error;
    // Reading comes before the first change, so a failed read leaves item and document as they
    // were.
    const std::optional<QByteArray> bytes = files::readBoundedFile(path, files::kGraphicCap, &error);
    if (!bytes) {
        QZ_LOG(lcEditors) << QStringLiteral("error reading vector imbedBSVG %1\n").arg(path) << error;
        return;
    }
    ObservableItem *item = selectedWMKObject();
    if (!item || !currentWMK4())
        return;
    setWindowEdited(true);
    currentWMK4()->setHeaderValue(kWmkDocEmbeddedVectorArt, QVariant());
    // Bytes and size are written in one call so that they stay a pair. A null picture stores 0 x
    // 0.
    item->setValuesForKeys({{kEmbeddedVectorArtTag_iOS, *bytes},
                            {kGraphicsHeight, double(image.isNull() ? 0 : image.height())},
                            {kGraphicsWidth, double(image.isNull() ? 0 : image.width())}});
    // Must follow the write above: on a change of kind, changeToType clears the well when the item
    // has no art.
    changeToType(WatermarkTypeVectorClipArt);
    m_vectorImage->setImage(image);
    redrawPreview();
    // Takes effect only if the picture passed in was null; the well then shows the art drawn from
    // the item.
    fillEmptyWell();
}

// ---- Saving -----------------------------------------------------------------------------------------------------

QVariantMap ovkVectorWatermarkViewCtrl::cleanedupWMKDictionary()
{
    QStringList removed = ArtPanelSteps::tagKeys() + ArtPanelSteps::arcKeys() + ArtPanelSteps::textKeys();
    // Relies on currentType() already being the kind to store, since it decides which of the two
    // picture keys survives.
    removed << (currentType() == WatermarkTypeVectorClipArt ? kWmkItemGraphicsPath : kEmbeddedVectorArtTag_iOS);
    return cleanedDocument(removed);
}

} // namespace qz::editors
