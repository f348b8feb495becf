// The preview and sharing object over a stand-in light-table window: the preview toggle and its
// panel slot, the dispatch of the panel's buttons, save, copy and mail of the watermarked image,
// and the information panel.

#include "tests/app/shell/InputRunSupport.h"
#include "tests/app/sharing/StandInLightTable.h"

#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/QZLThumbView.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/FloatingPreviewPanel.h"
#include "app/sharing/LightTableEditorHost.h"
#include "app/sharing/UserExports.h"
#include "engine/pipeline/DecodeBudget.h"
#include "engine/metadata/IPTCItem.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"
#include "platform/plist/PreferenceStore.h"
#include "tests/support/DeclaredPictures.h"
#include "tests/support/HeldPreviewDraw.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <vector>

using namespace qz;

using namespace qz::shell;
using namespace qz::test;

namespace {

// Pixels of a clear colour: red (the edited watermark) or blue (the run's watermark).
int colourPixels(const QImage &image, bool red)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The wanted channel must exceed 190 while the two others stay below 70. Pure red
            // (255, 0, 0) counts as red, and the grey background (150, 150, 150) counts as
            // neither. The margins leave room for the small colour shifts of JPEG, though blurred
            // edge pixels may drop out, so tests ask for a minimum and not an exact count.
            const int main = red ? c.red() : c.blue();
            count += (main > 190 && c.green() < 70 && (red ? c.blue() : c.red()) < 70) ? 1 : 0;
        }
    return count;
}

// The stand-in mail program: writes its arguments, each ended by a NUL, to $QZ_MAIL_ARGS and
// exits with $QZ_MAIL_EXIT (0 when unset).
const char kMailStandIn[] = R"(#!/bin/sh
out="$QZ_MAIL_ARGS"
: > "$out.part"
for a in "$@"; do printf '%s\0' "$a" >> "$out.part"; done
mv "$out.part" "$out"
exit "${QZ_MAIL_EXIT:-0}"
)";

QStringList mailFolders()
{
    // Folder names only, without their path. Tests count them before and after a request to see
    // how many mails were prepared.
    return QDir(qz::paths::privateTempDir()).entryList({QStringLiteral("mail-*")}, QDir::Dirs);
}

} // namespace

class PreviewSharing : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from there; the settings and the
        // controller used below may then not exist.
        if (HasFatalFailure())
            return;
        settings()->setImageFormat(QStringLiteral("JPEG"));
        host.setWindowTitle(QStringLiteral("Light table"));
        host.setGeometry(40, 40, 1200, 900);
        // The light table edits a red text while the run uses a blue one. The colour found in a
        // picture therefore tells which watermark was drawn: red belongs in previews, blue in
        // saved, copied and mailed files.
        host.watermark = redTextWatermark();
        preview.setWindow(&host);
        preview.setMainWindow(controller.get());
        // The run's watermark differs from the edited one: exports show the run's.
        selectWatermark(blueTextWatermark());

        const QString bin = dir(QStringLiteral("bin"));
        const QString program = bin + QStringLiteral("/xdg-email");
        ASSERT_TRUE(writeFile(program, kMailStandIn));
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Kept for TearDown(), since the environment belongs to the whole process and would
        // otherwise leak into later tests.
        m_path = qgetenv("PATH");
        qputenv("PATH", bin.toLocal8Bit() + ':' + m_path);
        qputenv("QZ_MAIL_ARGS", mailArgumentsFile().toLocal8Bit());
        qunsetenv("QZ_MAIL_EXIT");
        // Copies left over from before would upset the tests that expect no mail folder at all.
        ExportCtrlObject::removeMailAttachments();
    }

    void TearDown() override
    {
        qputenv("PATH", m_path);
        qunsetenv("QZ_MAIL_ARGS");
        qunsetenv("QZ_MAIL_EXIT");
        // Done before the base fixture is taken down, so that no mailed copy outlives the test
        // that made it.
        ExportCtrlObject::removeMailAttachments();
        InputRunFixture::TearDown();
    }

    static QVariantMap blueTextWatermark()
    {
        // Built from the red document with only the colour, the name and the ID replaced, so the
        // two watermarks draw the same text in the same place. Each level is a copy, which is why
        // the item is put back into the list and the list into the document.
        QVariantMap document = redTextWatermark();
        QVariantList items = document.value(QStringLiteral("WatermarkItems")).toList();
        QVariantMap item = items.value(0).toMap();
        item.insert(QStringLiteral("foregroundColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,1.000000,1.000000"));
        items[0] = item;
        document.insert(QStringLiteral("WatermarkItems"), items);
        document.insert(QStringLiteral("Name"), QStringLiteral("Blue"));
        document.insert(QStringLiteral("ID"), QStringLiteral("Blue-ID"));
        return document;
    }

    // A grey picture of the size in the input folder, in the format ("JPEG", "PNG").
    QString picture(const QString &name, int width = 400, int height = 300, const char *format = "JPEG")
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(150, 150, 150));
        const QString path = dir(QStringLiteral("in")) + QLatin1Char('/') + name;
        // An EXPECT, because a GoogleTest ASSERT cannot be used in a function that returns a
        // value. The encoding follows the format argument, not the ending of the name.
        EXPECT_TRUE(image.save(path, format)) << path.toStdString();
        return path;
    }

    QString mailArgumentsFile() const { return tmp.filePath(QStringLiteral("mail-args")); }

    // The arguments the stand-in mail program was started with; empty when it did not run in time.
    QStringList mailArguments(int timeoutMs = 15000) const
    {
        // The script writes to a second name and renames it when done, so once this file exists
        // its content is complete.
        if (!waitUntil([this] { return QFile::exists(mailArgumentsFile()); }, timeoutMs))
            return {};
        // The arguments are separated by NUL since a file name may hold spaces, quotes or line
        // breaks. Each one is also ended by a NUL, so "a", "b" splits into "a", "b" and an empty
        // rest, which removeLast() drops.
        QStringList arguments = QString::fromUtf8(readFile(mailArgumentsFile())).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }

    static QString attachedFile(const QStringList &arguments)
    {
        // The path is the argument after the option. A missing option, or one with nothing behind
        // it, gives an empty string.
        const qsizetype at = arguments.indexOf(QStringLiteral("--attach"));
        return at >= 0 ? arguments.value(at + 1) : QString();
    }

    void setIptcTitle(const QString &title)
    {
        iptcPanel.items = {qz::IPTCItem::initWithTitle(QStringLiteral("Title"), QStringLiteral("ObjectName"), title,
                                                       std::nullopt, std::nullopt, 64)};
    }

    // The toggles as the user presses them, each followed until its picture has been decoded and
    // drawn.
    void togglePreview()
    {
        preview.previewStart();
        // Opening draws in the background, so the test waits here for the picture. A closing
        // toggle passes through the same wait.
        ASSERT_TRUE(waitUntil([this] { return !preview.isLoadingPreview(); }));
    }

    StandInLightTable host;
    ExportCtrlObject preview;

