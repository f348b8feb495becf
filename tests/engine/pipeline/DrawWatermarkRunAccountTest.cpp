// The account of a batch run: every input it reached is named with what happened to it, the same
// on one worker and on several, in the history log and in the panel's last message.

#include "BatchRunSupport.h"

#include "engine/pipeline/RunAccount.h"
#include "engine/pipeline/RunWorkers.h"
#include "engine/settings/WatermarkItemKind.h"
#include "engine/settings/wmkDemoCreate.h"
#include "tests/support/BrokenImages.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadOnlyFolder.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

using namespace qz;
using namespace qz::test;

namespace {

using Outcome = RunAccount::Outcome;

// A picture with some detail: a diagonal gradient with a few bars.
QByteArray photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(1, QColor(230, 190, 80));
    painter.fillRect(image.rect(), gradient);
    for (int x = 0; x < width; x += width / 8)
        painter.fillRect(x, 0, width / 32, height, QColor(20, 20, 20));
    painter.end();
    return imageFileBytes(image, "JPEG", 90);
}

// Pixels of the magenta square the graphic items draw.
int magentaPixels(const QImage &image)
{
    int magenta = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            magenta += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() > 200 ? 1 : 0;
        }
    }
    return magenta;
}

// A text mark that needs 35 % of the width with 150 pixels of padding on each side: on an image
// less than about 860 pixels wide the padding leaves no room for the text.
QVariantMap paddedTextWatermark()
{
    QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1},
                     {QStringLiteral("string_UTF8TEXT"), QStringLiteral("Sample Copyright")},
                     {QStringLiteral("opacity"), 1.0},
                     {QStringLiteral("location"), 4},
                     {QStringLiteral("scale"), 35},
                     {QStringLiteral("locationUnits"), 1},
                     {QStringLiteral("textboxPadding"), 150.0}};
    return {{QStringLiteral("Name"), QStringLiteral("Padded")}, {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

constexpr int kStopButton = 1;
constexpr int kDontReplaceButton = 2;

// A name of another system's imaging interfaces: "CGImageSourceCreateWithURL", "kCGImageStatusIncomplete".
const QRegularExpression kForeignInterfaceName(QStringLiteral("\\bk?CG[A-Z][A-Za-z]+"));

struct Expected {
    QString name;       // the record's path: a name in the input folder, or as it stands when relative
    Outcome outcome;
    QString reason;     // the start of the reason
};

} // namespace

class RunAccountTest : public BatchRunTest, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        qz::pipeline::setRunWorkerCount(0);
        BatchRunTest::TearDown();
    }
};

