/*
 * Turns input paths into bookmark bytes and back, and keeps the dictionary of them in the
 * application's preferences. create() demands that the item exists, but resolve() tests only the
 * form of the data, so a resolved path may name something since deleted. load() and store() move
 * the whole dictionary without checking the paths in it.
 */
#include "app/shell/InputBookmarks.h"

#include "app/shell/ShellLog.h"
#include "platform/plist/PreferenceStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVariantMap>

namespace qz::shell {

QByteArray InputBookmarks::create(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // The absolute test comes before any use of the path because QFileInfo would resolve a
    // relative one against the current directory.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !info.exists()) {
        *error = QCoreApplication::translate("InputBookmarks", "The file \u201c%1\u201d couldn\u2019t be opened because there is no such file.")
                     .arg(info.fileName());
        return QByteArray();
    }
    // Cleaning is textual, so /a/./b/../c is recorded as /a/c and symbolic links stay as they are.
    return QDir::cleanPath(info.absoluteFilePath()).toUtf8();
}

bool InputBookmarks::resolve(const QByteArray &data, QString *path, QString *error)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    // The zero character needs its own test, as it is valid UTF-8 and raises no decoder error.
    if (data.isEmpty() || utf8.hasError() || text.contains(QChar(0)) || !QDir::isAbsolutePath(text)) {
        *error = QStringLiteral("The bookmark data isn\u2019t in the correct format.");
        return false;
    }
    *path = text;
    return true;
}

QMap<QString, QByteArray> InputBookmarks::load(bool *stored)
{
    const QVariant value = PreferenceStore::application().value(preferenceKey());
    *stored = value.isValid();
    QMap<QString, QByteArray> result;
    const QVariantMap entries = value.toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        result.insert(it.key(), it.value().typeId() == QMetaType::QByteArray ? it.value().toByteArray() : QByteArray());
    return result;
}

void InputBookmarks::store(const QMap<QString, QByteArray> *bookmarks)
{
    PreferenceStore &defaults = PreferenceStore::application();
    // Null removes the key, while an empty dictionary is still written as a value.
    if (!bookmarks) {
        defaults.remove(preferenceKey());
    } else {
        QVariantMap entries;
        for (auto it = bookmarks->cbegin(); it != bookmarks->cend(); ++it)
            entries.insert(it.key(), it.value());
        defaults.setValue(preferenceKey(), entries);
    }
    QString error;
    if (!defaults.synchronize(&error))
        QZ_LOG(lcShell) << QStringLiteral("Cannot store the input bookmarks: %1").arg(error);
}

} // namespace qz::shell
