// Reading hidden text into the image-information panel: the default pass phrase when the pass
// phrase window is closed, the typed one when it is open, RAW files never read, the text shown
// and logged safely, and the pass phrase window itself.

#include "tests/app/shell/InputRunSupport.h"

#include "app/metadata/ImageInfoPanel.h"
#include "app/shell/AttachedWindow.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "platform/core/DebugLog.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/engine/pipeline/hiddentext/HiddenTextFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <atomic>
#include <memory>

using namespace qz;

using namespace qz::test;
using qz::shell::AttachedWindow;
using qz::shell::MainViewController;

namespace {

const QString kMarkupText = QStringLiteral("<b>Owner</b> & <a href='x'>Co</a> \u00a9 2026");

} // namespace

class HiddenTextReading : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        panel = std::make_unique<ImageInfoPanel>();
        ASSERT_EQ(ImageInfoPanel::ImageInfoPanelShared(), panel.get());
        panel->show();
    }
    void TearDown() override
    {
        controller.reset();
        panel.reset();
        qz::setHiddenTextCodec(m_saved);
        qz::setDebugLevel(0);
        InputRunFixture::TearDown();
    }

    static QByteArray defaultPassPhrase()
    {
        return DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings::captureShared()).toUtf8();
    }

    // A JPEG carrying the text's bytes under the pass phrase, written by the codec.
    QString hiddenTextPicture(const QString &name, const QByteArray &passPhrase, const QByteArray &text)
    {
        const QString plain = dir(QStringLiteral("in")) + QStringLiteral("/plain-") + name;
        const QString out = dir(QStringLiteral("in")) + QLatin1Char('/') + name;
        EXPECT_TRUE(writePhotographLike(plain, 640, 480));
        EXPECT_EQ(EmbedText(passPhrase.constData(), text.constData(), plain.toUtf8().constData(),
                            out.toUtf8().constData(), qz::hiddentext::kDefaultStrength),
                  qz::hiddentext::EmbedDone);
        return out;
    }
    QString hiddenTextPicture(const QString &name, const QByteArray &passPhrase, const QString &text)
    {
        return hiddenTextPicture(name, passPhrase, text.toUtf8());
    }

    void useInput(const QString &path)
    {
        controller->handleLoadedImage({{QStringLiteral("path"), path}});
        controller->inputImageUpdated();
        settle();
    }

    // Lets the reads that run on worker threads end.
    void settle()
    {
        EXPECT_TRUE(waitUntil([this] { return !controller->isLoadingPictures(); }));
    }

    QString comment() const { return panel->mComment()->text(); }

    // Types into the pass phrase field and confirms with Return.
    void typePassPhrase(const QString &text)
    {
        QLineEdit *field = controller->stegoPassword();
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    std::unique_ptr<ImageInfoPanel> panel;
    qz::HiddenTextCodecFunctions m_saved;
};

TEST_F(HiddenTextReading, DefaultPassPhraseShowsTheTextAsPlainTextAndLogsOnlyItsLength)
{
    const QString picture = hiddenTextPicture(QStringLiteral("signed.jpg"), defaultPassPhrase(), kMarkupText);
    qz::setDebugLevel(qz::DebugGeneral);
    LogCapture log;
    useInput(picture);
    EXPECT_EQ(comment(), kMarkupText);
    // The tool tip shows the same characters, not what Qt would make of them as markup.
    QTextDocument tip;
    tip.setHtml(panel->mComment()->toolTip());
    EXPECT_EQ(tip.toPlainText(), kMarkupText);

    EXPECT_TRUE(log.contains(QStringLiteral("Stego Text (MV): %1 characters").arg(kMarkupText.size())))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Owner")));
}

struct NoTextCase : NamedCase {
    const char *file;   // below tests/data; empty: a generated JPEG without hidden text
    const char *shown;
};

class HiddenTextAbsent : public HiddenTextReading, public ::testing::WithParamInterface<NoTextCase>
{
};