TEST_P(RunAccountTest, EveryInputIsNamedWithWhatHappenedToIt)
{
    ASSERT_TRUE(writeFile(input(QStringLiteral("big.jpg")), photo(1600, 1200)));
    ASSERT_TRUE(writeFile(input(QStringLiteral("small.jpg")), photo(640, 480)));
    const QByteArray damaged = damagedJpegScan(photo(1600, 1200));
    ASSERT_FALSE(damaged.isEmpty());
    ASSERT_TRUE(writeFile(input(QStringLiteral("damaged.jpg")), damaged));
    ASSERT_TRUE(writeFile(input(QStringLiteral("notes.jpg")), QByteArrayLiteral("a shopping list, not a picture\n")));
    // An output of kept.jpg's name is there already: the user answers "Don't Replace". Its sepia
    // copy is written all the same.
    ASSERT_TRUE(writeFile(input(QStringLiteral("kept.jpg")), photo(1600, 1200)));
    set(Key::sepiaSave, true);
    ASSERT_TRUE(QDir().mkpath(outputFolder()));
    ASSERT_TRUE(writeFile(output(QStringLiteral("kept.jpg")), QByteArrayLiteral("an earlier output")));
    // The thumbnail of the last input is there already: the user answers "Stop" once its output
    // is written.
    ASSERT_TRUE(writeFile(input(QStringLiteral("stopped.jpg")), photo(1600, 1200)));
    const QString thumbnails = m_dir.filePath(QStringLiteral("thumbs"));
    set(Key::thumbnails, true);
    set(Key::thumbnailsSeparateFolder, true);
    set(Key::thumbnailsFolder, thumbnails);
    set(Key::thumbnailsExtension, QStringLiteral("_thumb"));
    const QString stoppedThumbnail = thumbnails + QStringLiteral("/stopped_thumb.") + m_settings.thumbnailsFormatTypeExt();
    ASSERT_TRUE(QDir().mkpath(thumbnails));
    ASSERT_TRUE(writeFile(stoppedThumbnail, QByteArrayLiteral("an earlier thumbnail")));
    m_user.queueAnswers({kDontReplaceButton, kStopButton});

    const QList<Expected> expected{
        {QStringLiteral("kept.jpg"), Outcome::Kept, QStringLiteral("an output of that name exists and was kept")},
        {QStringLiteral("big.jpg"), Outcome::Written, QString()},
        {QStringLiteral("small.jpg"), Outcome::Failed, QStringLiteral("no room for the watermark: the text does not fit")},
        {QStringLiteral("damaged.jpg"), Outcome::Damaged, QStringLiteral("the JPEG data are damaged (Corrupt JPEG data")},
        {QStringLiteral("gone.jpg"), Outcome::Failed,
         QStringLiteral("cannot be read: %1 cannot be opened: No such file or directory").arg(input(QStringLiteral("gone.jpg")))},
        {QStringLiteral("notes.jpg"), Outcome::Failed, QStringLiteral("unsupported type: plain text document")},
        {QStringLiteral("relative/path.jpg"), Outcome::Failed, QStringLiteral("refused: the path is not absolute")},
        {QString(), Outcome::Failed, QStringLiteral("refused: the input names no file")},
        {QStringLiteral("stopped.jpg"), Outcome::Written, QString()},
    };
    QVariantList list;
    for (const Expected &e : expected)
        list << record(e.name.isEmpty() || e.name.contains(QLatin1Char('/')) ? e.name : input(e.name));
    ScriptedProgressPanel panel;
    qz::pipeline::setRunWorkerCount(GetParam());

    // The Stop at the last input ends the run short of its end.
    EXPECT_FALSE(run(list, paddedTextWatermark()));

    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("big.jpg"), QStringLiteral("damaged.jpg"), QStringLiteral("kept.jpg"),
                                      QStringLiteral("stopped.jpg")}));
    EXPECT_EQ(readFile(output(QStringLiteral("kept.jpg"))), QByteArrayLiteral("an earlier output"));
    EXPECT_TRUE(QFileInfo::exists(output(QStringLiteral("Sepia/kept.jpg"))));
    EXPECT_EQ(readFile(stoppedThumbnail), QByteArrayLiteral("an earlier thumbnail"));
    const RunAccount &account = m_renderer->account;
    ASSERT_EQ(account.entries().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const RunAccount::Entry &entry = account.entries().at(i);
        SCOPED_TRACE(expected.at(i).name.toStdString() + ": " + entry.reason.toStdString());
        EXPECT_EQ(entry.outcome, expected.at(i).outcome);
        EXPECT_TRUE(entry.reason.startsWith(expected.at(i).reason));
        // Plain words: no names of another system's programming interfaces. The paths of the
        // temporary folder (any letters) are left out of the check.
        const QString words = QString(entry.reason).remove(m_dir.path());
        EXPECT_FALSE(words.contains(kForeignInterfaceName)) << words.toStdString();
    }
    const QString counts = QStringLiteral("3 of 9 written, 5 failed, 1 damaged, 1 not replaced");
    EXPECT_EQ(account.countsText(9), counts);
    ASSERT_FALSE(panel.messages.isEmpty());
    EXPECT_EQ(panel.messages.last(), QStringLiteral("Finished: %1.").arg(counts));
    const QString log = history();
    EXPECT_TRUE(log.contains(QStringLiteral("\t%1\n").arg(counts))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\t\tFailed:\t%1\tno room for the watermark").arg(input(QStringLiteral("small.jpg")))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\t\tDamaged:\t%1\tthe JPEG data are damaged").arg(input(QStringLiteral("damaged.jpg")))))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\t\tFailed:\t%1\tunsupported type").arg(input(QStringLiteral("notes.jpg")))));
}

