/*
 * Edits items that show a picture file and keeps the panel's picture well, knock-out switch and
 * unit label in step with the edited item. A change of kind prepares the item, then loads the
 * picture again from the stored path or empties the well. The knock-out switch writes its value to
 * the item first and then has the renderer's picture tested, so the user hears at once if it
 * cannot work. Before saving, the kind decides which keys the stored item loses. The controls must
 * be built before viewDidLoad, because changing the kind uses the well and the boxes.
 */
#include "app/editors/ovkGraphicWatermarkViewCtrl.h"

#include "app/editors/ArtPanelSteps.h"
#include "app/editors/ArtWell.h"
#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "engine/drawing/DrawerItemKeys.h"
#include "engine/pipeline/DrawSepiaGrayAndOtherColors.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/Paths.h"
#include "platform/ui/PlainToolTip.h"
#include "platform/ui/UserInteraction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::editors {

// The scale choice goes to the base class, while the two kind entries are set here before the
// controls are built. The first set-up starts as a graphic even though the panel also offers
// signatures.
ovkGraphicWatermarkViewCtrl::ovkGraphicWatermarkViewCtrl(QWidget *parent)
    : ArtOptionPanel(DefaultScale::FiveOrTwentyFive, parent)
{
    setKindEntries({{WatermarkTypeGraphic, tr("Graphic")}, {WatermarkTypeSignature, tr("Signature")}});
    buildGraphicControls();
    viewDidLoad();
}

ovkGraphicWatermarkViewCtrl::~ovkGraphicWatermarkViewCtrl() = default;

void ovkGraphicWatermarkViewCtrl::buildGraphicControls()
{
    // The boxes and the widgets in them get their parents through the layouts, the two boxes when
    // they are added to kindArea() at the end.
    m_selectOptions = new QGroupBox;
    auto *select = new QHBoxLayout(m_selectOptions);
    auto *caption = new QLabel(tr("Select Image:"));
    setTag(caption, TagSelectLabel);
    select->addWidget(caption);
    auto *choose = new QPushButton(tr("Choose…"));
    connect(choose, &QPushButton::clicked, this, [this] { selectGraphicFile(); });
    select->addWidget(choose);
    select->addStretch(1);

    m_vectorOptions = new QGroupBox(tr("Picture"));
    auto *options = new QVBoxLayout(m_vectorOptions);
    m_vectorImage = new ArtWell;
    setTag(m_vectorImage, TagPathControl);
    options->addWidget(m_vectorImage);
    m_knockOut = new QCheckBox(tr("Knock out white"));
    // clicked is emitted for a user's action and not for setChecked(), so refreshCommonControls
    // can set the switch without writing to the item or starting the check.
    connect(m_knockOut, &QCheckBox::clicked, this, [this](bool on) {
        // The value must be in the item before checkForAlphaKnockout, which begins by saving the
        // settings.
        if (ObservableItem *item = selectedWMKObject())
            item->setValue(kWmkItemKnockOutWhite, on);
        checkForAlphaKnockout(m_knockOut);
    });
    options->addWidget(m_knockOut);
    auto *units = new QHBoxLayout;
    units->addWidget(new QLabel(tr("Offsets in:")));
    auto *unit = new QLabel(tr("pixels"));
    setTag(unit, TagUnitLabel);
    units->addWidget(unit);
    units->addStretch(1);
    options->addLayout(units);

    kindArea()->layout()->addWidget(m_selectOptions);
    kindArea()->layout()->addWidget(m_vectorOptions);
}

void ovkGraphicWatermarkViewCtrl::viewDidLoad()
{
    changeToType(WatermarkTypeGraphic);
    saveSettings(m_selectOptions);
}

void ovkGraphicWatermarkViewCtrl::refreshCommonControls()
{
    ovkBasesWatermarkViewCtrl::refreshCommonControls();
    // The switch is null until buildGraphicControls has run; a refresh before that updates the
    // base's controls only.
    if (m_knockOut) {
        const ObservableItem *item = selectedWMKObject();
        // Without an item, or with no stored value, the switch is shown as off.
        m_knockOut->setChecked(item && item->value(kWmkItemKnockOutWhite).toBool());
    }
}

// ---- Kinds ------------------------------------------------------------------------------------------------------