private:
    QByteArray m_path;
};

TEST_F(PreviewSharing, TheToggleShowsTheEditedWatermarkOnTheHostImageThenClosesKeepingTheFrame)
{
    host.path = picture(QStringLiteral("harbour.jpg"));

    togglePreview();

    FloatingPreviewPanel *panel = preview.previewAttachedWindow();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Preview: Red (Using Picture: harbour.jpg)"));
    const QImage shown = panel->imageView()->image();
    EXPECT_EQ(shown.size(), QSize(400, 300));
    // The host's red text must be there and the run's blue text must not: the preview follows what
    // is being edited, unlike the exports.
    EXPECT_GT(colourPixels(shown, true), 500);
    EXPECT_EQ(colourPixels(shown, false), 0);
    // 400 x 300 fits into the 1200 x 900 host with its margins, so the content area takes the
    // picture's own size.
    EXPECT_EQ(panel->contentView()->size(), QSize(400, 300));
    QList<QPushButton *> buttons = panel->titlebarStrip()->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList order;
    for (const QPushButton *button : buttons)
        order.append(button->objectName());
    EXPECT_EQ(order, (QStringList{QStringLiteral("Copy"), QStringLiteral("Save..."), QStringLiteral("E-Mail"),
                                  QStringLiteral("zoom")}));

    panel->setGeometry(70, 80, 500, 420);
    // The second toggle may delete the panel, so from here on it is watched through a pointer that
    // then becomes null.
    QPointer<FloatingPreviewPanel> watched(panel);
    // A sheet of the host goes with the preview.
    preview.saveImageWithWatermark();
    // The sheet is watched in the same way: it may be hidden first and deleted later, and the wait
    // below accepts both.
    QPointer<QFileDialog> sheet(preview.savePanel());
    ASSERT_TRUE(sheet);
    togglePreview();

    EXPECT_TRUE(waitUntil([&sheet] { return sheet.isNull() || !sheet->isVisible(); }, 60000));
    EXPECT_EQ(preview.previewAttachedWindow(), nullptr);
    EXPECT_TRUE(!watched || !watched->isVisible());
    // Closing through the toggle stores the last geometry under the preview's frame name, ready
    // for the next opening.
    EXPECT_EQ(FloatingPreviewPanel::savedFrame(QStringLiteral("watermarkPreview")), QRect(70, 80, 500, 420));
}

TEST_F(PreviewSharing, TheContentFitsBothTheImageAndTheHostWindowLess16PointsEachSide)
{
    struct Case {
        QSize host;
        QSize image;
        QSize content;
    };
    // The host allows its size less 32 in each direction, and each direction is limited alone. 500
    // x 400 leaves 468 x 368, smaller than the picture both ways. 700 x 300 leaves 668 x 268, so
    // the width stays at the picture's 600 and only the height is cut.
    const Case cases[] = {
        {{1200, 900}, {400, 300}, {400, 300}},
        {{500, 400}, {1200, 900}, {468, 368}},
        {{700, 300}, {600, 500}, {600, 268}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("host %1x%2").arg(c.host.width()).arg(c.host.height()).toStdString());
        host.resize(c.host);
        host.path = picture(QStringLiteral("fit.jpg"), c.image.width(), c.image.height());
        togglePreview();
        ASSERT_TRUE(preview.previewAttachedWindow());
        EXPECT_EQ(preview.previewAttachedWindow()->contentView()->size(), c.content);
        // Closes the preview again, so the next case opens a new panel for its own host size.
        togglePreview();
        ASSERT_EQ(preview.previewAttachedWindow(), nullptr);
        // Each opening starts from the content rectangle, not the frame the last one kept.
        qz::PreferenceStore::application().remove(FloatingPreviewPanel::frameKey(QStringLiteral("watermarkPreview")));
    }
}

TEST_F(PreviewSharing, APanelInTheSlotGivesWayWithItsFrameSavedUnderItsOwnName)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    struct Case {
        QString title;
        QString frameName;
        bool closedByUser;
    };
    // Two ways a toggle meets a panel and still opens a new one: a visible panel of the other
    // kind, and a normal preview the user has already closed but which still sits in the slot. A
    // visible normal preview would just be switched off.
    const Case cases[] = {
        {QStringLiteral("Blend Mode Preview"), QStringLiteral("watermarkBlendModePreview"), false},
        {QStringLiteral("Preview: old"), QStringLiteral("watermarkPreview"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Made with new and handed to the slot without a parent. The preview object disposes of
        // it, as the null check on the watched pointer shows.
        auto *old = new FloatingPreviewPanel(c.title);
        old->setGeometry(33, 44, 321, 234);
        old->show();
        if (c.closedByUser)
            old->close();
        QPointer<FloatingPreviewPanel> watched(old);
        preview.setPreviewAttachedWindow(old);

        togglePreview();

        // The title decides the name: the grid's frame goes under its own name even though a
        // normal preview takes its place.
        EXPECT_EQ(FloatingPreviewPanel::savedFrame(c.frameName), QRect(33, 44, 321, 234));
        ASSERT_TRUE(preview.previewAttachedWindow());
        EXPECT_NE(preview.previewAttachedWindow(), old);
        EXPECT_TRUE(preview.previewAttachedWindow()->isVisible());
        EXPECT_TRUE(preview.previewAttachedWindow()->windowTitle().startsWith(QStringLiteral("Preview: Red")));
        // A widget given to deleteLater() dies only when its deferred-delete event is delivered.
        // Sending those events here makes the check below independent of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
        togglePreview();
        ASSERT_EQ(preview.previewAttachedWindow(), nullptr);
    }
}

TEST_F(PreviewSharing, WithWatermarkingOffThePreviewSaysSoAndDrawsNoMark)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    settings()->setWatermarkImages(false);

    togglePreview();

    ASSERT_TRUE(preview.previewAttachedWindow());
    EXPECT_EQ(preview.previewAttachedWindow()->windowTitle(),
              QStringLiteral("Preview: Watermarking not enabled (Picture: harbour.jpg)"));
    // The picture itself is still shown; only the mark is left out.
    EXPECT_EQ(colourPixels(preview.previewAttachedWindow()->imageView()->image(), true), 0);
}

