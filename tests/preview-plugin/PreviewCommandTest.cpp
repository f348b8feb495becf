// The host command with the real plug-in: a watermark file becomes a page with its pictures that a
// browser shows; files that are no watermark give no page; the installed layout works as the build
// tree does.

#include "PreviewTestSupport.h"

#include "platform/core/Paths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using namespace qz;

using namespace previewtest;

namespace {

// Compared with endsWith, so the page must stop right after the closing html tag, without even a
// line break. The tests for the build tree and the installed layout share it, so a new version
// text is changed here once.
const QString kFooter = QStringLiteral("<hr>QuazelPreview Version: 2.0.0<br>\n</body></html>");

// Pixels of the screenshot close to the colour.
int pixelsNear(const QImage &image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The cast holds only for 32-bit pixels, which is why chromiumScreenshot converts to RGB32
        // before handing the image over. A null image has no rows and counts as 0.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A distance of 24 still counts, and each channel must be near by itself: for pure
            // red, red may fall to 231 while green and blue may rise to 24. That leaves room for
            // the small shifts of JPEG compression, and the white page is still not counted.
            if (qAbs(qRed(line[x]) - qRed(color)) <= 24 && qAbs(qGreen(line[x]) - qGreen(color)) <= 24
                && qAbs(qBlue(line[x]) - qBlue(color)) <= 24)
                ++count;
        }
    }
    return count;
}

// Failures are only recorded here, because gtest's ASSERT macros cannot be used in a function that
// returns a value. Without a readable picture the result is a null image, so the caller has to
// check for that.
QImage chromiumScreenshot(const QString &page, const QString &workFolder)
{
    const QString png = workFolder + QStringLiteral("/shot.png");
    // Chromium does not start as root with its sandbox on. The profile lies in the work folder,
    // which keeps the run apart from the user's own browser data, and the window has to be large
    // enough for both pictures, since only what lies inside it is captured.
    const qz::test::ProcessResult result = qz::test::runProgram(
        QStringLiteral("chromium"),
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
         QStringLiteral("--disable-sync"), QStringLiteral("--no-first-run"),
         QStringLiteral("--user-data-dir=") + workFolder + QStringLiteral("/profile"),
         QStringLiteral("--screenshot=") + png, QStringLiteral("--window-size=1000,1400"),
         QUrl::fromLocalFile(page).toString()},
        QByteArray(), 90000);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// A watermark file whose graphic lies in the pictures folder under its stored spelling, so the
// plug-in finds it through the folder map, and whose embedded preview is a blue JPEG.
QString writeSampleWatermark(const QString &folder)
{
    const QString stored = QStringLiteral("~/Pictures/Preview Test/red logo.png");
    const QString local = qz::paths::picturesDir() + QStringLiteral("/Preview Test/red logo.png");
    QDir().mkpath(QFileInfo(local).absolutePath());
    EXPECT_TRUE(qz::test::writeFile(local, pictureBytes(Qt::red, QSize(60, 30), "PNG")));
    // Only the watermark file goes into the given folder. The logo lands in the pictures folder,
    // so each call writes the same picture to the same path again.
    const QString file = folder + QStringLiteral("/Sample.qzk4");
    EXPECT_TRUE(writeWatermarkFile(file, stored, pictureBytes(Qt::blue, QSize(200, 100), "JPG")));
    return file;
}

} // namespace

TEST(PreviewCommand, WatermarkFileBecomesPageWithBothPicturesShown)
{
    QTemporaryDir work;
    const QString file = writeSampleWatermark(work.path());
    const QString out = work.filePath(QStringLiteral("out"));
    // The check after the run proves something only if this file is absent beforehand, so the
    // configuration folder of the test run must not hold it already.
    const QString preferences = qz::paths::configHome() + QStringLiteral("/com.corvanta.quazelpro.plist");

    const qz::test::ProcessResult result = runHost(hostProgramPath(), {file, out});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString page = out + QStringLiteral("/index.html");
    EXPECT_EQ(QString::fromUtf8(result.out).trimmed(), page);

    const QString html = QString::fromUtf8(qz::test::readFile(page));
    EXPECT_TRUE(html.endsWith(kFooter)) << html.right(200).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Watermark Name: Preview Test")));
    // Both pictures are addressed by the files written beside the page.
    EXPECT_FALSE(html.contains(QStringLiteral("cid:"))) << html.toStdString();
    // The space is percent-encoded in the address, while the file on disk keeps it, as the listing
    // below shows.
    EXPECT_TRUE(html.contains(QStringLiteral("src='red%20logo.png'"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("src='preview.jpg'")));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("index.html"), QStringLiteral("preview.jpg"), QStringLiteral("red logo.png")}));
    // The plug-in only reads the application's preferences.
    EXPECT_FALSE(QFileInfo::exists(preferences));

    // The browser is asked for only now, so the checks of the page's text and files have already
    // run on a machine without it.
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("chromium"), QStringLiteral("chromium")));
    const QImage shot = chromiumScreenshot(page, work.path());
    ASSERT_FALSE(shot.isNull());
    // The 60 x 30 logo is shown 600 wide; the 200 x 100 preview at its own size.
    EXPECT_GT(pixelsNear(shot, qRgb(255, 0, 0)), 600 * 300 * 9 / 10);
    // Nine tenths allow for blurred edges and lossy colours: more than 18000 of the 20000 blue
    // pixels must be found, and above, more than 162000 of the logo's 180000 red ones (60 x 30
    // scaled to 600 x 300).
    EXPECT_GT(pixelsNear(shot, qRgb(0, 0, 255)), 200 * 100 * 9 / 10);
}

