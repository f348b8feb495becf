/*
 * Builds the strip's widgets and keeps the browser's selection, the window's input index and the
 * shared source setting in step. A change of source writes the setting, after which
 * updateDatasource goes back to index 0 and reloads the browser; its model then pulls the count
 * and the records from the window's list through this object. A click runs the other way, from the
 * browser's selection to the window's index and on to inputImageChanged. The index is set before
 * inputImageChanged throughout, and the widgets exist from the constructor on, which the set-up
 * calls rely on.
 */
#include "app/lighttable/LTBackgroundStrip.h"

#include "app/editors/ViewTag.h"
#include "app/lighttable/LTImageBrowserView.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/ui/UserInteraction.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::lighttable {

namespace {

// The name of a notification; the two after it are settings keys, used to get the notifiers that
// setUpBrowser connects to.
const QString kReloadImageFinishInput = QStringLiteral("ReloadImageFinishInput");
const QString kInputFolderList = QStringLiteral("inputFolderList");
const QString kEditorSwitchTemplateInput = QStringLiteral("editorSwitchTemplateInput");
// The strip's height: a thumbnail of about 100 pixels with its shadow, margins and scroll bar.
constexpr int kStripHeight = 140;
// The zoom slider in percent.
constexpr int kZoomMinimum = 25;
// Also the divisor that turns the slider's value into the browser's zoom, so 100 means 1.0 and 25
// means 0.25.
constexpr int kZoomMaximum = 100;

// Formats indexes for the log: 0 and 3 give "[0, 3]", an empty selection gives "[]".
QString indexList(const QList<qsizetype> &indexes)
{
    QStringList parts;
    for (const qsizetype index : indexes)
        parts.append(QString::number(index));
    return QStringLiteral("[%1]").arg(parts.join(QStringLiteral(", ")));
}

} // namespace

LTBackgroundStrip::LTBackgroundStrip(LTWindowController *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    buildViews();
}

LTBackgroundStrip::~LTBackgroundStrip()
{
    // The notification centre outlives this object and its callback captures `this`, so it has to
    // be removed here.
    stopObserving();
    // The model asks this object for its items: it must not outlive it as their source.
    if (m_imageBrowser)
        m_imageBrowser->thumbnailModel()->setDataSource(nullptr);
}

void LTBackgroundStrip::buildViews()
{
    // Made without a parent: the layout it is put into takes it over, and this class does not
    // delete it.
    m_toolbarImageView = new QWidget;
    m_toolbarImageView->setObjectName(QStringLiteral("toolbarImageView"));
    m_toolbarImageView->setFixedHeight(kStripHeight);
    auto *row = new QHBoxLayout(m_toolbarImageView);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);

    m_imageBrowser = new LTImageBrowserView(m_toolbarImageView);
    m_imageBrowser->setObjectName(QStringLiteral("imageBrowser"));
    row->addWidget(m_imageBrowser, 1);

    auto *controls = new QVBoxLayout;
    controls->setSpacing(2);
    auto *source = new QToolButton(m_toolbarImageView);
    source->setObjectName(QStringLiteral("bgSwitchTemplateMenu"));
    source->setText(tr("Images"));
    source->setToolTip(tr("The images shown behind the watermark"));
    source->setPopupMode(QToolButton::InstantPopup);
    source->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_bgSwitchTemplateMenu = new QMenu(source);
    const std::pair<qint64, QString> sources[] = {{TemplateImages, tr("Template Images")}, {InputImages, tr("Input Images")}};
    for (const auto &[tag, title] : sources) {
        QAction *item = m_bgSwitchTemplateMenu->addAction(title);
        item->setCheckable(true);
        editors::setTag(item, tag);
        // Qt flips a checkable item before it emits triggered, so a click on the current source
        // would uncheck it; switchLayoutImages sets the marks again.
        connect(item, &QAction::triggered, this, [this, item] { switchLayoutImages(item); });
    }
    source->setMenu(m_bgSwitchTemplateMenu);
    controls->addWidget(source);

    m_fileNamesButton = new QToolButton(m_toolbarImageView);
    m_fileNamesButton->setObjectName(QStringLiteral("toggleShowFileName"));
    m_fileNamesButton->setText(tr("Show File Names"));
    connect(m_fileNamesButton, &QToolButton::clicked, this, [this] { toggleShowFileName(m_fileNamesButton); });
    controls->addWidget(m_fileNamesButton);

    m_zoomSlider = new QSlider(Qt::Horizontal, m_toolbarImageView);
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomSlider->setToolTip(tr("Thumbnail size"));
    m_zoomSlider->setRange(kZoomMinimum, kZoomMaximum);
    m_zoomSlider->setValue(kZoomMaximum);
    // Connected after the range and value are set, so building the slider does not call the
    // handler.
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this] { zoomSliderDidChange(m_zoomSlider); });
    controls->addWidget(m_zoomSlider);
    controls->addStretch(1);
    for (QWidget *control : {static_cast<QWidget *>(source), static_cast<QWidget *>(m_fileNamesButton),
                             static_cast<QWidget *>(m_zoomSlider)})
        control->setFixedWidth(130);
    row->addLayout(controls);

    connect(m_imageBrowser.data(), &LTImageBrowserView::selectionDidChange, this, &LTBackgroundStrip::imageBrowserSelectionDidChange);
}

