/*
 * Finds, reads and checks ICC profiles, and answers their description and colour space on demand.
 * File and built-in data alike become a profile through fromData, which checks the header, then
 * the stated size and tag table, then has lcms2 open the bytes. A profile keeps its bytes, not an
 * open lcms2 handle. Description and colour space are worked out at the first request and kept in
 * mutable members, so const methods write to the object. The list of installed profiles is not
 * kept: each call searches the folders and reads the files again.
 */
#include "app/colourprofiles/Profile.h"

#include "app/colourprofiles/LinearRGBProfile.h"
#include "app/colourprofiles/ColourProfilesLog.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <lcms2.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace qz::shell {

namespace {

constexpr int kHeaderSize = 128;

struct ProfileCloser {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

ProfileHandle openProfile(const QByteArray &data)
{
    if (data.size() < kHeaderSize)
        return {};
    return ProfileHandle(cmsOpenProfileFromMem(data.constData(), cmsUInt32Number(data.size())));
}

// A header: at least 128 bytes with the profile file signature at offset 36.
bool hasHeader(const QByteArray &data)
{
    return data.size() >= kHeaderSize && qFromBigEndian<quint32>(data.constData() + 36) == Profile::code("acsp");
}

// The whole profile is there: the size the header states, and every tag inside it. lcms2 reads tags
// only when asked, so a cut file would otherwise open.
bool isComplete(const QByteArray &data, QString *error)
{
    // Relies on hasHeader having passed, which puts these four bytes inside the data. The stated
    // size may be smaller than the data but must leave room for the header and the tag count, 132
    // bytes.
    const quint32 stated = qFromBigEndian<quint32>(data.constData());
    if (stated < kHeaderSize + 4 || stated > quint64(data.size())) {
        *error = QStringLiteral("the profile states %1 bytes, the file holds %2").arg(stated).arg(data.size());
        return false;
    }
    const quint32 count = qFromBigEndian<quint32>(data.constData() + kHeaderSize);
    // The check above keeps the subtraction from wrapping, and 64 bits keep the product from
    // overflowing. With 544 bytes stated, 412 remain for entries, so ten tags (120 bytes) fit.
    if (quint64(count) * 12 > stated - kHeaderSize - 4) {
        *error = QStringLiteral("the tag table does not fit the profile");
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        const char *entry = data.constData() + kHeaderSize + 4 + 12 * i;
        // Held in 64 bits so that a large offset plus a size cannot wrap round to a small sum. A
        // tag may end exactly at the stated size, as 504 + 40 = 544 does.
        const quint64 offset = qFromBigEndian<quint32>(entry + 4);
        const quint64 size = qFromBigEndian<quint32>(entry + 8);
        if (offset + size > stated) {
            *error = QStringLiteral("a tag lies beyond the end of the profile");
            return false;
        }
    }
    return true;
}

std::optional<QString> descriptionOf(const QByteArray &data)
{
    const ProfileHandle profile = openProfile(data);
    if (!profile)
        return std::nullopt;
    const cmsUInt32Number bytes = cmsGetProfileInfo(profile.get(), cmsInfoDescription, "en", "US", nullptr, 0);
    if (bytes < sizeof(wchar_t))
        return std::nullopt;
    // One element more than needed, so the text ends in a zero even if lcms2 fills all the bytes
    // it asked for.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile.get(), cmsInfoDescription, "en", "US", text.data(), bytes);
    const QString description = QString::fromWCharArray(text.data()).trimmed();
    if (description.isEmpty())
        return std::nullopt;
    return description;
}

bool isProfileFileName(const QString &name)
{
    return name.endsWith(QLatin1String(".icc"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".icm"), Qt::CaseInsensitive);
}

std::optional<Profile> defaultProfile(const QString &key)
{
    const QVariant stored = PreferenceStore::application().value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return Profile::profileWithPath(qz::paths::expandTilde(stored.toString()));
}

} // namespace

std::optional<Profile> Profile::fromData(const QByteArray &data, const QString &path, QString *error)
{
    // The order matters: isComplete reads the size field without checking the length, and lcms2
    // comes last because it would open a cut file. Callers must pass a valid error pointer.
    if (!hasHeader(data)) {
        *error = QStringLiteral("no profile header");
        return std::nullopt;
    }
    if (!isComplete(data, error))
        return std::nullopt;
    // Opening is only a test; the handle is closed again at the end of the condition.
    if (!openProfile(data)) {
        *error = QStringLiteral("not a readable profile");
        return std::nullopt;
    }
    Profile profile;
    profile.mRef = data;
    profile.mClass = qFromBigEndian<quint32>(data.constData() + 12);
    profile.mSpace = qFromBigEndian<quint32>(data.constData() + 16);
    if (!path.isEmpty()) {
        profile.mPath = path;
        profile.mURL = QUrl::fromLocalFile(path);
    }
    return profile;
}

// The order decides which path a file is listed under when two folders lead to it, since
// arrayOfAllProfiles keeps the first. "/usr/share" yields "/usr/share/color/icc" and
// "/usr/share/icc".
QStringList Profile::profileFolders()
{
    QStringList dataFolders{qz::paths::dataHome()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    dataFolders += dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList folders;
    for (const QString &folder : std::as_const(dataFolders)) {
        folders.append(folder + QStringLiteral("/color/icc"));
        folders.append(folder + QStringLiteral("/icc"));
    }
    folders.append(qz::paths::homeDir() + QStringLiteral("/.color/icc"));
    return folders;
}

QList<Profile> Profile::arrayOfAllProfiles()
{
    QList<Profile> profiles;
    QSet<QString> seen;
    for (const QString &folder : profileFolders()) {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (isProfileFileName(file))
                files.append(file);
        }
        // The iterator promises no order; sorting keeps the list, and a first match taken from it,
        // the same from run to run.
        files.sort();
        for (const QString &file : std::as_const(files)) {
            // Links are resolved, so a file reached by several paths is read once, under the
            // first. A path that cannot be resolved is passed over.
            const QString canonical = QFileInfo(file).canonicalFilePath();
            if (canonical.isEmpty() || seen.contains(canonical))
                continue;
            seen.insert(canonical);
            QString error;
            const std::optional<QByteArray> data = qz::files::readBoundedFile(file, kFileCap, &error);
            std::optional<Profile> profile = data ? fromData(*data, file, &error) : std::nullopt;
            if (!profile) {
                QZ_LOG_IF(qz::DebugGeneral, lcColourProfiles) << QStringLiteral("Skipping the profile %1: %2").arg(file, error);
                continue;
            }
            profiles.append(std::move(*profile));
        }
    }
    return profiles;
}

QList<Profile> Profile::arrayOfAllProfilesWithSpace(FourCharCode space)
{
    QList<Profile> matching;
    const QList<Profile> all = arrayOfAllProfiles();
    for (const Profile &profile : all) {
        // description() comes after the cheap space test because it opens the profile with lcms2.
        // Its result stays in the element, so the appended copy carries it along.
        if (profile.spaceType() == space && profile.description()
            && (profile.classType() == kClassOutput || profile.classType() == kClassDisplay))
            matching.append(profile);
    }
    return matching;
}

std::optional<Profile> Profile::profileDefaultRGB()
{
    return defaultProfile(QStringLiteral("DefaultRGBProfile"));
}

std::optional<Profile> Profile::profileDefaultGray()
{
    return defaultProfile(QStringLiteral("DefaultGrayProfile"));
}

std::optional<Profile> Profile::profileDefaultCMYK()
{
    return defaultProfile(QStringLiteral("DefaultCMYKProfile"));
}

Profile Profile::profileWithSRGB()
{
    const QList<Profile> installed = arrayOfAllProfiles();
    // The first match in folder order wins. The space in "sRGB " lets "sRGB IEC61966-2.1" through
    // but not "sRGBlinear"; the file's base name is a second way to match.
    for (const Profile &profile : installed) {
        if (profile.classType() != kClassDisplay || profile.spaceType() != kSpaceRGB)
            continue;
        const QString description = profile.description().value_or(QString());
        if (description.compare(QLatin1String("sRGB"), Qt::CaseInsensitive) == 0
            || description.startsWith(QLatin1String("sRGB "), Qt::CaseInsensitive)
            || QFileInfo(profile.path()).completeBaseName().compare(QLatin1String("sRGB"), Qt::CaseInsensitive) == 0)
            return profile;
    }
    const ProfileHandle builtIn(cmsCreate_sRGBProfile());
    cmsUInt32Number bytes = 0;
    QByteArray data;
    // The first call only asks for the size, the second fills the buffer. If either fails the data
    // is empty, fromData refuses it for want of a header, and an empty profile is returned.
    if (builtIn && cmsSaveProfileToMem(builtIn.get(), nullptr, &bytes) && bytes > 0) {
        data.resize(qsizetype(bytes));
        if (!cmsSaveProfileToMem(builtIn.get(), data.data(), &bytes))
            data.clear();
    }
    QString error;
    std::optional<Profile> profile = fromData(data, QString(), &error);
    if (!profile) {
        QZ_LOG(lcColourProfiles) << QStringLiteral("The built-in sRGB profile cannot be made: %1").arg(error);
        return Profile();
    }
    return *profile;
}

Profile Profile::profileWithLinearRGB()
{
    QString error;
    std::optional<Profile> profile = fromData(linearRGBProfileData(), QString(), &error);
    QZ_ASSERT(profile, return Profile());
    return *profile;
}

std::optional<Profile> Profile::profileWithPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QString error;
    const std::optional<QByteArray> data = qz::files::readBoundedFile(path, kFileCap, &error);
    std::optional<Profile> profile = data ? fromData(*data, path, &error) : std::nullopt;
    if (!profile) {
        QZ_LOG_IF(qz::DebugGeneral, lcColourProfiles) << QStringLiteral("Cannot open the profile %1: %2").arg(path, error);
    }
    return profile;
}

