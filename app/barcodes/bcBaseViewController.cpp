/*
 * Runs the cycle a barcode popover goes through: a subclass builds one panel view, togglePopover()
 * lends it to an attached window, and closeAttachedWindow() takes it back for the next opening.
 * m_attachedWindow and m_attachedTag record what was opened and for which control. A finished
 * PostScript program goes from createImageWithMetaData() through the converter to updateImage(),
 * whose result decides whether the picture is inserted and the menu rebuilt. The target editor is
 * found through the popover's parent window, so an insertion has to happen while the popover is
 * still open.
 */
#include "app/barcodes/bcBaseViewController.h"

#include "app/barcodes/BarcodesLog.h"
#include "app/editors/LightTableEditor.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/shell/MainViewController.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "platform/ui/Notice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <QUrl>

namespace qz::barcodes {

namespace {

constexpr int kCloseButtonSize = 13;
constexpr int kPopoverDistance = 10;
constexpr int kPopoverPointY = 54;

// Tries the icon theme first, then the TIFF in the resources folder. When neither yields a
// picture, the empty icon is returned and the miss is logged, so the close button still works,
// just without an image.
QIcon closeImage()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("hud_titlebar-close"));
    if (icon.isNull()) {
        const QString path = wmkResourcePaths::resourcesFolder() + QStringLiteral("/hud_titlebar-close.tiff");
        const QPixmap pixmap(path);
        if (!pixmap.isNull())
            icon = QIcon(pixmap);
        else
            QZ_LOG(lcBarcodes) << QStringLiteral("missing image %1").arg(QStringLiteral("hud_titlebar-close"));
    }
    return icon;
}

// A barcode has two pixels per module: it is shown enlarged by the largest whole factor that fits,
// without smoothing, so that its modules stay sharp.
QImage enlargedToFit(const QImage &image, const QSize &box)
{
    // A null image is handed back as it is; the size tests also keep the divisions below from
    // dividing by zero.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return image;
    // Four pixels of each dimension stay free. Integer division gives the whole factor: a 58 x 58
    // picture in a 180 x 180 box gives 176 / 58 = 3 and is drawn at 174 x 174. A picture larger
    // than the box gives 0, which max() raises to 1, so it is never shrunk.
    const int factor = std::max(1, std::min((box.width() - 4) / image.width(), (box.height() - 4) / image.height()));
    return factor == 1 ? image : image.scaled(image.size() * factor, Qt::KeepAspectRatio, Qt::FastTransformation);
}

} // namespace

bcBaseViewController::bcBaseViewController(QObject *parent)
    : QObject(parent)
{
}

bcBaseViewController::~bcBaseViewController()
{
    // Closing first takes the view out of the popover; it then has no parent, so it must be
    // deleted here. If the view is already gone, the QPointer is null and the delete does nothing.
    closeAttachedWindow();
    delete m_view;
}

