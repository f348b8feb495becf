/*
 * Builds and runs the window in which a watermark document is edited, with a preview, its buttons
 * and an optional option panel. The constructor creates the widgets once; setupWMK4ForEdit can
 * then run repeatedly, each time cleaning the edited item, storing the document in m_watermark and
 * pointing the panel at it. WMK4UpdateSelectedObject carries changes back into the document and
 * refreshes the preview. The window's modified flag and m_wokenDocument together decide whether
 * replacing the document needs a question. All editors share a list of live editors and a pointer
 * to the one last activated.
 */
#include "app/metadata/PreviewDrawing.h"
#include "app/editors/WMK4Editor.h"

#include "app/editors/EditorImage.h"
#include "app/editors/EditorOptionPanel.h"
#include "app/editors/EditorSharedPanels.h"
#include "app/editors/EditorsLog.h"
#include "app/editors/ViewTag.h"
#include "app/editors/WMK4EditorWindow.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/RGBAColorString.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkItemKind.h"
#include "platform/plist/PropertyList.h"

#include <QAction>
#include <QColorDialog>
#include <QCryptographicHash>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QList>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace qz::editors {

namespace {

const QString kDropshadowText = QStringLiteral("dropshadowText");
const QString kStringNNCoder = QStringLiteral("string_NNCoder");

// Created on first use. The entries are QPointers, so one whose editor is gone reads as null and
// must be tested before use.
QList<QPointer<WMK4Editor>> &liveEditors()
{
    static QList<QPointer<WMK4Editor>> editors;
    return editors;
}

QPointer<WMK4Editor> &lastActivated()
{
    static QPointer<WMK4Editor> editor;
    return editor;
}

// A colour stored with opacity 0 is stored again with opacity 1; an absent colour stays absent.
void makeOpaqueWhenClear(const QString &colorName, QVariantMap &item)
{
    if (!item.contains(RGBAColorString::keyFor(colorName)) && !item.contains(colorName))
        return;
    const std::optional<RgbaColor> color = RGBAColorString::read(colorName, item);
    if (!color || color->alpha() != 0.0)
        return;
    // Only an opacity of exactly 0 gets here, and the colour itself is kept: red at opacity 0
    // becomes red at opacity 1, while red at 0.3 was left alone above.
    QuazelGBSettings_RGBAColor::addRGBAColor(colorName,
                                             RgbaColor::rgb(color->red(), color->green(), color->blue(), 1.0), item);
}

} // namespace

