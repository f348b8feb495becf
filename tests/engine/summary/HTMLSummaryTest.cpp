// The HTML summary of a watermark document: the page in its two forms, item entries, graphics and
// their attachments, fonts, and the escaping of every document value.

#include "SummaryTestSupport.h"

#include "engine/summary/HTMLSummary.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImageDestination.h"
#include "platform/text/ArchivedText.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Rtf.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace qz;

using qz::AddCIDImageData;
using qz::HTMLSummaryAttachment;
using qz::HTMLSummaryPage;
using qz::QzkExtractText;
using qz::appendHeader;
using qz::attachmentsFromProperties;
using qz::createHTML;
using qz::createHTMLPreviewPage;
using qz::fontList;
using qz::fontsMissing;
using qz::htmlWithAttachmentFiles;
using qz::test::LogCapture;
using summarytest::kHead;
using summarytest::listEntries;
using summarytest::plainDocument;
using summarytest::writePicture;

namespace {

const QString kItems = QStringLiteral("WatermarkItems");
const QString kType = QStringLiteral("watermarkType_iOS");
const QString kPath = QStringLiteral("graphicsPath");

QVariantMap withItems(QVariantMap document, const QVariantList &items)
{
    document.insert(kItems, items);
    return document;
}

QString home(const QString &relative)
{
    return QDir::homePath() + u'/' + relative;
}

const QString kPreviewHeader = QStringLiteral(
    "<h2 >Watermark Name: Plain</h2>\n<h3>Description:</h3>Locked: Yes<br>Last Modified: 2024-03-05 14:07:09 "
    "+0000<br>Created in: Quazel Pro 4.2<br>Operating System: Linux 6.1<br>Unique id: "
    "0F5C3E1A-2B4D-4C6E-8F90-A1B2C3D4E5F6<br>Format Version: V4.2");
const QString kTechnicalHeader = QStringLiteral(
    "<b>Watermark technical summary:</b><br><br><small>Created in: Quazel Pro 4.2 (Linux 6.1, Format: "
    "V4.2)</small><br>Modified: 2024-03-05 14:07:09 +0000<br>Locked: Yes");
const QString kNotes =
    QStringLiteral("<br>Notes: Opacity: 0 = clear, 1 = solid; Rotation: 0-360; Offsets are % of output size.\n");
const QString kSamplePicture = QStringLiteral(
    "<br><img src='cid:preview.jpg' style='padding=5px; vertical-align:middle; display: block; margin-left: auto;  "
    "margin-right: auto;'  ><br>\n");

QVariantMap attachmentsOf(const QVariantMap &properties)
{
    return properties.value(QStringLiteral("Attachments")).toMap();
}

} // namespace

TEST(HTMLSummaryPage, DocumentWithoutItemsInEveryForm)
{
    const QVariantMap document = plainDocument();

    QVariantMap properties{{QStringLiteral("TextEncoding"), QStringLiteral("UTF-8")}};
    EXPECT_EQ(createHTML(document, &properties, false),
              kHead + kPreviewHeader + QStringLiteral("<br><br><b>Objects in Watermark:</b><ol>\n<br></ol>\n") + kNotes
                  + QStringLiteral("<hr>QuazelPreview Version: 2.0.0<br>\n</body></html>"));
    // The attachments are stored, empty, beside what the caller put there.
    ASSERT_TRUE(properties.contains(QStringLiteral("Attachments")));
    EXPECT_TRUE(attachmentsOf(properties).isEmpty());
    EXPECT_EQ(properties.value(QStringLiteral("TextEncoding")), QStringLiteral("UTF-8"));

    EXPECT_EQ(createHTML(document, nullptr, false),
              kHead + kPreviewHeader + QStringLiteral("<br><br><b>Objects in Watermark:</b><ol>\n<br></ol>\n") + kNotes
                  + QStringLiteral("</body></html>"));

    EXPECT_EQ(createHTML(document, nullptr, true),
              kHead + kTechnicalHeader + QStringLiteral("<br><br><b>Objects:</b><ol>\n<br></ol>\n</body></html>"));
}

TEST(HTMLSummaryPage, EmbeddedPreviewPictureIsShownAndAttachedInThePreviewFormOnly)
{
    QVariantMap document = plainDocument();
    const QByteArray jpeg = summarytest::jpegBytes(Qt::red);
    document.insert(QStringLiteral("kWmkEmbeddedPreview"), jpeg);
    document.insert(QStringLiteral("EmbeddedIPTCXMP"), QVariantList{});

    QVariantMap properties;
    EXPECT_EQ(createHTML(document, &properties, false),
              kHead + kSamplePicture + kPreviewHeader
                  + QStringLiteral("<br>IPTC/XMP Embedded: Yes<br><br><b>Objects in Watermark:</b><ol>\n<br></ol>\n")
                  + kNotes + QStringLiteral("<hr>QuazelPreview Version: 2.0.0<br>\n</body></html>"));
    const QVariantMap preview = attachmentsOf(properties).value(QStringLiteral("preview.jpg")).toMap();
    EXPECT_EQ(preview.value(QStringLiteral("MimeType")), QStringLiteral("image/jpeg"));
    EXPECT_EQ(preview.value(QStringLiteral("AttachmentData")).toByteArray(), jpeg);

    // Without reply properties there is nowhere to attach it, so it is not shown.
    EXPECT_FALSE(createHTML(document, nullptr, false).contains(QStringLiteral("cid:")));
    const QString technical = createHTML(document, nullptr, true);
    EXPECT_FALSE(technical.contains(QStringLiteral("cid:")));
    EXPECT_FALSE(technical.contains(QStringLiteral("IPTC/XMP")));
}

