// The library drawer: start-up, the dock and its width, the search field, the columns and the date
// style of the Modified column.

#include "app/library/DrawerControllerWmk.h"

#include "app/metadata/PreviewDrawing.h"

#include "app/editors/WMK4EditorBorder.h"
#include "app/editors/WMK4EditorGraphic.h"
#include "app/editors/WMK4EditorMetadata.h"
#include "app/editors/WMK4EditorQRCode.h"
#include "app/editors/WMK4EditorText.h"
#include "app/editors/WMK4EditorVector.h"
#include "app/editors/WMK4EditorXLine.h"

#include "app/library/DrawerThumbView.h"
#include "app/library/QzlkArrayController.h"
#include "app/library/LibraryLog.h"
#include "app/library/WatermarkArrangedProxy.h"
#include "app/library/WatermarkDropTable.h"
#include "app/library/WatermarkTableModel.h"
#include "engine/settings/PrefsKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/StandardValueTransformers.h"
#include "engine/settings/ValueTransformer.h"
#include "engine/settings/WatermarkListController.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/plist/PreferenceStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qz::shell {

namespace {

// Sets up the drawer and keeps its content width in m_contentWidth until exit. awakeFromNib drives
// the start: setupUpperRightDrawer builds the widgets and puts them into the dock, the selection
// is restored, and the queued readyToRun sets m_hasLoaded. After that the event filter takes a
// resize of the content as the user's new width, while setRightDrawerOffsets applies the kept
// width under m_sizingDrawer so that its own resizes are not taken for the user's. Column and date
// choices travel as tags from the header menu's actions to hideShowColumns and setDateFormats.
const QString kPrefsWatermarkDrawerWidth = QStringLiteral("WatermarkDrawerWidth");
constexpr int kDefaultDrawerWidth = 585;
// A stored value below this, including the 0 that an unset or non-numeric value converts to, is
// replaced by the default width.
constexpr int kSmallestStoredWidth = 200;
constexpr int kDrawerHeight = 250;
constexpr int kMinimumContentWidth = 150;
constexpr int kMinimumContentHeight = 200;

// Joins a header menu action to a table column. The tag is kept as the action's data, so it must
// be unique within the table below.
struct ColumnTag {
    int tag;
    int column;
    const char *title;
};
// There is no entry 107: columnOfTag answers -1 for it and hideShowColumns then does nothing.
const ColumnTag kColumnTags[] = {
    {101, WatermarkTableModel::ColumnEnabled, QT_TRANSLATE_NOOP("DrawerControllerWmk", "Enabled")},
    {102, WatermarkTableModel::ColumnModified, QT_TRANSLATE_NOOP("DrawerControllerWmk", "Modified")},
    {103, WatermarkTableModel::ColumnReadOnly, QT_TRANSLATE_NOOP("DrawerControllerWmk", "Read Only")},
    {104, WatermarkTableModel::ColumnSharing, QT_TRANSLATE_NOOP("DrawerControllerWmk", "Sharing")},
    {105, WatermarkTableModel::ColumnIPTCXMP, QT_TRANSLATE_NOOP("DrawerControllerWmk", "IPTC/XMP")},
    {106, WatermarkTableModel::ColumnDropBox, QT_TRANSLATE_NOOP("DrawerControllerWmk", "Dropbox")},
    {108, WatermarkTableModel::ColumnType, QT_TRANSLATE_NOOP("DrawerControllerWmk", "Kind")},
};

// The summary view: read-only, and it never loads what a page names (pictures, style sheets).
class SummaryBrowser final : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

} // namespace

// Makes only the list controller and the quit handler. The table, fields and views stay null until
// setupUpperRightDrawer runs.
DrawerControllerWmk::DrawerControllerWmk(QMainWindow *parentWindow, QDockWidget *drawerDock, QObject *parent)
    : QObject(parent)
    , m_parentWindow(parentWindow)
    , m_drawerDock(drawerDock)
    , m_thumbnailLoad(std::make_unique<PreviewDrawing>())
{
    m_arrayCtrl = new QzlkArrayController(this);
    // The width is stored when the application quits, before the preferences are last written.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // With this as the context object the connection ends with the drawer, so a quit after its
        // destruction does not reach the lambda. A failed write is logged and does not hold up the
        // quit.
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            PreferenceStore::application().setValue(kPrefsWatermarkDrawerWidth, qint64(m_contentWidth));
            QString error;
            if (!PreferenceStore::application().synchronize(&error))
                QZ_LOG(lcLibrary) << QStringLiteral("The drawer width could not be saved: %1").arg(error);
        });
    }
}