// A file that cannot be loaded still ends with status 0. What tells it from success is the empty
// standard output, the missing output folder and the two log lines.
TEST(PreviewCommand, FileThatIsNoWatermarkGivesNoPageAndALogMessageWithItsReason)
{
    QTemporaryDir work;
    enum class Kind { File, Missing, Pipe, LinkToZero };
    const struct {
        const char *name;
        QByteArray content;
        Kind kind = Kind::File;
    } cases[] = {
        {"text.qzk4", QByteArrayLiteral("not a property list\n")},
        {"array.qzk4", QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                                         "<array><string>Name</string></array></plist>\n")},
        {"missing.qzk4", QByteArray(), Kind::Missing},
        // Neither may hang the host or fill its memory.
        {"pipe.qzk4", QByteArray(), Kind::Pipe},
        {"zero.qzk4", QByteArray(), Kind::LinkToZero},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = work.filePath(QString::fromLatin1(c.name));
        if (c.kind == Kind::File) {
            ASSERT_TRUE(qz::test::writeFile(file, c.content));
        } else if (c.kind == Kind::Pipe) {
            // Opening a pipe for reading normally blocks until someone opens it for writing, and
            // here nobody does.
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (c.kind == Kind::LinkToZero) {
            // Reading /dev/zero never reaches an end, so a reader that takes the whole file would
            // grow without limit. The missing file has no branch: nothing is created for it.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
        }
        // Each case has its own output folder, so the final check cannot meet one left by an
        // earlier case.
        const QString out = work.filePath(QStringLiteral("out-") + QString::fromLatin1(c.name));

        const qz::test::ProcessResult result = runHost(hostProgramPath(), {file, out});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        // The message names the file; the line after it says why the file did not load.
        const QString err = QString::fromUtf8(result.err);
        const QString message = QStringLiteral("quazel.plugin.preview: Couldn't load watermark!\nInvalid file: ") + file + u'\n';
        EXPECT_TRUE(err.startsWith(message)) << err.toStdString();
        const QString reason = err.mid(message.size());
        // Exactly one line break is allowed, so the reason has to fit on one line and a further
        // logged line fails the case.
        EXPECT_TRUE(reason.startsWith(QStringLiteral("quazel.plugin.preview: reason: ")) && reason.count(u'\n') == 1
                    && reason.size() > 30)
            << reason.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST(PreviewCommand, UsageAndFailureStatuses)
{
    QTemporaryDir work;
    const QString file = writeSampleWatermark(work.path());
    // An ordinary file is put where the output folder should go, so creating the folder has to
    // fail.
    const QString blocker = work.filePath(QStringLiteral("a file"));
    ASSERT_TRUE(qz::test::writeFile(blocker, QByteArrayLiteral("x")));

    const qz::test::ProcessResult help = runHost(hostProgramPath(), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quazel-preview FILE OUTDIR\n"));
    EXPECT_TRUE(help.out.contains("  3  OUTDIR or a file in it cannot be written\n"));

    // The same usage text goes to standard error when arguments are missing and to standard output
    // when help is asked for.
    const qz::test::ProcessResult tooFew = runHost(hostProgramPath(), {file});
    EXPECT_EQ(tooFew.exitCode, 1);
    EXPECT_TRUE(tooFew.err.startsWith("Usage: quazel-preview FILE OUTDIR\n"));
    EXPECT_TRUE(tooFew.out.isEmpty());

    // The watermark itself is valid, so status 3 can only come from the output side. The blocking
    // file must keep its single byte.
    const qz::test::ProcessResult notAFolder = runHost(hostProgramPath(), {file, blocker});
    EXPECT_EQ(notAFolder.exitCode, 3);
    EXPECT_TRUE(notAFolder.err.contains("quazel-preview: cannot create the folder")) << notAFolder.err.toStdString();
    EXPECT_EQ(qz::test::readFile(blocker), QByteArrayLiteral("x"));
}

TEST(PreviewCommand, InstalledHostFindsTheInstalledPlugin)
{
    QTemporaryDir prefix;
    // Installs only the preview component from the finished build tree into a temporary prefix, so
    // the build has to be complete before this test runs.
    const qz::test::ProcessResult install = qz::test::runProgram(
        QStringLiteral(QZ_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(QZ_BINARY_DIR), QStringLiteral("--prefix"), prefix.path(),
         QStringLiteral("--component"), QStringLiteral("preview")});
    ASSERT_EQ(install.exitCode, 0) << install.err.toStdString() << install.out.toStdString();
    ASSERT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("lib/quazel-pro/libQuazelPreview.so"))));
    ASSERT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("lib/quazel-pro/QuazelPreview.plist"))));

    QTemporaryDir work;
    const QString file = writeSampleWatermark(work.path());
    const qz::test::ProcessResult result =
        runHost(prefix.filePath(QStringLiteral("bin/quazel-preview")), {file, work.filePath(QStringLiteral("out"))});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(qz::test::readFile(work.filePath(QStringLiteral("out/index.html")))).endsWith(kFooter));

    // Without its plug-in the installed host says so.
    ASSERT_TRUE(QFile::remove(prefix.filePath(QStringLiteral("lib/quazel-pro/QuazelPreview.plist"))));
    // The library is still in place and only the plist is gone, which is enough for status 2. It
    // also shows that the host does not fall back on the plug-in in the build tree.
    const qz::test::ProcessResult orphan =
        runHost(prefix.filePath(QStringLiteral("bin/quazel-preview")), {file, work.filePath(QStringLiteral("out2"))});
    EXPECT_EQ(orphan.exitCode, 2);
    EXPECT_TRUE(orphan.err.contains("quazel-preview: the preview plug-in is not installed beside this program"))
        << orphan.err.toStdString();
}