INSTANTIATE_TEST_SUITE_P(Workers, RunAccountTest, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int> &info) { return QStringLiteral("w%1").arg(info.param).toStdString(); });

TEST_F(BatchRunTest, AFailedWriteIsNamedWithTheSystemsReasonAndStopsTheRun)
{
    ASSERT_TRUE(writeFile(input(QStringLiteral("a.jpg")), photo(320, 240)));
    ASSERT_TRUE(writeFile(input(QStringLiteral("b.jpg")), photo(320, 240)));
    ASSERT_TRUE(QDir().mkpath(outputFolder()));
    const ReadOnlyFolder locked(outputFolder());
    ASSERT_TRUE(locked.error().isEmpty()) << locked.error().toStdString();

    EXPECT_FALSE(run(records({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}), textWatermark()));

    const RunAccount &account = m_renderer->account;
    ASSERT_EQ(account.entries().size(), 1);
    EXPECT_EQ(account.entries().first().outcome, Outcome::Failed);
    const QString reason = account.entries().first().reason;
    EXPECT_TRUE(reason.startsWith(QStringLiteral("write failed: %1").arg(output(QStringLiteral("a.jpg"))))) << reason.toStdString();
    // The system's own words for why (permission or an immutable folder).
    EXPECT_TRUE(reason.contains(QStringLiteral("denied")) || reason.contains(QStringLiteral("not permitted")))
        << reason.toStdString();
    EXPECT_EQ(account.countsText(2), QStringLiteral("0 of 2 written, 1 failed, 1 not processed"));
}

// The default copyright mark on small images: drawn as the item says where it lies inside (even
// where that is small), smaller where the image is too low for it; where it would have to be made
// smaller than a legible size, or where the image makes its lines too small to see at all, the
// input is named "no room for the watermark" and the other inputs are written. Beside a graphic the
// image leaves visible, lines too small to see leave the watermark seen: the input is written.
TEST_F(BatchRunTest, TheDefaultMarkFitsSmallImagesOrTheInputIsNamed)
{
    struct SizeCase {
        QString name;
        QSize size;
        Outcome outcome;
        QString why;            // of an input not written
        Outcome besideAGraphic; // with a graphic item in the watermark too
    };
    const QList<SizeCase> cases{
        {QStringLiteral("vga.jpg"), QSize(640, 480), Outcome::Written, {}, Outcome::Written},
        {QStringLiteral("strip.jpg"), QSize(284, 25), Outcome::Written, {}, Outcome::Written},
        {QStringLiteral("small.jpg"), QSize(199, 47), Outcome::Written, {}, Outcome::Written},
        // Lines about 2.4 pixels high: small, but they show.
        {QStringLiteral("thumb.jpg"), QSize(40, 16), Outcome::Written, {}, Outcome::Written},
        // Lines about 1.8 pixels high: the photo would be written without a mark to be seen.
        {QStringLiteral("speck.jpg"), QSize(30, 12), Outcome::Failed,
         QStringLiteral("no room for the watermark: the text would be too small to see on this image"), Outcome::Written},
        // A line 90 % of 600 pixels long is about 30 high: made 6 high, it is no longer legible.
        {QStringLiteral("sliver.jpg"), QSize(600, 6), Outcome::Failed,
         QStringLiteral("no room for the watermark: the text does not fit at a legible size"), Outcome::Failed},
    };
    QStringList names;
    for (const SizeCase &c : cases) {
        ASSERT_TRUE(writeFile(input(c.name), photo(c.size.width(), c.size.height())));
        names << c.name;
    }
    QVariantMap item = wmkDemoCreate::makeCopyrightSettings(4);
    item.insert(QStringLiteral("watermarkType_iOS"), qz::watermarkItemKind(item));
    QImage square(64, 64, QImage::Format_RGB32);
    square.fill(QColor(255, 0, 255));
    const QString logo = m_dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(writeFile(logo, imageFileBytes(square, "PNG")));
    const QVariantMap graphic{{QStringLiteral("watermarkType_iOS"), 3},
                              {QStringLiteral("graphicsPath"), logo},
                              {QStringLiteral("opacity"), 1.0},
                              {QStringLiteral("location"), 4},
                              {QStringLiteral("locationUnits"), 1}};

    for (const bool besideAGraphic : {false, true}) {
        SCOPED_TRACE(besideAGraphic ? "beside a graphic" : "alone");
        ASSERT_TRUE(removeTestFolder(outputFolder()));
        const QVariantMap watermark{{QStringLiteral("Name"), QStringLiteral("Copyright")},
                                    {QStringLiteral("WatermarkItems"),
                                     besideAGraphic ? QVariantList{item, graphic} : QVariantList{item}}};

        EXPECT_TRUE(run(records(names), watermark));

        const RunAccount &account = m_renderer->account;
        ASSERT_EQ(account.entries().size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const SizeCase &c = cases.at(i);
            const Outcome expected = besideAGraphic ? c.besideAGraphic : c.outcome;
            const RunAccount::Entry &entry = account.entries().at(i);
            SCOPED_TRACE(c.name.toStdString() + ": " + entry.reason.toStdString());
            EXPECT_EQ(entry.outcome, expected);
            EXPECT_EQ(QFileInfo::exists(output(c.name)), expected == Outcome::Written);
            if (expected == Outcome::Failed)
                EXPECT_TRUE(entry.reason.startsWith(c.why));
            if (besideAGraphic && expected == Outcome::Written)
                EXPECT_GT(magentaPixels(QImage(output(c.name))), 0) << "written without its mark";
        }
    }
}