// The panel says why in place of the picture, in the words the run's list gives such an input.
TEST_F(PreviewSharing, AnUnreadableImageSaysWhyInThePanel)
{
    host.path = dir(QStringLiteral("in")) + QStringLiteral("/broken.jpg");
    // The file exists and can be opened, so the refusal comes from decoding its content and not
    // from a missing path.
    ASSERT_TRUE(writeFile(host.path, QByteArray("\xff\xd8 not a picture")));
    LogCapture log;

    togglePreview();

    ASSERT_TRUE(preview.previewAttachedWindow());
    EXPECT_TRUE(preview.previewAttachedWindow()->imageView()->image().isNull());
    QString said;
    // Only a label that is not hidden counts as said. isHidden() asks about the label itself, so
    // the result does not depend on whether the windows around it are on screen.
    for (const QLabel *label :
         preview.previewAttachedWindow()->imageView()->findChildren<QLabel *>(QStringLiteral("pictureRefusal")))
        said = label->isHidden() ? said : label->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("cannot be read: "))) << said.toStdString();
    // The wording of the reason is left open; what matters is that one follows the fixed words.
    EXPECT_GT(said.size(), QStringLiteral("cannot be read: ").size()) << "no reason after the words";
    EXPECT_EQ(log.count(QStringLiteral("failed to open preview-- bad image file: ") + host.path), 1);
}

TEST_F(PreviewSharing, PanelButtonsActByTheirTitleKeyAfterThePanelGoesAway)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    struct Case {
        const char *key;
        const char *shown;
        bool saves;
        bool copies;
        bool mails;
    };
    // The key is the button's object name and the second string its visible text. The last three
    // keys start none of the three actions, yet the panel is hidden for them as well.
    const Case cases[] = {
        {"E-Mail", "E-Mail", false, false, true},
        {"Save...", "Save...", true, false, false},
        {"Copy", "Copy", false, true, false},
        // A translated button still acts by its key.
        {"Copy", "Kopieren", false, true, false},
        {"TwitPic", "TwitPic", false, false, false},
        {"Flickr", "Flickr", false, false, false},
        {"Share", "Share", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.shown);
        // The arguments file and the clipboard are cleared each round, so what is found afterwards
        // comes from this button and not from the one before.
        QFile::remove(mailArgumentsFile());
        QGuiApplication::clipboard()->clear();
        const QStringList foldersBefore = mailFolders();
        togglePreview();
        ASSERT_TRUE(preview.previewAttachedWindow());
        // A button outside the panel is enough, because the action is chosen from the button
        // passed in.
        QPushButton button(QString::fromUtf8(c.shown));
        button.setObjectName(QString::fromLatin1(c.key));

        preview.actionFromPreview(&button);
        ASSERT_TRUE(waitUntil([this] { return !preview.isDrawingExport(); }));

        ASSERT_TRUE(preview.previewAttachedWindow());
        // The panel is hidden but keeps its slot. The saving, copying or mailing goes on without
        // it.
        EXPECT_FALSE(preview.previewAttachedWindow()->isVisible());
        EXPECT_EQ(preview.savePanel() != nullptr, c.saves);
        const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
        EXPECT_EQ(clip && clip->hasFormat(QStringLiteral("image/jpeg")), c.copies);
        EXPECT_EQ(mailFolders().size() - foldersBefore.size(), c.mails ? 1 : 0);
        if (c.mails) {
            EXPECT_FALSE(mailArguments().isEmpty());
        }
        // An open save sheet would remain in the next round and make a button that does not save
        // look as if it did.
        if (QFileDialog *panel = preview.savePanel())
            panel->reject();
        // The hidden panel is replaced at the next toggle.
        togglePreview();
        // The toggle before this one opened a fresh preview in place of the hidden panel; this one
        // closes it, so each round starts with an empty slot.
        togglePreview();
        EXPECT_EQ(preview.previewAttachedWindow(), nullptr);
    }
}

TEST_F(PreviewSharing, SavingWritesTheRunsWatermarkResizedWithTheIptcFieldsWhileEmbeddingIsOn)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    setIptcTitle(QStringLiteral("Harbour at dawn"));
    // A 400 x 300 picture resized to 200 x 150 proves that the export goes through the run's
    // resizing as well as its watermark.
    settings()->setResizingPictures(true);
    settings()->setResizingWidth(200);
    settings()->setResizingHeight(150);
    // The save panel is expected to start in the pictures folder, so the folder has to exist.
    ASSERT_TRUE(QDir().mkpath(qz::paths::picturesDir()));
    for (const bool embedding : {true, false}) {
        SCOPED_TRACE(embedding ? "embedding on" : "embedding off");
        settings()->setMIPTCembeded(embedding);
        const QString target = dir(QStringLiteral("saved")) + (embedding ? QStringLiteral("/on.jpg") : QStringLiteral("/off.jpg"));

        preview.saveImageWithWatermark();

        QFileDialog *panel = preview.savePanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->parentWidget(), &host);
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(panel->defaultSuffix(), QStringLiteral("jpg"));
        EXPECT_EQ(panel->directory().absolutePath(), QDir(qz::paths::picturesDir()).absolutePath());
        EXPECT_TRUE(panel->nameFilters().value(0).contains(QStringLiteral("*.jpg")));
        panel->selectFile(target);
        // QFileDialog declares accept() protected while it is public in QDialog; the cast reaches
        // the same virtual function through the base class.
        static_cast<QDialog *>(panel)->accept();
        // Two stages: first the panel goes, then the picture is drawn and written. Reading the
        // file after the first one could find nothing or only a part.
        ASSERT_TRUE(waitUntil([this] { return preview.savePanel() == nullptr; }, 60000));
        ASSERT_TRUE(waitUntil([this] { return !preview.isDrawingExport(); }));

        const QImage saved(target);
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.size(), QSize(200, 150));
        // Half the width and half the height leave about a quarter of the text's pixels, hence a
        // much lower minimum than for a full-size picture.
        EXPECT_GT(colourPixels(saved, false), 50);
        EXPECT_EQ(colourPixels(saved, true), 0);
        QByteArray tags;
        ASSERT_TRUE(exiftool({QStringLiteral("-s"), QStringLiteral("-IPTC:all"), target}, &tags));
        // With its short option exiftool prints tag names padded to a fixed column, so the blanks
        // before the colon are part of the expected text. With embedding off the line must be
        // absent.
        EXPECT_EQ(QString::fromUtf8(tags).contains(QStringLiteral("ObjectName                      : Harbour at dawn")),
                  embedding)
            << tags.toStdString();
    }
}

