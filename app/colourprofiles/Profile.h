#pragma once

// One ICC colour profile for the interface: the installed profiles (listed whole or by colour
// space), the sRGB and built-in linear RGB profiles, profiles by path and the user's default
// profiles by preference key, each with its description, path and colour space.
//
//   for (const Profile &profile : Profile::arrayOfAllProfilesWithSpace(Profile::kSpaceRGB))
//       menu->addItem(profile.description().value_or(QString()), profile.path());
//
// Installed profiles are the ICC files (".icc", ".icm", any letter case) below "color/icc" and
// "icc" of each XDG data folder ($XDG_DATA_HOME first, then $XDG_DATA_DIRS) and below
// "~/.color/icc", in that order and by name within a folder; each file is read up to a size cap and
// must open as a profile. Descriptions come from lcms2; the colour space is Qt's reading of the
// profile (valid for RGB matrix profiles only). Main thread; never throws.

#include <QByteArray>
#include <QColorSpace>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace qz::shell {

// "mntr" as the big-endian number of its four characters.
constexpr quint32 fourCharCode(const char (&text)[5])
{
    return (quint32(quint8(text[0])) << 24) | (quint32(quint8(text[1])) << 16) | (quint32(quint8(text[2])) << 8)
           | quint32(quint8(text[3]));
}

class Profile
{
public:
    using FourCharCode = quint32;

    // An empty profile (no data, no path); equal to nothing but itself.
    Profile() = default;

    static constexpr FourCharCode code(const char (&text)[5]) { return fourCharCode(text); }
    static constexpr FourCharCode kClassDisplay = fourCharCode("mntr");
    static constexpr FourCharCode kClassOutput = fourCharCode("prtr");
    static constexpr FourCharCode kSpaceRGB = fourCharCode("RGB ");
    static constexpr FourCharCode kSpaceGray = fourCharCode("GRAY");
    static constexpr FourCharCode kSpaceCMYK = fourCharCode("CMYK");

    // Largest profile file read.
    static constexpr qint64 kFileCap = qint64(16) << 20;

    // The folders searched for installed profiles, in order.
    static QStringList profileFolders();

    static QList<Profile> arrayOfAllProfiles();
    // The installed profiles of the data colour space that have a description and whose class is
    // display or output.
    static QList<Profile> arrayOfAllProfilesWithSpace(FourCharCode space);

    // The profile at the path stored under "DefaultRGBProfile", "DefaultGrayProfile" or
    // "DefaultCMYKProfile"; none when the key is absent or the profile cannot be opened.
    static std::optional<Profile> profileDefaultRGB();
    static std::optional<Profile> profileDefaultGray();
    static std::optional<Profile> profileDefaultCMYK();

    // The installed sRGB profile, or lcms2's built-in sRGB (then without a path).
    static Profile profileWithSRGB();
    static Profile profileWithLinearRGB();
    // None for an empty path, a file that cannot be read or opened as a profile, or no header.
    static std::optional<Profile> profileWithPath(const QString &path);

    // The ICC data.
    QByteArray ref() const;
    QUrl url() const;
    FourCharCode classType() const { return mClass; }
    FourCharCode spaceType() const { return mSpace; }
    // The profile's description; none when it has none.
    std::optional<QString> description() const;
    QString path() const;
    QColorSpace colorspace() const;

    // Another profile is equal when both have a path and the paths are equal; anything else only
    // when it is this very profile.
    bool isEqual(const Profile &other) const;
    bool isEqual(const QVariant &other) const;

    // Key access for bindings: "description", "path", "url", "classType" and "spaceType"; any other
    // key goes to valueForUndefinedKey.
    QVariant valueForKey(const QString &key) const;
    // Writes "Called" to standard output and answers "0".
    QVariant valueForUndefinedKey(const QString &key) const;

private:
    static std::optional<Profile> fromData(const QByteArray &data, const QString &path, QString *error);

    mutable QByteArray mRef;
    mutable std::optional<QColorSpace> mColorspace;
    QUrl mURL;
    FourCharCode mClass = 0;
    FourCharCode mSpace = 0;
    mutable std::optional<std::optional<QString>> mName;
    QString mPath;
};

} // namespace qz::shell

Q_DECLARE_METATYPE(qz::shell::Profile)
