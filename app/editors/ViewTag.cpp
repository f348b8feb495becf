/*
 * Keeps integer tags in a dynamic property of objects and finds an object by tag and type. The
 * search is depth first: it tests the object itself, then a widget's actions, then each child's
 * subtree, and stops at the first match.
 */
#include "app/editors/ViewTag.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace qz::editors {

void setTag(QObject *object, qint64 tag)
{
    if (object)
        object->setProperty(kTagProperty, tag);
}

qint64 tagOf(const QObject *object)
{
    if (!object)
        return 0;
    const QVariant tag = object->property(kTagProperty);
    return tag.isValid() ? tag.toLongLong() : 0;
}

namespace {

bool matches(QObject *object, qint64 tag, const QMetaObject &type)
{
    // tagOf answers 0 for an untagged object too, so the validity test keeps a search for 0 from
    // matching objects that carry no tag.
    return object->property(kTagProperty).isValid() && tagOf(object) == tag && type.cast(object);
}

QObject *search(QObject *object, qint64 tag, const QMetaObject &type)
{
    if (matches(object, tag, type))
        return object;
    // Actions added to a widget need not be its children (a menu's are; a shared action is not).
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        const QList<QAction *> actions = widget->actions();
        for (QAction *action : actions) {
            if (matches(action, tag, type))
                return action;
        }
    }
    const QObjectList children = object->children();
    for (QObject *child : children) {
        if (QObject *found = search(child, tag, type))
            return found;
    }
    return nullptr;
}

} // namespace

QObject *findByTag(QObject *root, qint64 tag, const QMetaObject &type)
{
    return root ? search(root, tag, type) : nullptr;
}

} // namespace qz::editors