// Needs at least two columns, since the heading spans columns - 1 and the help button takes the
// last one: with 3 columns the heading covers 0 and 1 and the button sits in 2.
QGridLayout *bcBaseViewController::buildCommonControls(const QString &viewName, const QString &title,
                                                      const QString &placeholder, int columns, QSize imageSize,
                                                      const std::function<void(QObject *)> &help)
{
    // Has no parent, as it moves in and out of popovers; this controller keeps the ownership and
    // deletes it in the destructor.
    m_view = new QWidget;
    m_view->setObjectName(viewName);
    m_view->hide();
    auto *grid = new QGridLayout(m_view);
    grid->setContentsMargins(14, 8, 8, 8);

    auto *heading = new QLabel(title, m_view);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *helpButton = new QToolButton(m_view);
    helpButton->setText(QStringLiteral("?"));
    helpButton->setToolTip(tr("Help"));
    // The callback is copied into the connection, so the caller may pass a temporary. With this as
    // context, the connection ends when the controller is destroyed.
    connect(helpButton, &QToolButton::clicked, this, [help, helpButton] { help(helpButton); });
    grid->addWidget(heading, 0, 0, 1, columns - 1, Qt::AlignHCenter);
    grid->addWidget(helpButton, 0, columns - 1, Qt::AlignRight);

    m_barcodeText = new QLineEdit(m_view);
    m_barcodeText->setObjectName(QStringLiteral("barcodeText"));
    m_barcodeText->setPlaceholderText(placeholder);
    m_barcodeText->setMinimumWidth(imageSize.width() + 100);
    grid->addWidget(m_barcodeText, 1, 0, 1, columns);

    m_barcodeImage = new QLabel(m_view);
    m_barcodeImage->setObjectName(QStringLiteral("barcodeImage"));
    // updateImage() measures this label to choose the enlargement, so the size is fixed rather
    // than left to the layout or the pixmap.
    m_barcodeImage->setFixedSize(imageSize);
    m_barcodeImage->setAlignment(Qt::AlignCenter);
    m_barcodeImage->setFrameShape(QFrame::StyledPanel);
    m_barcodeImage->setStyleSheet(QStringLiteral("QLabel { background: white; }"));

    m_barcodefileName = new QLineEdit(m_view);
    m_barcodefileName->setObjectName(QStringLiteral("barcodefileName"));

    m_processing = new QProgressBar(m_view);
    m_processing->setObjectName(QStringLiteral("processing"));
    m_processing->setTextVisible(false);
    m_processing->setMaximumWidth(80);
    m_processing->hide();
    return grid;
}

shell::AttachedWindow *bcBaseViewController::showAttachedWithView(QWidget *view, const QRect &, QWidget *window,
                                                                  bool includeClose, QObject *closeTarget, int side,
                                                                  const QPoint &point)
{
    const shell::AttachedWindow::Side placement =
        side == kSideAbove ? shell::AttachedWindow::SideAbove : shell::AttachedWindow::SideAutomatic;
    auto *attached = new shell::AttachedWindow(view, window, point, placement, kPopoverDistance);
    attached->setBackgroundColor(QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.8f));
    attached->setBorderColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.8f));
    if (includeClose)
        addCloseButton(attached, closeTarget);
    attached->show();
    attached->raise();
    attached->activateWindow();
    return attached;
}

QToolButton *bcBaseViewController::addCloseButton(shell::AttachedWindow *window, QObject *target)
{
    if (!window)
        return nullptr;
    auto *button = new QToolButton(window);
    button->setObjectName(QStringLiteral("hudCloseButton"));
    button->setFixedSize(kCloseButtonSize, kCloseButtonSize);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(closeImage());
    button->setIconSize(QSize(kCloseButtonSize, kCloseButtonSize));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    button->setToolTip(tr("Close"));
    // The top left corner inside the view margin; it stays there when the window changes size.
    button->move(window->bubbleRect().topLeft()
                 + QPoint(shell::AttachedWindow::kViewMargin + 1, shell::AttachedWindow::kViewMargin + 1));
    // The target may be destroyed while the popover is still up; the guarded pointer then turns
    // null and a press does nothing. A null target is accepted in the same way.
    QPointer<QObject> guarded(target);
    QObject::connect(button, &QToolButton::clicked, window, [guarded] {
        // Called by name through the meta-object system, so the target can be any QObject whose
        // closeAttachedWindow is a slot or Q_INVOKABLE. Renaming that slot still compiles and
        // breaks the button only at run time.
        if (guarded)
            QMetaObject::invokeMethod(guarded, "closeAttachedWindow");
    });
    // Put in front of the window's other children, and shown explicitly because a child added to a
    // window that is already visible stays hidden until it is shown.
    button->raise();
    button->show();
    return button;
}

quint64 bcBaseViewController::tagOf(const QObject *control)
{
    return control ? control->property("tag").toULongLong() : 0;
}

