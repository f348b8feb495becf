/*
 * Takes drags of known MIME types, marks the box while they hover, and turns a drop into a URL and
 * an action call. The type check happens only on entry; a flag set there and cleared on leave or
 * drop tells the paint event to draw the red frame. On a drop, the URL is set first, then several
 * files go to the open-files entry, and the action comes last, so it can already read the new URL.
 */
#include "app/pipeline/OVKDropBox.h"

#include "app/pipeline/AppPipelineLog.h"
#include "platform/types/TypeIdentifiers.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace qz {

namespace {

// One entry shared by all boxes, created on first use and therefore independent of the order in
// which static objects are set up. It is empty until setOpenFiles() is called, so callers test it
// first.
OVKDropBox::OpenFiles &openFilesEntry()
{
    static OVKDropBox::OpenFiles entry;
    return entry;
}

// The image types the box registers, after file names, plain strings and URLs.
const char *const kImageTypes[] = {"public.png", "public.jpeg", "public.jpeg-2000", "com.nikon.raw-image",
                                   "com.nikon.nrw-raw-image", "public.tiff"};

} // namespace

OVKDropBox::OVKDropBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAcceptDrops(true);
}

QStringList OVKDropBox::draggedTypes()
{
    // File names and URLs both travel as a URI list; plain strings as plain text.
    QStringList types{QStringLiteral("text/uri-list"), QStringLiteral("text/plain")};
    for (const char *type : kImageTypes) {
        // Different type identifiers may map to the same MIME type; each is listed once, at its
        // first place.
        for (const QString &mime : qz::types::mimeTypes(QString::fromLatin1(type))) {
            if (!types.contains(mime))
                types << mime;
        }
    }
    return types;
}

bool OVKDropBox::carriesDraggedType(const QMimeData *data)
{
    if (!data)
        return false;
    const QStringList formats = data->formats();
    for (const QString &type : draggedTypes()) {
        // One known format is enough, whatever else the drag carries.
        if (formats.contains(type))
            return true;
    }
    return false;
}

void OVKDropBox::setURL(const QUrl &url)
{
    if (url != m_url)
        m_url = url;
}

void OVKDropBox::setOpenFiles(OpenFiles openFiles)
{
    openFilesEntry() = std::move(openFiles);
}

void OVKDropBox::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends no move or drop to a widget that ignored the enter event, which is why the later
    // handlers do not check the types again.
    if (!carriesDraggedType(event->mimeData())) {
        event->ignore();
        return;
    }
    m_dragging = true;
    update();
    QZ_LOG(lcAppPipeline) << QStringLiteral("draggingEntered sender: %1 pb %2 types %3")
                              .arg(QString::number(quintptr(event), 16), QString::number(quintptr(event->mimeData()), 16),
                                   event->mimeData()->formats().join(QStringLiteral(", ")));
    event->acceptProposedAction();
}

void OVKDropBox::dragMoveEvent(QDragMoveEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void OVKDropBox::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dragging = false;
    update();
    QFrame::dragLeaveEvent(event);
}

void OVKDropBox::dropEvent(QDropEvent *event)
{
    // Copy is forced whatever the source proposed: after a move, the source may delete its
    // originals.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    concludeDragOperation(*event->mimeData());
}

void OVKDropBox::concludeDragOperation(const QMimeData &data)
{
    // A drop is not followed by a leave event, so the red frame has to be cleared here.
    m_dragging = false;
    update();
    QZ_LOG(lcAppPipeline) << QStringLiteral("concludeDragOperation all pb types: %1").arg(data.formats().join(QStringLiteral(", ")));
    if (data.hasUrls()) {
        QStringList paths;
        for (const QUrl &url : data.urls()) {
            // URLs that do not point to local files are left out, and a drop with none but such
            // URLs does not touch the box's URL.
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
        if (!paths.isEmpty()) {
            // When a, b and c are dropped, the URL becomes a, and the open-files entry receives
            // all three.
            setURL(QUrl::fromLocalFile(paths.first()));
            if (paths.size() > 1) {
                if (openFilesEntry())
                    openFilesEntry()(paths);
                else
                    QZ_LOG(lcAppPipeline) << QStringLiteral("concludeDragOperation: no open-files entry for %1 files").arg(paths.size());
            }
        }
    }
    if (!m_url.isEmpty() && m_action && m_target)
        m_action(this);
}

void OVKDropBox::paintEvent(QPaintEvent *event)
{
    // The normal frame goes first so that the red one lies on top of it.
    QFrame::paintEvent(event);
    if (!m_dragging)
        return;
    QPainter painter(this);
    QPen pen(Qt::red);
    pen.setWidth(4);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A 4-point line centred on the bounds: 2 points of it lie inside the box.
    painter.drawRect(QRectF(rect()));
}

} // namespace qz