void ovkGraphicWatermarkViewCtrl::changeToType(qint64 type)
{
    if (!currentWMK4())
        return;
    ObservableItem *item = selectedWMKObject();
    if (takeKind(type)) {
        if (isGraphicWatermark()) {
            if (item) {
                // The shadow has two keys, one for the item and one for its text, and both are
                // turned off for a picture.
                item->setValuesForKeys({{kLTViewWmkPropertyDropshadow, qint64(0)}, {kWmkItemDropshadowText, false}});
                item->setValue(kWmkItemTextUTF8, QVariant());
            }
            ArtPanelSteps::showBrowserImage(wmk4Delegate());
            // The path is stored with the home folder as "~", so "~/Pictures/logo.png" has to be
            // expanded before the file can be loaded. An item without a path empties the well, so
            // the picture of the item edited before does not stay in view.
            const QString stored = item ? item->value(kWmkItemGraphicsPath).toString() : QString();
            if (!stored.isEmpty())
                static_cast<void>(loadCurrentGraphic(paths::expandTilde(stored))); // a failure clears the well (logged)
            else
                m_vectorImage->clearImage();
        } else {
            QZ_LOG(lcEditors) << QStringLiteral("Graphic Editor debug - tag %1 not supported").arg(type);
        }
    }
    updateUnitsUI();
}

void ovkGraphicWatermarkViewCtrl::updateUnitsUI()
{
    // changeToType calls this even when there is a document but no edited item; then the labels
    // stay as they are.
    if (!selectedWMKObject())
        return;
    if (auto *caption = findByTag<QLabel>(m_selectOptions, TagSelectLabel))
        caption->setText(tr("Select Image:"));
    showPositionUnit(m_vectorOptions);
    ovkBasesWatermarkViewCtrl::updateUnitsUI();
}

// ---- The picture ------------------------------------------------------------------------------------------------

void ovkGraphicWatermarkViewCtrl::graphicFileShown(const QString &path, const QImage &image)
{
    // A null image is handed to the well too, so the well does not go on showing an earlier
    // picture; the tool tip is set only when there is a picture.
    m_vectorImage->setImage(image);
    if (!image.isNull())
        m_vectorImage->setToolTip(ui::plainToolTip(path));
}

// Saves the settings, then tests whether white can be knocked out of the current picture. It only
// reports: the item's value and the switch stay as the user set them. An item without a path ends
// the check after the save.
void ovkGraphicWatermarkViewCtrl::checkForAlphaKnockout(QObject *sender)
{
    saveSettings(sender);
    const ObservableItem *item = selectedWMKObject();
    const QString stored = item ? item->value(kWmkItemGraphicsPath).toString() : QString();
    if (stored.isEmpty())
        return;
    const QString path = paths::expandTilde(stored);
    // The picture comes from the shared renderer and its cache, so the test is made on what the
    // renderer uses and not on the well's image.
    const QImage picture = DrawWatermark::sharedDrawWatermark()->preloadGraphicsWithCache(path);
    // A picture that could not be loaded ends the check silently, just like one that passes; the
    // beep is kept for a loaded picture that fails.
    if (picture.isNull() || DrawSepiaGrayAndOtherColors::checkIfWhiteKnockOutOK(picture))
        return;
    QZ_LOG(lcEditors) << QStringLiteral("knockOutWhite failed on %1\nImage has an alpha component or masking color "
                                        "associated with it.\nUse Preview to convert via exporting image without alpha.")
                             .arg(path);
    ui::beep();
}

// ---- Saving -----------------------------------------------------------------------------------------------------

QVariantMap ovkGraphicWatermarkViewCtrl::cleanedupWMKDictionary()
{
    QStringList removed = ArtPanelSteps::tagKeys();
    if (currentType() != WatermarkTypeArcText)
        removed += ArtPanelSteps::arcKeys();
    if (isGraphicWatermark()) {
        removed += ArtPanelSteps::textKeys();
        // A picture kind keeps one source: vector clip art loses "graphicsPath", while a graphic
        // or a signature keeps the path and loses the embedded art.
        removed << (currentType() == WatermarkTypeVectorClipArt ? kWmkItemGraphicsPath : kEmbeddedVectorArtTag_iOS);
    }
    return cleanedDocument(removed);
}

} // namespace qz::editors
