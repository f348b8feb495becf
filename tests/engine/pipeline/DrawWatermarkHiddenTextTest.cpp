// Hidden text in JPEG outputs, with the application's codec installed behind the engine's hook.

#include "tests/engine/pipeline/OutputWritingSupport.h"

#include "engine/pipeline/DuplicateBackups.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/LogCapture.h"

#include <QFileInfo>

#include <optional>

using namespace qz;

namespace {

using qz::test::writingPicture;

// Another user's program swaps the output for a link to one of the user's private pictures while
// the codec measures it (a folder others may change, where the user chose to write anyway).
struct LinkSwap {
    // The path to be replaced by a link; empty means that no swap is due.
    QString output;
    QString target;
};
// Held at file level because the codec hook is given a plain function, which gets an image path
// and has no room for further data.
LinkSwap g_linkSwap;

// Takes the place of the codec's measuring function: it swaps the output first and then measures
// as usual, so the change falls between the writing of the output and the placing of the result.
int analyzeWhileTheOutputIsSwapped(const char *imagePath)
{
    if (!g_linkSwap.output.isEmpty()) {
        // The output has to go first, because QFile::link does not replace an existing file.
        QFile::remove(g_linkSwap.output);
        QFile::link(g_linkSwap.target, g_linkSwap.output);
        // Clearing the paths limits the swap to one call and also tells the test that the codec
        // was really asked.
        g_linkSwap = {};
    }
    return AnalyzeImageForMaxMsgLength(imagePath);
}

// Installs the real codec functions for each test and gives the tests a renderer that hides a text
// and a way to read it back. The hook is shared by the whole process, so the functions found there
// are put back afterwards.
class HiddenTextOutputs : public qz::test::OutputWritingTest
{
protected:
    void SetUp() override
    {
        OutputWritingTest::SetUp();
        // Setting the codec hands back the functions installed before, which TearDown needs.
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    }
    // Also undoes a codec that a test itself has installed or taken away, so the next test does
    // not inherit it.
    void TearDown() override { qz::setHiddenTextCodec(m_saved); }

    // Sets the hidden text directly on a renderer instead of going through a watermark's items.
    // With the pass phrase left empty the text is hidden under the settings' default, which is why
    // such tests recover it with defaultPassPhrase().
    std::unique_ptr<DrawWatermark> hiddenTextRun(const QString &text, const QString &passPhrase = QString(),
                                                 const QString &format = QStringLiteral("JPEG"))
    {
        auto renderer = runRenderer(format);
        renderer->stegoText = text;
        renderer->stegoTextPW = passPhrase;
        renderer->wmkIOStype = WatermarkTypeHiddenText;
        return renderer;
    }

    // Reads a hidden text back as raw UTF-8 bytes; the result has no value when none is found with
    // this pass phrase, which differs from an empty text.
    static std::optional<QByteArray> recovered(const QString &passPhrase, const QString &file)
    {
        return qz::hiddenTextRecover(passPhrase.toUtf8(), file);
    }

    // Made from freshly constructed settings, so it is the phrase that applies when the user has
    // chosen none.
    QString defaultPassPhrase() const { return DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings()); }

    qz::HiddenTextCodecFunctions m_saved;
};

TEST_F(HiddenTextOutputs, EveryJpegOutputCarriesTheText)
{
    // The text mixes characters of one, two and four UTF-8 bytes, 14 bytes in all, so a wrong
    // conversion on either side would change what is recovered. One renderer writes both outputs,
    // which shows that the text is still there after the first.
    auto renderer = hiddenTextRun(QStringLiteral("\u00a9 Quazel \U0001F4F7"));
    for (const QString &name : {QStringLiteral("first.jpg"), QStringLiteral("second.jpg")}) {
        renderer->outputFileName = name;
        const QVariantMap record{{QStringLiteral("name"), name}, {QStringLiteral("path"), path(name)}};
        // writeImage returns false here for an output that was written and also, in the tests
        // below, for one that failed. The tests therefore judge the outcome by the file, the
        // history and the account, not by this value alone.
        ASSERT_FALSE(renderer->writeImage(writingPicture(5, 640, 480), output(name), nullptr, QString(), {}, record))
            << history().toStdString();
        EXPECT_EQ(recovered(defaultPassPhrase(), output(name)), QStringLiteral("\u00a9 Quazel \U0001F4F7").toUtf8());
    }
    // The settings' default pass phrase, the same the reading side uses.
    EXPECT_EQ(defaultPassPhrase(), QStringLiteral("HIDE INK-VEIL TEXT!"));
    // One history line for each output, with the characters beyond ASCII intact.
    EXPECT_EQ(history().count(QStringLiteral("\tInkveil text added \u00a9 Quazel \U0001F4F7\n")), 2);
}