DrawerControllerWmk::~DrawerControllerWmk()
{
    m_thumbnailLoad->cancel();
    // The observers' lambdas hold a bare this, so they have to be gone before the object is.
    NotificationCenter::defaultCenter().removeObservers(this);
    PreferenceStore::application().setValue(kPrefsWatermarkDrawerWidth, qint64(m_contentWidth));
}

// Meant to run once: the double-click connection is not a unique one, so a second call would make
// one double click run the action twice. The drawer has to be set up before the steps that use
// m_table.
void DrawerControllerWmk::awakeFromNib()
{
    // 1. The transformers the table's columns use, registered before anything asks for them.
    for (const char *name : {"BoolToIsBannerTransformer", "LocationXIsDisabledTransformer",
                             "LocationYIsDisabledTransformer", "DateToFormatedDateTransformer"})
        ValueTransformer::valueTransformerForName(QString::fromLatin1(name));
    // 2. The preferences and the watermark list.
    QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    if (!settings->prefsLoaded())
        settings->loadPrefs();
    // 3. The drawer.
    setupUpperRightDrawer();
    // 4. The selection of every table of the application.
    NotificationCenter::defaultCenter().addObserver(kTableViewSelectionDidChangeNotification, this,
                                                    [this](const Notification &) { tableViewSelectionDidChange(); });
    // The thumbnail follows the input: a new or cleared input list changes the current image.
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("ReloadImageFinishInput"), this,
                                                    [this](const Notification &) { tableViewSelectionDidChange(); });
    // 5. The remembered selection; identifiers no longer in the list are skipped.
    const QStringList saved = QuazelGBSettings::getSavedUIDofSelectedWmks();
    QList<qsizetype> indexes;
    for (const QString &identifier : saved) {
        const qsizetype index = QuazelGBSettings::findWktIndex(identifier);
        // Guards against both a negative index and the not-found constant, and drops duplicates.
        // Identifiers found at 7, 2 and 7 again, with one unknown, give 7, 2 here and 2, 7 after
        // the sort.
        if (index >= 0 && index != kWatermarkNotFound && !indexes.contains(index))
            indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end());
    if (!m_arrayCtrl->setSelectionIndexes(indexes))
        QZ_LOG(lcLibrary) << QStringLiteral("Restore selection %1 failed").arg(saved.join(QStringLiteral(", ")));
    // 6. Offsets, the Sharing column hidden, the double action.
    setRightDrawerOffsets();
    // The header menu can show the column again, but hideShowColumns stores nothing, so the column
    // is hidden again at the next start.
    m_table->setColumnHidden(WatermarkTableModel::ColumnSharing, true);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &DrawerControllerWmk::doDoubleClickAction);
    // 7. The rest once the event loop runs.
    QMetaObject::invokeMethod(this, &DrawerControllerWmk::readyToRun, Qt::QueuedConnection);
}

void DrawerControllerWmk::readyToRun()
{
    // From here on the event filter stores new widths and the visibility handler refreshes the
    // selection display. Resizes during start-up come before this and leave m_contentWidth alone.
    m_hasLoaded = true;
    QZ_LOG_IF(DebugGeneral, lcLibrary) << QStringLiteral("\nhasLoaded - update wtk\n\n");
    // With no remembered selection the drawer opens by itself; otherwise it stays closed, as
    // setupUpperRightDrawer left it.
    if (QuazelGBSettings::getSavedUIDofSelectedWmks().isEmpty())
        openUpperRightDrawer();
    tableViewSelectionDidChange();
}

// ---- The drawer --------------------------------------------------------------------------------------

int DrawerControllerWmk::storedDrawerWidth()
{
    const qint64 stored = PreferenceStore::application().value(kPrefsWatermarkDrawerWidth).toLongLong();
    // The upper bound is applied while the value is still 64 bits wide, so the narrowing to int
    // cannot overflow. 199 gives 585, 640 stays 640 and 250000 gives 100000.
    return stored < kSmallestStoredWidth ? kDefaultDrawerWidth : int(std::min<qint64>(stored, 100000));
}

