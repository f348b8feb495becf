// The light-table window: its layout, waking, title, item defaults, details view and closing.

#include "app/lighttable/LTWindowController.h"

#include "app/lighttable/EditorToolbarUIController.h"
#include "app/lighttable/LTSegmentedControl.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LightTableLog.h"
#include "app/lighttable/SlidesArrayController.h"
#include "app/metadata/QZLThumbView.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/ui/UserInteraction.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::lighttable {

namespace {

// The canvas's size when the window opens.
constexpr QSize kCanvasSize(800, 600);

} // namespace

LTWindowController::LTWindowController(QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("MyDocument"));
    buildWindow();
    awakeFromNib();
}

LTWindowController::~LTWindowController()
{
    // A load still running delivers nothing to a window that is gone.
    LTBackgroundLoader::cancel(m_load);
}

// ---- item defaults ----

QVariantMap LTWindowController::settingsDefaults()
{
    const qz::RgbaColor white = qz::RgbaColor::grey(1, 1);
    const qz::RgbaColor clear = qz::RgbaColor::grey(0, 0);
    QVariantMap defaults;
    defaults.insert(kLTViewWmkPropertyCGBlendMode, quint64(1000));
    defaults.insert(kLTViewWmkPropertyEffect, quint64(1));
    defaults.insert(kLTViewWmkPropertyOutlineThickness, 2.0);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyOutlineColor, white, defaults);
    defaults.insert(kLTViewWmkPropertyFrameThickness, 0.0);
    defaults.insert(kLTViewWmkPropertyCornerRadius, 5.0);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyFrameColor, white, defaults);
    defaults.insert(kLTViewWmkPropertyOpacity, 1.0);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyBackgroundColor, clear, defaults);
    defaults.insert(kLTViewWmkPropertyDropshadowRaduis, 0.0);
    defaults.insert(kLTViewWmkPropertyDropshadowDirection, 135.0);
    // A distance, not a switch: stored as a real.
    defaults.insert(kLTViewWmkPropertyDropshadow, 0.0);
    QuazelGBSettings_RGBAColor::addRGBAColor(kLTViewWmkPropertyDropshadowColor, white, defaults);
    defaults.insert(kLTViewWmkPropertyRotation, quint64(0));
    defaults.insert(kLTViewWmkPropertyRepeat, false);
    // Top centre.
    defaults.insert(kLTViewWmkPropertyLocation, quint64(1));
    defaults.insert(kLTViewWmkPropertyOffsetX, 0.0);
    defaults.insert(kLTViewWmkPropertyOffsetY, 0.0);
    defaults.insert(kLTViewWmkPropertyScale, 75.0);
    defaults.insert(kLTViewWmkPropertyScaleType, qint64(1));
    return defaults;
}

// ---- layout ----