TEST_F(HiddenTextOutputs, TheOutputsMetadataAndProfileAreKept)
{
    ASSERT_TRUE(qz::test::hasProgram(QStringLiteral("exiftool"))) << "install the Debian package libimage-exiftool-perl";
    // An explicit pass phrase of 11 characters, above the minimum of 5 that the refusals below
    // show.
    auto renderer = hiddenTextRun(QStringLiteral("hidden note"), QStringLiteral("long enough"));
    // One entry for each of three metadata blocks. Hiding the text rewrites the JPEG, so each
    // block has to be carried over into the new file.
    const QVariantMap metadata{
        {qz::kCGImagePropertyTIFFDictionary, QVariantMap{{qz::kCGImagePropertyTIFFArtist, QStringLiteral("Tag Keeper")}}},
        {qz::kCGImagePropertyExifDictionary, QVariantMap{{qz::kCGImagePropertyExifUserComment, QStringLiteral("exif comment")}}},
        {qz::kCGImagePropertyIPTCDictionary, QVariantMap{{qz::kCGImagePropertyIPTCKeywords, QStringList{QStringLiteral("alpha")}}}},
    };
    const QString file = output(QStringLiteral("kept.jpg"));
    ASSERT_FALSE(renderer->writeImage(writingPicture(6, 640, 480), file, nullptr, QString(), metadata, {}))
        << history().toStdString();
    EXPECT_EQ(recovered(QStringLiteral("long enough"), file), QByteArray("hidden note"));

    // The option -G0 puts the group's name before each tag, which is how the checks below can look
    // for a whole block such as [XMP] without knowing its values.
    const qz::test::ProcessResult tags = qz::test::runProgram(
        QStringLiteral("exiftool"), {QStringLiteral("-s"), QStringLiteral("-G0"), QStringLiteral("-Artist"),
                                     QStringLiteral("-UserComment"), QStringLiteral("-IPTC:Keywords"),
                                     QStringLiteral("-XMP:all"), QStringLiteral("-ICC_Profile:ProfileDescription"), file});
    const QString listing = QString::fromUtf8(tags.out);
    EXPECT_TRUE(listing.contains(QStringLiteral("Tag Keeper"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("exif comment"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("[IPTC]"))) << listing.toStdString();
    // No XMP is among the metadata handed over, so this block comes from the writing of the image
    // and must outlast the hiding as well.
    EXPECT_TRUE(listing.contains(QStringLiteral("[XMP]"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("[ICC_Profile]"))) << listing.toStdString();
    // No temporary file is left beside the output.
    EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.jpg")});
}

// A text that cannot be hidden fails that output alone: it is removed (it would look finished
// without the text it was meant to carry), the input is named with the reason, and the run goes on.
TEST_F(HiddenTextOutputs, ARefusedTextFailsThatOutputAndTheRunGoesOn)
{
    // One way for the hiding to fail: what goes in, then the line expected in the log and the
    // longer reason expected in the account.
    struct Refusal {
        const char *name;
        QString text;
        QString passPhrase;
        bool codec;
        QString logged;
        QString reason;
        // At this size the image holds 27 bytes, the limit named in the messages; only the last
        // case needs another size.
        QSize size = QSize(320, 240);
    };
    // Of the two texts that are too long, the one of 28 bytes pins the limit exactly: 27 still
    // fit, as the capacity test below shows, and one more must be refused.
    const Refusal refusals[] = {
        {"pass phrase of 4 characters", QStringLiteral("secret"), QStringLiteral("abcd"), true,
         QStringLiteral("Your hidden text password is too short."),
         QStringLiteral("hidden text failed: the pass phrase is shorter than 5 characters")},
        {"text longer than the image holds", QString(40, QLatin1Char('x')), QString(), true,
         QStringLiteral("Text is too long (max 27)."),
         QStringLiteral("hidden text failed: the text of 40 bytes does not fit into this image (27 at most)")},
        {"one byte more than the image holds", QString(28, QLatin1Char('x')), QString(), true,
         QStringLiteral("Text is too long (max 27)."),
         QStringLiteral("hidden text failed: the text of 28 bytes does not fit into this image (27 at most)")},
        {"no codec installed", QStringLiteral("nowhere to go"), QString(), false, QStringLiteral("Inkveil failed"),
         QStringLiteral("hidden text failed: the hidden-text codec is not available")},
        // Too low for a row of blocks above the last: the codec answers less than -1, which is
        // no unreadable file.
        {"image without a row of blocks", QStringLiteral("a"), QString(), true, QStringLiteral("Text is too long (max 0)."),
         QStringLiteral("hidden text failed: the text of 1 bytes does not fit into this image (0 at most)"), QSize(64, 12)},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        // An empty set of functions leaves the hook without a codec; the end of the loop installs
        // it again for the next case.
        if (!r.codec)
            qz::setHiddenTextCodec({});
        auto renderer = hiddenTextRun(r.text, r.passPhrase);
        qz::test::PanelDouble panel;
        const qz::test::LogCapture log;
        const QString file = output(QStringLiteral("a.jpg"));
        // The account ties the failure to the input between startInput and finishInput, so the
        // entry is looked at after the latter.
        renderer->account.startInput(path(QStringLiteral("a.jpg")));

        EXPECT_FALSE(renderer->writeImage(writingPicture(7, r.size.width(), r.size.height()), file, &panel, QString(), {}, {}));

        EXPECT_TRUE(log.contains(r.logged));
        // The panel gets one message without the cause; the cause is left to the log and the
        // account.
        EXPECT_EQ(panel.messages, QStringList{QStringLiteral("Inkveil output failed at 1 of 3.")});
        EXPECT_FALSE(QFileInfo::exists(file)) << "an output without its hidden text is not left looking finished";
        // Hidden files are listed too, so a work file with a leading dot would be found as well.
        EXPECT_EQ(QDir(outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        renderer->account.finishInput();
        ASSERT_EQ(renderer->account.entries().size(), 1);
        EXPECT_EQ(renderer->account.entries().first().outcome, RunAccount::Outcome::Failed);
        EXPECT_EQ(renderer->account.entries().first().reason, r.reason);
        EXPECT_FALSE(history().contains(QStringLiteral("Inkveil text added")));
        // The case without a codec would otherwise make the following one fail for the wrong
        // reason.
        qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    }
}

// The text goes into the output as it was written, and the result is put where the output is:
// neither the picture a link there names is read, nor is the link replaced by it.
TEST_F(HiddenTextOutputs, AnOutputSwappedForALinkLeadsNowhere)
{
    // A real JPEG of 640 x 480, the same size as the output, so that it would have room for the
    // text if the link were followed.
    const QString privatePicture = path(QStringLiteral("private.jpg"));
    auto picture = qz::ImageDestination::createWithFile(privatePicture, qz::kUTTypeJPEG);
    ASSERT_TRUE(picture);
    picture->addImage(writingPicture(12, 640, 480));
    ASSERT_TRUE(picture->finalize());
    // Kept for comparison after the run, since any write through the link would change these
    // bytes.
    const QByteArray privateBytes = qz::test::readFile(privatePicture);
    // Hiding and recovering stay the real functions; only the measuring is replaced. TearDown puts
    // the earlier codec back.
    qz::setHiddenTextCodec({&EmbedText, &RecoverText, &analyzeWhileTheOutputIsSwapped});
    const QString file = output(QStringLiteral("a.jpg"));
    // Set after the private picture is finished, so the first measuring call after this point
    // makes the swap.
    g_linkSwap = {file, privatePicture};

    auto renderer = hiddenTextRun(QStringLiteral("for the output only"));
    renderer->account.startInput(path(QStringLiteral("a.jpg")));
    EXPECT_FALSE(renderer->writeImage(writingPicture(13, 640, 480), file, nullptr, QString(), {}, {}));
    renderer->account.finishInput();

    EXPECT_TRUE(g_linkSwap.output.isEmpty()) << "the codec was not asked";
    EXPECT_TRUE(QFileInfo(file).isSymLink()) << "the link is left as it was";
    EXPECT_EQ(qz::test::readFile(privatePicture), privateBytes);
    // The unchanged bytes already show that nothing was written there; this adds that no text can
    // be read from the picture either.
    EXPECT_EQ(recovered(defaultPassPhrase(), privatePicture), std::nullopt);
    ASSERT_EQ(renderer->account.entries().size(), 1);
    EXPECT_EQ(renderer->account.entries().first().outcome, RunAccount::Outcome::Failed);
    // The failure must be put down to the link and not to some later trouble with the codec.
    EXPECT_TRUE(renderer->account.entries().first().reason.contains(QStringLiteral("is a link")))
        << renderer->account.entries().first().reason.toStdString();
    // The link is the one entry left, so neither a work file nor a second output remains.
    EXPECT_EQ(QDir(outputFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.jpg")});
}

TEST_F(HiddenTextOutputs, CapacityCountsTheBytesThatAreEmbedded)
{
    // 320 x 240 holds 27 bytes.
    const QString file = output(QStringLiteral("small.jpg"));
    {
        // Fourteen characters of two bytes each: 14 UTF-16 units but 28 bytes.
        auto renderer = hiddenTextRun(QString(14, QChar(0x00e9)));
        // The log is captured before the write, because the refusal is reported while the image is
        // being written.
        const qz::test::LogCapture log;
        // Counting characters would let this text through, as 14 is below 27; its 28 bytes are one
        // too many.
        EXPECT_FALSE(renderer->writeImage(writingPicture(8), file, nullptr, QString(), {}, {}));
        EXPECT_TRUE(log.contains(QStringLiteral("Text is too long (max 27).")));
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    {
        // Exactly what the image holds.
        auto renderer = hiddenTextRun(QString(27, QLatin1Char('x')));
        ASSERT_FALSE(renderer->writeImage(writingPicture(8), file, nullptr, QString(), {}, {})) << history().toStdString();
        // Comparing all 27 bytes shows that the last one is not cut off at the limit.
        EXPECT_EQ(recovered(defaultPassPhrase(), file), QByteArray(27, 'x'));
        // The name has to be free again before the next block writes to it.
        ASSERT_TRUE(QFile::remove(file));
    }
    {
        auto renderer = hiddenTextRun(QStringLiteral("twelve bytes"));
        // The text must also reach the output when duplicates are set to be replaced and a backup
        // folder is passed along.
        renderer->rcDuplicateSupress = true;
        renderer->rcDuplicate = qz::pipeline::kDuplicateReplace;
        EXPECT_FALSE(renderer->writeImage(writingPicture(8), file, nullptr, path(QStringLiteral("bk")), {}, {}));
        EXPECT_EQ(recovered(defaultPassPhrase(), file), QByteArray("twelve bytes"));
    }
}

// The text goes into the output of that exact name, whatever the name: another file beside it
// that differs in case only is left alone, and a name the codec's own work files could have
// ("encoded.jpg", "output.jpg") is no different.
TEST_F(HiddenTextOutputs, TheTextGoesIntoTheExactOutputPath)
{
    struct Output {
        const char *name;
        const char *beside;   // a file already in the folder, which stays as it is; empty: none
    };
    // The first pair needs a file system that tells upper from lower case; elsewhere both names
    // would mean the same file. In the last pair, both names are ones the codec's work files could
    // have.
    const Output outputs[] = {
        {"x.JPG", "x.jpg"},
        {"encoded.jpg", ""},
        {"output.jpg", "encoded.jpg"},
    };
    for (const Output &o : outputs) {
        SCOPED_TRACE(o.name);
        // An empty neighbour gives an empty path, which also skips the comparison and the removal
        // further down.
        const QString beside = *o.beside ? output(QString::fromLatin1(o.beside)) : QString();
        if (!beside.isEmpty())
            ASSERT_TRUE(qz::test::writeFile(beside, "an original beside the output"));
        // The text holds the output's own name, so a text put into the wrong file could not pass
        // for the right one.
        auto renderer = hiddenTextRun(QStringLiteral("into %1").arg(QLatin1String(o.name)));
        const QString file = output(QString::fromLatin1(o.name));
        ASSERT_FALSE(renderer->writeImage(writingPicture(9, 640, 480), file, nullptr, QString(), {}, {})) << history().toStdString();
        EXPECT_EQ(recovered(defaultPassPhrase(), file), QStringLiteral("into %1").arg(QLatin1String(o.name)).toUtf8());
        if (!beside.isEmpty()) {
            EXPECT_EQ(qz::test::readFile(beside), "an original beside the output");
            ASSERT_TRUE(QFile::remove(beside));
        }
        // The cases share a folder and the name encoded.jpg, once as output and once as neighbour,
        // so each has to leave the folder empty.
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(HiddenTextOutputs, EmbeddedWhicheverItemWasLookedAtLast)
{
    auto renderer = hiddenTextRun(QStringLiteral("after a text item"));
    // Overrides the type the helper has set. The hiding must depend on the hidden text the
    // renderer holds and not on the kind of item it handled last.
    renderer->wmkIOStype = WatermarkTypeText;
    const QString file = output(QStringLiteral("a.jpg"));
    ASSERT_FALSE(renderer->writeImage(writingPicture(10, 640, 480), file, nullptr, QString(), {}, {}));
    EXPECT_EQ(recovered(defaultPassPhrase(), file), QByteArray("after a text item"));
}

TEST_F(HiddenTextOutputs, AnotherFormatIsWrittenWithAnError)
{
    // The text is empty, so the error comes from the item's type together with the PNG format.
    auto renderer = hiddenTextRun(QString(), QString(), QStringLiteral("PNG"));
    const QString file = output(QStringLiteral("a.png"));
    EXPECT_FALSE(renderer->writeImage(writingPicture(11), file, nullptr, QString(), {}, {}));
    // Unlike a refused text in a JPEG, the wrong format does not cost the user the picture: it is
    // written and the error goes into the history.
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(history().contains(QStringLiteral("Error: Output format for Inkveil must be JPEG\n")));
}

} // namespace
