#pragma once

// A path control: the components of a folder path as a row of buttons ("/", "home", "me",
// "Pictures"), each of which picks its own path when clicked, plus a button that opens the folder
// chooser. It carries the tag of the place it names (FolderChoice::Tag). A click reports the
// clicked component (clickedPath()), a double click on a component asks for the chooser, and a
// drop of file URLs is offered to the drop handler, which decides whether the drop is taken.

#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QMimeData;
class QToolButton;

namespace qz::shell {

class PathBreadcrumb : public QWidget
{
    Q_OBJECT

public:
    explicit PathBreadcrumb(int tag, QWidget *parent = nullptr);

    int tag() const { return m_tag; }

    // The path shown; an empty path shows the placeholder text.
    QString path() const { return m_path; }
    void setPath(const QString &path);
    void setPlaceholderText(const QString &text);

    // The path of the component clicked last (empty after setPath: the whole path).
    QString clickedPath() const { return m_clickedPath; }
    // The component paths of the path shown, from the root down.
    QStringList componentPaths() const;
    // The button of a shown component, by index from the first one shown (long paths show their
    // last three); null outside the row.
    QToolButton *componentButton(int index) const;
    QToolButton *chooseButton() const { return m_chooseButton; }

    // Asked with the data of a drop; answers whether the drop was taken.
    void setDropHandler(std::function<bool(PathBreadcrumb *, const QMimeData *)> handler)
    {
        m_dropHandler = std::move(handler);
    }
    bool acceptDrop(const QMimeData *data);

    // Splits a path into the paths of its components: "/a/b" gives "/", "/a", "/a/b".
    static QStringList splitComponents(const QString &path);

signals:
    // A component was clicked; clickedPath() holds it.
    void clicked(qz::shell::PathBreadcrumb *control);
    void doubleClicked(qz::shell::PathBreadcrumb *control);
    void chooseRequested(qz::shell::PathBreadcrumb *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();

    int m_tag = 0;
    QString m_path;
    QString m_clickedPath;
    QString m_placeholder;
    QHBoxLayout *m_row = nullptr;
    QList<QToolButton *> m_buttons;
    QToolButton *m_chooseButton = nullptr;
    std::function<bool(PathBreadcrumb *, const QMimeData *)> m_dropHandler;
};

} // namespace qz::shell