// A received document may carry any bytes as its sample picture; they are neither shown nor
// written out unless they decode as a picture.
TEST(HTMLSummaryPage, EmbeddedPreviewThatIsNoPictureIsDropped)
{
    const QByteArray jpeg = summarytest::jpegBytes(Qt::red);
    for (const QByteArray &bytes : {QByteArray("#!/bin/sh\nrm -rf ~\n"), jpeg.left(40)}) {
        QVariantMap document = plainDocument();
        document.insert(QStringLiteral("kWmkEmbeddedPreview"), bytes);
        QVariantMap properties;
        LogCapture log;
        const QString page = createHTML(document, &properties, false);
        EXPECT_FALSE(page.contains(QStringLiteral("cid:")));
        EXPECT_TRUE(attachmentsOf(properties).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("is not a picture; not attached")));
    }
}

TEST(HTMLSummaryPage, HeaderValues)
{
    struct Case {
        const char *name;
        QVariantMap changes;
        QStringList removed;
        const char *expected;
    };
    const Case cases[] = {
        {"ReadOnlyNumberIsNotALock", {{QStringLiteral("ReadOnly"), 1}}, {},
         "<h2 >Watermark Name: Plain</h2>\n<h3>Description:</h3>Locked: No<br>Last Modified: 2024-03-05 14:07:09 "
         "+0000<br>Created in: Quazel Pro 4.2<br>Operating System: Linux 6.1<br>Unique id: "
         "0F5C3E1A-2B4D-4C6E-8F90-A1B2C3D4E5F6<br>Format Version: V4.2"},
        {"AbsentValuesShowNA",
         {},
         {QStringLiteral("ReadOnly"), QStringLiteral("LastModified"), QStringLiteral("Software"),
          QStringLiteral("SoftwareOS"), QStringLiteral("ID")},
         "<h2 >Watermark Name: Plain</h2>\n<h3>Description:</h3>Locked: No<br>Last Modified: N/A<br>Created in: "
         "N/A<br>Operating System: N/A<br>Format Version: V4.2"},
        {"AbsentNameAndVersion", {}, {QStringLiteral("Name"), QStringLiteral("version")},
         "<h2 >Watermark Name: </h2>\n<h3>Description:</h3>Locked: Yes<br>Last Modified: 2024-03-05 14:07:09 "
         "+0000<br>Created in: Quazel Pro 4.2<br>Operating System: Linux 6.1<br>Unique id: "
         "0F5C3E1A-2B4D-4C6E-8F90-A1B2C3D4E5F6<br>Format Version: (null)"},
    };
    for (const Case &c : cases) {
        QVariantMap document = plainDocument();
        for (auto it = c.changes.cbegin(); it != c.changes.cend(); ++it)
            document.insert(it.key(), it.value());
        for (const QString &key : c.removed)
            document.remove(key);
        QString page;
        appendHeader(document, page, false);
        EXPECT_EQ(page.toStdString(), std::string(c.expected)) << c.name;
    }

    QVariantMap bare;
    QString page;
    appendHeader(bare, page, true);
    EXPECT_EQ(page, QStringLiteral("<b>Watermark technical summary:</b><br><br><small>Created in: N/A (N/A, Format: "
                                   "(null))</small><br>Modified: N/A<br>Locked: No"));
}

TEST(HTMLSummaryPage, CropOrFilterFirstGivesTheUnsupportedPageInBothForms)
{
    for (const int kind : {10, 11}) {
        QVariantMap document = withItems(plainDocument(), {QVariantMap{{kType, kind}}, QVariantMap{{kType, 1}}});
        document.insert(QStringLiteral("kWmkEmbeddedPreview"), summarytest::jpegBytes(Qt::blue));
        const QString name = kind == 10 ? QStringLiteral("Crop") : QStringLiteral("Filter");
        const QString ending = QStringLiteral("<br><br>iOS Watermark type <font color=red>'") + name
                               + QStringLiteral("' not supported</font> yet.<br><hr>QuazelPreview Version: 4.01<br>\n</body></html>");

        QVariantMap properties;
        EXPECT_EQ(createHTML(document, &properties, false), kHead + kSamplePicture + kPreviewHeader + ending);
        // The picture shown at the top is not attached, and nothing is stored.
        EXPECT_FALSE(properties.contains(QStringLiteral("Attachments")));
        EXPECT_EQ(createHTML(document, nullptr, true), kHead + kTechnicalHeader + ending);
    }
}

TEST(HTMLSummaryPage, ClosingFollowsTheLastItemsKind)
{
    struct Case {
        int lastKind;
        const char *previewEnding;   // preview form with properties
        const char *technicalEnding;
    };
    const Case cases[] = {
        {9, "<br></ol>\n<hr>QuazelPreview Version: 1.75b5<br>\n</body></html>", "<br></ol>\n</body></html>"},
        {8, "<br></ol>\n<hr>QuazelPreview Version: 1.75b5<br>\n</body></html>", "<br></ol>\n</body></html>"},
        {0, "<br></ol>\n<hr>QuazelPreview Version: 1.75b5<br>\n</body></html>", "<br></ol>\n</body></html>"},
        {13, "DejaVuSans</span>, <br><br>Notes: Opacity: 0 = clear, 1 = solid; Rotation: 0-360; Offsets are % of "
             "output size.\n<hr>QuazelPreview Version: 2.0.0<br>\n</body></html>",
         "DejaVuSans</span>, <br></body></html>"},
    };
    for (const Case &c : cases) {
        const QVariantMap document = withItems(
            plainDocument(), {QVariantMap{{kType, 1}, {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}},
                              QVariantMap{{kType, c.lastKind}}});
        QVariantMap properties;
        const QString preview = createHTML(document, &properties, false);
        EXPECT_TRUE(preview.endsWith(QString::fromUtf8(c.previewEnding))) << c.lastKind << preview.toStdString();
        const QString technical = createHTML(document, nullptr, true);
        EXPECT_TRUE(technical.endsWith(QString::fromUtf8(c.technicalEnding))) << c.lastKind;
        // Only a drawn last item lists the fonts.
        EXPECT_EQ(preview.contains(QStringLiteral("Fonts used")), c.lastKind == 13) << c.lastKind;
    }
}