QByteArray Profile::ref() const
{
    if (mRef.isEmpty() && !mPath.isEmpty()) {
        const std::optional<QByteArray> data = qz::files::readBoundedFile(mPath, kFileCap);
        if (data && hasHeader(*data))
            mRef = *data;
    }
    return mRef;
}

QUrl Profile::url() const
{
    return mURL;
}

std::optional<QString> Profile::description() const
{
    // The outer optional tells whether the description was looked up, the inner one whether there
    // is any, so a profile without one is not opened again at the next call.
    if (!mName)
        mName = descriptionOf(ref());
    return *mName;
}

QString Profile::path() const
{
    return mPath;
}

QColorSpace Profile::colorspace() const
{
    if (!mColorspace)
        mColorspace = QColorSpace::fromIccProfile(ref());
    return *mColorspace;
}

bool Profile::isEqual(const Profile &other) const
{
    if (&other == this)
        return true;
    // Paths are compared as text. Two built-in profiles have none, so they differ even when their
    // data is the same.
    return !mPath.isEmpty() && mPath == other.mPath;
}

bool Profile::isEqual(const QVariant &other) const
{
    // The type must match before the cast, which checks nothing itself. The variant holds its own
    // copy, so a profile without a path does not equal a variant made from it.
    if (other.metaType() != QMetaType::fromType<Profile>())
        return false;
    return isEqual(*static_cast<const Profile *>(other.constData()));
}

QVariant Profile::valueForKey(const QString &key) const
{
    if (key == QLatin1String("description")) {
        // No description becomes an invalid variant, not an empty string.
        const std::optional<QString> text = description();
        return text ? QVariant(*text) : QVariant();
    }
    if (key == QLatin1String("path"))
        return mPath;
    if (key == QLatin1String("url"))
        return mURL;
    if (key == QLatin1String("classType"))
        return mClass;
    if (key == QLatin1String("spaceType"))
        return mSpace;
    return valueForUndefinedKey(key);
}

QVariant Profile::valueForUndefinedKey(const QString &) const
{
    std::fputs("Called\n", stdout);
    std::fflush(stdout);
    return QStringLiteral("0");
}

} // namespace qz::shell
