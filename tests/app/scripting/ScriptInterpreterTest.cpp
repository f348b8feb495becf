// The Scripts menu's language: the settings script read back by the interpreter, comparisons and
// comments, and the errors of hostile or wrong scripts with their lines and messages.

#include "app/scripting/ImageWatermarkAppScripting.h"
#include "app/scripting/ScriptInterpreter.h"
#include "app/scripting/SettingsScript.h"
#include "tests/app/shell/InputRunSupport.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

using qz::scripting::Key;
using qz::shell::ImageWatermarkAppScripting;
using qz::shell::ScriptInterpreter;

namespace qz::test {
namespace {

// Drives the script language from source text to its effect on the app's settings. The fixture
// builds a scripting facade on the base fixture's controller, and run() compiles and executes one
// source against it, handing back the error of the step that failed. Tests store starting values
// through the facade, run a script and read the values back, so a script is judged by the state it
// leaves. Two parameterized suites reuse this: one lets a single condition decide a block, the
// other stops a script and checks the line, the message and what had been stored by then.
class ScriptLanguage : public InputRunFixture
{
protected:
    void SetUp() override
    {
        InputRunFixture::SetUp();
        // A skip or fatal failure in the base's SetUp only returns from that function, so it has
        // to be asked for here; otherwise the facade would be built on a controller that may not
        // be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        scripting = std::make_unique<ImageWatermarkAppScripting>(controller.get());
    }

    void TearDown() override
    {
        // The facade was given the controller's raw pointer, so it goes before the base fixture
        // takes down what it set up.
        scripting.reset();
        InputRunFixture::TearDown();
    }

    // Compiles and runs; answers the error of the step that failed (empty message when none).
    ScriptInterpreter::Error run(const QString &source, bool *compiled = nullptr)
    {
        // A new interpreter for each call keeps scripts apart; what lasts from one run to the next
        // is in the facade and in the activation count.
        ScriptInterpreter interpreter;
        const bool ok = interpreter.compile(source);
        if (compiled)
            *compiled = ok;
        // Returning before execute() is what lets the error cases expect a script with a syntax
        // error to change nothing.
        if (!ok)
            return interpreter.compileError();
        // The script's activate statement ends up in this callback, so a test can count it instead
        // of watching a window.
        interpreter.execute(*scripting, [this] { ++activations; });
        return interpreter.executeError();
    }

    QVariant value(Key key) const { return scripting->value(key); }