TEST(HTMLSummaryItems, KindsCarryOverAndUnknownKindsLeaveAnEmptyEntry)
{
    const QVariantMap banner{{kType, 12}, {QStringLiteral("location"), 6}};
    const QVariantMap document = withItems(
        plainDocument(), {banner, QVariantMap{{QStringLiteral("location"), 8}}, QVariantMap{{kType, 14}},
                          QVariantMap{{QStringLiteral("location"), 2}}, QVariantMap{{kType, 0}}, QStringLiteral("junk")});
    const QStringList entries = listEntries(createHTML(document, nullptr, true));
    ASSERT_EQ(entries.size(), 6);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("type: Banner Text<br>"))) << entries[0].toStdString();
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral("[Location: Bottom (offset 0%)\n]\n<br>")))
        << entries[0].toStdString();
    // No kind of its own: described as the banner before it.
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("type: Banner Text<br>")));
    EXPECT_TRUE(entries[1].endsWith(QStringLiteral("[Location: Bottom (offset 0%)\n]\n<br>")))
        << entries[1].toStdString();
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(entries[i], QString()) << i;
}

TEST(HTMLSummaryItems, BorderCrossingLinesAndMetadataEntries)
{
    const QString red = QStringLiteral("<span style=\"border: 1px solid #000; background-color:#ff0000; "
                                       "opacity:1.000000;\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;RGB: 255, 0, 0, Opacity 1.00");
    const QString clear = QStringLiteral("&nbsp;Clear ie., Opacity 0.00");
    const QString redString = QStringLiteral("RGBA:1,0,0,1");
    struct Case {
        const char *name;
        QVariantMap item;
        QString expected;
    };
    const Case cases[] = {
        {"SolidBorderWithCornerAccent",
         {{kType, 5}, {QStringLiteral("lineWidth"), 2}, {QStringLiteral("borderTypeInd"), 0},
          {QStringLiteral("lineColorStartRGBA"), redString}, {QStringLiteral("cornerAcent"), true},
          {QStringLiteral("cornerAcentColorRGBA"), QStringLiteral("RGBA:0,0,0,0")}, {QStringLiteral("acentWidth"), 1.5},
          {QStringLiteral("textPadding"), 3}},
         QStringLiteral("type: Borders<br><br>Solid Border<br>Frame Color: ") + red
             + QStringLiteral(", width 2.00 <br>Corner Accent: <br>&nbsp;&nbsp;&nbsp;&nbsp;Color: ") + clear
             + QStringLiteral(", Size 3.00 <br>Border Inset 3.00 ")},
        {"SolidBorderWithoutColour",
         {{kType, 5}, {QStringLiteral("borderTypeInd"), 0}},
         QStringLiteral("type: Borders<br><br>Solid Border<br>Frame Color: , width 0.00 <br>Border Inset 0.00 ")},
        {"SolidBorderWithAnUnreadableArchivedColour",
         {{kType, 5}, {QStringLiteral("borderTypeInd"), 0}, {QStringLiteral("lineColorStart"), QByteArray("?")}},
         QStringLiteral("type: Borders<br><br>Solid Border<br>Frame Color: (null), width 0.00 <br>Border Inset 0.00 ")},
        {"BitmapBorder", {{kType, 5}, {QStringLiteral("borderTypeInd"), 1}, {QStringLiteral("textPadding"), 1.25}},
         QStringLiteral("type: Borders<br><br>Bitmap Border <br>Border Inset 1.25 ")},
        {"VectorBorder",
         {{kType, 5}, {QStringLiteral("borderTypeInd"), 3}, {QStringLiteral("lineWidth"), 4},
          {QStringLiteral("lineColorStartRGBA"), redString}},
         QStringLiteral("type: Borders<br><br>Vector Border<br>&nbsp;&nbsp;&nbsp;&nbsp;Line/Stroke color: ") + red
             + QStringLiteral(", width 4.00<br>&nbsp;&nbsp;&nbsp;&nbsp;Fill Color:  <br>Border Inset 0.00 ")},
        {"OtherBorderTypesShowOnlyTheInset", {{kType, 5}, {QStringLiteral("borderTypeInd"), 2}},
         QStringLiteral("type: Borders<br><br>Border Inset 0.00 ")},
        {"CrossingLinesInPixels",
         {{kType, 13}, {QStringLiteral("XLineTemplate"), 1}, {QStringLiteral("PlusLineTemplate"), 0},
          {QStringLiteral("locationUnits"), 1}, {QStringLiteral("bSpace"), 5}, {QStringLiteral("hSpace"), 10},
          {QStringLiteral("vSpace"), 20}, {QStringLiteral("lineColorStartRGBA"), redString},
          {QStringLiteral("lineWidth"), 2}},
         QStringLiteral("type: X Lines<br>x Line drawn <br>Boarder: 5.00 pixels<br>Horizonal space: 10.00 "
                        "pixels<br>Vertical space 20.00 pixels<br><br>Line Color: ")
             + red + QStringLiteral(", Thickness 2.00 pixels")},
        {"CrossingLinesInPercent",
         {{kType, 13}, {QStringLiteral("PlusLineTemplate"), 2}, {QStringLiteral("bSpace"), 1.5}},
         QStringLiteral("type: X Lines<br>+ Line drawn <br>Boarder: 1.50 %<br>Horizonal space: 0.00 %<br>Vertical "
                        "space 0.00 %<br><br>Line Color: , Thickness 0.00 pixels")},
        {"MetadataInItsOrder",
         {{kType, 9}, {QStringLiteral("countryTag_iOS"), QStringLiteral("NZ")},
          {QStringLiteral("ObjectName"), QStringLiteral("Title")}, {QStringLiteral("authorTag_iOS"), QStringLiteral("A & B")},
          {QStringLiteral("Headline"), QStringLiteral("<h1>big</h1>")}, {QStringLiteral("stateTag_iOS"), QStringLiteral("Otago")},
          {QStringLiteral("keywordsTag_iOS"), QStringLiteral("k1, k2")}},
         QStringLiteral("type: EXIF Tags<br>EXIF Metadata: <br>&nbsp;&nbsp;Title/Object: Title<br>&nbsp;&nbsp;"
                        "Headline: &lt;h1&gt;big&lt;/h1&gt;<br>&nbsp;&nbsp;Author: A &amp; B<br>&nbsp;&nbsp;Keyword(s): "
                        "k1, k2<br>&nbsp;&nbsp;State/Provice: Otago<br>&nbsp;&nbsp;Country: NZ<br>")},
    };
    for (const Case &c : cases) {
        const QStringList entries = listEntries(createHTML(withItems(plainDocument(), {c.item}), nullptr, true));
        ASSERT_EQ(entries.size(), 1) << c.name;
        EXPECT_EQ(entries[0].toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(HTMLSummaryItems, BackgroundAndFrameLinesInThePreviewForm)
{
    const QVariantMap item{{kType, 1},
                           {QStringLiteral("string_UTF8TEXT"), QStringLiteral("x")},
                           {QStringLiteral("backgroundColorRGBA"), QStringLiteral("RGBA:0,0,0,0")},
                           {QStringLiteral("frameThickness"), 2},
                           {QStringLiteral("cornerRadius"), 4}};
    const QStringList entries = listEntries(createHTML(withItems(plainDocument(), {item}), nullptr, false));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral("<br>Background Color: &nbsp;Clear ie., Opacity 0.00 "
                                                   "<br>Frame Color: , Thickness 2.00, Radius 4.00 ")))
        << entries[0].toStdString();

    // An archived colour that cannot be shown leaves the background line out; no frame without thickness.
    const QVariantMap plain{{kType, 3}, {QStringLiteral("backgroundColor"), QByteArray("?")}};
    const QStringList others = listEntries(createHTML(withItems(plainDocument(), {plain}), nullptr, false));
    ASSERT_EQ(others.size(), 1);
    EXPECT_FALSE(others[0].contains(QStringLiteral("Background Color")));
    EXPECT_FALSE(others[0].contains(QStringLiteral("Frame Color")));
}

TEST(HTMLSummaryGraphics, PicturesOnDiskAreAttachedByFileName)
{
    writePicture(home(QStringLiteral("art/a/logo.png")), Qt::red);
    const QByteArray later = writePicture(home(QStringLiteral("art/b/logo.png")), Qt::green);
    const QVariantMap document = withItems(
        plainDocument(), {QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/art/a/logo.png")}, {QStringLiteral("knockOutWhite"), true}},
                          QVariantMap{{kType, 7}, {kPath, QStringLiteral("~/art/b/logo.png")}}});

    LogCapture log;
    QVariantMap properties;
    const QString page = createHTML(document, &properties, false);
    EXPECT_TRUE(page.contains(QStringLiteral("<br>Graphics Embedded: No<br><br><b>Objects in Watermark:</b>")));
    const QStringList entries = listEntries(page);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains(QStringLiteral(
        "<br>Graphic: ~/art/a/logo.png (Knockout White)<br><img src='cid:logo.png' width=600>")))
        << entries[0].toStdString();
    EXPECT_TRUE(entries[1].contains(QStringLiteral("<br>Graphic: ~/art/b/logo.png <br><img src='cid:logo.png' width=600>")));

    // One entry per file name; the later file's bytes win.
    const QVariantMap attachments = attachmentsOf(properties);
    ASSERT_EQ(attachments.keys(), QStringList{QStringLiteral("logo.png")});
    EXPECT_EQ(attachments.value(QStringLiteral("logo.png")).toMap().value(QStringLiteral("AttachmentData")).toByteArray(),
              later);
    EXPECT_EQ(attachments.value(QStringLiteral("logo.png")).toMap().value(QStringLiteral("MimeType")),
              QStringLiteral("image/png"));
    EXPECT_TRUE(log.contains(QStringLiteral("imgProps")));

    // The technical form and a preview without properties name the path only.
    for (const bool technical : {true, false}) {
        const QStringList pathOnly = listEntries(createHTML(document, nullptr, technical));
        ASSERT_EQ(pathOnly.size(), 2);
        EXPECT_TRUE(pathOnly[0].contains(QStringLiteral("~/art/a/logo.png (Knockout White)<br>")));
        EXPECT_FALSE(pathOnly[0].contains(QStringLiteral("<img")));
    }
}

