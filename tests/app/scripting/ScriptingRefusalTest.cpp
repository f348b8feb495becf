// What the scripting interface refuses, through the D-Bus object as gdbus reaches it: values out of
// a property's range (before they are narrowed to the setting's type), values of the wrong kind, a
// watermark name that no saved watermark bears, relative paths (an export folder among them), name
// parts with control or invisible format characters, an image index past the list, and a start of
// processing that cannot start. Each answers an error naming the reason and changes
// nothing: no property, no setting in the preference file, no results line, no output, no sheet.

#include "tests/app/scripting/ScriptingSupport.h"

#include "app/desktop/BeginAlertSheet.h"
#include "app/shell/MainWindow.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/NamedCase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

using namespace qz;

using namespace qz::test;

namespace {

// What the case sets up before the call.
enum class Given {
    Plain,          // the fixture's settings: output folder, watermarking on, no input
    ReadyToRun,     // a photo in the input list and a watermark selected: a start would run
    NoInput,        // a watermark selected, nothing in the input list
    NoOutput,       // ready, but no output folder
    MissingOutput,  // ready, but the output folder does not exist
    NoWatermark,    // a photo in the input list, watermarking on, no watermark selected
    AlertUp,        // ready, with an alert open on the main window
    HiddenTextPng,  // ready, the watermark carries hidden text and the output format is PNG
    SharedOutput,   // ready, but other users can change files in the output folder
    SharedStructureFolder,   // ready, into Landscape / Portrait folders, and others can change "Landscape"
    SharedUnmarkedFolder,    // ready with watermarking off, into folders by watermark name, and others can change
                             // "No Watermark", where such a run writes
    OtherUsersStructureLink, // ready, into Landscape / Portrait folders, and "Landscape" is another user's link
    HiddenTextJpeg,          // ready, the watermark carries hidden text, whose password the run asks for
    ThumbnailsAsOutputs,     // ready, thumbnails beside the outputs under the outputs' very names
    ContactCardTags,         // ready, the watermark's text shows the user's contact card, which cannot be read
    Library,        // two saved watermarks, the first selected
};

struct RefusalCase : NamedCase {
    Given given;
    const char *member;   // a property for Properties.Set, or a method of the interface
    const char *value;    // GVariant text of the value or of the method's argument
    const char *error;    // the D-Bus error name
    const char *says;     // a part of the error's message
};

const char *const kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
const char *const kScriptingError = "com.corvanta.quazelpro.Scripting.Error";
constexpr uid_t kOtherUser = 4242;

const RefusalCase kRefusals[] = {
    // Out of range.
    {{"jpg quality 0"}, Given::Plain, "quality", "<0>", kInvalidArgs, "\"jpg quality\" takes 1 to 100, not 0"},
    {{"jpg quality 101"}, Given::Plain, "quality", "<101>", kInvalidArgs, "takes 1 to 100, not 101"},
    {{"jpg quality 500"}, Given::Plain, "quality", "<500>", kInvalidArgs, "takes 1 to 100, not 500"},
    {{"jpg quality NaN"}, Given::Plain, "quality", "<nan>", kInvalidArgs, "takes 1 to 100"},
    {{"thumbnail quality 0"}, Given::Plain, "thumbnailQuality", "<0>", kInvalidArgs, "takes 1 to 100"},
    {{"resample DPI 150"}, Given::Plain, "resamplingDPI", "<150>", kInvalidArgs, "takes 72, 96, 144, 300 or 360, not 150"},
    {{"output structure 13"}, Given::Plain, "outputStructure", "<13>", kInvalidArgs, "takes 0 to 12, not 13"},
    {{"output structure -1"}, Given::Plain, "outputStructure", "<-1>", kInvalidArgs, "takes 0 to 12, not -1"},
    {{"reset input 5"}, Given::Plain, "resetInput", "<5>", kInvalidArgs, "takes 0 to 4, not 5"},
    {{"reset input -1"}, Given::Plain, "resetInput", "<int16 -1>", kInvalidArgs, "takes 0 to 4, not -1"},
    {{"resizing method 6"}, Given::Plain, "resizeType", "<6>", kInvalidArgs, "takes 0 to 5, not 6"},
    // 65538 and 65539 are 2 and 3 once cut to 16 bits: the whole value is checked first.
    {{"resizing method 65538"}, Given::Plain, "resizeType", "<65538>", kInvalidArgs, "takes 0 to 5, not 65538"},
    {{"resizing method 65539"}, Given::Plain, "resizeType", "<int64 65539>", kInvalidArgs, "not 65539"},
    {{"reset input 65537"}, Given::Plain, "resetInput", "<65537>", kInvalidArgs, "takes 0 to 4, not 65537"},
    {{"resample DPI 65608"}, Given::Plain, "resamplingDPI", "<65608>", kInvalidArgs, "not 65608"},
    // The sizes take the range of the saving page's size fields, before they are narrowed.
    {{"resize width below zero"}, Given::Plain, "resizeWidth", "<-5>", kInvalidArgs,
     "\"Resize Width\" takes 1 to 100000, not -5"},
    {{"resize width beyond 32 bits"}, Given::Plain, "resizeWidth", "<int64 4294967296>", kInvalidArgs, "not 4294967296"},
    {{"resize width 1e300"}, Given::Plain, "resizeWidth", "<1e300>", kInvalidArgs, "takes 1 to 100000"},
    {{"resize height past the size field"}, Given::Plain, "resizeHeight", "<100001>", kInvalidArgs,
     "\"Resize Height\" takes 1 to 100000, not 100001"},
    {{"thumbnail width 9.2e18"}, Given::Plain, "thumbnailWidth", "<int64 9223372036854775807>", kInvalidArgs,
     "\"thumbnail Width\" takes 1 to 100000, not 9223372036854775807"},
    {{"thumbnail width -9.2e18"}, Given::Plain, "thumbnailWidth", "<-9.2e18>", kInvalidArgs, "takes 1 to 100000"},
    {{"thumbnail width -7.9"}, Given::Plain, "thumbnailWidth", "<-7.9>", kInvalidArgs, "takes 1 to 100000, not -7.9"},
    {{"thumbnail height 0"}, Given::Plain, "thumbnailHeight", "<0>", kInvalidArgs,
     "\"thumbnail Height\" takes 1 to 100000, not 0"},
    {{"image index past the list"}, Given::ReadyToRun, "imageIndex", "<int64 5>", kInvalidArgs, "takes 0 to 0, not 5"},
    {{"image index one past the list"}, Given::ReadyToRun, "imageIndex", "<1>", kInvalidArgs, "takes 0 to 0, not 1"},
    {{"image index of an empty list"}, Given::Plain, "imageIndex", "<int64 2>", kInvalidArgs, "the input list is empty"},
    // Of the wrong kind.
    {{"a text for a truth value"}, Given::Plain, "filterComments", "<'yes'>", kInvalidArgs, "takes a number or truth value"},
    {{"a number for a watermark name"}, Given::Library, "watermarkName", "<2>", kInvalidArgs, "takes a text"},
    {{"a list for the input path"}, Given::Plain, "inputpath", "<['/tmp']>", kInvalidArgs, "takes a text"},
    // Names no watermark.
    {{"unknown watermark"}, Given::Library, "watermarkName", "<'Delta'>", kInvalidArgs,
     "No watermark in the library is named \"Delta\""},
    {{"watermark name in another case"}, Given::Library, "watermarkName", "<'alpha'>", kInvalidArgs, "named \"alpha\""},
    {{"empty watermark name"}, Given::Library, "watermarkName", "<''>", kInvalidArgs, "named \"\""},
    // Relative paths.
    {{"relative input path"}, Given::Plain, "inputpath", "<'photos'>", kInvalidArgs,
     "\"Input Path\" takes an absolute path, not \"photos\""},
    {{"input path from the working folder"}, Given::Plain, "inputpath", "<'./photos/a.jpg'>", kInvalidArgs,
     "takes an absolute path"},
    {{"relative output path"}, Given::Plain, "outputpath", "<'out/marked'>", kInvalidArgs,
     "\"Output Path\" takes an absolute path, not \"out/marked\""},
    {{"relative thumbnail path"}, Given::Plain, "thumbnailPathText", "<'thumbs'>", kInvalidArgs,
     "\"thumbnail path\" takes an absolute path"},
    {{"file URL of a relative path"}, Given::Plain, "outputpath", "<'file:out'>", kInvalidArgs, "takes an absolute path"},
    // Formats the writer does not offer.
    {{"output format that names a path"}, Given::Plain, "outputFileType", "<'../../evil'>", kInvalidArgs,
     "\"output format\" takes a format the writer offers (JPEG, JPG, JPEG 2000, BMP, PNG, TIFF, PhotoShop PSD, PSD, "
     "HEIC), not \"../../evil\""},
    {{"output format in lower case"}, Given::Plain, "outputFileType", "<'png'>", kInvalidArgs, "not \"png\""},
    {{"output format without an extension"}, Given::Plain, "outputFileType", "<'PICT'>", kInvalidArgs, "not \"PICT\""},
    {{"thumbnail format that names a path"}, Given::Plain, "thumbnailsFormat", "<'../x'>", kInvalidArgs,
     "\"thumbnail format\" takes a format the writer offers"},
    // Name parts that would leave the output folder, hide the file or break its name.
    {{"rename extension with a slash"}, Given::Plain, "renameExt", "<'../../x'>", kInvalidArgs,
     "\"rename Extension\" takes no \"/\", not \"../../x\""},
    {{"rename extension with a leading dot"}, Given::Plain, "renameExt", "<'.jpg'>", kInvalidArgs,
     "\"rename Extension\" takes no leading \".\", not \".jpg\""},
    {{"rename prefix with a tab and a line break"}, Given::Plain, "renamePrefix", "<'pre\\tfix\\n'>", kInvalidArgs,
     "\"rename Prefix\" takes no control characters, not \"pre\\tfix\\n\""},
    {{"rename suffix with a slash"}, Given::Plain, "renameSuffix", "<'/etc'>", kInvalidArgs,
     "\"rename Suffix\" takes no \"/\""},
    {{"rename prefix with a leading dot"}, Given::Plain, "renamePrefix", "<'.hidden'>", kInvalidArgs,
     "\"rename Prefix\" takes no leading \".\""},
    {{"thumbnail extension with a control character"}, Given::Plain, "thumbnailsExtension", "<'jp\\u007fg'>",
     kInvalidArgs, "\"thumbnail Extension\" takes no control characters, not \"jp\\u007fg\""},
    // Invisible characters that make a name read other than it is: a right-to-left override turns
    // what follows it around.
    {{"rename prefix with a right-to-left override"}, Given::Plain, "renamePrefix", "<'photo_\\u202egpj.'>",
     kInvalidArgs, "\"rename Prefix\" takes no invisible format characters, not \"photo_\\u202egpj.\""},
    {{"rename suffix with a zero-width space"}, Given::Plain, "renameSuffix", "<'_\\u200bmarked'>", kInvalidArgs,
     "\"rename Suffix\" takes no invisible format characters, not \"_\\u200bmarked\""},
    {{"thumbnail extension with a line separator"}, Given::Plain, "thumbnailsExtension", "<'jp\\u2028g'>",
     kInvalidArgs, "\"thumbnail Extension\" takes no invisible format characters, not \"jp\\u2028g\""},
    // A folder made wherever the application happens to run.
    {{"export into a relative folder"}, Given::Library, "exportWatermarks", "'exports/marked'", kScriptingError,
     "\"export\" takes an absolute folder path or one from \"~/\", not \"exports/marked\""},
    // A start that cannot start.
    {{"start with no input"}, Given::NoInput, "startProcessing", "'from script'", kScriptingError,
     "No run started: Error: No readable images"},
    {{"start with no output folder"}, Given::NoOutput, "startProcessing", "'from script'", kScriptingError,
     "No run started: Error: Invalid setup no output folder"},
    {{"start with a missing output folder"}, Given::MissingOutput, "startProcessing", "''", kScriptingError,
     "No run started: Error: Invalid setup no output folder"},
    {{"start with no watermark"}, Given::NoWatermark, "startProcessing", "'from script'", kScriptingError,
     "No run started: Error: No watermark selected"},
    {{"start with an alert up"}, Given::AlertUp, "startProcessing", "'from script'", kScriptingError,
     "No run started: an alert is open in Quazel Pro (\"Pending question\"); answer it first."},
    {{"start with hidden text and PNG output"}, Given::HiddenTextPng, "startProcessing", "'from script'",
     kScriptingError, "No run started: Nothing processed, Inkveil requires output type of JPEG"},
    // The run would ask whether to write there anyway, and no one could answer.
    {{"start into a folder other users can change"}, Given::SharedOutput, "startProcessing", "'from script'",
     kScriptingError, "No run started: Other users can change files in "},
    {{"start into a structure folder there already that other users can change"}, Given::SharedStructureFolder,
     "startProcessing", "'from script'", kScriptingError, "No run started: Other users can change files in "},
    // Without watermarking the run's folder by watermark name is "No Watermark", whatever watermark
    // is selected.
    {{"start without watermarking into a \"No Watermark\" folder other users can change"},
     Given::SharedUnmarkedFolder, "startProcessing", "'from script'", kScriptingError,
     "/No Watermark: the window asks before a run writes into such a folder"},
    // The run would not write through it, and would stop at an alert no script can answer.
    {{"start into a structure folder that is another user's link"}, Given::OtherUsersStructureLink, "startProcessing",
     "'from script'", kScriptingError, "/Landscape' is a link: nothing is written through a link"},
    // What the run asks before it starts, no script can answer either.
    {{"start with hidden text, whose password the run asks for"}, Given::HiddenTextJpeg, "startProcessing",
     "'from script'", kScriptingError, "No run started: The watermark's hidden text asks for its password"},
    {{"start with thumbnails that take the outputs' names"}, Given::ThumbnailsAsOutputs, "startProcessing",
     "'from script'", kScriptingError,
     "No run started: Setup Error: Thumbnail output name conflicts with output file name."},
    {{"start with contact card tags and no card to read"}, Given::ContactCardTags, "startProcessing", "'from script'",
     kScriptingError, "No run started: The run would ask about your contact card, and a script cannot answer: Using "
                      "address book tags, but Your Contact Card is not accessible."},
};

QVariantMap savedWatermark(const QString &name, const QString &identifier)
{
    const QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1}, {QStringLiteral("string_UTF8TEXT"), name}};
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("ID"), identifier},
            {QStringLiteral("WatermarkItems"), QVariantList{item}}};
}

