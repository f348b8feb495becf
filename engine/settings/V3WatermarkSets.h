#pragma once

// The previous major version's watermarks: one set file per watermark (extension "qzlk") in a
// folder of the user's preferences, in a compact record format, turned here into watermark
// documents of the current format. The reference decoder of the same format (alias records in
// base64 text, naming pictures and folders) serves the previous-version preference import too.
//
// Class operations of the settings object (QuazelGBSettings derives from this class, which holds no
// data): QuazelGBSettings::qzlkSetList(). No state lasts between calls; nothing is ever written to
// the old files. Main thread.
//
// Set files are outside data: every length, count and offset read from them is checked against the
// bytes that are there. A file that is damaged (a record, value or block running past its end, a
// negative length) is left out whole with a log line and a beep, and the other files go on.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace qz {

class V3WatermarkSets
{
public:
    // "~/Library/Preferences/com.dovetek.Quazel.sets" (stored spelling; expanded when used).
    static QString version3SetsFolder();
    // "qzlk", compared exactly, case included.
    static QString version3Setsextension();
    static bool version3SetsFolderExist();

    // Every readable set file of the folder converted, in the order of the folder listing; empty
    // when the folder is missing.
    static QVariantList qzlkSetList();
    // The names in the set folder whose extension is not "qzlk", in listing order.
    static QStringList mediaSetList();

    // One raw set (what readV3SetFile gives) as a new watermark document.
    static QVariantMap convertV3WkSettings(const QVariantMap &rawSet);

    enum class SetFileStatus { Read, BadHeader, Damaged };
    struct SetFileReading {
        SetFileStatus status = SetFileStatus::Damaged;
        QVariantMap rawSet;   // when Read: "fileName" and the records' values
        QString error;        // when not Read: why
    };
    // The raw set of one set file's bytes. Colours in the raw set are qz::RgbaColor values.
    static SetFileReading readV3SetFile(const QByteArray &data, const QString &fileName);

    // Decodes a file reference (the bytes of an old alias record) and stores its POSIX path under
    // the key followed by "fullpath". References of 62 bytes or less are logged and ignored.
    static void basicFileDebug(const QByteArray &aliasData, QVariantMap &dict, const QString &key);
    // The same with a mask of what to store: 1 the item's name under the key, 2 its parent folder's
    // name under the key followed by "Parent", 4 the POSIX path under the key followed by
    // "fullpath". Answers false, with a log line, for a reference that is shorter than what it
    // says it holds; what was stored before the damage stays.
    static bool basicFileDebug(const QByteArray &aliasData, QVariantMap &dict, const QString &key, quint32 returns);

protected:
    V3WatermarkSets() = default;
    ~V3WatermarkSets() = default;
};

} // namespace qz
