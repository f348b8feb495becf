// The built plug-in loaded into this process as the preview service loads it: factory, interface
// query and reference counting, the request handlers, the hidden-text stand-ins and the exported
// names.

#include "PreviewTestSupport.h"

#include "platform/quicklook/QLGeneratorInterface.h"
#include "platform/quicklook/QLPlugInHost.h"
#include "platform/quicklook/QLPreviewPropertyKeys.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QSet>
#include <QTemporaryDir>

using namespace qz;

using qz::test::LogCapture;
using namespace previewtest;

namespace {

// Live instances are counted under this ID. It has to match the one the plug-in registers with, or
// the count would stay at 0 after an instance is made.
const QUuid kFactoryID(QStringLiteral("3D3C6C93-5289-4921-AFBC-E98044D96F76"));

// Loads the plug-in at run time and finds its functions by name, so nothing here links against it.
// Instance counts belong to the process, not to a fixture: a test that leaves a reference behind
// would upset the zero count that another test starts from.
class PreviewPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_library.setFileName(pluginLibraryPath());
        // A fatal failure in SetUp keeps the test body from running, so the tests can call the
        // factory without checking it again.
        ASSERT_TRUE(m_library.load()) << m_library.errorString().toStdString();
        m_factory = reinterpret_cast<QLPlugInFactoryFunction>(m_library.resolve("QuickLookGeneratorPluginFactory"));
        ASSERT_NE(m_factory, nullptr);
    }

    // The cast is unchecked: `Function` has to match the exported function's real signature. A
    // name the library does not export gives null.
    template<typename Function>
    Function entry(const char *name)
    {
        return reinterpret_cast<Function>(m_library.resolve(name));
    }

    // A generator queried for its request handlers; the caller releases both references.
    void *generator()
    {
        // The factory's instance starts with one reference and empty handler slots. The query
        // fills the slots and adds the second reference, so a request sent without it would call
        // through a null pointer.
        void *instance = m_factory(nullptr, &kQLGeneratorTypeID);
        void *queried = nullptr;
        EXPECT_EQ(QLInterfaceOf(instance)->QueryInterface(
                      instance, qz::quicklook::bytesFromUuid(kQLGeneratorCallbacksInterfaceID), &queried),
                  kQLResultOK);
        return queried;
    }

    // One release is for the factory's reference, the other for the query's. The second frees the
    // instance, so the pointer must not be used afterwards.
    static void releaseGenerator(void *instance)
    {
        QLInterfaceOf(instance)->Release(instance);
        QLInterfaceOf(instance)->Release(instance);
    }

    QLibrary m_library;
    QLPlugInFactoryFunction m_factory = nullptr;
};

} // namespace

TEST_F(PreviewPlugin, FactoryQueryAndReferenceCounting)
{
    const QUuid otherType(QStringLiteral("00000000-1111-2222-3333-444444444444"));
    // An unknown type and a null type both give no instance, and neither attempt may leave a
    // registration behind, hence the count of 0.
    EXPECT_EQ(m_factory(nullptr, &otherType), nullptr);
    EXPECT_EQ(m_factory(nullptr, nullptr), nullptr);
    EXPECT_EQ(qz::quicklook::instanceCountForFactory(kFactoryID), 0);

    void *instance = m_factory(nullptr, &kQLGeneratorTypeID);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(qz::quicklook::instanceCountForFactory(kFactoryID), 1);
    QLGeneratorInterface *table = QLInterfaceOf(instance);
    EXPECT_EQ(table->reserved, nullptr);
    EXPECT_EQ(table->GeneratePreviewForURL, nullptr);

    // Another interface: refused, nothing stored, the count unchanged.
    void *out = instance;
    // `out` holds the instance beforehand, so finding null in it afterwards proves that the
    // refused query cleared it.
    EXPECT_EQ(table->QueryInterface(instance, qz::quicklook::bytesFromUuid(otherType), &out), kQLResultNoInterface);
    EXPECT_EQ(kQLResultNoInterface, static_cast<QLResult>(0x80000004u));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(table->GeneratePreviewForURL, nullptr);

    // Two queries for the handlers: the same instance, the handler slots filled, the count at 3.
    for (int i = 0; i < 2; ++i) {
        // Cleared each round, so that the pointer from the first query cannot pass for the result
        // of the second.
        out = nullptr;
        EXPECT_EQ(table->QueryInterface(instance, qz::quicklook::bytesFromUuid(kQLGeneratorCallbacksInterfaceID), &out),
                  kQLResultOK);
        EXPECT_EQ(out, instance);
    }
    // The slots have to hold the very functions the library exports by name, so a call through the
    // table and a call by name reach the same code.
    EXPECT_EQ(table->GenerateThumbnailForURL, entry<QLGenerateThumbnailFunction>("GenerateThumbnailForURL"));
    EXPECT_EQ(table->CancelThumbnailGeneration, entry<QLCancelThumbnailFunction>("CancelThumbnailGeneration"));
    EXPECT_EQ(table->GeneratePreviewForURL, entry<QLGeneratePreviewFunction>("GeneratePreviewForURL"));
    EXPECT_EQ(table->CancelPreviewGeneration, entry<QLCancelPreviewFunction>("CancelPreviewGeneration"));

    // Three releases free the instance and unregister it.
    EXPECT_EQ(table->Release(instance), 2u);
    // Release returns the references that remain. At 1 the factory still counts the instance; only
    // the release that returns 0 takes it off, and the table is not touched after that.
    EXPECT_EQ(table->Release(instance), 1u);
    EXPECT_EQ(qz::quicklook::instanceCountForFactory(kFactoryID), 1);
    EXPECT_EQ(table->Release(instance), 0u);
    EXPECT_EQ(qz::quicklook::instanceCountForFactory(kFactoryID), 0);
}