TEST_P(HiddenTextAbsent, CommentTellsWhy)
{
    // A text shown before must not stay in the tool tip.
    useInput(hiddenTextPicture(QStringLiteral("before.jpg"), defaultPassPhrase(), QStringLiteral("earlier text")));
    ASSERT_EQ(comment(), QStringLiteral("earlier text"));
    QString path;
    if (*GetParam().file) {
        path = dataPath(QString::fromUtf8(GetParam().file));
    } else {
        path = dir(QStringLiteral("in")) + QStringLiteral("/nothing.jpg");
        ASSERT_TRUE(writePhotographLike(path, 320, 240));
    }
    useInput(path);
    controller->setImageIndex(1);
    controller->inputImageUpdated();
    settle();
    EXPECT_EQ(comment(), QString::fromUtf8(GetParam().shown));
    EXPECT_TRUE(panel->mComment()->toolTip().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(HiddenTextReading, HiddenTextAbsent,
                         ::testing::Values(NoTextCase{{"RawIsNeverRead"}, "pipeline/camera-raw/DNG.dng", "none."},
                                           NoTextCase{{"OtherRawMakers"}, "pipeline/camera-raw/Nikon.nef", "none."},
                                           NoTextCase{{"JpegWithoutText"}, "", "none or wrong password."}),
                         [](const auto &info) { return std::string(info.param.name); });

// Pictures whose hidden text cannot be read as it was written: what comes back fails the format's
// own checks (a bit its blocks do not agree on, a length the text runs past, a zero byte, bytes
// that are no UTF-8 text) and is never shown as the text.
struct UnreadableCase : NamedCase {
    const char *text;          // the bytes hidden under "Correct Horse Battery"
    const char *resave;        // ImageMagick's sampling factor and quality of a later save; empty: none
    int quality;
    const char *typed;         // the pass phrase typed in the pass phrase window
};

class HiddenTextUnreadable : public HiddenTextReading, public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(HiddenTextUnreadable, ShowsNoneOrWrongPassword)
{
    const UnreadableCase &c = GetParam();
    QString picture = hiddenTextPicture(QStringLiteral("signed.jpg"), "Correct Horse Battery", QByteArray(c.text));
    if (*c.resave) {
        // Saved again by another program, with the colour at half resolution.
        const QString resaved = dir(QStringLiteral("in")) + QStringLiteral("/resaved.jpg");
        ASSERT_TRUE(convertPicture({picture, QStringLiteral("-sampling-factor"), QString::fromLatin1(c.resave),
                                    QStringLiteral("-quality"), QString::number(c.quality), resaved}));
        ASSERT_TRUE(QFile::remove(picture));
        picture = resaved;
    }
    useInput(picture);
    panel->hiddenTextPW();
    ASSERT_NE(MainViewController::attachedWindow(), nullptr);
    typePassPhrase(QString::fromUtf8(c.typed));
    EXPECT_EQ(comment(), QStringLiteral("none or wrong password.")) << comment().toUtf8().toHex(' ').constData();
    EXPECT_TRUE(panel->mComment()->toolTip().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    HiddenTextReading, HiddenTextUnreadable,
    ::testing::Values(
        UnreadableCase{{"ResavedAtHalvedColour"}, "hidden owner", "4:2:0", 75, "Correct Horse Battery"},
        UnreadableCase{{"ResavedAtHalvedColourLongerText"}, "\u00a9 2026 Jane Doe", "4:2:0", 75, "Correct Horse Battery"},
        // Under these phrases the bits read as a short run of control characters.
        UnreadableCase{{"WrongPhraseReadingOneControlCharacter"}, "\u00a9 2026 Jane Doe", "", 0, "wrong phrase 10"},
        UnreadableCase{{"WrongPhraseReadingALetterAndControlCharacters"}, "hidden owner", "", 0, "wrong phrase 116"},
        // Read back whole, but no UTF-8: a lone continuation byte and a byte no UTF-8 text holds.
        UnreadableCase{{"BytesThatAreNoUtf8"}, "Owner \x80 Doe \xff 2026", "", 0, "Correct Horse Battery"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HiddenTextReading, PassPhraseWindowReadsWithTheTypedPhrase)
{
    const QByteArray phrase("Correct Horse Battery");
    useInput(hiddenTextPicture(QStringLiteral("secret.jpg"), phrase, QStringLiteral("for your eyes")));
    EXPECT_EQ(comment(), QStringLiteral("none or wrong password.")) << "read with the default phrase first";

    // The panel's hidden-text control opens the pass phrase window beside the panel.
    panel->hiddenTextPW();
    AttachedWindow *window = MainViewController::attachedWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->view(), controller->stegoPasswordView());
    EXPECT_EQ(window->parentWidget(), panel.get());
    ASSERT_NE(window->closeButton(), nullptr);

    typePassPhrase(QStringLiteral("Wrong Horse Battery"));
    EXPECT_EQ(comment(), QStringLiteral("none or wrong password."));
    EXPECT_EQ(MainViewController::attachedWindow(), window) << "a failed read leaves the window open";

    typePassPhrase(QString::fromUtf8(phrase));
    EXPECT_EQ(comment(), QStringLiteral("for your eyes"));
    EXPECT_EQ(MainViewController::attachedWindow(), nullptr) << "a successful read closes the window";
    EXPECT_EQ(controller->stegoPasswordView()->parent(), nullptr) << "the view is given back";

    // Closed again, the default phrase is used: the typed one is not kept in force.
    controller->updateStegoPassword(panel.get());
    settle();
    EXPECT_EQ(comment(), QStringLiteral("none or wrong password."));
}

TEST_F(HiddenTextReading, AnEmptyFieldReadsWithTheDefaultPhrase)
{
    useInput(hiddenTextPicture(QStringLiteral("signed.jpg"), defaultPassPhrase(), QStringLiteral("signed")));
    panel->mComment()->clear();
    panel->hiddenTextPW();
    ASSERT_NE(MainViewController::attachedWindow(), nullptr);
    typePassPhrase(QString());
    EXPECT_EQ(comment(), QStringLiteral("signed"));
}

TEST_F(HiddenTextReading, CloseButtonClosesTheWindowAndTheNextControlOpensItAgain)
{
    useInput(hiddenTextPicture(QStringLiteral("signed.jpg"), defaultPassPhrase(), QStringLiteral("signed")));
    panel->hiddenTextPW();
    QPointer<AttachedWindow> window = MainViewController::attachedWindow();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_EQ(MainViewController::attachedWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(controller->stegoPasswordView()->parent(), nullptr);
    EXPECT_NE(controller->stegoPasswordView(), nullptr);

    panel->hiddenTextPW();
    ASSERT_NE(MainViewController::attachedWindow(), nullptr);
    EXPECT_EQ(MainViewController::attachedWindow()->view(), controller->stegoPasswordView());
}

namespace {

// The codec's reader, counting its calls.
std::atomic<int> g_hiddenTextReads{0};
char *countedRecoverText(const char *passPhrase, const char *imagePath)
{
    ++g_hiddenTextReads;
    return RecoverText(passPhrase, imagePath);
}

} // namespace

// A run over a camera's HEIC picture with a plain text watermark, the panel hidden as after a
// launch: no hidden text is read and nothing about it is logged. Once the panel is shown it reads,
// and a picture the codec cannot read is not called a bad path.
TEST_F(HiddenTextReading, NothingIsReadUnlessThePanelIsShownAndAHeicIsNoBadPath)
{
    panel->hide();
    qz::setHiddenTextCodec({&EmbedText, &countedRecoverText, &AnalyzeImageForMaxMsgLength});
    g_hiddenTextReads = 0;
    const QString heic = dir(QStringLiteral("in")) + QStringLiteral("/IMG_5195.HEIC");
    {
        QString error;
        const std::unique_ptr<ImageDestination> destination = ImageDestination::createWithFile(heic, kUTTypeHEIC, &error);
        ASSERT_NE(destination, nullptr) << error.toStdString();
        destination->addImage(photographLike(320, 240), {});
        ASSERT_TRUE(destination->finalize()) << destination->errorString().toStdString();
    }
    selectWatermark(redTextWatermark());
    LogCapture log;
    controller->openFiles({dir(QStringLiteral("in"))});
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 1);
    controller->startProcessing();
    ASSERT_EQ(outputs().size(), 1u) << qPrintable(log.lines().join(u'\n'));
    settle();

    EXPECT_EQ(g_hiddenTextReads, 0) << "read although no one asked";
    for (const QString &line : log.lines()) {
        for (const char *hiddenText : {"bad path", "hidden text", "Stego", "message null", "password"})
            EXPECT_FALSE(line.contains(QLatin1String(hiddenText), Qt::CaseInsensitive)) << line.toStdString();
    }

    // Asked for: the panel shown reads the picture, which holds no hidden text.
    controller->getInfoAction(nullptr);
    ASSERT_TRUE(panel->isVisible());
    settle();
    EXPECT_EQ(comment(), QStringLiteral("none or wrong password."));
    EXPECT_FALSE(log.contains(QStringLiteral("bad path"))) << qPrintable(log.lines().join(u'\n'));
}

// Moving to another picture while the information panel is hidden reads nothing of it (neither its
// hidden text nor its file and properties, which for a large photo means reading the whole file on
// the main thread); showing the panel reads the picture it shows, once.
TEST_F(HiddenTextReading, MovingToAnotherPictureWithThePanelHiddenReadsNothingUntilItIsShown)
{
    panel->hide();
    qz::setHiddenTextCodec({&EmbedText, &countedRecoverText, &AnalyzeImageForMaxMsgLength});
    const QString first = hiddenTextPicture(QStringLiteral("first.jpg"), defaultPassPhrase(), QStringLiteral("first text"));
    const QString second = hiddenTextPicture(QStringLiteral("second.jpg"), defaultPassPhrase(), QStringLiteral("second text"));
    g_hiddenTextReads = 0;
    useInput(first);
    controller->handleLoadedImage({{QStringLiteral("path"), second}});
    controller->setImageIndex(1);
    controller->inputImageUpdated();
    settle();
    EXPECT_EQ(g_hiddenTextReads, 0) << "read for a panel no one sees";
    EXPECT_NE(panel->path().toStdString(), second.toStdString()) << "the file read for a panel no one sees";
    EXPECT_TRUE(panel->fileTypeText().isEmpty()) << panel->fileTypeText().toStdString();
    EXPECT_TRUE(panel->treeContent().isEmpty()) << "properties read for a panel no one sees";

    controller->getInfoAction(nullptr);
    ASSERT_TRUE(panel->isVisible());
    settle();
    EXPECT_EQ(g_hiddenTextReads, 1);
    EXPECT_EQ(comment(), QStringLiteral("second text"));
    EXPECT_EQ(panel->path().toStdString(), second.toStdString());
    EXPECT_TRUE(panel->fileTypeText().contains(QStringLiteral("public.jpeg"))) << panel->fileTypeText().toStdString();
    EXPECT_FALSE(panel->treeContent().isEmpty());
}