// ---- set-up ----

void LTBackgroundStrip::setUpBrowser()
{
    // Matches the slider, which starts at 100.
    m_imageBrowser->setZoomValue(1.0);
    m_imageBrowser->setCellsStyleMask(LTImageBrowserView::CellsStyleShadowed | LTImageBrowserView::CellsStyleOutlined);
    m_imageBrowser->setCellSize(QSize(kInitialCellWidth, m_imageBrowser->cellSize().height()));
    m_imageBrowser->thumbnailModel()->setDataSource(this);

    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // Dropping the earlier connection first keeps a repeated set-up from running the handler twice
    // per change.
    disconnect(m_inputFolderObserver);
    m_inputFolderObserver = connect(settings->notifier(kInputFolderList), &QuazelSettingsNotifier::changed, this,
                                    &LTBackgroundStrip::inputFolderListChanged);
    // The source is shared by every window: each marks the current one.
    disconnect(m_sourceObserver);
    m_sourceObserver = connect(settings->notifier(kEditorSwitchTemplateInput), &QuazelSettingsNotifier::changed, this,
                               &LTBackgroundStrip::markImageSource);
}

void LTBackgroundStrip::chooseImageSource()
{
    const qint64 current = qint64(QuazelGBSettings::sharedInstance()->editorSwitchTemplateInput());
    QAction *item = sourceItem(current);
    // A stored value that no item carries, such as 7, falls back to the template images, and the
    // switch writes that tag back to the setting.
    switchLayoutImages(item ? item : sourceItem(TemplateImages), false);
}

void LTBackgroundStrip::observeInputList()
{
    // Registered under `this`, the key by which stopObserving removes it.
    NotificationCenter::defaultCenter().addObserver(kReloadImageFinishInput, this,
                                                    [this](const Notification &) { updateDatasourceNotification(); });
    // A second call replaces a timer still pending, so one start-up reload runs; deleting a null
    // pointer does nothing.
    delete m_startupTimer.data();
    m_startupTimer = new QTimer(this);
    m_startupTimer->setSingleShot(true);
    m_startupTimer->setInterval(kStartupReloadMs);
    connect(m_startupTimer, &QTimer::timeout, this, &LTBackgroundStrip::updateDatasourceNotification);
    m_startupTimer->start();
}

void LTBackgroundStrip::stopObserving()
{
    // The source observer stays connected, so the menu's mark goes on following the setting until
    // this object is destroyed.
    NotificationCenter::defaultCenter().removeObservers(this);
    disconnect(m_inputFolderObserver);
}

