#pragma once

// The common part of the two drop wells: a view that shows a label image inside a sunken frame,
// doubles as a clickable label (a click sends its action when it has one) and lights up while a
// drag it accepts is over it. The label image is the frame inset by 5 points on each side; the
// subclasses draw it (WellLabel) and redraw it when the view changes size.

#include <QFrame>
#include <QImage>
#include <QUrl>

#include <functional>

class QMimeData;

namespace qz::shell {

class WellLabelView : public QFrame
{
    Q_OBJECT

public:
    explicit WellLabelView(QWidget *parent = nullptr);
    ~WellLabelView() override;

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // The URL the well references; setting the stored URL again does nothing, another one shows a
    // new image read from that URL when it is first painted.
    QUrl url() const { return m_url; }
    virtual void setURL(const QUrl &url);

    // Target and action in one: called with the well as sender on a click. None: a click does nothing.
    void setAction(std::function<void(WellLabelView *sender)> action) { m_action = std::move(action); }
    bool hasAction() const { return bool(m_action); }

    // True while an accepted drag is over the well.
    bool isLit() const { return m_lit; }

    QSize sizeHint() const override;

protected:
    // Which drags light the well up (all of them are answered with a copy).
    virtual bool acceptsDrag(const QMimeData *data) const = 0;
    // Draws the label again for the current size.
    virtual void redrawLabel() = 0;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The drop itself: true when it was taken.
    virtual bool performDragOperation(const QMimeData *data) = 0;
    // The file names of a drop on a well; none (with the wells' log lines) when no URL names a file.
    static QStringList wellFileNames(const QMimeData *data);

private:
    QImage m_image;
    QUrl m_url;
    bool m_imageFromUrlPending = false;
    bool m_lit = false;
    std::function<void(WellLabelView *)> m_action;
};

// The local paths of the file URLs among the data's URLs: the file names of a drop.
QStringList droppedFileNames(const QMimeData *data);

} // namespace qz::shell