WMK4Editor::WMK4Editor(EditorOptionPanel *panel, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_imageLoad(std::make_unique<PreviewDrawing>())
{
    buildWindow();
    liveEditors().append(this);
}

WMK4Editor::~WMK4Editor()
{
    m_imageLoad->cancel();
    // QObject clears its QPointers in its own destructor, which runs after this one, so the entry
    // still equals this and can be found. The second call sweeps out entries that are already
    // null.
    liveEditors().removeAll(this);
    liveEditors().removeAll(nullptr);
}

WMK4Editor *WMK4Editor::activeEditor()
{
    for (const QPointer<WMK4Editor> &editor : std::as_const(liveEditors())) {
        if (editor && editor->window()->isActiveWindow())
            return editor;
    }
    // Reached when no editor window is active, for instance while a separate dialog has the focus.
    // The answer is null if no editor was ever activated or the last one has been destroyed.
    return lastActivated();
}

QAbstractButton *WMK4Editor::sideButton(qint64 tag) const
{
    // Searches below the preview area only, so equal tags elsewhere in the window do not matter.
    // Null when there is no such button.
    return findByTag<QAbstractButton>(m_previewArea, tag);
}

void WMK4Editor::buildWindow()
{
    m_window = std::make_unique<WMK4EditorWindow>(this);
    // Qt shows the "[*]" in a title as the modified mark while the window is modified and hides it
    // otherwise; setWindowModified needs it in every title.
    m_window->setWindowTitle(QStringLiteral("[*]"));
    // One filter serves three objects: the window for activation and the wheel, the preview area
    // for its size, the image view for the wheel.
    m_window->installEventFilter(this);

    m_previewArea = new QWidget;
    m_previewArea->setMinimumSize(420, 320);
    m_previewArea->installEventFilter(this);
    m_imageView = new EditorImage(m_previewArea);
    m_imageView->installEventFilter(this);

    // The side buttons over the preview's edges: the preview highlights them while the pointer is
    // in their strip and passes their clicks on, so they let the pointer through.
    auto makeSide = [this](qint64 tag, QStyle::StandardPixmap icon, const QString &tip) {
        // Made after m_imageView under the same parent. Qt stacks later siblings higher, so the
        // buttons lie over the picture.
        auto *button = new QToolButton(m_previewArea);
        button->setAutoRaise(true);
        button->setIcon(m_window->style()->standardIcon(icon));
        button->setIconSize(QSize(32, 32));
        button->resize(40, 40);
        button->setToolTip(tip);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTag(button, tag);
        return button;
    };
    QToolButton *left = makeSide(EditorImage::kLeftButtonTag, QStyle::SP_ArrowLeft, tr("Previous image"));
    QToolButton *right = makeSide(EditorImage::kRightButtonTag, QStyle::SP_ArrowRight, tr("Next image"));
    connect(left, &QToolButton::clicked, this, &WMK4Editor::previousImputImage);
    connect(right, &QToolButton::clicked, this, &WMK4Editor::nextImputImage);

    auto *buttons = new QHBoxLayout;
    auto addButton = [&](qint64 tag, const QString &title, void (WMK4Editor::*action)()) {
        // A single "&" would mark a shortcut letter.
        auto *button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        setTag(button, tag);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    addButton(TagPreviousButton, tr("Prev"), &WMK4Editor::previousImputImage);
    addButton(TagNextButton, tr("Next"), &WMK4Editor::nextImputImage);
    addButton(TagBackgroundButton, tr("Background"), &WMK4Editor::setEditorNextBGColor);
    addButton(TagRefreshButton, tr("Current Image"), &WMK4Editor::refreshSyncImage);
    addButton(TagExportButton, tr("Export Image"), &WMK4Editor::ExportWatermarkedPicture);
    buttons->addStretch(1);
    addButton(TagSaveButton, tr("Save & Close"), &WMK4Editor::saveWatermark)->setDefault(true);
    // Ctrl+S saves and keeps the window open (the window has no menu bar to carry it).
    auto *save = new QAction(tr("Save"), m_window.get());
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &WMK4Editor::saveWatermarkNoClose);
    m_window->addAction(save);

    m_previewColumn = new QVBoxLayout;
    m_previewColumn->addWidget(m_previewArea, 1);
    m_previewColumn->addLayout(buttons);

    auto *layout = new QHBoxLayout(m_window.get());
    layout->addLayout(m_previewColumn, 1);
    // Adding the view to the layout makes it a child of this window. Without a panel the preview
    // column takes the whole width.
    if (m_panel && m_panel->panelView())
        layout->addWidget(m_panel->panelView());
    placeSideButtons();
}

void WMK4Editor::placeSideButtons()
{
    // The image view and the side buttons are in no layout, so they are placed by hand here, once
    // at the end of buildWindow and again on each resize of the area. In an area of 420 x 320 a 40
    // x 40 button gets its top at 160 - 20 = 140, and the right one its left edge at 420 - 16 - 40
    // = 364.
    m_imageView->setGeometry(m_previewArea->rect());
    const int middle = m_previewArea->height() / 2;
    if (QAbstractButton *left = sideButton(EditorImage::kLeftButtonTag))
        left->move(16, middle - left->height() / 2);
    if (QAbstractButton *right = sideButton(EditorImage::kRightButtonTag))
        right->move(m_previewArea->width() - 16 - right->width(), middle - right->height() / 2);
}

bool WMK4Editor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_previewArea && event->type() == QEvent::Resize)
        placeSideButtons();
    if (watched == m_window.get() && event->type() == QEvent::WindowActivate)
        lastActivated() = this;
    // A wheel event that handleWheel takes ends here; resize and activation are only noted above
    // and still reach their objects.
    if ((watched == m_window.get() || watched == m_imageView) && handleWheel(event))
        return true;
    return QObject::eventFilter(watched, event);
}

// ---- Set-up ------------------------------------------------------------------------------------------

void WMK4Editor::awakeFromNib()
{
    EditorSharedPanels::prepareColorPanel();
    m_imageView->setDelegate(this);
    if (m_panel)
        m_panel->setWmk4Delegate(this);
    setupWMK4ForEdit(std::nullopt);
    // Must follow the set-up, which clears the flag at its start.
    m_wokenDocument = true;
}

void WMK4Editor::orderFrontRegardless()
{
    m_window->show();
    m_window->raise();
}

