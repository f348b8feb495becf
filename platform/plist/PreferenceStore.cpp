/*
 * Keeps a dictionary of settings in memory beside a record of the changes that are not on disk
 * yet. Getters fill m_values on first use through ensureLoadedLocked(); setValue() and remove()
 * alter it and note the same change in m_pendingSets or m_pendingRemovals. Because loadLocked()
 * replaces m_values wholesale, load() and synchronize() lay the pending changes over the fresh
 * content again, and a successful write clears them. Methods ending in Locked expect the caller to
 * hold m_mutex.
 */
#include "platform/plist/PreferenceStore.h"

#include "platform/core/Paths.h"
#include "platform/plist/PlistLog.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace qz {

PreferenceStore::PreferenceStore(QString domain, QString filePath)
    : m_domain(std::move(domain))
    , m_filePath(std::move(filePath))
{
}

PreferenceStore &PreferenceStore::application()
{
    static PreferenceStore store(applicationDomain());
    return store;
}

QString PreferenceStore::applicationDomain()
{
    return QStringLiteral("com.corvanta.quazelpro");
}

QString PreferenceStore::pathForDomain(const QString &domain)
{
    return paths::configHome() + QLatin1Char('/') + domain + QStringLiteral(".plist");
}

QString PreferenceStore::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_filePath.isEmpty() ? pathForDomain(m_domain) : m_filePath;
}

void PreferenceStore::setReadOnly(bool readOnly)
{
    QMutexLocker lock(&m_mutex);
    m_readOnly = readOnly;
}

bool PreferenceStore::isReadOnly() const
{
    QMutexLocker lock(&m_mutex);
    return m_readOnly;
}

bool PreferenceStore::isLoaded() const
{
    QMutexLocker lock(&m_mutex);
    return m_loaded;
}

bool PreferenceStore::loadLocked(QString *error) const
{
    const QString path = m_filePath.isEmpty() ? pathForDomain(m_domain) : m_filePath;
    // Set before reading, so a missing or unreadable file also counts as loaded and getters do not
    // go back to the disk on each call.
    m_loaded = true;
    m_unreadable = false;
    if (!QFileInfo::exists(path)) {
        m_values.clear();
        return true;
    }
    QString message;
    const std::optional<QVariant> content = plist::readFile(path, &message);
    // A file can parse and still have, say, an array at its root; message is then empty and gets
    // its own text.
    if (!content || content->typeId() != QMetaType::QVariantMap) {
        if (message.isEmpty())
            message = QStringLiteral("the top level is not a dictionary");
        QZ_LOG(lcPlist) << QStringLiteral("Preferences %1 could not be read: %2").arg(path, message);
        m_values.clear();
        m_unreadable = true;
        if (error)
            *error = message;
        return false;
    }
    m_values = content->toMap();
    return true;
}

// Needs no overlay of pending changes: setValue() and remove() load first and reset() clears them,
// so none exist while m_loaded is false.
void PreferenceStore::ensureLoadedLocked() const
{
    if (!m_loaded)
        loadLocked(nullptr);
}

bool PreferenceStore::load(QString *error)
{
    QMutexLocker lock(&m_mutex);
    const bool ok = loadLocked(error);
    for (auto it = m_pendingSets.cbegin(); it != m_pendingSets.cend(); ++it)
        m_values.insert(it.key(), it.value());
    for (const QString &key : std::as_const(m_pendingRemovals))
        m_values.remove(key);
    return ok;
}

QVariant PreferenceStore::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoadedLocked();
    return m_values.value(key);
}

QVariantMap PreferenceStore::values() const
{
    QMutexLocker lock(&m_mutex);
    ensureLoadedLocked();
    return m_values;
}

bool PreferenceStore::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    ensureLoadedLocked();
    return m_values.contains(key);
}

void PreferenceStore::setValue(const QString &key, const QVariant &value)
{
    // Handled before locking, because remove() takes the same non-recursive mutex and would
    // deadlock.
    if (!value.isValid()) {
        remove(key);
        return;
    }
    QMutexLocker lock(&m_mutex);
    ensureLoadedLocked();
    m_values.insert(key, value);
    m_pendingSets.insert(key, value);
    // A key sits in at most one pending container, so the order in which they are replayed does
    // not matter.
    m_pendingRemovals.remove(key);
}

void PreferenceStore::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    ensureLoadedLocked();
    m_values.remove(key);
    m_pendingSets.remove(key);
    // Recorded even when the key is absent here, since another process may add it before the next
    // synchronize().
    m_pendingRemovals.insert(key);
}

bool PreferenceStore::synchronize(QString *error)
{
    QMutexLocker lock(&m_mutex);
    const QString path = m_filePath.isEmpty() ? pathForDomain(m_domain) : m_filePath;
    const bool dirty = !m_pendingSets.isEmpty() || !m_pendingRemovals.isEmpty();
    if (!m_loaded || !dirty || m_readOnly) {
        if (m_readOnly && dirty)
            QZ_LOG(lcPlist) << QStringLiteral("Preferences %1 are read-only here; changes kept in memory").arg(path);
        // Nothing is written on this path, and the pending members stay filled so that a later
        // writable call can still save them.
        const QVariantMap sets = m_pendingSets;
        const QSet<QString> removals = m_pendingRemovals;
        loadLocked(nullptr);
        for (auto it = sets.cbegin(); it != sets.cend(); ++it)
            m_values.insert(it.key(), it.value());
        for (const QString &key : removals)
            m_values.remove(key);
        return true;
    }

    // Merge our changes over what another process may have written since we read the file.
    loadLocked(nullptr);
    // If the file now holds a=1, b=3 and only a=5 is pending, the result is a=5, b=3.
    for (auto it = m_pendingSets.cbegin(); it != m_pendingSets.cend(); ++it)
        m_values.insert(it.key(), it.value());
    for (const QString &key : std::as_const(m_pendingRemovals))
        m_values.remove(key);

    QDir().mkpath(QFileInfo(path).absolutePath());
    if (m_unreadable) {
        const QString aside = path + QStringLiteral(".unreadable");
        // QFile::rename() refuses an existing target, so an earlier set-aside copy has to go
        // first.
        QFile::remove(aside);
        if (QFile::rename(path, aside))
            QZ_LOG(lcPlist) << QStringLiteral("Unreadable preferences moved to %1").arg(aside);
    }
    QString message;
    if (!plist::writeXmlFile(path, m_values, &message)) {
        QZ_LOG(lcPlist) << QStringLiteral("Preferences %1 could not be written: %2").arg(path, message);
        if (error)
            *error = message;
        return false;
    }
    m_unreadable = false;
    // Reached only after a successful write; a failed one returns earlier and leaves the changes
    // pending for the next call.
    m_pendingSets.clear();
    m_pendingRemovals.clear();
    return true;
}

void PreferenceStore::reset(const QString &filePath)
{
    QMutexLocker lock(&m_mutex);
    // An empty path selects the domain's default file again. The read-only flag survives a reset.
    m_filePath = filePath;
    m_values.clear();
    m_pendingSets.clear();
    m_pendingRemovals.clear();
    m_loaded = false;
    m_unreadable = false;
}

} // namespace qz
