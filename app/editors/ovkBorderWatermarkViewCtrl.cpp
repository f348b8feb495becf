/*
 * Turns a choice made in the border-art browser into values of the edited item and of its
 * document's header. A vector set arrives in imbedBSVGBorder and a single file in imbedBSVG; both
 * end by showing the chosen name, passing through changeToType and redrawing the preview.
 * "borderTypeInd" links the steps: the choice sets it for a set, a solid frame or a bitmap, and
 * the clean-up before saving reads it to decide whether the bitmap's bytes stay. The controls must
 * exist before the first change of kind, so the constructor builds them before it calls
 * viewDidLoad.
 */
#include "app/editors/ovkBorderWatermarkViewCtrl.h"

#include "app/editors/ArtFolderBrowser.h"
#include "app/editors/ArtPanelSteps.h"
#include "app/editors/EditedWatermark.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4Editor.h"
#include "engine/drawing/borderDraw.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/BoundedFile.h"
#include "platform/ui/PlainToolTip.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qz::editors {

namespace {

// The picture's size is recorded with a file choice and lives only in the edited item:
// cleanedupWMKDictionary takes both keys out before storing.
const QString kGraphicsWidth = QStringLiteral("graphicsWidth");
const QString kGraphicsHeight = QStringLiteral("graphicsHeight");
// First element of the pair in the document's "imbedded"; the file's bytes follow it.
const QString kBitMapFrame = QStringLiteral("BitMapFrame");
// The file name that chooses the solid frame begins so (compared in lower case).
const QString kSolidFramePrefix = QStringLiteral("\u2022 solid");

} // namespace

// The order matters: viewDidLoad ends up in changeToType, which looks for its caption inside the
// box made by buildBorderControls. As this runs in a constructor, virtual calls reach this class's
// overrides and not those of a class derived from it.
ovkBorderWatermarkViewCtrl::ovkBorderWatermarkViewCtrl(QWidget *parent)
    : ArtOptionPanel(DefaultScale::None, parent)
{
    setKindEntries({{WatermarkTypeBorder, tr("Border")}});
    buildBorderControls();
    viewDidLoad();
}

ovkBorderWatermarkViewCtrl::~ovkBorderWatermarkViewCtrl() = default;

void ovkBorderWatermarkViewCtrl::buildBorderControls()
{
    // Created without a parent; adding it to the layout of kindArea() at the end gives it one, and
    // with that its owner.
    m_vectorOptions = new QGroupBox(tr("Border"));
    auto *options = new QVBoxLayout(m_vectorOptions);
    auto *caption = new QLabel(tr("Select Border:"));
    setTag(caption, TagSelectLabel);
    options->addWidget(caption);
    auto *chosen = new QLabel;
    // With plain text a name such as "<b>frame</b>.png" is shown as written and not read as
    // markup.
    chosen->setTextFormat(Qt::PlainText);   // a file name
    chosen->setWordWrap(true);
    setTag(chosen, TagPathControl);
    options->addWidget(chosen);
    kindArea()->layout()->addWidget(m_vectorOptions);
}

// Without a document changeToType returns at once, but saveSettings is still called.
void ovkBorderWatermarkViewCtrl::viewDidLoad()
{
    changeToType(WatermarkTypeBorder);
    saveSettings(this);
}

void ovkBorderWatermarkViewCtrl::showChosen(const QString &name, const QString &path)
{
    // The label is found by its tag and not held in a member, so the tag set in
    // buildBorderControls must stay the same.
    if (auto *chosen = findByTag<QLabel>(m_vectorOptions, TagPathControl)) {
        chosen->setText(name);
        chosen->setToolTip(ui::plainToolTip(path));
    }
}

// ---- Kinds ------------------------------------------------------------------------------------------------------

void ovkBorderWatermarkViewCtrl::changeToType(qint64 type)
{
    if (!currentWMK4())
        return;
    ObservableItem *item = selectedWMKObject();
    // takeKind guards the one-time steps: when it returns false, only the unit labels are
    // refreshed.
    if (takeKind(type)) {
        if (type == WatermarkTypeBorder) {
            if (auto *caption = findByTag<QLabel>(m_vectorOptions, TagSelectLabel))
                caption->setText(tr("Select Border:"));
            // A border shows no text, so text left from another kind is removed.
            if (item)
                item->setValue(kWmkItemTextUTF8, QVariant());
            ArtPanelSteps::showBrowserImage(wmk4Delegate());
        } else {
            QZ_LOG(lcEditors) << QStringLiteral("Border Editor debug - tag %1 not supported").arg(type);
        }
    }
    updateUnitsUI();
}