void LTWindowController::buildWindow()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(6, 6, 6, 6);

    // The tool strip.
    auto *tools = new QToolBar(tr("Watermark"), this);
    m_toolbarView = tools;
    tools->setObjectName(QStringLiteral("toolbarView"));
    tools->setMovable(false);
    tools->addAction(tr("Save"), this, [this] { saveWatermark(); });
    // Ctrl+S saves and keeps the window open. It belongs to the window, not to the toolbar, so it
    // also works while the toolbar gives way to the in-place text tools; the typed text is
    // committed first.
    auto *save = new QAction(tr("Save"), this);
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { saveWatermarkNoClose(this); });
    addAction(save);
    tools->addAction(tr("Duplicate"), this, [this] { duplicateWatermark(); });
    tools->addAction(tr("Delete"), this, [this] { deleteWatermark(); });
    tools->addSeparator();
    // The quick menus; the libraries fill them at wake. The text menu's saved texts go into the
    // submenu tagged 3.
    m_quickTextMenu = new QToolButton(tools);
    m_quickTextMenu->setObjectName(QStringLiteral("quickTextMenu"));
    m_quickTextMenu->setPopupMode(QToolButton::InstantPopup);
    auto *textMenu = new QMenu(m_quickTextMenu);
    buildQuickTextMenu(textMenu);
    m_quickTextMenu->setMenu(textMenu);
    tools->addWidget(m_quickTextMenu);
    m_quickGraphicMenu = new QToolButton(tools);
    m_quickGraphicMenu->setObjectName(QStringLiteral("quickGraphicMenu"));
    m_quickGraphicMenu->setPopupMode(QToolButton::InstantPopup);
    auto *graphicMenu = new QMenu(m_quickGraphicMenu);
    buildQuickGraphicMenu(graphicMenu);
    m_quickGraphicMenu->setMenu(graphicMenu);
    tools->addWidget(m_quickGraphicMenu);
    tools->addSeparator();
    m_rewindControl = new LTSegmentedControl(tools);
    m_rewindControl->addSegment(QStringLiteral("|◀"), tr("First image"));
    m_rewindControl->addSegment(QStringLiteral("◀"), tr("Previous image"));
    m_rewindControl->addSegment(QStringLiteral("▶"), tr("Next image"));
    connect(m_rewindControl, &LTSegmentedControl::segmentClicked, this,
            [this](int segment) { rewindImputImage(segment); });
    tools->addWidget(m_rewindControl);
    m_imageDescription = new QLabel(tools);
    m_imageDescription->setObjectName(QStringLiteral("currentImageDescription"));
    m_imageDescription->setContentsMargins(8, 0, 8, 0);
    tools->addWidget(m_imageDescription);
    tools->addAction(tr("Info"), this, [this] { showInfoPanel(); })->setToolTip(tr("Show the image information"));
    addToolBar(Qt::TopToolBarArea, tools);

    // The canvas beside the preview and the details of the selection.
    auto *split = new QSplitter(Qt::Horizontal, central);
    m_lightTableView = new LTView(QRect(QPoint(0, 0), kCanvasSize), split);
    m_lightTableView->setObjectName(QStringLiteral("lightTableView"));
    m_lightTableView->setMinimumSize(320, 240);
    m_lightTableView->installEventFilter(this);
    m_lightTableView->setDetailsSink(this);
    split->addWidget(m_lightTableView);

    auto *side = new QWidget(split);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    m_wmkPreviewView = new QZLThumbView(side);
    m_wmkPreviewView->setObjectName(QStringLiteral("wmkPreviewView"));
    m_wmkPreviewView->setMinimumSize(200, 150);
    m_wmkPreviewView->setBackgroundClear(true);
    sideColumn->addWidget(m_wmkPreviewView);
    m_wmkPreviewDetails = new QTextBrowser(side);
    m_wmkPreviewDetails->setObjectName(QStringLiteral("wmkPreviewDetails"));
    // A document that loads nothing the details' markup may name.
    m_wmkPreviewDetails->setDocument(new LTDetailsDocument(m_wmkPreviewDetails));
    m_wmkPreviewDetails->setOpenLinks(false);
    sideColumn->addWidget(m_wmkPreviewDetails, 1);
    split->addWidget(side);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({kCanvasSize.width(), 240});
    connect(split, &QSplitter::splitterMoved, this, [this] { windowsChangeSize(); });
    column->addWidget(split, 1);

    // The in-place text editor over the canvas and its strip of controls, hidden until text is
    // edited on the canvas.
    m_textViewEditor = new QTextEdit(m_lightTableView);
    m_textViewEditor->setObjectName(QStringLiteral("textViewEditor"));
    m_textViewEditor->hide();
    m_bottomTools = new QWidget(central);
    m_bottomTools->setObjectName(QStringLiteral("bottomTools"));
    auto *bottomRow = new QHBoxLayout(m_bottomTools);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    buildTextEditorStrip(bottomRow);
    bottomRow->addStretch(1);
    m_textOkButton = new QToolButton(m_bottomTools);
    m_textOkButton->setObjectName(QStringLiteral("textOkButton"));
    m_textOkButton->setText(tr("OK"));
    connect(m_textOkButton, &QToolButton::clicked, m_lightTableView, &LTView::endTextEdit);
    auto *cancelText = new QToolButton(m_bottomTools);
    cancelText->setText(tr("Cancel"));
    connect(cancelText, &QToolButton::clicked, m_lightTableView, &LTView::cancelTextEdit);
    bottomRow->addWidget(cancelText);
    bottomRow->addWidget(m_textOkButton);
    column->addWidget(m_bottomTools);
    m_lightTableView->setTextEditorViews({m_textViewEditor, m_bottomTools, m_toolbarView, m_textOkButton});

    setCentralWidget(central);
    m_slidesArrayController = new SlidesArrayController(this);
    buildCommandMenus();
    buildStyleMenus();
    installEditorToolbar();
    resize(kCanvasSize.width() + 270, kCanvasSize.height() + 90 + m_editorToolbarCtrl->toolbarImageView()->height());
}