void WMK4Editor::wakeWithPanel()
{
    // Repeats the waking for the panel and the document only; the colour panel and the image
    // view's delegate are left to awakeFromNib.
    if (m_panel)
        m_panel->setWmk4Delegate(this);
    setupWMK4ForEdit(std::nullopt);
    m_wokenDocument = true;
}

void WMK4Editor::addViewUnderPreview(QWidget *view)
{
    // Index 1 lies between the preview area at 0 and the row of buttons. A view added later goes
    // directly under the preview and pushes earlier ones down.
    m_previewColumn->insertWidget(1, view);
}

void WMK4Editor::setupWMK4Path(const QString &path)
{
    // Kept even if reading fails; the editor then opens a new document while the path stays set.
    m_wmkPath = path;
    QString error;
    const std::optional<QVariant> read = plist::readFile(path, &error);
    if (!read || read->typeId() != QMetaType::QVariantMap) {
        QZ_LOG(lcEditors) << QStringLiteral("setupWMK4Path: cannot read %1 %2").arg(path, error);
        setupWMK4ForEdit(std::nullopt);
        return;
    }
    setupWMK4ForEdit(read->toMap());
}

std::optional<QVariantMap> WMK4Editor::newTextSettings(const QString &, const QString &, qint64)
{
    // This version supplies no document, so a set-up that relies on it goes on without one and the
    // panel gets a null object.
    QZ_LOG(lcEditors) << QStringLiteral("sub-class should implement this");
    return std::nullopt;
}

void WMK4Editor::repairClearColors(QVariantMap &item)
{
    makeOpaqueWhenClear(kLTViewWmkPropertyTextColor, item);
    makeOpaqueWhenClear(kLTViewWmkPropertyDropshadowColor, item);
}

void WMK4Editor::copyShadowToText(QVariantMap &item)
{
    // A text shadow already in the item is never overwritten; the general shadow only fills the
    // gap.
    if (!item.contains(kDropshadowText) && item.contains(kLTViewWmkPropertyDropshadow))
        item.insert(kDropshadowText, item.value(kLTViewWmkPropertyDropshadow));
}

void WMK4Editor::removeKeys(QVariantMap &item, std::initializer_list<QString> keys)
{
    for (const QString &key : keys)
        item.remove(key);
}

void WMK4Editor::removeArchivedText(QVariantMap &item)
{
    removeKeys(item, {kLTViewWmkPropertyText, kWmkItemTextRTF, kWmkItemTextHTML, kStringNNCoder});
}

std::optional<QVariantMap> WMK4Editor::newDocumentForSetup()
{
    return newTextSettings(QStringLiteral(""), QStringLiteral("sample text"), WatermarkTypeBannerText);
}

qint64 WMK4Editor::panelKind(const QVariantMap &, qint64 itemKind)
{
    return itemKind;
}

// Changes the item in place and answers its kind, or -1 when nothing tells it. An item that
// carries its type is repaired and keeps it; for the others the kind is derived from the keys
// present.
qint64 WMK4Editor::cleanUpItem(QVariantMap &item)
{
    if (item.contains(kWmkItemWatermarkType)) {
        repairClearColors(item);
        copyShadowToText(item);
        return item.value(kWmkItemWatermarkType).toLongLong();
    }
    // A document of an older version: its archived text forms are dropped.
    removeArchivedText(item);
    // Text is tested first, so an item with both a text and a graphics path counts as text.
    if (item.contains(kWmkItemTextUTF8))
        return WatermarkTypeText;
    if (item.contains(kWmkItemGraphicsPath))
        return WatermarkTypeGraphic;
    return -1;
}

void WMK4Editor::setWindowTitleFromName(const QString &name)
{
    m_window->setWindowTitle(name + QStringLiteral("[*]"));
}

