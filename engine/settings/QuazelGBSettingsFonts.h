#pragma once

// The extra font files of the settings: fonts that match those of the mobile edition ("iOSFonts")
// and a collection of open fonts ("GoogleFonts", one sub-folder per family), both below the support
// folder. They are made available to text drawing without installing them, for this process only
// (QFontDatabase application fonts), and can be released again.
//
// These are class operations of the settings object: QuazelGBSettings takes them over by deriving
// from this class, which holds no data, so QuazelGBSettings::enableFonts(3) is the call. The two
// file lists are read once per process, on first use, and kept: files added later are seen at the
// next start. Main thread.

#include <QList>
#include <QUrl>

namespace qz {

class QuazelGBSettingsFonts
{
public:
    // Every entry of "~/Library/Application Support/Corvanta/Quazel Pro/Fonts/iOSFonts/", in the
    // order the file system lists them; none when the folder is missing.
    static QList<QUrl> fontURLArrayiPhone();
    // The files ending in ".ttf" one level below "~/Library/Application Support/Corvanta/Quazel
    // Pro/Fonts/GoogleFonts/".
    static QList<QUrl> fontURLArrayGoogle();

    // Registers the mobile-edition fonts (1), the open fonts (2) or both (3) for this process; any
    // other value registers nothing. Problems are logged only.
    static void enableFonts(int group);
    // Releases the registrations of both lists. Problems are logged only.
    static void disableFonts();
    // Logs the files of every font available to this process.
    static void dumpFontURLs();

protected:
    QuazelGBSettingsFonts() = default;
    ~QuazelGBSettingsFonts() = default;
};

} // namespace qz