QDockWidget *DrawerControllerWmk::upperRightDrawer() const
{
    // Null once the main window or the dock has been destroyed, since both are held by QPointer.
    // Callers have to test the result.
    return m_parentWindow ? m_drawerDock.data() : nullptr;
}

void DrawerControllerWmk::setupUpperRightDrawer()
{
    if (!m_rightDrawerView)
        buildContent();
    m_contentWidth = storedDrawerWidth();
    // Never narrower than its controls need: a narrower drawer would cut the buttons' titles. The
    // main window grows to hold it beside its pages.
    const int controlsWidth = m_rightDrawerView->layout() ? m_rightDrawerView->layout()->minimumSize().width() : 0;
    // Controls that need 420 pixels make the minimum 420; controls that need 120 leave it at 150.
    // m_contentWidth itself is not raised to this minimum.
    m_rightDrawerView->setMinimumSize(std::max(kMinimumContentWidth, controlsWidth), kMinimumContentHeight);
    m_rightDrawerView->resize(m_contentWidth, kDrawerHeight);
    QDockWidget *dock = upperRightDrawer();
    if (!dock)
        return;
    // Fetched before setWidget replaces it: the dock does not delete the widget it gives up, so
    // that is done here.
    QWidget *oldContent = dock->widget();
    dock->setWidget(m_rightDrawerView);
    delete oldContent;
    m_parentWindow->removeDockWidget(dock);
    m_parentWindow->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->hide();   // closed until opened
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible)
            return;
        // Put off to the next turn of the event loop, because the signal arrives while the dock is
        // still being shown and its widths are not yet settled. Before readyToRun only the width
        // is set; readyToRun refreshes the selection display itself.
        QTimer::singleShot(0, this, [this] {
            setRightDrawerOffsets();
            if (m_hasLoaded)
                tableViewSelectionDidChange();
        });
    });
    m_rightDrawerView->installEventFilter(this);
}

void DrawerControllerWmk::setRightDrawerOffsets()
{
    // A dock has no offsets along the window's edge; what stays is its content width.
    QDockWidget *dock = upperRightDrawer();
    // The widths of a dock that is not visible mean nothing yet. The visibility handler calls this
    // again once the dock appears.
    if (!dock || !dock->isVisible() || !m_parentWindow)
        return;
    // Tells eventFilter that the resizes below are the program's own. It has to be cleared again
    // on every way out, or the user's later resizes would no longer be stored.
    m_sizingDrawer = true;
    // A resize can change the frame that was measured before it, so a second pass measures again.
    // If the content cannot take the kept width, for example because its minimum is larger, the
    // loop simply ends after that pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_parentWindow->layout()->activate();
        const int frame = dock->width() - m_rightDrawerView->width();
        // resizeDocks takes the width of the whole dock, so the part around the content is added:
        // a dock 591 wide around content 585 wide has a frame of 6, and a kept width of 640 asks
        // for 646. The bound at 0 covers content that is for the moment wider than its dock.
        m_parentWindow->resizeDocks({dock}, {m_contentWidth + std::max(0, frame)}, Qt::Horizontal);
        m_parentWindow->layout()->activate();
        if (m_rightDrawerView->width() == m_contentWidth)
            break;
    }
    m_sizingDrawer = false;
}

bool DrawerControllerWmk::isDrawerOpen() const
{
    const QDockWidget *dock = upperRightDrawer();
    // isHidden asks for the dock's own state. A dock already shown inside a main window that is
    // not yet on screen counts as open, though isVisible would be false.
    return dock && !dock->isHidden();
}

void DrawerControllerWmk::openUpperRightDrawer()
{
    if (QDockWidget *dock = upperRightDrawer()) {
        dock->show();
        setRightDrawerOffsets();
    }
}

void DrawerControllerWmk::toggleUpperRightDrawer()
{
    QDockWidget *dock = upperRightDrawer();
    if (!dock)
        return;
    if (dock->isHidden()) {
        openUpperRightDrawer();
        tableViewSelectionDidChange();
    } else {
        dock->hide();
    }
}

void DrawerControllerWmk::drawerWillResizeContents(double width)
{
    // Drops the fraction, so 640.9 is kept as 640. The value is only set in the store here; the
    // quit handler synchronizes it.
    m_contentWidth = int(std::trunc(width));
    PreferenceStore::application().setValue(kPrefsWatermarkDrawerWidth, qint64(m_contentWidth));
}