// Controls are told apart by their tag alone. A null sender or a control without a tag counts as
// 0, so controls that share one controller need different tags.
void bcBaseViewController::togglePopover(QWidget *sender)
{
    const quint64 tag = tagOf(sender);
    // Both tests are needed: closeAttachedWindow() leaves m_attachedTag as it was, so after a
    // press on the close button the old tag remains, and the same control must then open the
    // popover again.
    if (m_attachedWindow && m_attachedTag == tag) {
        closeAttachedWindow();
        m_attachedTag = kNoTag;
        return;
    }
    // A popover opened by another control is closed first, which frees the single view for the new
    // one.
    closeAttachedWindow();
    QWidget *window = sender ? sender->window() : nullptr;
    if (!window || !m_view)
        return;
    // Above the point at the mouse's x, 54 points up from the window's bottom.
    const QPoint mouse = window->mapFromGlobal(QCursor::pos());
    // Widget y grows downwards: in a window 600 high the point lies at y = 600 - 54 = 546.
    const QPoint point(mouse.x(), window->height() - kPopoverPointY);
    m_attachedWindow = showAttachedWithView(m_view, QRect(), window, true, this, kSideAbove, point);
    m_attachedTag = tag;
}

void bcBaseViewController::closeAttachedWindow()
{
    if (!m_attachedWindow)
        return;
    // Has to come before m_attachedWindow is cleared, because it looks for the focused field
    // inside that window.
    endEditingInPopover();
    shell::AttachedWindow *window = m_attachedWindow;
    // Cleared before the window is touched, so that a nested call arriving during hide() returns
    // at once.
    m_attachedWindow = nullptr;
    window->hide();
    // Gives the view back (hidden, without a parent) now; the window goes once its close button's
    // press, which may have brought us here, is over.
    window->releaseView();
    window->deleteLater();
}

void bcBaseViewController::endEditingInPopover()
{
    QWidget *root = m_attachedWindow ? static_cast<QWidget *>(m_attachedWindow) : m_view.data();
    if (!root)
        return;
    QWidget *focus = QApplication::focusWidget();
    // Focus held elsewhere, for example in the editor window, is left alone.
    if (focus && (focus == root || root->isAncestorOf(focus)))
        focus->clearFocus();
}

void bcBaseViewController::setStateOn(QObject *sender)
{
    // Buttons that are not checkable, and objects that are not buttons, are left as they are.
    if (auto *button = qobject_cast<QAbstractButton *>(sender); button && button->isCheckable())
        button->setChecked(true);
}

void bcBaseViewController::progressStart()
{
    if (!m_processing)
        return;
    m_processing->setRange(0, 0);   // busy
    m_processing->show();
}

void bcBaseViewController::progressStop()
{
    if (!m_processing)
        return;
    // A range whose ends differ takes the bar out of its busy state.
    m_processing->setRange(0, 1);
    m_processing->hide();
}

bool bcBaseViewController::updateImage(const QString &path, const QString &text, const QString &barcodeTitle)
{
    QImageReader reader(path);
    // An empty or missing path, or a folder, gives a null image without a read; a file that can't
    // be decoded gives one from read(). Both take the same failure path below.
    const QImage image = QFileInfo(path).isFile() ? reader.read() : QImage();
    // On failure the label gets an empty pixmap, so the barcode shown before can't pass for the
    // new one.
    if (m_barcodeImage)
        m_barcodeImage->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(enlargedToFit(image, m_barcodeImage->size())));
    if (!image.isNull())
        return true;

    QZ_LOG(lcBarcodes) << QStringLiteral("Error in %1:\nPath: %2\nText: %3").arg(barcodeTitle, path, text);
    ui::showNotice(ui::AlertStyle::Warning, tr("%1 barcode failed to generate image file.").arg(barcodeTitle),
                   tr("Unable to generate barcode for '%1'").arg(text), tr("OK"));
    return false;
}

void bcBaseViewController::createImageWithMetaData(const QString &text, const QString &fileName,
                                                   const QString &psCode, const QString &barcodeTitle,
                                                   qint64 location, bool insertInWatermark)
{
    // The result is a path. It isn't tested here, since updateImage() below reports one that is
    // empty or unreadable.
    const QString png = PSTemplates::makeImage(psCode, insertInWatermark ? barcodeTitle : QString(), fileName, false);
    (void)shell::addCopyrightDescription(png.toUtf8().constData(), nullptr, text.toUtf8().constData(), nullptr,
                                         barcodeTitle.toUtf8().constData());
    // A failed picture stops here: updateImage() has already logged it and alerted the user, and
    // nothing is inserted.
    if (!updateImage(png, text, barcodeTitle))
        return;
    if (insertInWatermark) {
        QZ_LOG(lcBarcodes) << QStringLiteral("inserted %1 barcode: %2").arg(barcodeTitle, png);
        // popoverParentWindow() is null once the popover is closed; insertImage() then logs that
        // it found no editor and adds nothing.
        insertImage(png, location, popoverParentWindow());
    }
    updateImageMenu();
}