// ---- data source and delegate ----

qsizetype LTBackgroundStrip::numberOfItemsInImageBrowser()
{
    // Read from the window at each call and not cached, so the count and a later item request may
    // see different lists.
    return m_window->currentBGList().size();
}

std::optional<QVariantMap> LTBackgroundStrip::imageBrowserItemAtIndex(qsizetype index)
{
    const QList<QVariantMap> list = m_window->currentBGList();
    if (index >= 0 && index < list.size())
        return list.at(index);
    // The list shrank since the count was read: back to the first image, reloaded once this
    // question (asked while the strip paints) has been answered.
    if (!m_fallbackQueued) {
        // One paint can ask for several missing items. If 5 were counted and 3 are left, indexes 3
        // and 4 both get the first record, but only one return is queued.
        m_fallbackQueued = true;
        // With `this` as the context object, Qt drops the queued call if the strip is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the reload, so that a list shrinking again can queue another
                // return.
                m_fallbackQueued = false;
                m_window->setInputIndex(0);
                m_window->inputImageChanged();
                m_imageBrowser->reloadData();
            },
            Qt::QueuedConnection);
    }
    // There is no first record to stand in; the queued return still runs.
    if (list.isEmpty())
        return std::nullopt;
    return list.constFirst();
}

void LTBackgroundStrip::imageBrowserSelectionDidChange()
{
    const QList<qsizetype> selection = m_imageBrowser->selectionIndexes();
    const qint64 chosen = selection.isEmpty() ? 0 : selection.constFirst();
    m_window->setInputIndex(chosen);
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
        << QStringLiteral("imageBrowserSelectionDidChange %1 set %2").arg(m_window->windowTitle(), indexList(selection));
    m_window->inputImageChanged();
    // Scrolls to the index the window holds after inputImageChanged, which need not be the chosen
    // one; the log below shows both.
    m_imageBrowser->scrollIndexToVisible(m_window->inputIndex());
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor)
        << QStringLiteral("imageBrowserSelectionDidChange exit (ind %1) %2\n").arg(chosen).arg(m_window->inputIndex());
}

// ---- actions ----

void LTBackgroundStrip::switchLayoutImages(QAction *sender)
{
    // The public form, used by the menu, beeps; chooseImageSource calls the other one with false.
    switchLayoutImages(sender, true);
}

void LTBackgroundStrip::switchLayoutImages(QAction *sender, bool beepWhenEmpty)
{
    // Tested before the switch, so the rows counted are those of the source being left.
    if (beepWhenEmpty && m_imageBrowser->thumbnailModel()->rowCount() == 0)
        ui::beep();
    for (QAction *item : m_bgSwitchTemplateMenu->actions())
        item->setChecked(item == sender);
    // A null sender unchecks every item and selects the template images.
    const qint64 tag = sender ? editors::tagOf(sender) : TemplateImages;
    // The setting is unsigned: a negative tag would wrap to a huge number, so it is raised to 0.
    QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(quint64(std::max<qint64>(tag, 0)));
    updateDatasource();
    m_window->lightTableView()->update();
}

void LTBackgroundStrip::toggleShowFileName(QObject *sender)
{
    const unsigned mask = m_imageBrowser->cellsStyleMask();
    // The three style bits this switch handles; other bits in the mask are kept in both
    // directions.
    const unsigned titleBits = LTImageBrowserView::CellsStyleShadowed | LTImageBrowserView::CellsStyleOutlined
                               | LTImageBrowserView::CellsStyleTitled;
    if (mask & LTImageBrowserView::CellsStyleTitled) {
        m_imageBrowser->setCellsStyleMask((mask & ~titleBits) | LTImageBrowserView::CellsStyleShadowed
                                          | LTImageBrowserView::CellsStyleOutlined);
        // Set by property name, so a button and a menu action both work as the sender.
        if (sender)
            sender->setProperty("text", tr("Show File Names"));
        // Hiding the names reloads, which returns to the first image and to 256-wide cells;
        // showing them only restyles and narrows the cells to 160.
        updateDatasource();
    } else {
        m_imageBrowser->setCellsStyleMask(mask | titleBits);
        if (sender)
            sender->setProperty("text", tr("Hide File Names"));
        m_imageBrowser->setCellSize(QSize(kTitledCellWidth, m_imageBrowser->height()));
    }
}

