/*
 * Paints a well's label image and turns mouse and drag events into calls on its action and its
 * subclass. A resize calls redrawLabel(); a drag is tested with acceptsDrag() on entry and on each
 * move, and a drop goes to performDragOperation(). The image comes from setImage() or is read from
 * the URL at the next paint.
 */
#include "app/shell/WellLabelView.h"

#include "app/shell/ShellLog.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace qz::shell {

namespace {
constexpr int kInset = 5;
}

QStringList droppedFileNames(const QMimeData *data)
{
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    }
    return names;
}

QStringList WellLabelView::wellFileNames(const QMimeData *data)
{
    const QStringList names = droppedFileNames(data);
    if (names.isEmpty()) {
        QZ_LOG(lcShell) << QStringLiteral("no file types of NSFilenamesPboardType");
        QZ_LOG(lcShell) << QStringLiteral("file types URL %1").arg(data ? data->urls().size() : 0);
    }
    return names;
}

WellLabelView::WellLabelView(QWidget *parent)
    : QFrame(parent)
{
    setAcceptDrops(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Equal minimum and maximum heights fix the well at 84, so its label image is 74 high.
    setMinimumSize(160, 84);
    setMaximumHeight(84);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

WellLabelView::~WellLabelView() = default;

QSize WellLabelView::sizeHint() const
{
    return QSize(400, 84);
}

void WellLabelView::setImage(const QImage &image)
{
    m_image = image;
    // Cancels a read still waiting from setURL(), which would otherwise replace this image at the
    // next paint.
    m_imageFromUrlPending = false;
    update();
}

void WellLabelView::setURL(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_imageFromUrlPending = true;
    update();
}

void WellLabelView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_imageFromUrlPending) {
        // Cleared before the read, so an unreadable file is tried once and not at each paint. A
        // URL that is not a local file keeps the image shown before.
        m_imageFromUrlPending = false;
        if (m_url.isLocalFile())
            m_image = QImage(m_url.toLocalFile());
    }
    QPainter painter(this);
    if (!m_image.isNull())
        painter.drawImage(QRect(kInset, kInset, width() - 2 * kInset, height() - 2 * kInset), m_image);
    if (m_lit) {
        QColor highlight = palette().color(QPalette::Highlight);
        painter.setPen(QPen(highlight, 3));
        // The pen is 3 wide and centred on the line, so the rectangle is drawn in by 1 to keep the
        // whole stroke inside the view.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void WellLabelView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_action) {
        m_action(this);
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void WellLabelView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    redrawLabel();
}

void WellLabelView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_lit = true;
    update();
}

void WellLabelView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void WellLabelView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_lit = false;
    update();
    QFrame::dragLeaveEvent(event);
}

void WellLabelView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the light must be put out here too, whether or not
    // the drop is taken.
    m_lit = false;
    update();
    if (performDragOperation(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace qz::shell