TEST(HTMLSummaryGraphics, FilesThatAreNotPicturesAreNeverAttached)
{
    qz::test::writeFile(home(QStringLiteral(".ssh/id_rsa")), "-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
    qz::test::writeFile(home(QStringLiteral("art/notes.png")), "just text with a picture's name");
    QDir().mkpath(home(QStringLiteral("art/folder.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(home(QStringLiteral("art/pipe.png"))).constData(), 0600), 0);
    // A device, a pipe and a kernel file that says it is empty but never ends: listed, not read.
    const QVariantMap document =
        withItems(plainDocument(), {QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/.ssh/id_rsa")}},
                                    QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/art/notes.png")}},
                                    QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/art/folder.png")}},
                                    QVariantMap{{kType, 3}, {kPath, QStringLiteral("/dev/zero")}},
                                    QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/art/pipe.png")}},
                                    QVariantMap{{kType, 3}, {kPath, QStringLiteral("/proc/self/pagemap")}}});
    LogCapture log;
    QVariantMap properties;
    const QString page = createHTML(document, &properties, false);
    const QStringList entries = listEntries(page);
    ASSERT_EQ(entries.size(), 6);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("~/.ssh/id_rsa <br>"))) << entries[0].toStdString();
    EXPECT_TRUE(entries[1].contains(QStringLiteral("~/art/notes.png <br>")));
    EXPECT_TRUE(entries[2].contains(QStringLiteral("~/art/folder.png <br>")));
    EXPECT_TRUE(entries[3].contains(QStringLiteral("/dev/zero <br>")));
    EXPECT_TRUE(entries[4].contains(QStringLiteral("~/art/pipe.png <br>")));
    EXPECT_TRUE(entries[5].contains(QStringLiteral("/proc/self/pagemap <br>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<img")));
    EXPECT_FALSE(page.contains(QStringLiteral("secret")));
    EXPECT_TRUE(attachmentsOf(properties).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("is not a picture; not attached")));
}

// Pictures are recognised by the image layer, so a HEIC or JPEG 2000 logo travels with the page,
// while a damaged copy of one stays behind like any other non-picture.
TEST(HTMLSummaryGraphics, PicturesAreThoseTheImageLayerDecodes)
{
    struct Case {
        const char *file;
        const char *type;
        int keptBytes; // 0: the whole file
        bool attached;
    };
    const Case cases[] = {
        {"logo.heic", "public.heic", 0, true},
        {"logo.jp2", "public.jpeg-2000", 0, true},
        {"cut.heic", "public.heic", 300, false},
    };
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        const std::unique_ptr<qz::ImageDestination> destination =
            qz::ImageDestination::createWithData(QString::fromLatin1(c.type), &error);
        ASSERT_TRUE(destination) << error.toStdString();
        destination->addImage(picture);
        ASSERT_TRUE(destination->finalize()) << destination->errorString().toStdString();
        const QByteArray bytes = c.keptBytes ? destination->data().left(c.keptBytes) : destination->data();
        const QString relative = QStringLiteral("art/") + QString::fromLatin1(c.file);
        qz::test::writeFile(home(relative), bytes);

        QVariantMap properties;
        const QString page = createHTML(
            withItems(plainDocument(), {QVariantMap{{kType, 3}, {kPath, QString(QStringLiteral("~/") + relative)}}}), &properties,
            false);
        const QVariantMap attachments = attachmentsOf(properties);
        EXPECT_EQ(attachments.contains(QString::fromLatin1(c.file)), c.attached);
        EXPECT_EQ(page.contains(QStringLiteral("<img")), c.attached);
        if (c.attached) {
            EXPECT_EQ(attachments.value(QString::fromLatin1(c.file)).toMap().value(QStringLiteral("AttachmentData")).toByteArray(),
                      bytes);
        }
    }
}

