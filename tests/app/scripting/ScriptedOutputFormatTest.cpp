// The output format set by a script, then a run started by a script: every output is named with
// the extension of the format it holds, as when the format is chosen on the saving page. libmagic
// (file) judges what each output holds.

#include "tests/app/scripting/ScriptingSupport.h"

#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/NamedCase.h"

#include <QFileInfo>

using namespace qz;

using namespace qz::test;

namespace {

struct FormatCase : NamedCase {
    const char *format;      // the value of "output format"
    bool renamed;            // "output renamed"
    bool lowercase;          // "rename Lowercase Ext"
    const char *extension;   // the extension every output carries
    const char *mimeType;    // what file says every output holds
};

const FormatCase kFormats[] = {
    {{"PngRenamed"}, "PNG", true, false, "PNG", "image/png"},
    {{"PngKeepingNames"}, "PNG", false, false, "PNG", "image/png"},
    {{"HeicRenamed"}, "HEIC", true, false, "HEIC", "image/heic"},
    {{"HeicKeepingNames"}, "HEIC", false, true, "heic", "image/heic"},
    {{"TiffRenamed"}, "TIFF", true, true, "tif", "image/tiff"},
    {{"TiffKeepingNames"}, "TIFF", false, false, "TIF", "image/tiff"},
    {{"JpegAfterAnotherFormat"}, "JPEG", true, false, "JPG", "image/jpeg"},
};

class ScriptedOutputFormat : public ScriptingFixture, public ::testing::WithParamInterface<FormatCase>
{
};

} // namespace

TEST_P(ScriptedOutputFormat, NamesEveryOutputWithTheExtensionOfItsContent)
{
    const FormatCase &c = GetParam();
    ASSERT_TRUE(requireTool(QStringLiteral("file"), QStringLiteral("file")));
    selectWatermark(redTextWatermark());
    // The extension of another format first, as a user who wrote JPEG before would have it.
    settings()->setImageFormat(QStringLiteral("BMP"));
    settings()->setRenameExt(QStringLiteral("BMP"));
    const QString in = dir(QStringLiteral("in"));
    ASSERT_TRUE(copiesOfOnePicture(in, {QStringLiteral("landscape.jpg"), QStringLiteral("portrait.jpg")}));
    controller->openFiles({in});
    ASSERT_TRUE(waitForScanEnd());

    const auto set = [this](const char *term, const QString &value) {
        const ProcessResult answer = client({QStringLiteral("set"), QString::fromLatin1(term), value});
        EXPECT_EQ(answer.exitCode, 0) << term << ": " << answer.err.constData();
    };
    set("output renamed", c.renamed ? QStringLiteral("1") : QStringLiteral("0"));
    set("rename Lowercase Ext", c.lowercase ? QStringLiteral("1") : QStringLiteral("0"));
    set("output format", QString::fromLatin1(c.format));
    const ProcessResult start = client({QStringLiteral("start"), QStringLiteral("Processing")});
    ASSERT_EQ(start.exitCode, 0) << start.err.constData();
    ASSERT_TRUE(waitUntil([this] { return outputs().size() == 2 && !controller->isProcessing(); }))
        << outputs().join(u' ').toStdString();

    for (const QString &name : outputs()) {
        EXPECT_EQ(QFileInfo(name).suffix().toStdString(), c.extension) << name.toStdString();
        QByteArray judged;
        ASSERT_TRUE(runTool(QStringLiteral("file"), QStringLiteral("file"),
                            {QStringLiteral("--brief"), QStringLiteral("--mime-type"),
                             tmp.filePath(QStringLiteral("out/") + name)},
                            &judged));
        EXPECT_EQ(judged.trimmed().toStdString(), c.mimeType) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedOutputFormat, ::testing::ValuesIn(kFormats));
