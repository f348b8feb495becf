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
#include "platform/ui/UserInteraction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::editors {

ovkGraphicWatermarkViewCtrl::ovkGraphicWatermarkViewCtrl(QWidget *parent)
    : ovkBasesWatermarkViewCtrl(parent)
{
    setKindEntries({{WatermarkTypeGraphic, tr("Graphic")}, {WatermarkTypeSignature, tr("Signature")}});
    buildGraphicControls();
    viewDidLoad();
}

ovkGraphicWatermarkViewCtrl::~ovkGraphicWatermarkViewCtrl() = default;

void ovkGraphicWatermarkViewCtrl::buildGraphicControls()
{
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
    connect(m_knockOut, &QCheckBox::clicked, this, [this](bool on) {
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
    if (m_knockOut) {
        const ObservableItem *item = selectedWMKObject();
        m_knockOut->setChecked(item && item->value(kWmkItemKnockOutWhite).toBool());
    }
}

// ---- Kinds ------------------------------------------------------------------------------------------------------

void ovkGraphicWatermarkViewCtrl::changeToType(qint64 type)
{
    if (!currentWMK4())
        return;
    ObservableItem *item = selectedWMKObject();
    if (type != currentType()) {
        setCurrentType(type);
        if (item) {
            item->setValue(kWmkItemWatermarkType, type);
            ArtPanelSteps::addMissingColours(*item);
        }
        if (isGraphicWatermark()) {
            if (item) {
                item->setValuesForKeys({{kLTViewWmkPropertyDropshadow, qint64(0)}, {kWmkItemDropshadowText, false}});
                item->setValue(kWmkItemTextUTF8, QVariant());
            }
            ArtPanelSteps::showBrowserImage(wmk4Delegate());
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
    const ObservableItem *item = selectedWMKObject();
    if (!item)
        return;
    if (auto *caption = findByTag<QLabel>(m_selectOptions, TagSelectLabel))
        caption->setText(tr("Select Image:"));
    if (auto *unit = findByTag<QLabel>(m_vectorOptions, TagUnitLabel))
        unit->setText(item->value(kLTViewWmkPropertyLocationUnits).toLongLong() != 0 ? tr("pixels") : tr("%"));
    ovkBasesWatermarkViewCtrl::updateUnitsUI();
}

// ---- The picture ------------------------------------------------------------------------------------------------

void ovkGraphicWatermarkViewCtrl::chooseGraphicFile(const QString &name, std::function<void(const QString &)> completion)
{
    ArtPanelSteps::chooseImageFile(window(), name, std::move(completion));
}

void ovkGraphicWatermarkViewCtrl::selectGraphicFile()
{
    const QString name = currentWMK4() ? currentWMK4()->panelDocument().value(kWmkDocName).toString() : QString();
    QPointer<ovkGraphicWatermarkViewCtrl> self(this);
    chooseGraphicFile(name, [self](const QString &path) {
        if (self)
            static_cast<void>(self->loadCurrentGraphic(path)); // a failure is logged and clears the well
    });
}

bool ovkGraphicWatermarkViewCtrl::loadCurrentGraphic(const QString &path)
{
    QString error;
    const std::optional<ArtPanelSteps::GraphicFile> file = ArtPanelSteps::loadGraphicFile(path, &error);
    if (!file) {
        m_vectorImage->clearImage();
        QZ_LOG(lcEditors) << QStringLiteral("Failed to load image %1").arg(path);
        return false;
    }
    setWindowEdited(true);
    m_vectorImage->setToolTip(path);
    m_vectorImage->setImage(file->image);
    if (ObservableItem *item = selectedWMKObject())
        ArtPanelSteps::storeGraphicFile(*item, path, *file);
    changeToType(WatermarkTypeGraphic);
    if (WMK4Editor *editor = wmk4Delegate())
        editor->updateImageWatermarked();
    return true;
}

void ovkGraphicWatermarkViewCtrl::checkForAlphaKnockout(QObject *sender)
{
    saveSettings(sender);
    const ObservableItem *item = selectedWMKObject();
    const QString stored = item ? item->value(kWmkItemGraphicsPath).toString() : QString();
    if (stored.isEmpty())
        return;
    const QString path = paths::expandTilde(stored);
    const QImage picture = DrawWatermark::sharedDrawWatermark()->preloadGraphicsWithCache(path);
    if (picture.isNull() || DrawSepiaGrayAndOtherColors::checkIfWhiteKnockOutOK(picture))
        return;
    QZ_LOG(lcEditors) << QStringLiteral("knockOutWhite failed on %1\nImage has an alpha component or masking color "
                                        "associated with it.\nUse Preview to convert via exporting image without alpha.")
                             .arg(path);
    ui::beep();
}

// ---- Saving -----------------------------------------------------------------------------------------------------

void ovkGraphicWatermarkViewCtrl::saveSettings(QObject *sender)
{
    ovkBasesWatermarkViewCtrl::saveSettings(sender);
    if (ObservableItem *item = selectedWMKObject())
        ArtPanelSteps::applyDefaultScale(*item);
    if (WMK4Editor *editor = wmk4Delegate())
        editor->WMK4UpdateSelectedObject();
}

QVariantMap ovkGraphicWatermarkViewCtrl::cleanedupWMKDictionary()
{
    const QVariantMap document = cleanUpHeader();
    ObservableItem *item = selectedWMKObject();
    if (document.isEmpty() || !item)
        return document;
    item->setValue(kWmkItemWatermarkType, currentType());
    QStringList removed = ArtPanelSteps::tagKeys();
    if (currentType() != WatermarkTypeArcText)
        removed += ArtPanelSteps::arcKeys();
    if (isGraphicWatermark()) {
        removed += ArtPanelSteps::textKeys();
        removed << (currentType() == WatermarkTypeVectorClipArt ? kWmkItemGraphicsPath : kEmbeddedVectorArtTag_iOS);
    }
    ArtPanelSteps::removeKeys(*item, removed);
    return ArtPanelSteps::documentWithItem(document, *item);
}

} // namespace qz::editors