TEST_F(PreviewSharing, ASaveThatFailsWritesNothingAndTellsTheFileAndWhy)
{
    const QString harbour = picture(QStringLiteral("harbour.jpg"));
    const QString missing = dir(QStringLiteral("in")) + QStringLiteral("/missing.jpg");
    // A picture whose header names more pixels than are decoded at once (a small progressive JPEG).
    const QString declared = dir(QStringLiteral("in")) + QStringLiteral("/declared.jpg");
    // 40000 x 40000 is 1.6 thousand million pixels, about 6.4 GB at four bytes each, while the
    // file itself stays small. The refusal must therefore come from the size in the header.
    ASSERT_TRUE(writeFile(declared, jpegNamingSize(encodedSmallPicture(), 40000, 40000)));
    const QString locked = dir(QStringLiteral("locked"));
    const ReadOnlyFolder lock(locked);
    ASSERT_TRUE(lock.error().isEmpty()) << lock.error().toStdString();
    struct Case : NamedCase {
        QString source;
        QString target;
        QString logged;
        QString why;   // what the alert's text below its title says
    };
    // The first two cases fail while the picture is made and the last two while it is written. The
    // log line and the alert's text differ accordingly, but the alert's title is the same since
    // each target is called out.jpg.
    const Case cases[] = {
        {{"PictureMissing"}, missing, dir(QStringLiteral("saved")) + QStringLiteral("/out.jpg"),
         QStringLiteral("failed to make watermark image"),
         QStringLiteral("The picture %1 cannot be read: No such file or directory.").arg(missing)},
        {{"PictureTooLarge"}, declared, dir(QStringLiteral("saved")) + QStringLiteral("/out.jpg"),
         QStringLiteral("failed to make watermark image"),
         QStringLiteral("The picture %1 cannot be read: the image is too large to decode (40000 x 40000)").arg(declared)},
        {{"NoSuchFolder"}, harbour, tmp.filePath(QStringLiteral("no/such/folder/out.jpg")),
         QStringLiteral("saveImageWithWatermark error"),
         tmp.filePath(QStringLiteral("no/such/folder/out.jpg")) + QStringLiteral(" cannot be written: ")},
        {{"FolderLocked"}, harbour, locked + QStringLiteral("/out.jpg"), QStringLiteral("saveImageWithWatermark error"),
         locked + QStringLiteral("/out.jpg cannot be written: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.path = c.source;
        // The alerts add up over the cases, so each one is measured against the count before it.
        const qsizetype alertsBefore = user.alerts().size();
        LogCapture log;
        // Empty means not answered yet, which the wait has to tell apart from an answer of false.
        std::optional<bool> written;

        preview.saveFileImageWithWaterMark(c.target, [&written](bool ok) { written = ok; });
        ASSERT_TRUE(waitUntil([&written] { return written.has_value(); }));

        EXPECT_FALSE(*written);
        EXPECT_FALSE(QFile::exists(c.target));
        EXPECT_EQ(log.count(c.logged), 1);
        ASSERT_EQ(user.alerts().size(), alertsBefore + 1) << "the failed Save was not told";
        const ui::AlertRequest &told = user.alerts().last();
        EXPECT_EQ(told.message, QStringLiteral("The watermarked image \"out.jpg\" could not be saved."));
        EXPECT_TRUE(told.informativeText.startsWith(c.why)) << told.informativeText.toStdString();
        // An expected text that ends in a blank stops where the system's own reason begins. That
        // reason is not compared, but it must not be missing.
        if (c.why.endsWith(u' ')) {
            EXPECT_GT(told.informativeText.size(), c.why.size()) << "no reason after the file";
        }
    }
    // Cancelling the panel writes nothing and tells nothing.
    const qsizetype alertsBefore = user.alerts().size();
    const QString target = dir(QStringLiteral("saved")) + QStringLiteral("/cancelled.jpg");
    preview.saveImageWithWatermark();
    ASSERT_TRUE(preview.savePanel());
    preview.savePanel()->selectFile(target);
    preview.savePanel()->reject();
    // Both conditions are needed: the sheet is gone, and no drawing was started that could still
    // write the file.
    ASSERT_TRUE(waitUntil([this] { return preview.savePanel() == nullptr && !preview.isDrawingExport(); }, 60000));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(user.alerts().size(), alertsBefore);
}

// ---- Every request is done ----------------------------------------------------------------------

namespace {

enum class Ask { Save, Mail, Copy };

// Requests asked one right after the other, before the first is drawn, and what is then there.
struct RequestsCase : NamedCase {
    // Also gives each request its index, from which the file name of a Save and the type of a Copy
    // follow.
    std::vector<Ask> asked;
    int files;      // saved files, one per Save, each under its own name
    int mails;      // files handed to the mail program
    QString clip;   // the clipboard's one format; empty: untouched
};

} // namespace

class RequestsInARow : public PreviewSharing, public ::testing::WithParamInterface<RequestsCase>
{
protected:
    // Each as the user asks for it: Save... through its panel, under a name of its own.
    void ask(Ask what, int index)
    {
        switch (what) {
        case Ask::Save: {
            preview.saveImageWithWatermark();
            QFileDialog *panel = preview.savePanel();
            ASSERT_TRUE(panel);
            panel->selectFile(savedFile(index));
            static_cast<QDialog *>(panel)->accept();
            // The sheet must be gone as soon as it is accepted, though the drawing is not done;
            // otherwise the next Save could not open its own.
            ASSERT_EQ(preview.savePanel(), nullptr);
            break;
        }
        case Ask::Mail:
            preview.emailWaterMarked();
            break;
        case Ask::Copy:
            // The second Copy in another type: the clipboard shows which one it holds.
            settings()->setImageFormat(index == 0 ? QStringLiteral("JPEG") : QStringLiteral("PNG"));
            preview.copyImageWithWaterMark();
            break;
        }
    }
    QString savedFile(int index) { return dir(QStringLiteral("saved")) + QStringLiteral("/asked-%1.jpg").arg(index); }
};

TEST_P(RequestsInARow, NoneDropsAnEarlierOne)
{
    const RequestsCase &c = GetParam();
    host.path = picture(QStringLiteral("harbour.jpg"));
    ASSERT_TRUE(QDir().mkpath(qz::paths::picturesDir()));
    // A known text on the clipboard shows whether a request touched it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const qsizetype foldersBefore = mailFolders().size();

    for (size_t i = 0; i < c.asked.size(); ++i)
        ask(c.asked[i], int(i));
    // Stays true while a request of this object is unfinished, so a single wait covers the whole
    // row.
    ASSERT_TRUE(waitUntil([this] { return !preview.isDrawingExport(); }, 60000));

    int files = 0;
    for (size_t i = 0; i < c.asked.size(); ++i) {
        // Indexes that belong to a Mail or a Copy have no such file. It loads as a null image and
        // is skipped, so the count covers the Saves alone.
        const QImage saved(savedFile(int(i)));
        if (saved.isNull())
            continue;
        ++files;
        EXPECT_GT(colourPixels(saved, false), 500) << savedFile(int(i)).toStdString();
    }
    EXPECT_EQ(files, c.files) << "a Save was dropped";
    const QStringList folders = mailFolders();
    EXPECT_EQ(folders.size() - foldersBefore, c.mails) << "an E-Mail was dropped";
    // Each mail has a folder of its own with exactly one file in it. Two mails of the same picture
    // can therefore both keep the name harbour.jpg.
    for (const QString &folder : folders)
        EXPECT_EQ(QDir(qz::paths::privateTempDir() + QLatin1Char('/') + folder).entryList(QDir::Files),
                  QStringList{QStringLiteral("harbour.jpg")});
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    if (c.clip.isEmpty())
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    else
        EXPECT_EQ(clip->formats(), QStringList{c.clip});
    // No request of the row may be counted as done after having failed with a message.
    EXPECT_TRUE(user.alerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    PreviewSharing, RequestsInARow,
    ::testing::Values(RequestsCase{{"TwoSavesUnderTwoNames"}, {Ask::Save, Ask::Save}, 2, 0, {}},
                      RequestsCase{{"TwoMails"}, {Ask::Mail, Ask::Mail}, 0, 2, {}},
                      RequestsCase{{"SaveMailAndSave"}, {Ask::Save, Ask::Mail, Ask::Save}, 2, 1, {}},
                      // The clipboard holds one picture: the one copied last. A Save asked between
                      // the two is still written.
                      RequestsCase{{"CopySaveCopy"}, {Ask::Copy, Ask::Save, Ask::Copy}, 1, 0, QStringLiteral("image/png")}),
    [](const auto &info) { return std::string(info.param.name); });

// The window that asked goes (the light-table window closes, and the preview object with it)
// while its request is drawn: the request is still done.
TEST_F(PreviewSharing, ARequestOutlivesTheWindowThatAskedForIt)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    struct Case : NamedCase {
        Ask asked;
    };
    for (const Case &c : {Case{{"Save"}, Ask::Save}, Case{{"Mail"}, Ask::Mail}}) {
        SCOPED_TRACE(c.name);
        const QString target = dir(QStringLiteral("saved")) + QStringLiteral("/after-close-%1.jpg").arg(QLatin1String(c.name));
        // The folders of earlier cases stay in place, so the mail is recognised by one more folder
        // than before.
        const qsizetype foldersBefore = mailFolders().size();
        auto *window = new StandInLightTable;
        window->path = host.path;
        window->watermark = host.watermark;
        // A child of the window, so deleting the window takes this object with it. Nothing here
        // may hold on to either of them afterwards.
        auto *exporter = new ExportCtrlObject(window);
        exporter->setWindow(window);
        exporter->setMainWindow(controller.get());

        if (c.asked == Ask::Save)
            exporter->saveFileImageWithWaterMark(target);
        else
            exporter->emailWaterMarked();
        delete window;

        if (c.asked == Ask::Save) {
            // Waits for a picture that can be read, not merely for a file name, so a file still
            // being written does not pass.
            EXPECT_TRUE(waitUntil([&target] { return !QImage(target).isNull(); }, 60000)) << "the Save was dropped";
        } else {
            EXPECT_TRUE(waitUntil([&] { return mailFolders().size() == foldersBefore + 1; }, 60000))
                << "the E-Mail was dropped";
        }
    }
}

// The application's end cannot wait for a request: another holder keeps the whole decode budget (as
// a decoder that cannot be given up would), or the picture is still being drawn when the end's time
// is up. Each request is told with its file in the log, which goes to the standard error, and in no
// alert (at the end nobody may be there to answer one); nothing is written afterwards, not even a
// temporary file, and nothing is mailed.
TEST_F(PreviewSharing, ARequestTheEndCannotFinishIsToldWithItsFileAndNeverDoneAfterwards)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    struct Case : NamedCase {
        bool budgetHeld;   // else the drawing is held until the end has told the request
    };
    for (const Case &c : {Case{{"WaitingForMemory"}, true}, Case{{"BeingDrawn"}, false}}) {
        SCOPED_TRACE(c.name);
        // PNG: its encoder finishes an image it has begun, so a drawing the end gave up still
        // makes the file's data.
        settings()->setImageFormat(QStringLiteral("PNG"));
        const QString saved = dir(QStringLiteral("saved-") + QLatin1String(c.name));
        const QString target = saved + QStringLiteral("/late.png");
        DecodeBudget &budget = DecodeBudget::shared();
        DecodeBudget::Lease everything;
        std::optional<HeldPreviewDraw> drawing;
        if (c.budgetHeld) {
            // The lease takes the budget's whole limit, so neither request can get the memory it
            // needs to begin drawing.
            everything = budget.admit(budget.nextTicket(), budget.limit());
            ASSERT_TRUE(everything);
        } else {
            // The budget stays free in this case; it is the drawing that is stopped half way.
            drawing.emplace(600000);
        }
        preview.saveFileImageWithWaterMark(target);
        // The second request is pending behind the Save, so the end has two different requests to
        // give up and must tell each in its own words.
        preview.emailWaterMarked();
        if (drawing) {
            // Without this wait the end might come before the drawing had begun, which would be
            // the other case again.
            ASSERT_TRUE(waitUntil([&drawing] { return drawing->held(); })) << "the Save was never drawn";
        }
        LogCapture log;

        // The end has no time left to wait.
        EXPECT_FALSE(UserExports::finishAll(0));

        EXPECT_EQ(user.alerts().size(), 0) << "the end raised an alert: "
                                           << (user.alerts().isEmpty() ? "" : user.alerts().first().message.toStdString());
        EXPECT_EQ(log.count(QStringLiteral("The watermarked image \"late.png\" was not saved. The application ended "
                                           "before %1 was written.")
                                .arg(target)),
                  1);
        EXPECT_EQ(log.count(QStringLiteral("The watermarked image of \"harbour.jpg\" was not mailed. The application "
                                           "ended before it was drawn.")),
                  1);
        // Giving up also clears the requests from the object that asked; it must not look busy for
        // ever.
        EXPECT_FALSE(preview.isDrawingExport());
        // Given up: once the budget is free again or the drawing goes on, nothing is drawn,
        // written or told any more.
        everything.release();
        if (drawing)
            drawing->letGo();
        // The obstacle has just been removed, so the workers get their chance to finish and the
        // events they posted are then delivered. Looking at the folder earlier would prove nothing
        // about late writes.
        ASSERT_TRUE(waitUntil([] { return !BackgroundLoad::anyRunning(); }, 60000));
        QCoreApplication::processEvents();
        // Hidden entries are listed too, since a temporary file may carry a name starting with a
        // dot.
        EXPECT_EQ(QDir(saved).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList())
            << "a Save told as not saved was written";
        EXPECT_EQ(user.alerts().size(), 0);
        EXPECT_TRUE(mailFolders().isEmpty());
    }
}

// Two Saves to one file, the first of a larger picture: the second is drawn once the first is
// written, never beside it, so the file holds the second and the answers come in the order asked.
TEST_F(PreviewSharing, SavesToOneFileAreDoneInTheOrderAsked)
{
    const QString first = picture(QStringLiteral("first.jpg"), 1200, 900);
    const QString second = picture(QStringLiteral("second.jpg"), 400, 300);
    const QString target = dir(QStringLiteral("saved")) + QStringLiteral("/one.jpg");
    // Each answer is the number of its Save, negative if it failed, so one list shows both the
    // order and the outcome.
    std::vector<int> answers;
    // The first drawing is held until the second had its chance to begin.
    HeldPreviewDraw drawing(600000, 1);

    host.path = first;
    preview.saveFileImageWithWaterMark(target, [&answers](bool written) { answers.push_back(written ? 1 : -1); });
    ASSERT_TRUE(waitUntil([&drawing] { return drawing.held(); })) << "the first Save was never drawn";
    // The path changes while the first Save is held, and both requests name the same target.
    host.path = second;
    preview.saveFileImageWithWaterMark(target, [&answers](bool written) { answers.push_back(written ? 2 : -2); });
    // Time for the second to be drawn beside the first, were it to be (a check that nothing happens).
    const bool besideTheFirst = waitUntil([&drawing] { return drawing.begun() > 1; }, 3000);
    // Reached only when the order was broken. The second Save is then allowed to finish first, so
    // that the checks below show the wrong order plainly.
    if (besideTheFirst)
        waitUntil([&answers] { return !answers.empty(); }, 60000);
    drawing.letGo();
    ASSERT_TRUE(waitUntil([&answers] { return answers.size() == 2; }, 60000));

    EXPECT_FALSE(besideTheFirst) << "the second Save was drawn beside the first";
    EXPECT_EQ(answers, (std::vector<int>{1, 2}));
    // The two pictures differ in size, so the size tells whose content is in the file: 400 x 300
    // is the second, 1200 x 900 the first.
    EXPECT_EQ(QImage(target).size(), QSize(400, 300)) << "the file does not hold the Save asked last";
    EXPECT_TRUE(user.alerts().isEmpty());
}

// A signal quit comes while the alert of a failed Save is open and a later Save has been written
// meanwhile: the end hands the later one over at once rather than waiting out its whole time for
// the open alert's delivery.
TEST_F(PreviewSharing, TheEndHandsOverASaveDoneBehindAnOpenAlert)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    const QString failing = tmp.filePath(QStringLiteral("no/such/folder/out.jpg"));
    const QString later = dir(QStringLiteral("saved")) + QStringLiteral("/later.jpg");
    std::vector<int> answers;
    constexpr int kEndWaitMs = 60000;

    // Answers the failed Save's alert once the later Save is on disk, the end running inside it.
    class EndInsideTheAlert final : public ui::AlertPresenter
    {
    public:
        explicit EndInsideTheAlert(const QString &later)
            : m_later(later)
        {
        }
        ui::AlertAnswer runAlert(const ui::AlertRequest &request) override
        {
            shown.append(request.message);
            // Only the first alert runs the end, so a further alert cannot start it again from
            // inside. The wait makes sure that the later Save is already written and lacks nothing
            // but its answer.
            if (shown.size() == 1 && waitUntil([this] { return QFile::exists(m_later); })) {
                // Started just before the end with the same length. If it has expired afterwards,
                // the end used up its full time.
                const QDeadlineTimer deadline(kEndWaitMs);
                finished = UserExports::finishAll(kEndWaitMs);
                endedInTime = !deadline.hasExpired();
            }
            return request.defaultButton;
        }
        void beep() override {}
        QStringList shown;
        bool finished = false;
        bool endedInTime = false;

    private:
        const QString m_later;
    };
    // The alert system takes ownership, and this plain pointer is kept to read the results. It
    // stays valid until the guard below puts the previous presenter back.
    auto *presenter = new EndInsideTheAlert(later);
    std::unique_ptr<ui::AlertPresenter> previous = ui::setAlerts(std::unique_ptr<ui::AlertPresenter>(presenter));
    // Runs on each way out, also after a failed ASSERT, so later tests get their own presenter
    // again.
    const auto restore = qScopeGuard([&previous] { ui::setAlerts(std::move(previous)); });

    preview.saveFileImageWithWaterMark(failing, [&answers](bool written) { answers.push_back(written ? 1 : -1); });
    preview.saveFileImageWithWaterMark(later, [&answers](bool written) { answers.push_back(written ? 2 : -2); });
    // The failed Save is answered only after its alert returns, so the later one may come first,
    // as 2 and then -1. For that reason the order is not checked.
    ASSERT_TRUE(waitUntil([&answers] { return answers.size() == 2; })) << "a Save was never answered";

    ASSERT_EQ(presenter->shown, QStringList{QStringLiteral("The watermarked image \"out.jpg\" could not be saved.")});
    EXPECT_TRUE(presenter->finished);
    EXPECT_TRUE(presenter->endedInTime) << "the end waited out its whole time for a Save already written";
    // Exactly once: the end hands the Save over while its normal delivery is still pending, and
    // that delivery must not answer a second time.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 2), 1) << "the later Save was not handed over";
    EXPECT_EQ(QImage(later).size(), QSize(400, 300));
}