bool DrawerControllerWmk::eventFilter(QObject *watched, QEvent *event)
{
    // A resize counts as the user's only after start-up, while the content is visible and outside
    // setRightDrawerOffsets. Without these tests a passing layout width would replace the kept
    // one.
    if (watched == m_rightDrawerView && event->type() == QEvent::Resize && !m_sizingDrawer && m_hasLoaded
        && m_rightDrawerView->isVisible()) {
        const int width = m_rightDrawerView->width();
        if (width != m_contentWidth)
            drawerWillResizeContents(width);
    }
    // The resize is only observed, so the event goes on to the widget.
    return QObject::eventFilter(watched, event);
}

// ---- The content -------------------------------------------------------------------------------------

void DrawerControllerWmk::buildContent()
{
    // Made without a parent; the dock becomes its owner through setWidget in
    // setupUpperRightDrawer.
    m_rightDrawerView = new QWidget;
    m_rightDrawerView->setObjectName(QStringLiteral("rightDrawerView"));

    m_searchField = new QLineEdit(m_rightDrawerView);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    connect(m_searchField, &QLineEdit::textChanged, this, &DrawerControllerWmk::controlTextDidChange);

    m_table = new WatermarkDropTable(m_arrayCtrl, m_rightDrawerView);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(WatermarkTableModel::ColumnName, QHeaderView::Stretch);
    // The small columns as wide as their titles, the Modified column as a medium date; the name
    // takes the rest.
    const QFontMetrics metrics(header->font());
    for (const int column : {int(WatermarkTableModel::ColumnEnabled), int(WatermarkTableModel::ColumnType),
                             int(WatermarkTableModel::ColumnReadOnly), int(WatermarkTableModel::ColumnSharing),
                             int(WatermarkTableModel::ColumnIPTCXMP), int(WatermarkTableModel::ColumnDropBox)}) {
        const QString title = m_table->model()->headerData(column, Qt::Horizontal).toString();
        // A title 40 pixels wide gets 54; one of 15 would get 29 and is raised to 32.
        header->resizeSection(column, std::max(32, metrics.horizontalAdvance(title) + 14));
    }
    // The sample text is only measured. setDateFormats does not adjust this width when a longer
    // style is chosen.
    header->resizeSection(WatermarkTableModel::ColumnModified,
                          metrics.horizontalAdvance(QStringLiteral("12/31/24, 12:00 PM")) + 14);
    m_table->setColumnHidden(WatermarkTableModel::ColumnDropBox, true);
    m_table->setIconSize(QSize(18, 18));
    buildHeaderMenu();

    m_selectedWtm = new QLineEdit(m_rightDrawerView);
    m_selectedWtm->setObjectName(QStringLiteral("selectedWtm"));
    m_selectedWtm->setPlaceholderText(tr("No watermark selected"));
    connect(m_selectedWtm, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses the focus, so only text the user
        // has changed is written. A null name means that there is not exactly one selected
        // watermark to rename.
        if (!watermarkName().isNull() && m_selectedWtm->isModified())
            setWatermarkName(m_selectedWtm->text());
        // Return followed by a loss of focus can send the signal twice; clearing the flag keeps
        // the second from renaming again.
        m_selectedWtm->setModified(false);
    });

    m_previewDetails = new SummaryBrowser(m_rightDrawerView);
    m_previewDetails->setObjectName(QStringLiteral("wmkPreviewDetails"));
    m_previewDetails->setReadOnly(true);
    // A click on a link in the summary must not replace the summary with the link's target.
    m_previewDetails->setOpenLinks(false);
    m_previewDetails->setOpenExternalLinks(false);
    m_previewView = new DrawerThumbView(m_rightDrawerView);
    m_previewView->setObjectName(QStringLiteral("wmkPreviewView"));
    connect(m_previewView, &DrawerThumbView::resized, this, &DrawerControllerWmk::splitViewDidResizeSubviews);

    auto *details = new QSplitter(Qt::Horizontal);
    details->addWidget(m_previewDetails);
    details->addWidget(m_previewView);
    details->setStretchFactor(0, 3);
    details->setStretchFactor(1, 2);

    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->addWidget(m_table);
    m_splitter->addWidget(details);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(m_rightDrawerView);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_searchField);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_selectedWtm);
    layout->addWidget(buildActionBar());
}