TEST(HTMLSummaryGraphics, SvgDocumentsCountAsPictures)
{
    const QByteArray svg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                           "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>";
    qz::test::writeFile(home(QStringLiteral("art/star.svg")), svg);
    qz::test::writeFile(home(QStringLiteral("art/broken.svg")), "<svg><rect></svg>");
    QVariantMap properties;
    createHTML(withItems(plainDocument(), {QVariantMap{{kType, 4}, {kPath, QStringLiteral("~/art/star.svg")}},
                                           QVariantMap{{kType, 4}, {kPath, QStringLiteral("~/art/broken.svg")}}}),
               &properties, false);
    const QVariantMap attachments = attachmentsOf(properties);
    ASSERT_EQ(attachments.keys(), QStringList{QStringLiteral("star.svg")});
    EXPECT_EQ(attachments.value(QStringLiteral("star.svg")).toMap().value(QStringLiteral("MimeType")),
              QStringLiteral("image/svg+xml"));
}

TEST(HTMLSummaryGraphics, GraphicFoundOnlyInTheContainerIsListedNotAttached)
{
    writePicture(home(QStringLiteral("Library/Containers/com.corvanta.quazelpro/Data/boxed/seal.png")), Qt::blue);
    QVariantMap properties;
    const QStringList entries = listEntries(createHTML(
        withItems(plainDocument(), {QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/boxed/seal.png")}}}), &properties,
        false));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("~/boxed/seal.png <br>"))) << entries[0].toStdString();
    EXPECT_FALSE(entries[0].contains(QStringLiteral("<img")));
    EXPECT_TRUE(attachmentsOf(properties).isEmpty());
}

TEST(HTMLSummaryGraphics, MissingGraphicIsLookedUpAmongTheApplicationResources)
{
    const QString resources = qz::paths::resourcesDir();
    // The build puts the resources folder beside every program; without it this is a broken build.
    ASSERT_FALSE(resources.isEmpty()) << "no resources folder beside the test program";
    const QString resource = resources + QStringLiteral("/qz-summary-test-seal.png");
    const QByteArray bytes = writePicture(resource, Qt::yellow);
    QVariantMap properties;
    const QStringList entries = listEntries(createHTML(
        withItems(plainDocument(), {QVariantMap{{kType, 3}, {kPath, QStringLiteral("/Applications/Old/qz-summary-test-seal.png")}}}),
        &properties, false));
    QFile::remove(resource);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("<br>Graphic: ") + resource + QStringLiteral(" <br><img src='cid:qz-summary-test-seal.png'")))
        << entries[0].toStdString();
    EXPECT_EQ(attachmentsOf(properties).value(QStringLiteral("qz-summary-test-seal.png")).toMap().value(QStringLiteral("AttachmentData")).toByteArray(),
              bytes);
}