// Without an edited item there are no values to label, so the base is not called.
void ovkBorderWatermarkViewCtrl::updateUnitsUI()
{
    if (selectedWMKObject())
        ovkBasesWatermarkViewCtrl::updateUnitsUI();
}

// ---- Choices ------------------------------------------------------------------------------------------------------

void ovkBorderWatermarkViewCtrl::imbedBSVGBorder(const QString &folder, const QVariantMap &set)
{
    ObservableItem *item = selectedWMKObject();
    if (!item || !currentWMK4())
        return;
    // A new border is an edit: closing the window asks before it is lost.
    setWindowEdited(true);
    item->setValuesForKeys({{borderkeys::lineWidth, qint64(1)},
                            {borderkeys::borderTypeInd, borderDraw::kVectorBorder},
                            {borderkeys::borderDetails, set},
                            {borderkeys::basePath, folder}});
    // "imbedded" holds the bytes of a bitmap frame chosen earlier, which a vector set does not
    // use.
    currentWMK4()->setHeaderValue(kWmkDocImbedded, QVariant());
    showChosen(set.value(borderkeys::fileName).toString(), folder);
    changeToType(WatermarkTypeBorder);
    redrawPreview();
}

void ovkBorderWatermarkViewCtrl::imbedBSVG(const QString &path, const QImage &image)
{
    ObservableItem *item = selectedWMKObject();
    // Only a plain file is a choice: a folder (a single click on its entry) or a missing entry
    // leaves the border as it is.
    if (!item || !currentWMK4() || !QFileInfo(path).isFile())
        return;
    item->setValue(borderkeys::borderDetails, QVariant());
    item->setValue(kWmkItemTextboxPadding, qint64(0));
    currentWMK4()->setHeaderValue(kWmkDocEmbeddedVectorArt, QVariant());

    QString error;
    const std::optional<QByteArray> bytes = files::readBoundedFile(path, files::kGraphicCap, &error);
    if (!bytes) {
        QZ_LOG(lcEditors) << QStringLiteral("error reading border imbedBSVG %1\n").arg(path) << error;
        return;
    }
    setWindowEdited(true);
    const QString name = QFileInfo(path).fileName();
    // The comparison is made in lower case, so "• Solid Thin.pdf" matches as "• solid thin.pdf".
    // In this branch the file's contents are not stored; the name alone decides.
    if (name.toLower().startsWith(kSolidFramePrefix)) {
        // The accent takes the current line width: with "lineWidth" 4, "acentWidth" becomes 4.
        item->setValuesForKeys({{borderkeys::borderTypeInd, qint64(0)},
                                {kWmkItemTextboxPadding, qint64(0)},
                                {borderkeys::acentWidth, item->value(borderkeys::lineWidth)}});
        currentWMK4()->setHeaderValue(kWmkDocImbedded, QVariant());
    } else if (path.endsWith(QLatin1String(".png"))) {
        // The bytes are kept twice, in the item and in the header's pair. The border type set two
        // lines below is what makes cleanedupWMKDictionary keep the item's copy.
        item->setValue(borderkeys::borderGraphic, *bytes);
        currentWMK4()->setHeaderValue(kWmkDocImbedded, QVariantList{kBitMapFrame, *bytes});
        item->setValue(borderkeys::borderTypeInd, borderDraw::kNinePartBorder);
    } else {
        item->setValue(kEmbeddedVectorArtTag_iOS, *bytes);
    }
    // A null picture is recorded as 0 by 0, so the size of an earlier choice does not remain.
    item->setValuesForKeys({{kGraphicsHeight, double(image.isNull() ? 0 : image.height())},
                            {kGraphicsWidth, double(image.isNull() ? 0 : image.width())}});
    showChosen(ArtFolderBrowser::nameWithoutExtension(name), path);
    changeToType(WatermarkTypeBorder);
    redrawPreview();
}

void ovkBorderWatermarkViewCtrl::graphicFileShown(const QString &path, const QImage &image)
{
    // A file that gave no picture leaves the entry shown before.
    if (!image.isNull())
        showChosen(QFileInfo(path).fileName(), path);
}

// ---- Saving -----------------------------------------------------------------------------------------------------

QVariantMap ovkBorderWatermarkViewCtrl::cleanedupWMKDictionary()
{
    QStringList removed{kWmkItemGraphicsPath, kGraphicsHeight, kGraphicsWidth};
    const ObservableItem *item = selectedWMKObject();
    // A missing border type reads as 0, which is the solid frame, so the bitmap's bytes are
    // removed then as well. Without an item the key is not added to the list.
    if (item && item->value(borderkeys::borderTypeInd).toLongLong() != borderDraw::kNinePartBorder)
        removed << borderkeys::borderGraphic;
    return cleanedDocument(removed);
}

} // namespace qz::editors