class ScriptingRefusals : public ScriptingFixture, public ::testing::WithParamInterface<RefusalCase>
{
protected:
    void TearDown() override
    {
        // The alert of the case, if it is still open.
        while (QWidget *modal = QApplication::activeModalWidget())
            delete modal;
        ScriptingFixture::TearDown();
    }

    void arrange(Given given)
    {
        const bool withPhoto = given == Given::ReadyToRun || given == Given::NoOutput || given == Given::MissingOutput
            || given == Given::NoWatermark || given == Given::AlertUp || given == Given::HiddenTextPng
            || given == Given::SharedOutput || given == Given::SharedStructureFolder
            || given == Given::SharedUnmarkedFolder || given == Given::OtherUsersStructureLink
            || given == Given::HiddenTextJpeg || given == Given::ThumbnailsAsOutputs || given == Given::ContactCardTags;
        if (withPhoto) {
            const QString in = dir(QStringLiteral("in"));
            ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg")}));
            controller->openFiles({in});
            ASSERT_TRUE(waitForScanEnd());
            ASSERT_EQ(controller->tableRecords().size(), 1);
        }
        if (withPhoto && given != Given::NoWatermark && given != Given::HiddenTextPng && given != Given::HiddenTextJpeg
            && given != Given::ContactCardTags)
            selectWatermark(redTextWatermark());
        switch (given) {
        case Given::NoInput:
            selectWatermark(redTextWatermark());
            break;
        case Given::NoOutput:
            settings()->setOutputFolder(QString());
            break;
        case Given::MissingOutput:
            settings()->setOutputFolder(tmp.filePath(QStringLiteral("no such folder")));
            break;
        case Given::SharedOutput:
            ASSERT_TRUE(QFile::setPermissions(settings()->outputFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther));
            break;
        case Given::SharedStructureFolder: {
            settings()->setOutputStructure(1);
            const QString landscape = QDir(settings()->outputFolder()).filePath(QStringLiteral("Landscape"));
            ASSERT_TRUE(QDir().mkpath(landscape));
            ASSERT_TRUE(QFile::setPermissions(landscape, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther | QFileDevice::ExeOther));
            break;
        }
        case Given::SharedUnmarkedFolder: {
            settings()->setWatermarkImages(false);
            settings()->setOutputStructure(9);
            const QString unmarked = QDir(settings()->outputFolder()).filePath(QStringLiteral("No Watermark"));
            ASSERT_TRUE(QDir().mkpath(unmarked));
            ASSERT_EQ(::chmod(QFile::encodeName(unmarked).constData(), 0777), 0);
            break;
        }
        case Given::OtherUsersStructureLink: {
            if (::geteuid() != 0)
                GTEST_SKIP() << "a link of another user needs root, to give it to that user (CI runs as root)";
            settings()->setOutputStructure(1);
            const QString privateFolder = dir(QStringLiteral("private"));
            ASSERT_EQ(::chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
            const QByteArray link =
                QFile::encodeName(QDir(settings()->outputFolder()).filePath(QStringLiteral("Landscape")));
            ASSERT_EQ(::symlink(QFile::encodeName(privateFolder).constData(), link.constData()), 0);
            ASSERT_EQ(::lchown(link.constData(), kOtherUser, kOtherUser), 0);
            break;
        }
        case Given::HiddenTextJpeg:
            selectWatermark(redTextWatermarkWithHiddenText(QStringLiteral("hidden")));
            break;
        case Given::ThumbnailsAsOutputs:
            settings()->setThumbnails(true);
            settings()->setThumbnailsSeparateFolder(false);
            settings()->setThumbnailsFormat(QStringLiteral("JPEG"));
            settings()->setThumbnailsExtension(QString());
            break;
        case Given::ContactCardTags: {
            settings()->setContactCardPath(tmp.filePath(QStringLiteral("no such card.vcf")));
            QVariantMap document = redTextWatermark();
            document.insert(QStringLiteral("WatermarkItems"),
                            QVariantList{QVariantMap{{QStringLiteral("watermarkType_iOS"), 1},
                                                     {QStringLiteral("string_UTF8TEXT"), QStringLiteral("By <me>")}}});
            selectWatermark(document);
            break;
        }
        case Given::HiddenTextPng:
            selectWatermark(redTextWatermarkWithHiddenText(QStringLiteral("hidden")));
            settings()->setImageFormat(QStringLiteral("PNG"));
            break;
        case Given::AlertUp:
            qz::shell::BeginAlertSheetWithHandler(QStringLiteral("Pending question"), QStringLiteral("OK"), QString(),
                                                  QString(), controller->mainWin(), nullptr);
            ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 60000));
            break;
        case Given::Library:
            settings()->setWatermarkTemplateList({});
            list->addObject(savedWatermark(QStringLiteral("Alpha"), QStringLiteral("A")));
            list->addObject(savedWatermark(QStringLiteral("Beta"), QStringLiteral("B")));
            list->setSelectionIndexes({0});
            break;
        default:
            break;
        }
    }

    // Everything a refused call must leave as it was, one line each.
    QStringList state() const
    {
        QStringList lines;
        for (const qz::scripting::PropertySpec &spec : qz::scripting::kProperties) {
            const QVariant value = scripting->properties().value(spec.id);
            lines.append(QStringLiteral("%1 = %2").arg(spec.name(), value.typeId() == QMetaType::QStringList
                                                                         ? value.toStringList().join(u'|')
                                                                         : value.toString()));
        }
        lines.append(QStringLiteral("results line = ") + controller->imagesFoundStr());
        lines.append(QStringLiteral("outputs = ") + outputs().join(u'|'));
        lines.append(QStringLiteral("processing = %1").arg(controller->isProcessing()));
        lines.append(QStringLiteral("sheets = %1").arg(controller->mainWin()->findChildren<QMessageBox *>().size()));
        lines.append(QStringLiteral("alerts = %1").arg(user.alerts().size()));
        lines.append(QStringLiteral("working folder = ")
                     + QDir::current().entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u'|'));
        return lines;
    }

    QByteArray preferenceFile()
    {
        EXPECT_TRUE(settings()->writePrefsAndSync());
        QFile file(prefsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    ProcessResult call(const RefusalCase &c)
    {
        const QString member = QString::fromLatin1(c.member);
        if (!qz::scripting::findProperty(member))
            return runServed(QStringLiteral("gdbus"),
                             {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                              qz::scripting::kServiceName, QStringLiteral("--object-path"), qz::scripting::kObjectPath,
                              QStringLiteral("--method"), qz::scripting::kInterfaceName + QLatin1Char('.') + member,
                              QString::fromUtf8(c.value)});
        return gdbusSet(member, QString::fromUtf8(c.value));
    }
};

} // namespace

