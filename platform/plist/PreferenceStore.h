#pragma once

// A preference domain kept as one XML property list in the XDG config folder
// ("com.corvanta.quazelpro" lives in "$XDG_CONFIG_HOME/com.corvanta.quazelpro.plist").
//
// The file is read on first use and re-read by synchronize(); changes are written atomically by
// synchronize() over what is on disk at that moment. Nothing is ever written before the file was
// loaded in this process, and a read-only store (the preview plug-in) never writes at all.

#include <QMutex>
#include <QSet>
#include <QString>
#include <QVariantMap>

namespace qz {

class PreferenceStore
{
public:
    explicit PreferenceStore(QString domain, QString filePath = QString());

    // The application's own domain, "com.corvanta.quazelpro".
    static PreferenceStore &application();
    static QString applicationDomain();
    static QString pathForDomain(const QString &domain);

    QString domain() const { return m_domain; }
    QString filePath() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    bool isLoaded() const;

    // Reads the file now (a missing file is an empty domain). Answers false with a message when the
    // file exists but cannot be read as a property list; its content is then kept on disk and the
    // first write moves it aside as "<name>.unreadable" before writing.
    [[nodiscard]] bool load(QString *error = nullptr);

    QVariant value(const QString &key) const;
    QVariantMap values() const;
    bool contains(const QString &key) const;

    // Sets a value in memory; an invalid QVariant removes the key. Written by synchronize().
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Writes pending changes over the current file content, then re-reads the file.
    [[nodiscard]] bool synchronize(QString *error = nullptr);

    // Forgets every value and pending change and points the store at another file; for the cloud
    // synchronisation that replaces the file, and for tests.
    void reset(const QString &filePath = QString());

private:
    bool loadLocked(QString *error) const;
    void ensureLoadedLocked() const;

    QString m_domain;
    QString m_filePath;
    mutable QMutex m_mutex;
    mutable QVariantMap m_values;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false;
    bool m_readOnly = false;
    QVariantMap m_pendingSets;
    QSet<QString> m_pendingRemovals;
};

} // namespace qz
