#pragma once

// The two menus of the text panel that insert into the watermark text: the special characters
// (each item's title is what it inserts; the item tagged kLineFeedTag inserts a line feed) and the
// text tags (one submenu per tag family, each item titled with a tag name: the name between the
// angle brackets of the plain form). The panel connects the items to its InsertChar and InsertTag.

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace qz::editors {

class TextInsertMenus
{
public:
    TextInsertMenus() = delete;

    // The tag of the special-character item that inserts a line feed.
    static constexpr qint64 kLineFeedTag = -99;

    // The text a tag menu item inserts: "<name>", or "<Label+name>" for the labelled form.
    static QString tagInsertion(const QString &name, bool labelled);

    // The text a special-character item inserts: its title, or a line feed for kLineFeedTag.
    static QString characterInsertion(const QAction *item);

    // The families of the tag menu, in menu order, each with its submenu title and its tag names.
    // The names are the plain tags of the vocabulary without their angle brackets; the labelled
    // forms are not listed (the labelled form is chosen with Alt held).
    struct Family {
        QString title;
        QStringList names;
    };
    static QList<Family> tagFamilies();

    // The menus, owned by the parent; every item calls the handler with itself.
    static QMenu *buildTagMenu(QWidget *parent, const std::function<void(QAction *)> &handler);
    static QMenu *buildCharacterMenu(QWidget *parent, const std::function<void(QAction *)> &handler);
};

} // namespace qz::editors