void LTBackgroundStrip::zoomSliderDidChange(QSlider *sender)
{
    // Divided as a double: 50 gives 0.5, where integer division would give 0.
    if (sender)
        m_imageBrowser->setZoomValue(sender->value() / double(kZoomMaximum));
}

void LTBackgroundStrip::updateDatasource()
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("updateDatasource");
    // The window moves to the first image before the browser reloads, so selection and index
    // already agree when the new items are requested.
    m_imageBrowser->setSelectionIndexes({0});
    m_window->setInputIndex(0);
    m_window->inputImageChanged();
    m_imageBrowser->scrollIndexToVisible(0);
    // The cell height follows the browser's present height, so it is read anew at each reload.
    const QSize cell(kCellWidth, m_imageBrowser->height());
    m_imageBrowser->setCellSize(cell);
    // The selection of the first image stays, now that it is an item.
    m_imageBrowser->reloadData();
    m_imageBrowser->setSelectionIndexes({0});
    m_imageBrowser->setCellSize(cell);
    m_imageBrowser->scrollIndexToVisible(0);
    m_toolbarImageView->update();
}

// Serves both the notification and the start-up timer. Writing the setting lets every window's
// strip update its mark, while the reload here concerns this strip alone.
void LTBackgroundStrip::updateDatasourceNotification()
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("updateDatasource notification");
    QuazelGBSettings::sharedInstance()->setEditorSwitchTemplateInput(InputImages);
    updateDatasource();
}

void LTBackgroundStrip::updateselection(qint64 index)
{
    QZ_LOG_IF(qz::DebugEditorOpenSave, lcLightTableEditor) << QStringLiteral("updateselection: %1").arg(index);
    // A negative index leaves the selection alone and only scrolls to it, or to the first image
    // when nothing is selected.
    if (index >= 0)
        m_imageBrowser->setSelectionIndexes({qsizetype(index)});
    const QList<qsizetype> selection = m_imageBrowser->selectionIndexes();
    m_imageBrowser->scrollIndexToVisible(selection.isEmpty() ? 0 : selection.constFirst());
}

// ---- observers ----

void LTBackgroundStrip::inputFolderListChanged()
{
    // Only a cleared input list concerns the strip.
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    // A setting with no value counts as cleared, just like an empty list.
    if (settings->hasValue(QuazelGBSettings::Key::inputFolderList) && !settings->inputFolderList().isEmpty())
        return;
    settings->setEditorSwitchTemplateInput(InputImages);
    updateDatasource();
    m_window->lightTableView()->update();
}

// setChecked does not emit triggered, so marking an item cannot start another switch. A value
// without an item leaves all of them unchecked.
void LTBackgroundStrip::markImageSource()
{
    const qint64 current = qint64(QuazelGBSettings::sharedInstance()->editorSwitchTemplateInput());
    for (QAction *item : m_bgSwitchTemplateMenu->actions())
        item->setChecked(editors::tagOf(item) == current);
}

// Null when no item has the tag; chooseImageSource relies on this for its fallback.
QAction *LTBackgroundStrip::sourceItem(qint64 tag) const
{
    for (QAction *item : m_bgSwitchTemplateMenu->actions()) {
        if (editors::tagOf(item) == tag)
            return item;
    }
    return nullptr;
}

} // namespace qz::lighttable