void bcBaseViewController::insertImage(const QString &path, qint64 location, QWidget *editorWindow)
{
    if (path.isEmpty())
        return;
    auto *editor = dynamic_cast<editors::LightTableEditor *>(editorWindow);
    if (!editor) {
        QZ_LOG(lcBarcodes) << QStringLiteral("no light-table editor to insert %1 into").arg(path);
        return;
    }
    // Starts from the editor's own defaults, so keys not set below keep their values.
    QVariantMap settings = editor->itemSettingsDefaults();
    // The settings carry the path in its short ~ form, while addMark() below gets the expanded
    // one, since a file URL does not resolve a tilde.
    settings.insert(QStringLiteral("graphicsPath"), paths::abbreviateWithTilde(path));
    settings.insert(QStringLiteral("opacity"), 1.0);
    settings.insert(QStringLiteral("location"), location);
    settings.insert(QStringLiteral("offsetX"), 1.0);
    settings.insert(QStringLiteral("offsetY"), 1.0);
    settings.insert(QStringLiteral("scale"), 25.0);
    // The cast makes the variant hold a 64-bit integer, the type that location has too.
    settings.insert(QStringLiteral("scaleType"), qint64(0));
    if (QWidget *window = editor->editorWindow())
        window->setWindowModified(true);
    editor->addMark(QVariantList{QUrl::fromLocalFile(paths::expandTilde(path))}, settings);
}

QWidget *bcBaseViewController::popoverParentWindow() const
{
    return m_attachedWindow ? m_attachedWindow->parentWidget() : nullptr;
}

void bcBaseViewController::updateImageMenu()
{
    // Does nothing without a popover, or when it points into a window that isn't a light-table
    // editor.
    if (auto *editor = dynamic_cast<editors::LightTableEditor *>(popoverParentWindow()))
        editor->loadupImageMenuItems();
}

void bcBaseViewController::showHelpManual(const QString &topic)
{
    shell::MainViewController::doGoogleHelp(topic);
}

QLineEdit *bcBaseViewController::fieldEditor() const
{
    // The field being edited in the popover, else the text to encode.
    auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // A focused line edit outside the panel is not taken, so the text commands act on the panel's
    // own fields.
    if (focused && m_view && m_view->isAncestorOf(focused))
        return focused;
    return m_barcodeText;
}

void bcBaseViewController::selectAllText()
{
    // The field is null until buildCommonControls() has run; the other text commands test for the
    // same reason.
    if (QLineEdit *field = fieldEditor())
        field->selectAll();
}

void bcBaseViewController::copyText()
{
    if (QLineEdit *field = fieldEditor())
        field->copy();
}

void bcBaseViewController::cutText()
{
    if (QLineEdit *field = fieldEditor())
        field->cut();
}

void bcBaseViewController::pasteText()
{
    if (QLineEdit *field = fieldEditor())
        field->paste();
}

void bcBaseViewController::observeWindowClosing()
{
    // A filter on the application object sees the events of every object in the main thread, so
    // eventFilter() has to stay cheap. Qt drops the filter when this controller is destroyed.
    qApp->installEventFilter(this);
}

bool bcBaseViewController::eventFilter(QObject *watched, QEvent *event)
{
    // isWidgetType() is what makes the static_cast below valid.
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow()) {
            QZ_LOG(lcBarcodes) << QStringLiteral("saved edits");
            // focusWidget() gives the window's focused child even when the window isn't active. If
            // that child holds the keyboard focus, clearing it sends a focus-out, on which a line
            // edit reports that editing has finished.
            if (QWidget *focus = window->focusWidget())
                focus->clearFocus();
        }
    }
    // The base returns false, so the event is not swallowed and the window can close as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace qz::barcodes
