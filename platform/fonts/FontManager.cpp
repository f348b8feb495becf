/*
 * Registers font files with QFontDatabase for this process and remembers the id Qt returned under
 * the cleaned path. Registering, removing and asking share one map behind one mutex, and pathOf
 * turns the URL into the map key in these three places. A list is worked through to its end: a
 * failed entry adds its line to errors, turns the result false, and the loop goes on.
 */
#include "platform/fonts/FontManager.h"

#include "platform/fonts/FontCatalog.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>

namespace qz {

namespace {

struct Registrations {
    QMutex mutex;
    QHash<QString, int> idByPath;   // path -> QFontDatabase application font id
};

Registrations &registrations()
{
    // A function-local static is built on first use, and C++ makes that thread-safe, so callers on
    // different threads get the same finished object.
    static Registrations instance;
    return instance;
}

QString pathOf(const QUrl &file)
{
    if (!file.isLocalFile())
        return QString();
    // Cleaning gives different spellings one key: "/a/../f.ttf" and "/f.ttf" both become "/f.ttf".
    // Symbolic links are not followed.
    return QDir::cleanPath(file.toLocalFile());
}

} // namespace

bool FontManager::registerFonts(const QList<QUrl> &files, QStringList *errors)
{
    Registrations &r = registrations();
    const QMutexLocker lock(&r.mutex);
    bool allRegistered = true;
    const auto fail = [&](const QString &line) {
        allRegistered = false;
        if (errors != nullptr)
            errors->append(line);
    };
    for (const QUrl &file : files) {
        const QString path = pathOf(file);
        if (path.isEmpty()) {
            fail(QStringLiteral("%1: not a local file").arg(file.toString()));
        } else if (r.idByPath.contains(path)) {
            // This also catches a file listed twice in one call: the first entry has filled the
            // map by the time the second is looked up.
            fail(QStringLiteral("%1: already registered").arg(path));
        } else if (qGuiApp == nullptr) {
            fail(QStringLiteral("%1: fonts cannot be registered without a GUI application").arg(path));
        } else {
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0)
                fail(QStringLiteral("%1: not a font file that can be registered").arg(path));
            else
                r.idByPath.insert(path, id);
        }
    }
    return allRegistered;
}

bool FontManager::unregisterFonts(const QList<QUrl> &files, QStringList *errors)
{
    Registrations &r = registrations();
    const QMutexLocker lock(&r.mutex);
    bool allRemoved = true;
    const auto fail = [&](const QString &line) {
        allRemoved = false;
        if (errors != nullptr)
            errors->append(line);
    };
    for (const QUrl &file : files) {
        const QString path = pathOf(file);
        const auto it = r.idByPath.constFind(path);
        if (path.isEmpty() || it == r.idByPath.cend()) {
            fail(QStringLiteral("%1: not registered").arg(path.isEmpty() ? file.toString() : path));
            continue;
        }
        // The id is copied out first because erase invalidates the iterator.
        const int id = it.value();
        r.idByPath.erase(it);
        if (qGuiApp == nullptr || !QFontDatabase::removeApplicationFont(id))
            fail(QStringLiteral("%1: the registration could not be removed").arg(path));
    }
    return allRemoved;
}

bool FontManager::isRegistered(const QUrl &file)
{
    Registrations &r = registrations();
    const QMutexLocker lock(&r.mutex);
    // A URL that is not local gives an empty path, which registerFonts never stores, so the answer
    // is false.
    return r.idByPath.contains(pathOf(file));
}

QList<QUrl> FontManager::availableFontUrls()
{
    QList<QUrl> urls;
    const QStringList files = fonts::installedFontFiles();
    urls.reserve(files.size());
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    return urls;
}

} // namespace qz
