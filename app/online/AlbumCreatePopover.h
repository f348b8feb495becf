#pragma once

// The popover of the album sheet that shows the album creation form: made once and reused, it
// lends the form to a transient attached window (shell::AttachedWindow) pointing at a control,
// and takes it back when the window closes, by close(), by an outside click or by Escape. The
// form keeps what was typed from one showing to the next.

#include "app/shell/AttachedWindow.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

namespace qz::online {

class AlbumCreatePopover : public QObject
{
    Q_OBJECT

public:
    // The view is owned by the popover from now on (deleted with it).
    explicit AlbumCreatePopover(QWidget *contentView, QObject *parent = nullptr);
    ~AlbumCreatePopover() override;

    QWidget *contentView() const { return m_contentView; }
    // The size the form is shown at.
    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize &size) { m_contentSize = size; }

    // Shows the form pointing at the middle of `edge` of the control (right or left: the middle of
    // that side; top or bottom: the middle of that side), on that side where the screen has room,
    // else on another. A popover already showing closes first.
    void showRelativeTo(QWidget *control, Qt::Edge edge);
    void close();
    bool isShown() const;
    // The window showing the form; null while closed.
    shell::AttachedWindow *window() const { return m_window; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeBack();

    QPointer<QWidget> m_contentView;
    QSize m_contentSize;
    QPointer<shell::AttachedWindow> m_window;
};

} // namespace qz::online
