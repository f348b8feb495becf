/*
 * Builds a dark tool window with a fixed-height button strip above an image view, and handles its
 * placing, dragging and zooming. The constructor lays out the widgets and routes their mouse
 * events through one event filter, which moves the window. A caller first sets the content size,
 * which also centres the panel, and then applies a saved frame, which overrides that. Frames are
 * kept as text in the preference store, and reading them back rejects whatever does not parse into
 * a usable rectangle.
 */
#include "app/sharing/FloatingPreviewPanel.h"

#include "app/metadata/QZLThumbView.h"
#include "app/sharing/LRTitlebarAccessoryViewController.h"
#include "platform/plist/PreferenceStore.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace qz::shell {

namespace {
// The height of the button strip: the 18-point buttons with a point of room on each side.
constexpr int kStripHeight = 22;
// The dark grey of a heads-up panel.
const QColor kPanelColor(38, 38, 38);
} // namespace

FloatingPreviewPanel::FloatingPreviewPanel(const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("FloatingPreviewPanel"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(kMinimumSide, kMinimumSide);
    QPalette shades = palette();
    shades.setColor(QPalette::Window, kPanelColor);
    shades.setColor(QPalette::WindowText, Qt::white);
    shades.setColor(QPalette::ButtonText, Qt::white);
    shades.setColor(QPalette::Button, kPanelColor.lighter(160));
    setPalette(shades);
    setAutoFillBackground(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_strip = new QWidget(this);
    m_strip->setFixedHeight(kStripHeight);
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(2, 1, 2, 1);
    m_stripLayout->setSpacing(4);
    // The stretch takes the free width and so pushes the controls to the right. It must stay item
    // 0, because controls are later inserted at index 1.
    m_stripLayout->addStretch(1);
    column->addWidget(m_strip);

    m_content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, kImageInset, 0, kImageInset);
    m_imageView = new QZLThumbView(m_content);
    m_imageView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    contentLayout->addWidget(m_imageView);
    column->addWidget(m_content, 1);

    // The panel moves when its background is dragged: the strip, the margins and the image.
    for (QWidget *background : {static_cast<QWidget *>(this), m_strip, m_content, static_cast<QWidget *>(m_imageView)})
        background->installEventFilter(this);
}

void FloatingPreviewPanel::setLoading(bool loading)
{
    m_imageView->setLoading(loading);
}

bool FloatingPreviewPanel::isLoading() const
{
    return m_imageView->isLoading();
}

// The null image takes away an earlier picture and brings the reason with it; loading is then
// ended so that the panel no longer reports a picture on its way.
void FloatingPreviewPanel::showRefusal(const QString &refusal)
{
    m_imageView->setImage(QImage(), refusal);
    m_imageView->setLoading(false);
}

// Only the size of the rectangle counts, not its position. The strip is added to the height: 640
// by 480 gives a panel of 640 by 502, in which the image view gets 448 after the two insets of 16.
// A request for 100 by 100 ends at 200 by 200.
void FloatingPreviewPanel::setContentRect(const QRect &rect)
{
    const QSize size(std::max(rect.width(), kMinimumSide), std::max(rect.height() + kStripHeight, kMinimumSide));
    resize(size);
    // Where nothing is saved the panel stands in the middle of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void FloatingPreviewPanel::addTitlebarAccessoryViewController(LRTitlebarAccessoryViewController *controller)
{
    if (!controller)
        return;
    // The panel takes over the controller, and the strip becomes the parent of its view, so both
    // are deleted with the panel.
    controller->setParent(this);
    QWidget *view = controller->view();
    view->setParent(m_strip);
    // After the stretch: the newest control stands leftmost of the strip's right-hand group.
    m_stripLayout->insertWidget(1, view, 0, Qt::AlignVCenter);
    // Qt hides a widget when its parent changes, so a control added to a panel already on screen
    // needs this call to appear.
    view->show();
}

QString FloatingPreviewPanel::frameKey(const QString &name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

// Reads four whole numbers, such as "100 80 640 480". A missing entry splits into no parts and
// gives an invalid rectangle, as do a wrong count, a part that is no integer and a width or height
// of 0 or less. Negative positions are accepted, since a screen may lie left of or above the
// primary one.
QRect FloatingPreviewPanel::savedFrame(const QString &name)
{
    if (name.isEmpty())
        return QRect();
    const QStringList parts =
        PreferenceStore::application().value(frameKey(name)).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return QRect();
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return QRect();
    }
    const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    return frame.width() > 0 && frame.height() > 0 ? frame : QRect();
}

// A false result leaves the panel's geometry untouched. The saved height already includes the
// strip, so nothing is added to it; sides under the minimum are raised, 150 by 400 becoming 200 by
// 400.
bool FloatingPreviewPanel::setFrameUsingName(const QString &name)
{
    const QRect frame = savedFrame(name);
    if (!frame.isValid())
        return false;
    // Both the saved frame and this one are the area inside the window manager's decoration.
    setGeometry(QRect(frame.topLeft(), QSize(std::max(frame.width(), kMinimumSide), std::max(frame.height(), kMinimumSide))));
    return true;
}

void FloatingPreviewPanel::saveFrameUsingName(const QString &name) const
{
    if (name.isEmpty())
        return;
    const QRect frame = geometry();
    PreferenceStore::application().setValue(
        frameKey(name),
        QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
}

// The window's own state is asked and no flag is kept, so a panel maximised through the window
// manager is also restored by the button.
void FloatingPreviewPanel::zoom()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

bool FloatingPreviewPanel::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // The offset is taken from the frame with its decoration because move() places that
            // frame. A press at (500, 300) on a panel at (420, 250) stores (80, 50), and moving
            // the pointer to (520, 310) puts the panel at (440, 260).
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The button state is tested as well, so that a release that never arrived here does not
        // leave the panel following the pointer.
        if (m_dragging && (mouse->buttons() & Qt::LeftButton))
            move(mouse->globalPosition().toPoint() - m_dragOffset);
        break;
    }
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    // The image view still sees its clicks.
    return false;
}

} // namespace qz::shell
