/*
 * Shows a folder path as a row of buttons and reports clicks, double clicks and drops without
 * changing the path itself. setPath() and setPlaceholderText() lead to rebuild(), which discards
 * the row and makes it anew from splitComponents(), so a pointer from componentButton() must not
 * be kept across them. m_buttons mirrors the components on show and also tells eventFilter() which
 * widgets are theirs.
 */
#include "app/shell/PathBreadcrumb.h"

#include "platform/ui/PlainToolTip.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>

namespace qz::shell {

namespace {
constexpr qsizetype kShownComponents = 3;
}

PathBreadcrumb::PathBreadcrumb(int tag, QWidget *parent)
    : QWidget(parent)
    , m_tag(tag)
{
    setAcceptDrops(true);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    // The components get a layout of their own, so rebuild() can empty it without touching the
    // choose button beside it.
    m_row = new QHBoxLayout;
    m_row->setSpacing(0);
    outer->addLayout(m_row, 1);
    m_chooseButton = new QToolButton(this);
    m_chooseButton->setText(tr("Choose…"));
    m_chooseButton->setToolTip(tr("Choose a folder"));
    outer->addWidget(m_chooseButton);
    connect(m_chooseButton, &QToolButton::clicked, this, [this] { emit chooseRequested(this); });
    rebuild();
}

QStringList PathBreadcrumb::splitComponents(const QString &path)
{
    QStringList components;
    if (path.isEmpty())
        return components;
    // Cleaning drops trailing slashes and resolves "..": "/a/b/../c/" becomes "/a/c" and yields
    // "/", "/a", "/a/c".
    const QString clean = QDir::cleanPath(path);
    // A path that does not start at the root stays whole, as a single component.
    if (!clean.startsWith(QLatin1Char('/'))) {
        components << clean;
        return components;
    }
    components << QStringLiteral("/");
    QString current;
    for (const QString &part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        current += QLatin1Char('/') + part;
        components << current;
    }
    return components;
}

QStringList PathBreadcrumb::componentPaths() const
{
    return splitComponents(m_path);
}

void PathBreadcrumb::setPath(const QString &path)
{
    // Cleared before the comparison, so setting the same path again still forgets the last click,
    // though the row is kept.
    m_clickedPath.clear();
    if (path == m_path)
        return;
    m_path = path;
    rebuild();
}

void PathBreadcrumb::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    rebuild();
}

QToolButton *PathBreadcrumb::componentButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void PathBreadcrumb::rebuild()
{
    // takeAt() gives up the layout item, but its widget is still a child of this control and has
    // to be deleted too. The stretch item has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_buttons.clear();
    const QStringList components = componentPaths();
    if (components.isEmpty()) {
        auto *placeholder = new QLabel(m_placeholder, this);
        placeholder->setEnabled(false);
        m_row->addWidget(placeholder);
        m_row->addStretch(1);
        return;
    }
    QFileIconProvider icons;
    // Long paths show their last components after an ellipsis; the tooltip has the whole path.
    const qsizetype first = std::max<qsizetype>(0, components.size() - kShownComponents);
    // For /home/me/Pictures/2024 there are five components, so first is 2: the row shows an
    // ellipsis, then "me", "Pictures" and "2024", and componentButton(0) is "me".
    if (first > 0) {
        auto *ellipsis = new QLabel(QStringLiteral("…"), this);
        ellipsis->setToolTip(ui::plainToolTip(m_path));
        m_row->addWidget(ellipsis);
    }
    for (qsizetype i = first; i < components.size(); ++i) {
        const QString componentPath = components.at(i);
        // The first button gets a separator just when an ellipsis stands before it.
        if (i > first || first > 0) {
            auto *separator = new QLabel(QStringLiteral("›"), this);
            separator->setEnabled(false);
            m_row->addWidget(separator);
        }
        auto *button = new QToolButton(this);
        // fileName() is empty for "/", so the root is named explicitly.
        const QString name = componentPath == QLatin1String("/") ? QStringLiteral("/") : QFileInfo(componentPath).fileName();
        // Folder names as they are: an ampersand is no shortcut mark, a tag no markup.
        button->setText(QString(name.isEmpty() ? componentPath : name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setToolTip(ui::plainToolTip(componentPath));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(icons.icon(QFileInfo(componentPath)));
        button->installEventFilter(this);
        // The lambda keeps its own copy of the component path. It is stored before the signal goes
        // out, so that receivers can read clickedPath().
        connect(button, &QToolButton::clicked, this, [this, componentPath] {
            m_clickedPath = componentPath;
            emit clicked(this);
        });
        m_row->addWidget(button);
        m_buttons.append(button);
    }
    m_row->addStretch(1);
}

bool PathBreadcrumb::eventFilter(QObject *watched, QEvent *event)
{
    // The first click of a double click has already emitted clicked(), so clickedPath() names the
    // component by now. Taking the event keeps the button from treating it as another press, which
    // would lead to a second clicked().
    if (event->type() == QEvent::MouseButtonDblClick && m_buttons.contains(qobject_cast<QToolButton *>(watched))) {
        emit doubleClicked(this);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PathBreadcrumb::acceptDrop(const QMimeData *data)
{
    // Without a handler the answer is false and the drop is ignored.
    return m_dropHandler && m_dropHandler(this, data);
}

void PathBreadcrumb::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        // Reports a copy whatever the source proposed, so a source offering a move is not told
        // that its files were moved.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PathBreadcrumb::dropEvent(QDropEvent *event)
{
    if (acceptDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace qz::shell
