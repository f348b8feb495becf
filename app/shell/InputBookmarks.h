#pragma once

// Bookmarks of input items. There is no sandbox here: a bookmark's data is the item's absolute
// path in UTF-8, and starting or ending access to it succeeds and does nothing. The input's
// bookmarks are kept as one dictionary (path to data) under the preference
// "qzlkBookMarkInputFolder".
//
//     QString error;
//     const QByteArray data = InputBookmarks::create(path, &error);   // empty on failure
//     QString resolved;
//     if (!InputBookmarks::resolve(data, &resolved, &error)) ...     // data of another system

#include <QByteArray>
#include <QMap>
#include <QString>

namespace qz::shell {

class InputBookmarks
{
public:
    InputBookmarks() = delete;

    static QString preferenceKey() { return QStringLiteral("qzlkBookMarkInputFolder"); }

    // The bookmark data of an existing file or folder; empty data and an error text for a path
    // that is not absolute or names nothing.
    static QByteArray create(const QString &path, QString *error);
    // The path the data records; false with an error text for data that is not our form (empty,
    // not UTF-8, not an absolute path), such as a bookmark stored by another system.
    static bool resolve(const QByteArray &data, QString *path, QString *error);

    // The stored dictionary; entries whose value is no data are kept with empty data, so that
    // resolving them fails and they are dropped.
    static QMap<QString, QByteArray> load(bool *stored);
    // Stores the dictionary under the key (removes the key for none) and synchronises the file.
    static void store(const QMap<QString, QByteArray> *bookmarks);
};

} // namespace qz::shell