TEST_P(ScriptingRefusals, AnswerAnErrorAndChangeNothing)
{
    const RefusalCase &c = GetParam();
    arrange(c.given);
    if (HasFatalFailure() || IsSkipped())
        return;
    const QStringList before = state();
    const QByteArray prefsBefore = preferenceFile();

    const ProcessResult answer = call(c);
    EXPECT_NE(answer.exitCode, 0) << answer.out.constData();
    EXPECT_TRUE(answer.err.contains(c.error)) << answer.err.constData();
    EXPECT_TRUE(QString::fromUtf8(answer.err).contains(QString::fromUtf8(c.says))) << answer.err.constData();

    // A start, had one been queued, would run at the next turns of the event loop.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(state().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    EXPECT_EQ(preferenceFile(), prefsBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptingRefusals, ::testing::ValuesIn(kRefusals));

class ScriptingAccepts : public ScriptingFixture
{
};

TEST_F(ScriptingAccepts, FolderPathsFromHomeAsURLsOrEmpty)
{
    // The forms the folder settings hold: the settings script writes them back as they are.
    for (const QString &folder : {QStringLiteral("~/marked"), QStringLiteral("file:///srv/photos/out"),
                                  QStringLiteral("/srv/photos/out"), QString()}) {
        const ProcessResult set = gdbusSet(QStringLiteral("outputpath"), QStringLiteral("<'%1'>").arg(folder));
        ASSERT_EQ(set.exitCode, 0) << set.err.constData();
        EXPECT_EQ(settings()->outputFolder(), folder);
    }
}

TEST_F(ScriptingAccepts, StartWhenARunCanStartAnswersZeroAndRuns)
{
    selectWatermark(redTextWatermark());
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());
    const ProcessResult start = client({QStringLiteral("start"), QStringLiteral("Processing")});
    ASSERT_EQ(start.exitCode, 0) << start.err.constData();
    EXPECT_EQ(start.out.trimmed(), QByteArray("0"));
    EXPECT_TRUE(waitUntil([this] { return outputs().size() == 2 && !controller->isProcessing(); }));
}