TEST(HTMLSummaryGraphics, EmbeddedGraphicsLinesAndEntries)
{
    struct Case {
        const char *name;
        QVariantMap documentKeys;
        const char *line;
    };
    const Case cases[] = {
        {"StoreDictionaryWithEntries", {{QStringLiteral("GraphicsStoreDict"), QVariantMap{{QStringLiteral("a"), 1}}}},
         "<br>Graphics Embedded Yes"},
        {"EmptyStoreDictionary", {{QStringLiteral("GraphicsStoreDict"), QVariantMap{}}}, "<br>Graphics Embedded No"},
        {"ZippedList", {{QStringLiteral("imbedded_zip"), QByteArray("zz")}, {QStringLiteral("imbedded"), QVariantList{}}},
         "<br>Graphics Embedded (ZIPed): Yes"},
        {"PlainList", {{QStringLiteral("imbedded"), QVariantList{QStringLiteral("p"), QByteArray("d")}}},
         "<br>Graphics Embedded: Yes"},
        {"OldEmptyList", {{QStringLiteral("imbedded0"), QVariantList{}}}, "<br>Graphics Embedded: No"},
    };
    const QVariantList items{QVariantMap{{kType, 1}, {QStringLiteral("string_UTF8TEXT"), QStringLiteral("hello")}},
                             QVariantMap{{kType, 6}, {QStringLiteral("knockOutWhite"), true},
                                         {QStringLiteral("string_UTF8TEXT"), QStringLiteral("<b>\"qr\"</b>")}}};
    for (const Case &c : cases) {
        QVariantMap document = withItems(plainDocument(), items);
        for (auto it = c.documentKeys.cbegin(); it != c.documentKeys.cend(); ++it)
            document.insert(it.key(), it.value());
        const QString page = createHTML(document, nullptr, true);
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.line) + QStringLiteral("<br><br><b>Objects:</b>"))) << c.name;
        const QStringList entries = listEntries(page);
        ASSERT_EQ(entries.size(), 2) << c.name;
        // With graphics embedded every item takes the graphic branch; the text item shows no text.
        EXPECT_TRUE(entries[0].startsWith(QStringLiteral("type: Text<br>Graphic imbedded. <br>[")))
            << c.name << entries[0].toStdString();
        EXPECT_FALSE(entries[0].contains(QStringLiteral("Text: ")));
        EXPECT_TRUE(entries[1].startsWith(QStringLiteral(
            "type: QR Code<br>Graphic imbedded. (Knockout White)<br>QR Code Text:\"&lt;b&gt;  &quot;qr  &quot;&lt;/b&gt;\"<br>[")))
            << c.name << entries[1].toStdString();
    }
}

TEST(HTMLSummaryText, TextLineShowsTheEscapedTextAndCollectsItsFonts)
{
    qz::TextAttributes serif;
    serif.font = qz::TextFont{QStringLiteral("DejaVuSerif"), 24};
    qz::TextAttributes missing;
    missing.font = qz::TextFont{QStringLiteral("NoSuchFont-Italic"), 24};
    qz::AttributedString styled(QStringLiteral("one "), serif);
    styled.append(QStringLiteral("two\n\u00A9"), missing);

    const QVariantList items{
        QVariantMap{{kType, 1},
                    {QStringLiteral("string_UTF8TEXT"), QStringLiteral("Hello <World> & \"you\"")},
                    {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}},
        QVariantMap{{kType, 12}, {QStringLiteral("string_RTF"), QString::fromLatin1(qz::rtf::write(styled))}},
        QVariantMap{{kType, 8}, {QStringLiteral("string_UTF8TEXT"), QStringLiteral("hidden")},
                    {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}},
        QVariantMap{{kType, 2}, {QStringLiteral("string_UTF8TEXT"), QStringLiteral("arc")},
                    {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}}};
    const QString page = createHTML(withItems(plainDocument(), items), nullptr, true);
    const QStringList entries = listEntries(page);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0], QStringLiteral("type: Text<br>Text: 'Hello &lt;World&gt; &amp;   &quot;you  &quot;'<br>"
                                         "[No Scaling (Natural), Location: Top,Left (offset 0% x 0%)\n, Opacity 0.00, "
                                         "Rotation 0]\n<br>"));
    EXPECT_EQ(entries[1], QStringLiteral("type: Banner Text<br>Text: 'one two<br>\n&copy;\n'<br>"
                                         "[Location: Top (offset 0%)\n]\n<br>"));
    // Hidden text shows its text and nothing else; its font is not listed.
    EXPECT_EQ(entries[2], QStringLiteral("type: Inkveil (invisible text)<br>Text: 'hidden'<br>"));
    const auto span = [](const char *name) {
        return QStringLiteral("&nbsp;<span style=\"font-family:%1\">%1</span>, ").arg(QLatin1String(name));
    };
    EXPECT_TRUE(page.endsWith(QStringLiteral("<b>Fonts used:</b><br>&nbsp;&nbsp;\n") + span("DejaVuSans")
                              + span("DejaVuSerif") + span("NoSuchFont-Italic")
                              + QStringLiteral("<br><br><b>Fonts missing:</b><br>&nbsp;&nbsp;\n")
                              + span("NoSuchFont-Italic") + QStringLiteral("<br></body></html>")))
        << page.toStdString();

    const QStringList preview = listEntries(createHTML(withItems(plainDocument(), items), nullptr, false));
    ASSERT_EQ(preview.size(), 4);
    EXPECT_TRUE(preview[0].contains(QStringLiteral("<br>Text: 'Hello &lt;World&gt; &amp;   &quot;you  &quot;'<br>")))
        << preview[0].toStdString();
}

TEST(HTMLSummaryText, PlainTextFallbackOnlyWhileNoItemHasGivenAText)
{
    // RTF that cannot be read gives no styled text, and the later forms are not tried.
    const QVariantMap unreadable{{kType, 1}, {QStringLiteral("string_RTF"), QStringLiteral("not rtf")},
                                 {QStringLiteral("string_UTF8TEXT"), QStringLiteral("first")}};
    QVariantMap second = unreadable;
    second.insert(QStringLiteral("string_UTF8TEXT"), QStringLiteral("second"));
    {
        LogCapture log;
        const QStringList entries = listEntries(createHTML(withItems(plainDocument(), {unreadable, second}), nullptr, true));
        ASSERT_EQ(entries.size(), 2);
        EXPECT_TRUE(entries[0].startsWith(QStringLiteral("type: Text<br>Text: 'first'<br>[")));
        EXPECT_FALSE(entries[1].contains(QStringLiteral("Text: ")));
        EXPECT_EQ(log.lines().filter(QStringLiteral("ios? - badly encoded text")).size(), 2);
    }
    // A text found earlier also ends the fallback.
    const QVariantMap readable{{kType, 1}, {QStringLiteral("string_UTF8TEXT"), QStringLiteral("real")}};
    const QStringList entries = listEntries(createHTML(withItems(plainDocument(), {readable, second}), nullptr, true));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("type: Text<br>Text: 'real'<br>[")));
    EXPECT_FALSE(entries[1].contains(QStringLiteral("Text: ")));
}

