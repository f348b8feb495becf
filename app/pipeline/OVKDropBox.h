#pragma once

// A box that takes dragged image files and hands them on: the first file of a drop becomes its URL
// and triggers its action; a drop of several files also goes to the application's open-files entry,
// through which dropped and opened files become the input list. While a drag hovers over the box
// it is framed in red.
//
//   auto *box = new OVKDropBox(parent);
//   box->setTarget(controller);
//   box->setAction([](OVKDropBox *sender) { use(sender->url()); });
//   OVKDropBox::setOpenFiles([](const QStringList &paths) { app->openFiles(paths); });
//
// It accepts drags that carry file names, plain text, URLs, or PNG, JPEG, JPEG 2000, Nikon raw or
// TIFF data (as their MIME types).

#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class QMimeData;

namespace qz {

class OVKDropBox : public QFrame
{
    Q_OBJECT

public:
    explicit OVKDropBox(QWidget *parent = nullptr);

    // The MIME types the box takes, in the order of the types it registers.
    static QStringList draggedTypes();

    QUrl url() const { return m_url; }
    void setURL(const QUrl &url);

    // The action runs with the box as sender, and only while both it and its target are set (the
    // target is not owned; the action is not sent once the target is gone).
    using Action = std::function<void(OVKDropBox *sender)>;
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    const Action &action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }

    bool dragging() const { return m_dragging; }

    // The application's open-files entry; the application sets it at start.
    using OpenFiles = std::function<void(const QStringList &paths)>;
    static void setOpenFiles(OpenFiles openFiles);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void concludeDragOperation(const QMimeData &data);
    static bool carriesDraggedType(const QMimeData *data);

    QUrl m_url;
    QPointer<QObject> m_target;
    Action m_action;
    bool m_dragging = false;
};

} // namespace qz