    std::unique_ptr<ImageWatermarkAppScripting> scripting;
    // Adds up over all runs of one test; nothing sets it back between two calls of run().
    int activations = 0;
};

// ---- The settings script read back ------------------------------------------------------------------

// A value that differs from the current one and passes the property's guard.
QVariant otherValue(const qz::scripting::PropertySpec &spec, const QVariant &current)
{
    using qz::scripting::Kind;
    switch (spec.kind) {
    case Kind::Truth:
        // Decided on the number, so a current 0 gives true and a current 1 gives false.
        return current.toInt() == 0;
    case Kind::Text:
    case Kind::NamePart:
    case Kind::Path:
        return QString(current.toString() + QStringLiteral("-changed"));
    case Kind::Format:
        // Two formats are enough to be sure of a change: PNG becomes BMP, and anything else, such
        // as the recorded TIFF, becomes PNG.
        return current.toString() == QLatin1String("PNG") ? QStringLiteral("BMP") : QStringLiteral("PNG");
    case Kind::Ranged:
        // Both ends belong to the range, so either passes the guard. The low end is used unless it
        // is the current value; this gives a change as long as the two ends differ.
        return current.toLongLong() == spec.low ? spec.high : spec.low;
    case Kind::Truncated:
        // Moves by a whole number, so cutting off a fraction can't bring the old value back: 12
        // becomes 19.
        return current.toLongLong() + 7;
    case Kind::DpiChoice:
        // A current 300 gives 96; any other value, 144 for one, gives 300.
        return current.toLongLong() == 300 ? 96 : 300;
    // No general rule gives a different value for this kind, so the current one is returned. The
    // round trip below therefore leaves such properties out when it changes the values.
    case Kind::Own:
        break;
    }
    return current;
}

// A full round trip: store values, keep the script text, change the values, run the text, then
// compare both the values and a newly written text with the first ones.
TEST_F(ScriptLanguage, SettingsScriptSetsEveryRecordedValueBack)
{
    // Texts that break a naive writer: quotes, backslashes, placeholders, non-ASCII, line feeds.
    const std::vector<std::pair<Key, QVariant>> recorded{
        {Key::renamePrefix, QStringLiteral("a\"b\\c")},
        {Key::renameSuffix, QStringLiteral("%1 \\\" end")},
        {Key::outputpath, QStringLiteral("/tmp/out put/Bilder für Zoë")},
        {Key::thumbnailPathText, QStringLiteral("/tmp/\u65e5\u672c/thumbs")},
        {Key::filterCommentsValuesText, QStringLiteral("first line\nsecond \"line\"")},
        {Key::filterFileNameText, QStringLiteral("(* not a comment *) -- nor this")},
        {Key::outputFileType, QStringLiteral("TIFF")},
        {Key::quality, 72},
        {Key::filterFormatJPEG, true},
        {Key::filterFilesOn, true},
        {Key::outputStructure, 12},
        {Key::resamplingDPI, 144},
        {Key::resizeType, 3},
        {Key::resizeWidth, 1920},
        {Key::thumbnailWidth, 160},
        {Key::resetInput, 2},
    };
    // Storing is asserted one by one, because a refused value would leave the old one in place and
    // the round trip would then pass without having tested the recorded text.
    for (const auto &[key, v] : recorded)
        ASSERT_EQ(scripting->setValue(key, v), ImageWatermarkAppScripting::SetResult::Stored)
            << qz::scripting::spec(key).key;

    const QString text = qz::shell::settingsScriptText(*scripting);
    // The value a"b\c has to appear as a\"b\\c: the quote and the backslash each get a backslash
    // in front.
    EXPECT_TRUE(text.contains(QStringLiteral("\nset rename Prefix to \"a\\\"b\\\\c\"\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\nset jpg quality to 72\n")));
    // The property was stored as true and is written as the number 1, which the interpreter has to
    // take back for a truth value.
    EXPECT_TRUE(text.contains(QStringLiteral("\nset filter JPG to 1\n")));
    // Without input the line is still written, but as a comment, so running the script doesn't set
    // an empty input path.
    EXPECT_TRUE(text.contains(QStringLiteral("\n-- set Input Path to \"\"\n"))) << "an empty input list";

    // Every property the script writes, as it was when written; then each one changed (all read
    // first: the output format also sets the extension).
    std::vector<std::pair<Key, QVariant>> before;
    for (const qz::scripting::PropertySpec &spec : qz::scripting::kProperties) {
        // The term is looked up with "set" before it and "to" after it, so a term that merely
        // begins a longer one is not found through that one. A line written as a comment matches
        // too.
        if (text.contains(QStringLiteral("set %1 to ").arg(QLatin1String(spec.term))))
            before.emplace_back(spec.id, scripting->value(spec.id));
    }
    for (const auto &[key, v] : before) {
        const qz::scripting::PropertySpec &spec = qz::scripting::spec(key);
        // Properties of the kind Own keep their value here, since otherValue() would only hand
        // back the same one; they are still compared after the run.
        if (spec.kind != qz::scripting::Kind::Own)
            ASSERT_EQ(scripting->setValue(key, otherValue(spec, v)), ImageWatermarkAppScripting::SetResult::Stored)
                << spec.key;
    }
    // Proves that the changes reach the text. If they didn't, a script that does nothing would
    // pass the comparisons below.
    ASSERT_NE(qz::shell::settingsScriptText(*scripting), text);

    const ScriptInterpreter::Error error = run(text);
    ASSERT_TRUE(error.message.isEmpty()) << qPrintable(error.description());
    for (const auto &[key, v] : before)
        EXPECT_EQ(scripting->value(key), v) << qz::scripting::spec(key).key;
    // Writing the script again must give the same text, which also covers the order and the form
    // of its lines and not just the values.
    EXPECT_EQ(qz::shell::settingsScriptText(*scripting), text);
    EXPECT_EQ(activations, 0) << "the sample block is a comment and runs nothing";
}

// The counterpart of the empty input list: with a folder taken as input, the Input Path line must
// be a live statement. The quotes in the folder's name make the literal need escaping.
TEST_F(ScriptLanguage, SettingsScriptSetsTheInputFolderWhenThereIsOne)
{
    const QString folder = dir(QStringLiteral("in \"quoted\""));
    ASSERT_TRUE(copiesOfOnePicture(folder, {QStringLiteral("a.jpg")}));
    ASSERT_EQ(scripting->setValue(Key::inputpath, folder), ImageWatermarkAppScripting::SetResult::Stored);
    // Stored is no promise that the path can be read back at once, so the text is only taken when
    // the input path is no longer empty.
    ASSERT_TRUE(waitUntil([this] { return !scripting->value(Key::inputpath).toString().isEmpty(); }));
    const QString text = qz::shell::settingsScriptText(*scripting);
    EXPECT_TRUE(text.contains(QStringLiteral("\n\nset Input Path to %1\n").arg(qz::shell::scriptTextLiteral(folder))))
        << qPrintable(text);
    // The live line and the commented one exclude each other; finding both would mean the script
    // had been written for two states at once.
    EXPECT_FALSE(text.contains(QStringLiteral("-- set Input Path to")));
}

// Pins the fixed text around the values, down to blank lines and tabs, so a change in the frame
// shows up even when the script would still run.
TEST_F(ScriptLanguage, SettingsScriptKeepsItsFrameAndSampleBlock)
{
    const QString text = qz::shell::settingsScriptText(*scripting);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n(*")));
    // The opening block comment has to close before the tell line, or the whole script would be
    // read as a comment.
    EXPECT_TRUE(text.contains(QStringLiteral("*)\ntell application \"Quazel Pro\"\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n\n-- reset input options 0-4 (0 = off) --\nset reset input options to ")));
    // The sample block's comment closes before "end tell". The order matters: the other way round,
    // the end of the tell block would be commented out and the script would not compile.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\"processing started from AppleScript\"\n\n*)\nend tell\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("--\n-- \tFiltering input files & folder...\n-- \tReady to process X "
                                             "files\u2026\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("set create history file to ")));
}

// ---- Statements --------------------------------------------------------------------------------------

struct ConditionCase : NamedCase {
    // Put between "if" and "then" as it stands, brackets included, and read as UTF-8 because some
    // cases use the signs for "at most" and "at least".
    const char *condition;
    bool taken;
};

class ScriptConditions : public ScriptLanguage, public ::testing::WithParamInterface<ConditionCase>
{};

// All conditions are judged against the same state: quality 72, format JPEG, filtering on and no
// input files. Only the block can write the suffix, so its value tells whether the block ran.
TEST_P(ScriptConditions, OneComparisonDecidesTheBlock)
{
    ASSERT_EQ(scripting->setValue(Key::quality, 72), ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(scripting->setValue(Key::outputFileType, QStringLiteral("JPEG")),
              ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(scripting->setValue(Key::filterFilesOn, true), ImageWatermarkAppScripting::SetResult::Stored);
    ASSERT_EQ(scripting->setValue(Key::renameSuffix, QString()), ImageWatermarkAppScripting::SetResult::Stored);
    // The application's name is in lower case here and capitalized in other scripts, so these
    // cases also need the name to match without regard to case.
    const QString source = QStringLiteral("tell application \"quazel pro\"\n"
                                          "  if %1 then\n"
                                          "    set rename Suffix to \"taken\"\n"
                                          "  end if\n"
                                          "end tell\n")
                               .arg(QString::fromUtf8(GetParam().condition));
    const ScriptInterpreter::Error error = run(source);
    // A condition that is false is no failure: the script has to end without an error whether or
    // not the block ran.
    ASSERT_TRUE(error.message.isEmpty()) << qPrintable(error.description());
    EXPECT_EQ(value(Key::renameSuffix).toString(), GetParam().taken ? QStringLiteral("taken") : QString());
}

// With quality 72, "< 72.5" holds only if the real number keeps its fraction; cut to 72 it would
// fail. The input count is 0, so -1 is below it and "> 0" is false. Text compared with a number
// for equality is simply unequal, while putting the two in order is an error, which the error
// cases check.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, ScriptConditions,
    ::testing::Values(ConditionCase{{"EqualNumber"}, "(get jpg quality = 72)", true},
                      ConditionCase{{"EqualOtherNumber"}, "(get jpg quality = 73)", false},
                      ConditionCase{{"IsNot"}, "(get jpg quality is not 72)", false},
                      ConditionCase{{"LessReal"}, "(get jpg quality < 72.5)", true},
                      ConditionCase{{"Greater"}, "(get jpg quality > 72)", false},
                      ConditionCase{{"LessOrEqual"}, "(get jpg quality \u2264 72)", true},
                      ConditionCase{{"GreaterOrEqual"}, "(get jpg quality \u2265 73)", false},
                      ConditionCase{{"TermWithoutGet"}, "(JPG QUALITY = 72)", true},
                      ConditionCase{{"TextIgnoresCase"}, "(get output format = \"jpeg\")", true},
                      ConditionCase{{"TextIsNot"}, "(get output format is not \"TIFF\")", true},
                      ConditionCase{{"TruthAsTrue"}, "(get filtering = true)", true},
                      ConditionCase{{"TextNeverEqualsNumber"}, "(get output format = 72)", false},
                      ConditionCase{{"NegativeLiteral"}, "(-1 < get input count)", true},
                      ConditionCase{{"NoBrackets"}, "get input count > 0", false}),
    [](const auto &info) { return std::string(info.param.name); });

// The first script mixes comments and letter case and then stops at a property it can't set; the
// second runs through the commands without an error.
TEST_F(ScriptLanguage, CommentsCommandsAndActivateRun)
{
    const QString source = QStringLiteral("-- a line comment \"with a text\"\n"
                                          "(* a block (* nested *) still comment\n"
                                          "   over lines *)\n"
                                          "TELL APPLICATION \"Quazel Pro\" -- trailing\n"
                                          "\tset JPG Quality to 41 (* inline *)\n"
                                          "\tset rename prefix to \"\\\\server\\\\x \\\"y\\\" \u00e9\"\n"
                                          "\tset progressive JPG to true\n"
                                          "\tset Current Status to \"x\" -- never reached\n"
                                          "end tell\n");
    bool compiled = false;
    const ScriptInterpreter::Error error = run(source, &compiled);
    ASSERT_TRUE(compiled) << qPrintable(error.description());
    EXPECT_EQ(error.line, 8);
    EXPECT_EQ(value(Key::quality).toInt(), 41);
    // In the script each backslash and inner quote is written with a backslash before it, so two
    // backslashes come back as one and the accented letter comes through unchanged.
    EXPECT_EQ(value(Key::renamePrefix).toString(), QStringLiteral("\\server\\x \"y\" \u00e9"));
    EXPECT_EQ(value(Key::useJPEGProgressive).toInt(), 1);

    // Status can be set and Current Status can be read, although setting the latter stopped the
    // first script. The source also ends without a line feed after "end tell".
    const ScriptInterpreter::Error second = run(QStringLiteral("tell application \"Quazel Pro\"\n"
                                                               "activate\n"
                                                               "set Status \"from a script\"\n"
                                                               "clear Input\n"
                                                               "get Current Status\n"
                                                               "end tell"));
    EXPECT_TRUE(second.message.isEmpty()) << qPrintable(second.description());
    EXPECT_EQ(activations, 1);
}

// ---- Errors ------------------------------------------------------------------------------------------

struct ErrorCase : NamedCase {
    const char *source;
    bool compiles;   // false: a syntax error; true: an error while running
    // Counted from 1. For a text or comment left open it is the line where that began, not the
    // line where the source ends.
    int line;
    const char *message;   // a part of the message
};

class ScriptErrors : public ScriptLanguage, public ::testing::WithParamInterface<ErrorCase>
{};

// The quality is the trace of how far a script got: 80 before the run, 55 from a statement ahead
// of the error, and 60 in cases that have a statement which must not take effect.
TEST_P(ScriptErrors, StopWithTheirLineAndMessage)
{
    ASSERT_EQ(scripting->setValue(Key::quality, 80), ImageWatermarkAppScripting::SetResult::Stored);
    const ErrorCase &c = GetParam();
    bool compiled = false;
    const ScriptInterpreter::Error error = run(QString::fromUtf8(c.source), &compiled);
    // Tells the two steps apart, so a mistake found while running can't pass for one found while
    // compiling, or the other way round.
    EXPECT_EQ(compiled, c.compiles);
    EXPECT_EQ(error.line, c.line);
    EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << qPrintable(error.message);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("line %1: ").arg(c.line)));
    // Nothing after the failing statement ran; a syntax error runs nothing at all.
    EXPECT_EQ(value(Key::quality).toInt(), compiled ? 55 : 80);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptErrors,
    ::testing::Values(
        ErrorCase{{"TextNotClosed"}, "tell application \"Quazel Pro\"\nset jpg quality to 55\nset rename Prefix to \"abc\nend tell\n",
                  false, 3, "not closed"},
        ErrorCase{{"CommentNotClosed"}, "(* outer (* inner *)\ntell application \"Quazel Pro\"\nend tell\n", false, 1,
                  "not closed"},
        ErrorCase{{"StrayCommentEnd"}, "tell application \"Quazel Pro\"\n*)\nend tell", false, 2, "never opened"},
        ErrorCase{{"UnknownEscape"}, "tell application \"Quazel Pro\"\nset rename Prefix to \"\\q\"\nend tell", false, 2,
                  "Unknown escape"},
        ErrorCase{{"TellNotEnded"}, "tell application \"Quazel Pro\"\nset jpg quality to 55\n", false, 2, "end tell"},
        ErrorCase{{"WrongEnd"}, "tell application \"Quazel Pro\"\nend if\n", false, 2, "end tell"},
        ErrorCase{{"SetWithoutTo"}, "tell application \"Quazel Pro\"\nset jpg quality 55\nend tell", false, 2, "\"to\""},
        ErrorCase{{"ValueFromExpression"}, "tell application \"Quazel Pro\"\nset jpg quality to get input count\nend tell",
                  false, 2, "Expected a value"},
        ErrorCase{{"Concatenation"}, "tell application \"Quazel Pro\"\nset rename Prefix to \"a\" & \"b\"\nend tell", false,
                  2, "Unexpected character"},
        ErrorCase{{"IfWithoutThen"}, "tell application \"Quazel Pro\"\nif (get input count > 0)\nend if\nend tell", false,
                  2, "then"},
        ErrorCase{"AnotherApplication",
                  "tell application \"Quazel Pro\"\nset jpg quality to 55\nend tell\ntell application \"Finder\"\n"
                  "set jpg quality to 60\nend tell",
                  true, 4, "Finder"},
        ErrorCase{"ShellCommand",
                  "tell application \"Quazel Pro\"\nset jpg quality to 55\ndo shell script \"touch /tmp/x\"\n"
                  "set jpg quality to 60\nend tell",
                  true, 3, "not known"},
        ErrorCase{{"UnknownProperty"}, "tell application \"Quazel Pro\"\nset jpg quality to 55\nset password to \"x\"\nend tell",
                  true, 3, "\"password\" is not known"},
        ErrorCase{{"ReadOnly"}, "tell application \"Quazel Pro\"\nset jpg quality to 55\nset input count to 3\nend tell", true,
                  3, "can't be set"},
        ErrorCase{{"WrongType"}, "tell application \"Quazel Pro\"\nset jpg quality to 55\nset jpg quality to \"60\"\nend tell",
                  true, 3, "Can't make \"60\""},
        ErrorCase{{"ParameterNotTaken"}, "tell application \"Quazel Pro\"\nset jpg quality to 55\nclear Input \"all\"\nend tell",
                  true, 3, "takes no parameter"},
        ErrorCase{{"OutsideTell"}, "tell application \"Quazel Pro\"\nset jpg quality to 55\nend tell\nset jpg quality to 60",
                  true, 4, "not inside tell"},
        ErrorCase{"OrderOfTextAndNumber",
                  "tell application \"Quazel Pro\"\nset jpg quality to 55\nif (get output format < 3) then\nend if\nend tell",
                  true, 3, "Can't compare"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace qz::test