void WMK4Editor::setupWMK4ForEdit(const std::optional<QVariantMap> &given)
{
    m_wokenDocument = false;
    // The panel stands at -1 until changeToType below gives it the kind found in the document.
    if (m_panel)
        m_panel->setCurrentType(-1);
    std::optional<QVariantMap> document = given;
    if (!document)
        document = newDocumentForSetup();

    qint64 kind = -1;
    if (document) {
        QVariantList items = document->value(kWmkDocItems).toList();
        if (!items.isEmpty()) {
            // m_objIndex must be a valid index into this list; for a document with a single item
            // that is 0. The map is a copy, so the cleaned item has to go back into the list and
            // the list back into the document, or the repairs would be lost.
            QVariantMap item = items.at(int(m_objIndex)).toMap();
            kind = cleanUpItem(item);
            items[int(m_objIndex)] = item;
            document->insert(kWmkDocItems, items);
        } else {
            QZ_LOG(lcEditors) << QStringLiteral("setupWMK4ForEdit: the watermark has no item to edit");
        }
    }
    if (document)
        kind = panelKind(*document, kind);
    // Comes after the cleaning, so the watermark and the panel start from the repaired item.
    m_watermark.setDocument(document);

    if (document && document->contains(kWmkDocName))
        setWindowTitleFromName(document->value(kWmkDocName).toString());

    if (m_panel) {
        // The panel gets its object and its watermark before its type, so both are in place when
        // changeToType runs. It holds a pointer to m_watermark, which is a member and keeps its
        // address from one document to the next.
        m_panel->setSelectedWMKObject(m_watermark.hasItem() ? m_watermark.item() : nullptr);
        m_panel->setCurrentWMK4(&m_watermark);
        m_panel->changeToType(kind);
    }
    finishSetup();
    // What the set-up itself wrote (the kind's missing values, a rendered code) is no edit; a new
    // document is, until it is saved.
    m_window->setWindowModified(!given);
}

void WMK4Editor::setupNewWatermark(const QVariantMap &document)
{
    setupWMK4ForEdit(document);
    // The set-up has just marked a given document as unmodified; this one is not saved yet, so the
    // mark is raised afterwards.
    m_window->setWindowModified(true);
}

bool WMK4Editor::mayReplaceDocument()
{
    // Done before the flags are read, so that a value still being entered can count as a change.
    commitEditing();
    // The new document the editor woke with is no one's work until it is changed.
    if (m_wokenDocument || !m_window->isWindowModified() || !m_panel)
        return true;
    return m_panel->windowShouldReplaceDocument(m_window.get());
}

void WMK4Editor::commitEditing()
{
    if (m_panel)
        m_panel->commitEditing();
}

QString WMK4Editor::editedWatermarkName() const
{
    return m_watermark.panelDocument().value(kWmkDocName).toString();
}

void WMK4Editor::finishSetup()
{
    if (QWidget *text = m_panel ? m_panel->textOfWMK() : nullptr)
        text->setFocus();
}

void WMK4Editor::forceWmkType(qint64 type)
{
    if (m_panel)
        m_panel->changeToType(type);
}

// ---- Write-back ------------------------------------------------------------------------------------

QString WMK4Editor::itemsForLog(const QVariantList &items)
{
    // Hidden text is never logged: its texts show as their lengths.
    QVariantList shown;
    shown.reserve(items.size());
    for (const QVariant &entry : items) {
        // A copy, so replacing the texts by their lengths leaves the document as it is. A hidden
        // text of 12 characters is logged as 12, and a key the item lacks is not added.
        QVariantMap item = entry.toMap();
        if (qz::watermarkItemKind(item) == WatermarkTypeHiddenText) {
            for (const QString &key : {kWmkItemTextUTF8, kLTViewWmkPropertyText, kWmkItemTextRTF, kWmkItemTextHTML}) {
                if (item.contains(key))
                    item.insert(key, qint64(item.value(key).toString().size()));
            }
        }
        shown.append(item);
    }
    QString text;
    QDebug(&text).nospace().noquote() << shown;
    return text;
}

QString WMK4Editor::documentDigest(const QVariantMap &document)
{
    // The digest is 40 hexadecimal digits. A QVariantMap is ordered by key, so the order in which
    // values were inserted does not change it.
    return QString::fromLatin1(QCryptographicHash::hash(plist::toXml(document), QCryptographicHash::Sha1).toHex());
}

void WMK4Editor::WMK4UpdateSelectedObject()
{
    if (!m_watermark.hasDocument() || !m_panel || !m_panel->selectedWMKObject())
        return;
    // The first change ends the special state of the document the editor woke with; from here on
    // mayReplaceDocument goes by the modified flag.
    m_wokenDocument = false;
    m_window->setWindowModified(true);
    // Comes before the log and the preview update, since the log reads the items from the document
    // just written.
    m_watermark.writeBack();
    QZ_LOG_IF(DebugEditors, lcEditors)
        << QStringLiteral("WMK4UpdateSelectedObject wtmObjItems %1")
               .arg(itemsForLog(m_watermark.document().value(kWmkDocItems).toList()));
    updateImageWatermarked();
}

} // namespace qz::editors
