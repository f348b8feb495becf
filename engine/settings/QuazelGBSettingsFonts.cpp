/*
 * Finds the extra font files on disk and registers or releases them through FontManager. Each of
 * the two list methods reads its folder on the first call, keeps the result in the shared
 * ExtraFontLists and returns a copy from there afterwards. enableFonts and disableFonts both draw
 * on these kept lists, so a release names the same files as the registration even if the folders
 * have changed in between. Resetting the lists between the two calls would break that match.
 */
#include "engine/settings/QuazelGBSettingsFonts.h"

#include "engine/settings/QuazelGBSettingsFonts_p.h"
#include "engine/settings/SettingsLog.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/Paths.h"
#include "platform/fonts/FontManager.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace qz::detail {

// The static is built on the first call and returned by reference, so the list methods fill it in
// place. Its construction is thread-safe in C++, but the later reads and writes are not guarded.
ExtraFontLists &extraFontLists()
{
    static ExtraFontLists lists;
    return lists;
}

} // namespace qz::detail

namespace qz {

namespace {

QString iOSFontsFolder()
{
    // The tilde has to be expanded first, because QDir takes "~" as an ordinary folder name.
    return qz::paths::expandTilde(wmkResourcePaths::proVersionFolder() + QStringLiteral("/Fonts/iOSFonts/"));
}

QString googleFontsFolder()
{
    return qz::paths::expandTilde(wmkResourcePaths::proVersionFolder() + QStringLiteral("/Fonts/GoogleFonts/"));
}

// The names of a folder's entries, hidden ones included, in the order the file system gives them;
// none when the folder cannot be read.
QStringList entriesOf(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    // QDir leaves hidden and system entries out unless asked for them. NoDotAndDotDot keeps the
    // folder itself and its parent from being listed as fonts.
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QString describe(const QStringList &errors)
{
    return errors.join(QStringLiteral(", "));
}

} // namespace

QList<QUrl> QuazelGBSettingsFonts::fontURLArrayiPhone()
{
    auto &cached = qz::detail::extraFontLists().iPhone;
    // The optional separates "not read yet" from "read and found empty": a missing folder leaves
    // an empty list behind and is not looked up again.
    if (!cached) {
        const QString folder = iOSFontsFolder();
        QList<QUrl> urls;
        for (const QString &entry : entriesOf(folder))
            urls.append(QUrl::fromLocalFile(QDir(folder).filePath(entry)));
        cached = std::move(urls);
    }
    // Returns a copy, which is cheap because QList shares its data until one side changes it.
    // Callers cannot alter the kept list.
    return *cached;
}

QList<QUrl> QuazelGBSettingsFonts::fontURLArrayGoogle()
{
    auto &cached = qz::detail::extraFontLists().google;
    if (!cached) {
        const QDir top(googleFontsFolder());
        QList<QUrl> urls;
        for (const QString &family : entriesOf(top.path())) {
            const QString familyFolder = top.filePath(family);
            // Files lying directly in the top folder are passed over; only folders are searched.
            if (!QFileInfo(familyFolder).isDir())
                continue;
            for (const QString &entry : entriesOf(familyFolder)) {
                // The comparison is case-sensitive and goes one level deep: "Family/A.ttf" is
                // taken, while "Family/A.TTF", "Family/notes.txt" and "Family/more/B.ttf" are not.
                if (entry.endsWith(QLatin1String(".ttf"), Qt::CaseSensitive))
                    urls.append(QUrl::fromLocalFile(QDir(familyFolder).filePath(entry)));
            }
        }
        cached = std::move(urls);
    }
    return *cached;
}

void QuazelGBSettingsFonts::enableFonts(int group)
{
    // Group 3 passes through both branches, this one first. A failed registration here is logged
    // and does not stop the second branch.
    if (group == 1 || group == 3) {
        const QList<QUrl> urls = fontURLArrayiPhone();
        // A missing or empty folder ends here, without a call to the font manager or a log line
        // about adding fonts.
        if (!urls.isEmpty()) {
            QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("Adding %1 iPhone fonts").arg(urls.size());
            QStringList errors;
            if (!qz::FontManager::registerFonts(urls, &errors) && !errors.isEmpty())
                QZ_LOG(lcSettings) << QStringLiteral("makeURLArray errors: %1").arg(describe(errors));
        }
    }
    if (group == 2 || group == 3) {
        const QList<QUrl> urls = fontURLArrayGoogle();
        if (!urls.isEmpty()) {
            QZ_LOG(lcSettings) << QStringLiteral("Adding %1 Google fonts").arg(urls.size());
            QStringList errors;
            if (!qz::FontManager::registerFonts(urls, &errors) && !errors.isEmpty())
                QZ_LOG(lcSettings) << QStringLiteral("fontURLArrayGoogle errors: %1").arg(describe(errors));
        }
    }
    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("fonts added");
}

// Takes no group and works through both lists, whatever enableFonts was given before: after
// enableFonts(1) the Google files are handed over for release as well. A list not used so far is
// read from disk here first.
void QuazelGBSettingsFonts::disableFonts()
{
    QZ_LOG(lcSettings) << QStringLiteral("releasing iPhone fonts");
    try {
        const QList<QUrl> urls = fontURLArrayiPhone();
        QStringList errors;
        if (!urls.isEmpty() && !qz::FontManager::unregisterFonts(urls, &errors) && !errors.isEmpty())
            QZ_LOG(lcSettings) << QStringLiteral("unreg. session fonts errors: %1").arg(describe(errors));
    } catch (const std::exception &e) {
        QZ_LOG(lcSettings) << QStringLiteral("ios font disable  NSException: %1").arg(QString::fromLocal8Bit(e.what()));
    }

    QZ_LOG(lcSettings) << QStringLiteral("releasing Google fonts");
    // Each list has its own try block, so an exception while releasing the first list does not
    // keep the second one registered.
    try {
        const QList<QUrl> urls = fontURLArrayGoogle();
        QStringList errors;
        if (!urls.isEmpty() && !qz::FontManager::unregisterFonts(urls, &errors) && !errors.isEmpty())
            QZ_LOG(lcSettings) << QStringLiteral("unreg. Gooogle session fonts errors: %1").arg(describe(errors));
    } catch (const std::exception &e) {
        QZ_LOG(lcSettings) << QStringLiteral("google font disable  NSException: %1 ").arg(QString::fromLocal8Bit(e.what()));
    }

    QZ_LOG_IF(qz::DebugGeneral, lcSettings) << QStringLiteral("Fonts disabled");
}

void QuazelGBSettingsFonts::dumpFontURLs()
{
    const QList<QUrl> urls = qz::FontManager::availableFontUrls();
    if (urls.isEmpty()) {
        QZ_LOG(lcSettings) << QStringLiteral("CTFontManagerCopyAvailableFontURLs() missing");
        return;
    }
    QStringList addresses;
    addresses.reserve(urls.size());
    for (const QUrl &url : urls)
        addresses.append(url.toString());
    QZ_LOG(lcSettings) << QStringLiteral("font urls: %1 - %2").arg(QString::number(urls.size()), describe(addresses));
}

} // namespace qz