TEST(HTMLSummaryFonts, UsedFontsSortedOnceAndMissingOnesMarked)
{
    const QVariantList items{
        QVariantMap{{kType, 3}, {QStringLiteral("textFontName"), QStringLiteral("NoSuchFont-Bold")}},
        QVariantMap{{kType, 3}, {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}},
        QVariantMap{{kType, 3}, {QStringLiteral("textFontName"), QStringLiteral("aardvark-Regular")}},
        QVariantMap{{kType, 3}, {QStringLiteral("textFontName"), QStringLiteral("DejaVuSans")}},
        QVariantMap{{kType, 5}, {QStringLiteral("textFontName"), QStringLiteral("BorderFontIsNotListed")}},
        QVariantMap{{kType, 3}}};
    const QString page = createHTML(withItems(plainDocument(), items), nullptr, true);
    const auto span = [](const char *name) {
        return QStringLiteral("&nbsp;<span style=\"font-family:%1\">%1</span>, ").arg(QLatin1String(name));
    };
    EXPECT_TRUE(page.endsWith(QStringLiteral("<br></ol>\n<b>Fonts used:</b><br>&nbsp;&nbsp;\n") + span("aardvark-Regular")
                              + span("DejaVuSans") + span("NoSuchFont-Bold")
                              + QStringLiteral("<br><br><b>Fonts missing:</b><br>&nbsp;&nbsp;\n")
                              + span("aardvark-Regular") + span("NoSuchFont-Bold") + QStringLiteral("<br></body></html>")))
        << page.toStdString();
}

TEST(HTMLSummaryFonts, MissingFontsAreThoseWithoutAnInstalledPostScriptName)
{
    const QSet<QString> missing = fontsMissing({QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold"),
                                                QStringLiteral("Helvetica"), QStringLiteral("dejavusans")});
    // Names are PostScript names as installed: a stand-in does not make a font present.
    EXPECT_EQ(missing, (QSet<QString>{QStringLiteral("Helvetica"), QStringLiteral("dejavusans")}));
    EXPECT_TRUE(fontsMissing({}).isEmpty());
}

TEST(HTMLSummaryFonts, FontRunsUpToTheFirstRunWithoutAFont)
{
    const auto font = [](const char *name) {
        qz::TextAttributes attributes;
        attributes.font = qz::TextFont{QString::fromLatin1(name), 12};
        return attributes;
    };
    qz::TextAttributes red = font("Serif-A");
    red.foregroundColor = qz::RgbaColor::rgb(1, 0, 0);
    qz::AttributedString text(QStringLiteral("ab"), font("Serif-A"));
    text.append(QStringLiteral("cd"), red);
    text.append(QStringLiteral("ef"), font("Sans-B"));
    text.append(QStringLiteral("gh"), qz::TextAttributes());
    text.append(QStringLiteral("ij"), font("Mono-C"));
    EXPECT_EQ(fontList(text), (QStringList{QStringLiteral("Serif-A"), QStringLiteral("Serif-A"), QStringLiteral("Sans-B")}));
    EXPECT_TRUE(fontList(qz::AttributedString()).isEmpty());
}

TEST(HTMLSummaryText, ExtractTextFromEveryForm)
{
    qz::TextAttributes attributes;
    attributes.font = qz::TextFont{QStringLiteral("Serif-A"), 20};
    const qz::AttributedString styled(QStringLiteral("styled"), attributes);

    QStringList fonts{QStringLiteral("Kept")};
    EXPECT_TRUE(QzkExtractText(QVariant(), fonts).isNull());
    EXPECT_EQ(QzkExtractText(QStringLiteral("plain"), fonts), QStringLiteral("plain"));
    EXPECT_EQ(fonts, QStringList{QStringLiteral("Kept")});
    EXPECT_EQ(QzkExtractText(qz::typedstream::archiveAttributedString(styled), fonts), QStringLiteral("styled"));
    EXPECT_EQ(QzkExtractText(QVariant::fromValue(styled), fonts), QStringLiteral("styled"));
    EXPECT_EQ(fonts, (QStringList{QStringLiteral("Kept"), QStringLiteral("Serif-A"), QStringLiteral("Serif-A")}));
    EXPECT_TRUE(QzkExtractText(QByteArray("\x04\x0bnot an archive"), fonts).isNull());
}

TEST(HTMLSummaryAttachments, MimeTypeByTheNamesEnding)
{
    struct Case {
        const char *name;
        const char *mime; // nullptr: no type
    };
    const Case cases[] = {{"a.svg", "image/svg+xml"}, {"A.TIFF", "image/tiff"}, {"a.tif", nullptr},
                          {"a.Png", "image/png"},     {"a.jpg", "image/jpeg"},  {"a.JPEG", "image/jpeg"},
                          {"a.gif", nullptr},         {"png", nullptr}};
    for (const Case &c : cases) {
        const QVariantMap entry = AddCIDImageData(QByteArray("bytes"), QString::fromLatin1(c.name));
        EXPECT_EQ(entry.value(QStringLiteral("AttachmentData")).toByteArray(), QByteArray("bytes")) << c.name;
        if (c.mime)
            EXPECT_EQ(entry.value(QStringLiteral("MimeType")), QString::fromLatin1(c.mime)) << c.name;
        else
            EXPECT_FALSE(entry.contains(QStringLiteral("MimeType"))) << c.name;
    }
}