void DrawerControllerWmk::buildHeaderMenu()
{
    auto *menu = new QMenu(m_table);
    for (const ColumnTag &entry : kColumnTags) {
        QAction *action = menu->addAction(tr(entry.title));
        action->setCheckable(true);
        // A starting value only: the check marks are set from the table each time the menu opens.
        action->setChecked(true);
        action->setData(entry.tag);
        connect(action, &QAction::triggered, this, [this, tag = entry.tag] { hideShowColumns(tag); });
        m_columnActions.append(action);
    }
    QMenu *dates = menu->addMenu(tr("Date Style"));
    const std::pair<int, const char *> styles[] = {{201, QT_TR_NOOP("Short")}, {202, QT_TR_NOOP("Medium")}, {203, QT_TR_NOOP("Full")}};
    for (const auto &[tag, title] : styles) {
        QAction *action = dates->addAction(tr(title));
        action->setCheckable(true);
        action->setData(tag);
        connect(action, &QAction::triggered, this, [this, tag = tag] { setDateFormats(tag); });
        m_dateActions.append(action);
    }
    QHeaderView *header = m_table->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, menu, [this, menu, header](const QPoint &point) {
        // Columns are also hidden directly on the table, without touching their actions, so the
        // marks are read afresh. setChecked does not send triggered, so no column is toggled by
        // this.
        for (QAction *action : std::as_const(m_columnActions))
            action->setChecked(!m_table->isColumnHidden(columnOfTag(action->data().toInt())));
        const int style = DateToFormatedDateTransformer::styleTransformerDate();
        for (QAction *action : std::as_const(m_dateActions)) {
            const int tag = action->data().toInt();
            // The reverse of the mapping in setDateFormats. A style other than 1, 2 or 4 leaves
            // all three entries unchecked.
            action->setChecked((tag == 201 && style == 1) || (tag == 202 && style == 2) || (tag == 203 && style == 4));
        }
        menu->popup(header->mapToGlobal(point));
    });
}

QAction *DrawerControllerWmk::columnAction(int tag) const
{
    for (QAction *action : m_columnActions) {
        if (action->data().toInt() == tag)
            return action;
    }
    return nullptr;
}

QAction *DrawerControllerWmk::dateFormatAction(int tag) const
{
    for (QAction *action : m_dateActions) {
        if (action->data().toInt() == tag)
            return action;
    }
    return nullptr;
}

// ---- Search, columns, date style ---------------------------------------------------------------------

void DrawerControllerWmk::controlTextDidChange()
{
    if (m_completePosting || m_commandHandling)
        return;
    // Held during the filter update, so that a text change caused by it does not start a second
    // update inside the first.
    m_completePosting = true;
    updateSearchFilter();
    m_completePosting = false;
}

void DrawerControllerWmk::updateSearchFilter()
{
    m_arrayCtrl->setFilterPredicate(m_searchField ? m_searchField->text() : QString());
}

int DrawerControllerWmk::columnOfTag(int tag)
{
    for (const ColumnTag &entry : kColumnTags) {
        if (entry.tag == tag)
            return entry.column;
    }
    return -1;
}

void DrawerControllerWmk::hideShowColumns(int tag)
{
    const int column = columnOfTag(tag);
    if (column < 0 || !m_table)
        return;
    // The table's state decides, not the action's, because a click has already flipped the check
    // mark by the time this runs. For tag 108 with its column visible, hide is true and the action
    // ends up unchecked.
    const bool hide = !m_table->isColumnHidden(column);
    m_table->setColumnHidden(column, hide);
    if (QAction *action = columnAction(tag))
        action->setChecked(!hide);
}

void DrawerControllerWmk::setDateFormats(int tag)
{
    const int style = tag == 201 ? 1 : (tag == 202 ? 2 : 4);
    PreferenceStore::application().setValue(kPrefsWatermarkDateFormat, qint64(style));
    // The transformer has to have the new style before the column is refreshed, as the refresh is
    // what brings the dates on screen up to date. The preference alone would not change what the
    // table shows now.
    DateToFormatedDateTransformer::setStyleTransformerDate(style);
    m_arrayCtrl->contentModel()->refreshColumn(WatermarkTableModel::ColumnModified);
}

} // namespace qz::shell