TEST_F(PreviewSharing, MailHandsAPrivateCopyNamedWithTheOutputExtensionAsOneArgument)
{
    struct Case {
        QString input;
        const char *inputFormat;
        QString outputFormat;
        QString attached;
        QByteArray readAs;
    };
    // The names hold quotes, a dollar sign, backquotes and an ampersand, which a shell would
    // interpret. They must arrive unchanged as a single argument. The ending follows the output
    // format: a PNG input mailed as JPEG becomes .jpg.
    const Case cases[] = {
        {QStringLiteral("a\"b$c.jpg"), "JPEG", QStringLiteral("JPEG"), QStringLiteral("a\"b$c.jpg"), "jpeg"},
        {QStringLiteral("a\"b$c.png"), "PNG", QStringLiteral("JPEG"), QStringLiteral("a\"b$c.jpg"), "jpeg"},
        {QStringLiteral("it's `x` & $(y).jpg"), "JPEG", QStringLiteral("PNG"), QStringLiteral("it's `x` & $(y).png"), "png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        // Removed so that mailArguments() waits for this round's program and does not read the
        // arguments of the one before.
        QFile::remove(mailArgumentsFile());
        settings()->setImageFormat(c.outputFormat);
        host.path = picture(c.input, 400, 300, c.inputFormat);

        preview.emailWaterMarked();

        const QStringList arguments = mailArguments();
        ASSERT_FALSE(arguments.isEmpty()) << "the stand-in mail program did not run";
        const QString file = attachedFile(arguments);
        const QFileInfo info(file);
        EXPECT_EQ(info.fileName(), c.attached);
        // In a folder of its own below the private temporary folder, which only the user can enter.
        EXPECT_EQ(info.dir().absolutePath().section(QLatin1Char('/'), 0, -2), QDir(qz::paths::privateTempDir()).absolutePath());
        // Of the folder's permissions only the read bits for group and others are looked at, and
        // neither may be set.
        EXPECT_EQ(QFileInfo(info.dir().absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
        // The option and the path are the last two arguments, with the path in one piece.
        EXPECT_EQ(arguments.mid(arguments.size() - 2), (QStringList{QStringLiteral("--attach"), file}));
        // The file is there for the mail program to read, and holds the watermarked output.
        QImageReader reader(file);
        // The format is found from the file's content, so a file that was merely renamed would be
        // caught.
        EXPECT_EQ(reader.format(), c.readAs);
        const QImage mailed = reader.read();
        EXPECT_EQ(mailed.size(), QSize(400, 300));
        EXPECT_GT(colourPixels(mailed, false), 500);
    }
    // Quitting removes every mailed copy.
    const QStringList folders = mailFolders();
    // One folder for each of the three mails: they pile up while the program runs and are not
    // removed after sending.
    EXPECT_EQ(folders.size(), 3);
    ExportCtrlObject::removeMailAttachments();
    EXPECT_TRUE(mailFolders().isEmpty());
}

TEST_F(PreviewSharing, WithWatermarkingAndResizingOffTheInputItselfIsMailed)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    settings()->setWatermarkImages(false);
    settings()->setResizingPictures(false);
    LogCapture log;

    preview.emailWaterMarked();

    // With nothing to change, the path passed on is the user's own file. No copy is made, so no
    // mail folder appears either.
    EXPECT_EQ(attachedFile(mailArguments()), host.path);
    EXPECT_EQ(log.count(QStringLiteral("resizing and watermarking is turned off...")), 1);
    EXPECT_TRUE(mailFolders().isEmpty());
}

TEST_F(PreviewSharing, MailFailuresBeepAndSayWhy)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    {
        // The mail program reports a failure.
        qputenv("QZ_MAIL_EXIT", "3");
        LogCapture log;
        preview.emailWaterMarked();
        ASSERT_FALSE(mailArguments().isEmpty());
        // The exit code arrives only when the program has ended, so the beep is waited for. The
        // beeps add up over the three parts of this test: 1, 2, 3.
        ASSERT_TRUE(waitUntil([this] { return user.beeps() == 1; }, 60000));
        EXPECT_EQ(log.count(QStringLiteral("Error: exit 3")), 1);
        qunsetenv("QZ_MAIL_EXIT");
    }
    {
        // No mail program at all.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir(QStringLiteral("empty")).toLocal8Bit());
        LogCapture log;
        // Called directly: with no program to start, the failure is known at once and comes back
        // as false.
        EXPECT_FALSE(ExportCtrlObject::emailviaAppleMailWaterMarkedImage(host.path));
        qputenv("PATH", path);
        EXPECT_EQ(user.beeps(), 2);
        EXPECT_EQ(log.count(QStringLiteral("install xdg-utils")), 1);
    }
    {
        // Nothing to mail.
        host.path = dir(QStringLiteral("in")) + QStringLiteral("/missing.jpg");
        // The first part left this file behind. Once it is removed, its absence at the end shows
        // that no mail program was started.
        QFile::remove(mailArgumentsFile());
        const QStringList foldersBefore = mailFolders();
        LogCapture log;
        preview.emailWaterMarked();
        ASSERT_TRUE(waitUntil([this] { return !preview.isDrawingExport(); }));
        EXPECT_EQ(user.beeps(), 3);
        EXPECT_EQ(log.count(QStringLiteral("failed to create watermark image for '") + host.path + QLatin1Char('\'')), 1);
        // A picture that could not be made must not leave an empty mail folder.
        EXPECT_EQ(mailFolders(), foldersBefore);
        EXPECT_FALSE(QFile::exists(mailArgumentsFile()));
    }
}

TEST_F(PreviewSharing, CopyPutsTheImageOnTheClipboardUnderTheOutputTypeOnly)
{
    host.path = picture(QStringLiteral("harbour.jpg"));
    struct Case {
        QString format;
        QString mimeType;
    };
    const Case cases[] = {{QStringLiteral("JPEG"), QStringLiteral("image/jpeg")},
                          {QStringLiteral("PNG"), QStringLiteral("image/png")},
                          {QStringLiteral("TIFF"), QStringLiteral("image/tiff")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        settings()->setImageFormat(c.format);
        // Cleared so that a picture from the previous format cannot pass for this one.
        QGuiApplication::clipboard()->clear();
        LogCapture log;

        preview.copyImageWithWaterMark();
        ASSERT_TRUE(waitUntil([this] { return !preview.isDrawingExport(); }));

        const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(clip);
        // The exact list matters: the picture is offered as the encoded file alone, with no second
        // form such as Qt's own image type beside it.
        EXPECT_EQ(clip->formats(), QStringList{c.mimeType});
        const QImage copied = QImage::fromData(clip->data(c.mimeType));
        EXPECT_EQ(copied.size(), QSize(400, 300));
        EXPECT_GT(colourPixels(copied, false), 500);
        EXPECT_EQ(log.count(QStringLiteral("Clipboard has watermarked image of type ") + settings()->fileFormatUTType()), 1);
    }

    // Nothing to copy: a beep, and the clipboard keeps what it had.
    host.path = dir(QStringLiteral("in")) + QStringLiteral("/missing.jpg");
    // Something to lose: a failed copy must not clear the clipboard before it knows that it has a
    // picture.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    LogCapture log;
    preview.copyImageWithWaterMark();
    ASSERT_TRUE(waitUntil([this] { return !preview.isDrawingExport(); }));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(log.count(QStringLiteral("failed to build watermarked image.")), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

class PreviewInformationPanel : public PreviewSharing
{
protected:
    void SetUp() override
    {
        PreviewSharing::SetUp();
        // Installs the hidden-text functions for embedding, recovering and measuring, and keeps
        // the ones that were set before. The codec is shared by the process, so TearDown() puts
        // them back.
        m_saved = qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
    }
    void TearDown() override
    {
        // Restored first, while the base fixture still stands: the reverse of the order in
        // SetUp().
        qz::setHiddenTextCodec(m_saved);
        PreviewSharing::TearDown();
    }

    qz::HiddenTextCodecFunctions m_saved;
};

TEST_F(PreviewInformationPanel, TheToggleFillsThePanelWithTheHostImageAndNeverLogsItsHiddenText)
{
    ASSERT_TRUE(copiesOfOnePicture(dir(QStringLiteral("list")), {QStringLiteral("1.jpg"), QStringLiteral("2.jpg"),
                                                                 QStringLiteral("3.jpg")}));
    controller->openFiles({dir(QStringLiteral("list"))});
    // The records are filled by a scan that runs on after openFiles() returns. Until it ends, the
    // total shown in the panel would not be settled.
    ASSERT_TRUE(waitForScanEnd());
    ASSERT_EQ(controller->tableRecords().size(), 3);

    const QString plain = picture(QStringLiteral("plain.jpg"), 640, 480);
    host.path = dir(QStringLiteral("in")) + QStringLiteral("/hidden.jpg");
    // The text is embedded with the default pass phrase taken from the current settings, the one
    // that needs no entry by a user, so the panel can read it back on its own.
    const QByteArray passPhrase =
        DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings::captureShared()).toUtf8();
    ASSERT_EQ(qz::hiddenTextEmbed(passPhrase, "Secret harbour", plain, host.path, qz::hiddentext::kDefaultStrength), qz::kHiddenTextEmbedded);
    // The host counts from 0 and the panel from 1, so index 1 appears as picture 2 of the 3 in the
    // list.
    host.index = 1;
    ImageInfoPanel panel;
    LogCapture log;

    preview.showInfoPanel();

    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.path(), host.path);
    EXPECT_EQ(panel.imageIndex(), 2);
    EXPECT_EQ(panel.total(), 3);
    // Read on a worker: the whole picture is decoded for it.
    EXPECT_TRUE(waitUntil([&log] { return log.count(QStringLiteral("Stego Text: 14 characters")) == 1; }));
    // The log gives the length, "Secret harbour" being 6 + 1 + 7 = 14 characters, but must not
    // hold the text itself in any line.
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("Secret"))) << line.toStdString();

    // Without an image the panel is emptied; the toggle hides it.
    host.path.clear();
    preview.setInfoPanelPic();
    // With no picture both numbers fall to 0, although the list still has its three records.
    EXPECT_EQ(panel.imageIndex(), 0);
    EXPECT_EQ(panel.total(), 0);
    EXPECT_TRUE(panel.url().isEmpty());
    // The panel is visible at this point, so the same call that opened it now hides it.
    preview.showInfoPanel();
    EXPECT_FALSE(panel.isVisible());
    // A hidden panel is left as it is.
    host.path = plain;
    preview.setInfoPanelPic();
    EXPECT_TRUE(panel.url().isEmpty());
}