TEST(HTMLSummaryAttachments, PreviewPageListsItsPicturesUnderSafeFileNames)
{
    writePicture(home(QStringLiteral("art/Seal.png")), Qt::red);
    writePicture(home(QStringLiteral("art/other/seal.png")), Qt::green);
    writePicture(home(QStringLiteral("art/it's.png")), Qt::blue);
    QVariantMap document = withItems(plainDocument(), {QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/art/Seal.png")}},
                                                       QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/art/other/seal.png")}},
                                                       QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/art/it's.png")}}});
    document.insert(QStringLiteral("kWmkEmbeddedPreview"), summarytest::jpegBytes(Qt::white));

    const HTMLSummaryPage page = createHTMLPreviewPage(document);
    QVariantMap properties;
    EXPECT_EQ(page.html, createHTML(document, &properties, false));
    ASSERT_EQ(page.attachments.size(), 4);
    QStringList names;
    QStringList files;
    for (const HTMLSummaryAttachment &attachment : page.attachments) {
        names << attachment.name;
        files << attachment.fileName;
        EXPECT_FALSE(attachment.data.isEmpty());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Seal.png"), QStringLiteral("it's.png"), QStringLiteral("preview.jpg"),
                                  QStringLiteral("seal.png")}));
    // Names that differ only in case get distinct files.
    EXPECT_EQ(files, (QStringList{QStringLiteral("Seal.png"), QStringLiteral("it's.png"), QStringLiteral("preview.jpg"),
                                  QStringLiteral("seal-2.png")}));
    // The quote of a name cannot leave its attribute.
    EXPECT_TRUE(page.html.contains(QStringLiteral("<img src='cid:it&#39;s.png' width=600>")));

    const QString local = htmlWithAttachmentFiles(page.html, page.attachments);
    EXPECT_FALSE(local.contains(QStringLiteral("cid:")));
    EXPECT_TRUE(local.contains(QStringLiteral("<img src='seal-2.png' width=600>")));
    EXPECT_TRUE(local.contains(QStringLiteral("<img src='it%27s.png' width=600>")));
    EXPECT_TRUE(local.contains(QStringLiteral("<br><img src='preview.jpg' style=")));
}

TEST(HTMLSummaryEscaping, EveryDocumentValueIsEscaped)
{
    const QString hostile = QStringLiteral("<script>alert(1)</script>");
    const QString hostileFont = QStringLiteral("x\"><script>alert(2)</script>");
    QVariantMap document;
    for (const char *key : {"Name", "ID", "version", "LastModified", "Software", "SoftwareOS"})
        document.insert(QString::fromLatin1(key), hostile);
    qz::test::writeFile(home(QStringLiteral("<script>alert(1)</script>.txt")), "x");
    document.insert(kItems, QVariantList{
        QVariantMap{{kType, 3}, {kPath, QStringLiteral("~/<script>alert(1)</script>.txt")},
                    {QStringLiteral("textFontName"), hostileFont}, {QStringLiteral("textboxPadding"), hostile}},
        QVariantMap{{kType, 6}, {QStringLiteral("string_UTF8TEXT"), hostile}},
        QVariantMap{{kType, 3}, {kPath, QStringLiteral("/nowhere/<img src=x onerror=alert(3)>")}},
        QVariantMap{{kType, 9}, {QStringLiteral("commentsTag_iOS"), hostile}, {QStringLiteral("Headline"), hostile}},
        QVariantMap{{kType, 1}, {QStringLiteral("textFontName"), hostileFont}},
    });
    for (const bool technical : {false, true}) {
        QVariantMap properties;
        const QString page = createHTML(document, technical ? nullptr : &properties, technical);
        EXPECT_FALSE(page.contains(QStringLiteral("<script"))) << technical;
        EXPECT_FALSE(page.contains(QStringLiteral("<img src=x"))) << technical;
        EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;"))) << technical;
    }
    const QString technical = createHTML(document, nullptr, true);
    EXPECT_TRUE(technical.contains(
        QStringLiteral("&nbsp;<span style=\"font-family:x\\22 \\3e \\3c script\\3e alert\\28 2\\29 \\3c \\2f script\\3e "
                       "\">x  &quot;&gt;&lt;script&gt;alert(2)&lt;/script&gt;</span>, ")))
        << technical.toStdString();
}

// Names that clash case-blind get a number before their suffix; a name already near the 255-byte
// limit of file names gives up stem bytes for it, whole characters only.
TEST(HTMLSummaryAttachments, NumberedNamesStayWithinTheFileNameLimit)
{
    struct Case {
        const char *name;
        QString lower;
        QString upper;
    };
    const QList<Case> cases{
        {"two-byte characters", QString(125, QChar(0xE9)), QString(125, QChar(0xC9))},
        {"four-byte characters", QStringLiteral("ab") + QStringLiteral("\U0001F600").repeated(62),
         QStringLiteral("AB") + QStringLiteral("\U0001F600").repeated(62)},
        {"ASCII", QString(250, QLatin1Char('a')), QString(250, QLatin1Char('A'))},
    };
    for (const Case &c : cases) {
        const QVariantMap entry{{kQLPreviewPropertyAttachmentDataKey, QByteArray("x")}};
        const QVariantMap properties{{kQLPreviewPropertyAttachmentsKey,
                                      QVariantMap{{c.lower + QStringLiteral(".png"), entry},
                                                  {c.upper + QStringLiteral(".png"), entry}}}};
        const QList<HTMLSummaryAttachment> attachments = attachmentsFromProperties(properties);
        ASSERT_EQ(attachments.size(), 2) << c.name;
        const QString renamed = attachments.at(0).fileName.endsWith(QStringLiteral("-2.png")) ? attachments.at(0).fileName
                                                                                             : attachments.at(1).fileName;
        EXPECT_TRUE(renamed.endsWith(QStringLiteral("-2.png"))) << c.name;
        const QByteArray bytes = renamed.toUtf8();
        EXPECT_LE(bytes.size(), 255) << c.name;
        EXPECT_GE(bytes.size(), 252) << c.name;
        // No character cut in half: the name survives a trip through UTF-8.
        EXPECT_EQ(QString::fromUtf8(bytes), renamed) << c.name;
        EXPECT_NE(renamed.toLower(), (attachments.at(0).fileName == renamed ? attachments.at(1) : attachments.at(0)).fileName.toLower());
    }
}