TEST_F(PreviewPlugin, ThumbnailRequestIsRefused)
{
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("Logo.qzk4"));
    // A watermark file is really written, so the refusal below is not down to a path that does not
    // exist.
    ASSERT_TRUE(writeWatermarkFile(file, QStringLiteral("/nowhere/logo.png"), QByteArray()));
    const QUrl url = QUrl::fromLocalFile(file);
    const QString type = QStringLiteral("com.corvanta.qzk4");
    const QVariantMap options;
    qz::quicklook::ThumbnailRequest request(url, type, QLSize{128, 128});

    void *instance = generator();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(QLInterfaceOf(instance)->GenerateThumbnailForURL(instance, &request, &url, &type, &options, {128, 128}), -1);
    releaseGenerator(instance);
}

TEST_F(PreviewPlugin, PreviewIsTheSummaryPageInUtf8WithItsAttachments)
{
    QTemporaryDir work;
    const QString logo = work.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(qz::test::writeFile(logo, pictureBytes(Qt::red, QSize(4, 4), "PNG")));
    // The attachments are the keys of a QVariantMap, which come sorted, so each expected list has
    // to be in key order: "logo.png" before "preview.jpg". A missing graphic costs only its own
    // attachment; the embedded preview stays.
    const struct {
        const char *name;
        QString graphicsPath;
        QStringList attachments;
    } cases[] = {
        {"graphic on disk", logo, {QStringLiteral("logo.png"), QStringLiteral("preview.jpg")}},
        {"graphic missing", work.filePath(QStringLiteral("gone/logo.png")), {QStringLiteral("preview.jpg")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = work.filePath(QStringLiteral("Sample.qzk4"));
        ASSERT_TRUE(writeWatermarkFile(file, c.graphicsPath, pictureBytes(Qt::blue, QSize(4, 4), "JPG")));
        qz::quicklook::PreviewRequest request(QUrl::fromLocalFile(file), QStringLiteral("com.corvanta.qzk4"));

        void *instance = generator();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(QLInterfaceOf(instance)->GeneratePreviewForURL(instance, &request, &request.url(),
                                                                 &request.contentType(), &request.options()),
                  kQLStatusNoErr);
        // The generator goes before the reply is read: the reply is kept by the request and has to
        // outlive the instance that made it.
        releaseGenerator(instance);

        ASSERT_TRUE(request.hasReply());
        EXPECT_EQ(request.replyContentType(), QStringLiteral("public.html"));
        const QVariantMap properties = request.replyProperties();
        EXPECT_EQ(properties.value(kQLPreviewPropertyTextEncodingNameKey), QStringLiteral("UTF-8"));
        EXPECT_EQ(properties.value(kQLPreviewPropertyMIMETypeKey), QStringLiteral("text/html"));
        EXPECT_EQ(properties.value(kQLPreviewPropertyAttachmentsKey).toMap().keys(), c.attachments);
        const QString html = QString::fromUtf8(request.replyData());
        // Decoding and encoding again gives the same bytes only for valid UTF-8. A stray byte
        // would become U+FFFD and come back as three other bytes.
        EXPECT_EQ(html.toUtf8(), request.replyData());
        EXPECT_TRUE(html.contains(QStringLiteral("Preview Test")));
        // The closing tags at the very end show that the page was not cut short.
        EXPECT_TRUE(html.endsWith(QStringLiteral("</body></html>")));
    }
}

TEST_F(PreviewPlugin, CancelledRequestReadsNothingAndGetsNoReply)
{
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("broken.qzk4"));
    ASSERT_TRUE(qz::test::writeFile(file, QByteArrayLiteral("not a property list")));
    // Runs the same request on the same broken file, cancelled beforehand or not, and returns what
    // was logged. The log is the evidence of whether the file was read.
    const auto run = [&](bool cancelFirst) {
        qz::quicklook::PreviewRequest request(QUrl::fromLocalFile(file), QStringLiteral("com.corvanta.qzk4"));
        if (cancelFirst)
            request.cancel();
        void *instance = generator();
        // Capturing starts once the generator exists, so only messages from the request itself are
        // counted.
        const LogCapture log;
        // The status is no error in both runs: a file that cannot be loaded shows in the log and
        // in the absent reply, not in the result.
        EXPECT_EQ(QLInterfaceOf(instance)->GeneratePreviewForURL(instance, &request, &request.url(),
                                                                 &request.contentType(), &request.options()),
                  kQLStatusNoErr);
        releaseGenerator(instance);
        EXPECT_FALSE(request.hasReply());
        return log.lines();
    };
    // Not cancelled, the unreadable file is read and named in a message with the reason after it;
    // cancelled, it is not read.
    const QList<QString> lines = run(false);
    ASSERT_EQ(lines.size(), 2);
    // The message holds a line feed but is one entry of the log, so the reason is the second
    // entry, not the third.
    EXPECT_EQ(lines[0], QStringLiteral("Couldn't load watermark!\nInvalid file: ") + file);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("reason: "))) << lines[1].toStdString();
    // An empty log means something only because the run before logged two entries for the same
    // file.
    EXPECT_TRUE(run(true).isEmpty());
}