void LTWindowController::awakeFromNib()
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
        << QStringLiteral("LTWindowController awakeFromNib %1").arg(quintptr(this), 0, 16);
    loadupV3PrefsAndLogos();
    // The shared colour and font panels are set up by the window's toolbar.
    reloadImageList();
    m_lightTableViewFrame = QRectF(m_lightTableView->geometry());
    m_lightTableView->bind(kLTViewSlides, m_slidesArrayController, SlidesArrayController::kArrangedObjects);
    // The controller's selection follows the canvas's, and the other way round.
    connect(m_lightTableView, &LTView::selectionIndexesChanged, m_slidesArrayController,
            [this] { m_slidesArrayController->setSelectionIndexes(m_lightTableView->selectionIndexes()); });
    connect(m_slidesArrayController, &SlidesArrayController::selectionIndexesChanged, m_lightTableView,
            [this] { m_lightTableView->setSelectionIndexes(m_slidesArrayController->selectionIndexes()); });
    inputImageChanged();
    m_lightTableView->updateOverlayLayer();
    // The interface's empty placeholder item, when there is one.
    if (m_slidesArrayController->count() == 1 && m_slidesArrayController->arrangedObjects().constFirst()->values().size() < 2)
        m_slidesArrayController->removeObjectAtArrangedObjectIndex(0);
    LTView::enableDisbaledSubView(m_bottomTools, false);
    awakeStyling();
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("LTWindowController awakeFromNib exit");
}

// ---- title ----

QString LTWindowController::windowTitleForDocumentDisplayName(const QString &name) const
{
    return QStringLiteral("Watermark Editor: %1").arg(name);
}

void LTWindowController::setTitleName(const QString &name)
{
    setWindowTitle(windowTitleForDocumentDisplayName(name) + QStringLiteral("[*]"));
}

void LTWindowController::endEditing()
{
    // The in-place text first: what it holds belongs to the watermark from now on.
    m_lightTableView->commitTextEdit();
    m_lightTableView->endEditing();
}

QString LTWindowController::editedWatermarkName() const
{
    return m_watermarkName.isNull() ? tr("Untitled") : m_watermarkName;
}

// ---- details ----

void LTWindowController::setDetailsText(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::RichText)
        m_wmkPreviewDetails->setHtml(text);
    else
        m_wmkPreviewDetails->setPlainText(text);
}

// ---- closing ----

bool LTWindowController::windowShouldClose()
{
    // A text still being typed is an unsaved change too.
    endEditing();
    if (!isWindowModified())
        return true;
    ui::AlertRequest question;
    question.style = ui::AlertStyle::Warning;
    // The same question as quitting asks about this window.
    question.message = quitQuestionMessage();
    question.informativeText = tr("Discard changes to watermark?");
    question.buttons = {tr("Save"), tr("Don't Save"), tr("Cancel")};
    question.defaultButton = 0;
    question.asSheet = true;
    QString title = windowTitle();
    title.remove(QStringLiteral("[*]"));
    switch (ui::runAlert(question)) {
    case 0:
        // Saved here rather than through saveWatermark, which would close this window again.
        return saveWatermarkNoClose();
    case 1:
        clearEdited();
        QZ_LOG(lcLightTableEditor) << QStringLiteral("Closed and not saved : %1").arg(title);
        return true;
    default:
        QZ_LOG(lcLightTableEditor) << QStringLiteral("Canceled, Not Saved : %1").arg(title);
        return false;
    }
}

QString LTWindowController::quitQuestionMessage() const
{
    return tr("Watermark unsaved");
}

void LTWindowController::windowWillClose()
{
    endEditing();
    LTBackgroundLoader::cancel(m_load);
}

void LTWindowController::closeEvent(QCloseEvent *event)
{
    if (!windowShouldClose()) {
        event->ignore();
        return;
    }
    windowWillClose();
    event->accept();
}

// ---- events ----

void LTWindowController::changeEvent(QEvent *event)
{
    // The title shows the modified mark wherever it was set from (the application sets it from
    // windowTitleForDocumentDisplayName).
    if (event->type() == QEvent::WindowTitleChange && !windowTitle().contains(QStringLiteral("[*]")))
        setWindowTitle(windowTitle() + QStringLiteral("[*]"));
    QMainWindow::changeEvent(event);
}

bool LTWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lightTableView) {
        if (event->type() == QEvent::Resize) {
            windowsChangeSize();
            return false;
        }
        if (event->type() == QEvent::NativeGesture && nativeGestureEvent(*static_cast<QNativeGestureEvent *>(event)))
            return true;
        if (const std::optional<QPointF> swipe = m_swipe.swipeOf(event)) {
            if (!swipe->isNull())
                swipeWithEvent(swipe->x(), swipe->y());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void LTWindowController::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    windowsChangeSize();
}

} // namespace qz::lighttable
