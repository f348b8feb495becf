#pragma once

// Tags of interface objects: an integer property "tag" on widgets and actions, by which panels,
// previews, menus and side buttons find one another (the editor preview finds its side buttons by
// -998 and -999, option panels find their labels inside a box).

#include <QObject>
#include <QtGlobal>

namespace qz::editors {

inline constexpr const char *kTagProperty = "tag";

void setTag(QObject *object, qint64 tag);
// The object's tag; 0 when it has none.
qint64 tagOf(const QObject *object);

// The first object with the tag and of the type among the root itself and everything below it:
// its children, depth first, and the actions of every widget on the way. Null when there is none.
QObject *findByTag(QObject *root, qint64 tag, const QMetaObject &type = QObject::staticMetaObject);

template<class T>
T *findByTag(QObject *root, qint64 tag)
{
    return static_cast<T *>(findByTag(root, tag, T::staticMetaObject));
}

} // namespace qz::editors