TEST_F(PreviewPlugin, HiddenTextEntryPointsAreInert)
{
    using Embed = int (*)(const char *, const char *, const char *, const char *, int);
    using Recover = char *(*)(const char *, const char *);
    using Analyze = int (*)(const char *);
    const auto embed = entry<Embed>("EmbedText");
    const auto recover = entry<Recover>("RecoverText");
    const auto analyze = entry<Analyze>("AnalyzeImageForMaxMsgLength");
    // Any of the three could be null if its name were not exported, and calling it would crash the
    // test run.
    ASSERT_TRUE(embed && recover && analyze);

    QTemporaryDir work;
    // Kept in a named variable, because the pointer passed to `embed` is valid only while this
    // array lives.
    const QByteArray output = work.filePath(QStringLiteral("out.jpg")).toUtf8();
    EXPECT_EQ(embed("abc", "hidden", "/nowhere/in.jpg", output.constData(), 50), 0);
    EXPECT_EQ(embed(nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(output)));
    // The cast gives all three elements the type const char *; with a bare nullptr the list's
    // element type could not be deduced.
    for (const char *pass : {"secret pass", "", static_cast<const char *>(nullptr)})
        EXPECT_STREQ(recover(pass, "/nowhere/in.jpg"), "dummy");
    EXPECT_EQ(analyze("/nowhere/in.jpg"), 0);
    EXPECT_EQ(analyze(nullptr), 0);
}

// A plain TEST without the fixture: the library file is examined from outside and need not be
// loaded.
TEST(PreviewPluginLibrary, ExportsOnlyItsEntryPoints)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("nm"), QStringLiteral("binutils")));
    // -D lists the dynamic symbols, the ones other modules can bind to, and --defined-only leaves
    // out those the plug-in merely imports.
    const qz::test::ProcessResult nm =
        qz::test::runProgram(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), pluginLibraryPath()});
    ASSERT_EQ(nm.exitCode, 0) << nm.err.toStdString();
    QSet<QString> exported;
    for (const QByteArray &line : nm.out.split('\n')) {
        // A defined symbol has three fields: address, type letter and name. The empty piece after
        // the last line feed has only one and is passed over.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3 && fields[1] != "A")   // "A": the version node of the export list
            exported.insert(QString::fromLatin1(fields[2]));
    }
    const QSet<QString> expected{
        QStringLiteral("QuickLookGeneratorPluginFactory"), QStringLiteral("AllocQuickLookGeneratorPluginType"),
        QStringLiteral("DeallocQuickLookGeneratorPluginType"), QStringLiteral("QuickLookGeneratorQueryInterface"),
        QStringLiteral("QuickLookGeneratorPluginAddRef"), QStringLiteral("QuickLookGeneratorPluginRelease"),
        QStringLiteral("GenerateThumbnailForURL"), QStringLiteral("CancelThumbnailGeneration"),
        QStringLiteral("GeneratePreviewForURL"), QStringLiteral("CancelPreviewGeneration"),
        QStringLiteral("EmbedText"), QStringLiteral("RecoverText"), QStringLiteral("AnalyzeImageForMaxMsgLength"),
    };
    // The sets have to be equal, so a helper that leaks out fails the test just as a lost entry
    // point does. A new entry point has to be added to the expected names too.
    EXPECT_EQ(exported, expected);
}