// The default copyright mark on photos so small that its lines come out just under the height at
// which letters show: the input is named "no room", and the reason gives the height that was
// compared, which reads below the limit it names (never "lines 2.0 pixels high, less than 2").
TEST_F(BatchRunTest, TheNoRoomReasonGivesTheLineHeightItCompared)
{
    const QList<QSize> sizes{QSize(30, 12), QSize(30, 13), QSize(32, 13), QSize(34, 13), QSize(36, 13), QSize(30, 14)};
    QStringList names;
    for (const QSize &size : sizes) {
        names << QStringLiteral("speck-%1x%2.jpg").arg(size.width()).arg(size.height());
        ASSERT_TRUE(writeFile(input(names.last()), photo(size.width(), size.height())));
    }
    QVariantMap item = wmkDemoCreate::makeCopyrightSettings(4);
    item.insert(QStringLiteral("watermarkType_iOS"), qz::watermarkItemKind(item));
    const QVariantMap watermark{{QStringLiteral("Name"), QStringLiteral("Copyright")},
                                {QStringLiteral("WatermarkItems"), QVariantList{item}}};

    EXPECT_TRUE(run(records(names), watermark));

    const QRegularExpression compared(QStringLiteral("lines ([0-9.]+) pixels high, less than ([0-9.]+)\\)"));
    bool nearTheLimit = false;
    for (const RunAccount::Entry &entry : m_renderer->account.entries()) {
        SCOPED_TRACE(entry.path.toStdString() + ": " + entry.reason.toStdString());
        const QRegularExpressionMatch said = compared.match(entry.reason);
        if (entry.outcome != Outcome::Failed || !said.hasMatch())
            continue;
        const double height = said.captured(1).toDouble();
        const double limit = said.captured(2).toDouble();
        EXPECT_LT(height, limit) << "the height given is not the one compared";
        nearTheLimit = nearTheLimit || height >= limit - 0.05;
    }
    EXPECT_TRUE(nearTheLimit) << "no photo made the lines just under the limit: the sizes no longer test it";
}
