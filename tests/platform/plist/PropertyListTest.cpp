/*
 * Checks the property list reader and writer, in XML and in binary, against themselves and against
 * Python's plistlib. sampleDocument() supplies values of every kind; describe() turns a value into
 * the same text lines that the kDescribe script prints, so whole documents are compared as
 * strings. Later tests feed the reader input that must be refused: cut-off bytes, references that
 * loop or multiply, extreme nesting and paths that are no bounded file. Several of these also read
 * an ordinary relative of the bad input, so that a limit set too low shows up as well.
 */
#include "platform/plist/PropertyList.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace qz;

namespace {

// Keys are plain ASCII, so QVariantMap and Python's sorted() put them in the same order.
QVariantMap sampleDocument()
{
    QVariantMap inner;
    inner.insert(QStringLiteral("flag"), true);
    inner.insert(QStringLiteral("one"), qint64(1));
    inner.insert(QStringLiteral("negative"), qint64(-42));
    // 2 to the 40th, 1099511627776, does not fit in 32 bits.
    inner.insert(QStringLiteral("big"), qint64(1) << 40);
    inner.insert(QStringLiteral("real"), 0.1);
    // Must come back as a real; a writer that drops the type would return the integer 3.
    inner.insert(QStringLiteral("realWhole"), 3.0);
    inner.insert(QStringLiteral("tiny"), 1e-300);
    QVariantMap doc;
    doc.insert(QStringLiteral("Name"), QStringLiteral("Caf\u00e9 <&> \"quoted\" \u65e5\u672c"));
    doc.insert(QStringLiteral("Enabled"), false);
    doc.insert(QStringLiteral("LastModified"), QDateTime(QDate(2016, 3, 5), QTime(9, 7, 1), QTimeZone::utc()));
    // The length is given because the first byte is 0, where a plain C string would end: three
    // bytes and the seven of " binary" make 10.
    doc.insert(QStringLiteral("data"), QByteArray("\x00\x01\xff binary", 10));
    doc.insert(QStringLiteral("emptyData"), QByteArray(""));
    doc.insert(QStringLiteral("emptyString"), QString(QLatin1String("")));
    doc.insert(QStringLiteral("emptyList"), QVariantList());
    doc.insert(QStringLiteral("emptyDict"), QVariantMap());
    doc.insert(QStringLiteral("items"), QVariantList{inner, QStringLiteral("text"), qint64(0), false});
    // XML readers turn a literal CR LF into LF, so the writer has to escape the carriage return
    // for this to survive.
    doc.insert(QStringLiteral("crlf"), QStringLiteral("a\r\nb\tc"));
    return doc;
}

// Python prints the types and values it finds, one line per leaf, for comparison with ours.
const char *kDescribe = R"PY(
import plistlib, sys, datetime
def walk(v, path):
    if isinstance(v, dict):
        for k in sorted(v): walk(v[k], path + '/' + k)
    elif isinstance(v, list):
        for i, x in enumerate(v): walk(x, path + '/' + str(i))
    elif isinstance(v, bool): print(path, 'bool', v)
    elif isinstance(v, int): print(path, 'int', v)
    elif isinstance(v, float): print(path, 'real', repr(v))
    elif isinstance(v, bytes): print(path, 'data', v.hex())
    elif isinstance(v, datetime.datetime): print(path, 'date', v.strftime('%Y-%m-%dT%H:%M:%S'))
    else: print(path, 'string', v.encode('utf-8').hex())
with open(sys.argv[1], 'rb') as f:
    walk(plistlib.load(f), '')
)PY";

// Walks a value and writes one line per leaf, path first: the integer "one" inside the first item
// becomes "/items/0/one int 1". An empty list or dictionary gives no line, here or in the script.
// The script asks for bool before int because a Python bool is also an int.
QString describe(const QVariant &v, const QString &path = QString())
{
    QString out;
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out += describe(it.value(), path + QLatin1Char('/') + it.key());
        return out;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = v.toList();
        for (int i = 0; i < list.size(); ++i)
            out += describe(list.at(i), path + QLatin1Char('/') + QString::number(i));
        return out;
    }
    case QMetaType::Bool:
        return path + QStringLiteral(" bool ") + (v.toBool() ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char('\n');
    case QMetaType::LongLong:
        return path + QStringLiteral(" int ") + QString::number(v.toLongLong()) + QLatin1Char('\n');
    case QMetaType::Double: {
        // Python's repr is the shortest round-trip form, as ours.
        const QByteArray xml = plist::toXml(v);
        const int a = xml.indexOf("<real>") + 6;
        QString text = QString::fromLatin1(xml.mid(a, xml.indexOf("</real>") - a));
        // repr() prints a whole number as 3.0, so text with neither point nor exponent gets ".0"
        // added: "3" becomes "3.0".
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return path + QStringLiteral(" real ") + text + QLatin1Char('\n');
    }
    case QMetaType::QByteArray:
        return path + QStringLiteral(" data ") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\n');
    case QMetaType::QDateTime:
        // Python has the time as UTC without a zone, so ours is moved to UTC before printing.
        return path + QStringLiteral(" date ") + v.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('\n');
    // Strings go out as the hex of their UTF-8, so line breaks inside them cannot split a line.
    default:
        return path + QStringLiteral(" string ") + QString::fromLatin1(v.toString().toUtf8().toHex()) + QLatin1Char('\n');
    }
}

} // namespace

TEST(PropertyList, RoundTripKeepsEveryType)
{
    const QVariantMap doc = sampleDocument();
    const auto back = plist::read(plist::toXml(doc));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(describe(*back), describe(doc));
    const QVariantMap map = back->toMap();
    EXPECT_EQ(map.value(QStringLiteral("Enabled")).typeId(), QMetaType::Bool);
    const QVariantMap inner = map.value(QStringLiteral("items")).toList().first().toMap();
    EXPECT_EQ(inner.value(QStringLiteral("one")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(inner.value(QStringLiteral("realWhole")).typeId(), QMetaType::Double);
    EXPECT_EQ(inner.value(QStringLiteral("negative")).toLongLong(), -42);
    EXPECT_EQ(map.value(QStringLiteral("crlf")).toString(), QStringLiteral("a\r\nb\tc"));
}

namespace {

// A text as a value and as a key, and what it reads back as: each character XML 1.0 cannot hold
// (not even as a reference) becomes U+FFFD; every other character stays.
struct XmlTextCase
{
    const char *name;
    QString text;
    // What text becomes after writing and reading; the same as text when nothing is replaced.
    QString readsBack;
};

// Stays above kXmlTexts, which is built from it: within one file such constants are initialised in
// order of definition.
const QString kReplaced(QChar::ReplacementCharacter);

// One U+FFFD stands for each code unit that cannot be held: U+000B U+000C gives two, and half a
// surrogate pair gives one. The last row holds characters that look doubtful but are allowed, a
// full surrogate pair among them.
const XmlTextCase kXmlTexts[] = {
    {"StartOfHeading", QStringLiteral("a\u0001b"), QStringLiteral("a") + kReplaced + QStringLiteral("b")},
    {"EscapeSequence", QStringLiteral("\u001b[31mred"), kReplaced + QStringLiteral("[31mred")},
    {"Nul", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"), QStringLiteral("a") + kReplaced + QStringLiteral("b")},
    {"VerticalTabAndFormFeed", QStringLiteral("\u000b\u000c"), kReplaced + kReplaced},
    {"NonCharacters", QStringLiteral("x\ufffe\uffffy"), QStringLiteral("x") + kReplaced + kReplaced + QStringLiteral("y")},
    {"LoneHighSurrogate", QString(QStringLiteral("a")) + QChar(0xd83d) + QStringLiteral("b"),
     QStringLiteral("a") + kReplaced + QStringLiteral("b")},
    {"LoneLowSurrogate", QString(QChar(0xde00)) + QStringLiteral("b"), kReplaced + QStringLiteral("b")},
    {"HeldAsTheyAre", QStringLiteral("tab\tline\nreturn\r\u0085\u007f\U0001F600\u2028"),
     QStringLiteral("tab\tline\nreturn\r\u0085\u007f\U0001F600\u2028")},
};

} // namespace

// A text with control characters (a script can set one) never makes the file unreadable: the XML
// parsers of Qt and Python read it, and every other character reads back as it was.
TEST(PropertyList, TextsXmlCannotHoldAreReplacedAndTheFileParses)
{
    QVariantMap document;
    for (const XmlTextCase &c : kXmlTexts) {
        document.insert(QString::fromLatin1(c.name), c.text);
        // The name at the end keeps the keys apart: three of the texts read back as a, U+FFFD, b
        // and would otherwise fall together into one key.
        document.insert(c.text + QString::fromLatin1(c.name), QString::fromLatin1(c.name));
    }
    const QByteArray xml = plist::toXml(document);

    QXmlStreamReader reader(xml);
    // The reader stops at the end or at the first error, and hasError() tells the two apart.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();

    const QString path = QDir::homePath() + QStringLiteral("/controls.plist");
    ASSERT_TRUE(plist::writeXmlFile(path, document));
    // Only the exit code counts here: a parse error in plistlib ends the script with a nonzero
    // one.
    const auto python = test::runPython(QString::fromUtf8(kDescribe), {path});
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();

    const auto back = plist::read(xml);
    ASSERT_TRUE(back.has_value());
    const QVariantMap map = back->toMap();
    for (const XmlTextCase &c : kXmlTexts) {
        EXPECT_EQ(map.value(QString::fromLatin1(c.name)).toString(), c.readsBack) << c.name;
        EXPECT_EQ(map.value(c.readsBack + QString::fromLatin1(c.name)).toString(), QString::fromLatin1(c.name)) << c.name;
    }
}

TEST(PropertyList, BinaryRoundTripKeepsEveryType)
{
    const QVariantMap doc = sampleDocument();
    // Starts as the wrong answer, so that read() has to set it.
    plist::Format format = plist::Format::Xml;
    const auto back = plist::read(plist::toBinary(doc), nullptr, &format);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(format, plist::Format::Binary);
    EXPECT_EQ(describe(*back), describe(doc));
}

TEST(PropertyList, WriterIsDeterministic)
{
    const QByteArray a = plist::toXml(sampleDocument());
    // Written again from what was read, so key order, number text and layout must depend on the
    // values alone.
    const QByteArray b = plist::toXml(plist::read(a)->toMap());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist"));
}

TEST(PropertyList, PythonReadsWhatWeWrite)
{
    const QString path = QDir::homePath() + QStringLiteral("/ours.plist");
    ASSERT_TRUE(plist::writeXmlFile(path, sampleDocument()));
    const auto result = test::runPython(QString::fromUtf8(kDescribe), {path});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString expected = describe(sampleDocument());
    EXPECT_EQ(QString::fromUtf8(result.out), expected);
}

// Reals as an independent reader sees them: every digit a double holds survives, in both formats.
TEST(PropertyList, PythonReadsRealsWithAllTheirDigits)
{
    // Six significant digits would turn the first into 0.123457, and 1.0 / 3.0 needs sixteen
    // threes.
    const QVariantMap doc{{QStringLiteral("nine"), 0.123456789},
                          {QStringLiteral("third"), 1.0 / 3.0},
                          {QStringLiteral("big"), 123456789.125},
                          {QStringLiteral("tiny"), -2.5e-300}};
    const QString xml = QDir::homePath() + QStringLiteral("/reals.xml.plist");
    const QString bin = QDir::homePath() + QStringLiteral("/reals.bin.plist");
    ASSERT_TRUE(plist::writeXmlFile(xml, doc));
    {
        // The inner block closes the file, so its bytes are written out before Python opens it.
        QFile file(bin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(plist::toBinary(doc));
    }
    const char *script = R"PY(
import plistlib, sys
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        d = plistlib.load(f)
    print(' '.join(repr(d[k]) for k in ('nine', 'third', 'big', 'tiny')))
)PY";
    const auto result = test::runPython(QString::fromUtf8(script), {xml, bin});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The script prints one line per file, and both formats must give the same one.
    const QString line = QStringLiteral("0.123456789 0.3333333333333333 123456789.125 -2.5e-300\n");
    EXPECT_EQ(result.out.toStdString(), QString(line + line).toStdString());
}

TEST(PropertyList, WeReadWhatPythonWrites)
{
    // Writes one document in both formats. "whole" is 1.0 to check that it stays a real, and the
    // date has no zone, which a property list takes as UTC.
    const char *script = R"PY(
import plistlib, sys, datetime
doc = {'t': True, 'f': False, 'one': 1, 'neg': -7, 'real': 2.5, 'whole': 1.0,
       'when': datetime.datetime(2020, 1, 2, 3, 4, 5), 'data': b'\x00\x01', 's': 'x\u00e9',
       'list': [1, 'a', {'k': []}], 'empty': {}}
with open(sys.argv[1], 'wb') as f: plistlib.dump(doc, f, fmt=plistlib.FMT_XML)
with open(sys.argv[2], 'wb') as f: plistlib.dump(doc, f, fmt=plistlib.FMT_BINARY)
)PY";
    const QString xml = QDir::homePath() + QStringLiteral("/py.xml.plist");
    const QString bin = QDir::homePath() + QStringLiteral("/py.bin.plist");
    const auto made = test::runPython(QString::fromUtf8(script), {xml, bin});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    for (const QString &path : {xml, bin}) {
        QString error;
        const auto value = plist::readFile(path, &error);
        ASSERT_TRUE(value.has_value()) << error.toStdString();
        const QVariantMap m = value->toMap();
        EXPECT_EQ(m.value(QStringLiteral("t")).typeId(), QMetaType::Bool);
        EXPECT_TRUE(m.value(QStringLiteral("t")).toBool());
        EXPECT_EQ(m.value(QStringLiteral("f")).typeId(), QMetaType::Bool);
        EXPECT_EQ(m.value(QStringLiteral("one")).typeId(), QMetaType::LongLong);
        EXPECT_EQ(m.value(QStringLiteral("neg")).toLongLong(), -7);
        EXPECT_EQ(m.value(QStringLiteral("real")).toDouble(), 2.5);
        EXPECT_EQ(m.value(QStringLiteral("whole")).typeId(), QMetaType::Double);
        EXPECT_EQ(m.value(QStringLiteral("when")).toDateTime(),
                  QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
        EXPECT_EQ(m.value(QStringLiteral("data")).toByteArray(), QByteArray("\x00\x01", 2));
        EXPECT_EQ(m.value(QStringLiteral("s")).toString(), QStringLiteral("x\u00e9"));
        EXPECT_EQ(m.value(QStringLiteral("list")).toList().size(), 3);
        EXPECT_EQ(m.value(QStringLiteral("empty")).typeId(), QMetaType::QVariantMap);
    }
}

TEST(PropertyList, DamagedInputIsAnError)
{
    const QByteArray good = plist::toXml(sampleDocument());
    const QByteArray binary = plist::toBinary(sampleDocument());
    // Ways to be damaged: nothing at all, text that is no plist, XML cut in the middle or within
    // its closing tags, binary cut in the middle, and binary with little or nothing after its
    // 8-byte "bplist00" header. The entries with their own notes are complete in length but wrong
    // in their references or counts.
    const QList<QByteArray> bad{
        QByteArray(),
        QByteArray("garbage that is no plist"),
        good.left(good.size() / 2),
        good.left(good.size() - 12),
        binary.left(binary.size() / 2),
        binary.left(9),
        QByteArray("bplist00"),
        // A dictionary that holds itself: 0xD1 with key ref 1 and value ref 0.
        QByteArray::fromHex("62706c6973743030d101005161080b0000000000000101000000000000000200000000000000000000000000000000000000000000000d"),
        QByteArray("<plist version=\"1.0\"><integer>1</plist>"),
        // A string whose claimed length runs past the data: ASCII of 127 bytes, then UTF-16 of 64
        // characters, with three bytes behind each.
        QByteArray::fromHex("62706c6973743030" "5f107f616263" "08" "000000000000" "0101" "0000000000000001"
                            "0000000000000000" "000000000000000e"),
        QByteArray::fromHex("62706c6973743030" "6f1040616263" "08" "000000000000" "0101" "0000000000000001"
                            "0000000000000000" "000000000000000e"),
    };
    for (const QByteArray &bytes : bad) {
        QString error;
        EXPECT_FALSE(plist::read(bytes, &error).has_value()) << bytes.left(60).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    QString error;
    EXPECT_FALSE(plist::readFile(QStringLiteral("/nonexistent/x.plist"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PropertyList, EmptyDataElementsRead)
{
    // Three ways XML can write an element without content. All must yield data, not a missing
    // value or an empty string.
    for (const QByteArray &form : {QByteArray("<data />"), QByteArray("<data/>"), QByteArray("<data></data>")}) {
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>d</key>" + form
            + "</dict></plist>";
        const auto value = plist::read(xml);
        ASSERT_TRUE(value.has_value()) << form.toStdString();
        EXPECT_EQ(value->toMap().value(QStringLiteral("d")).typeId(), QMetaType::QByteArray);
    }
}

TEST(PropertyList, StringsWithNulCharactersRead)
{
    // XML cannot hold U+0000, so the list is made in binary. The doubled backslash leaves the
    // escape for Python to turn into the character.
    const auto made = test::runPython(QStringLiteral(
        "import plistlib, sys\nsys.stdout.buffer.write(plistlib.dumps({'s': 'a\\x00b'}, fmt=plistlib.FMT_BINARY))"));
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const auto value = plist::read(made.out);
    ASSERT_TRUE(value.has_value());
    // All three characters must come back; a reader that stopped at the U+0000 would give just
    // "a".
    EXPECT_EQ(value->toMap().value(QStringLiteral("s")).toString(), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"));
}

TEST(PropertyList, DeepNestingIsRefusedNotACrash)
{
    // A reader that calls itself once per level can run out of stack at this depth.
    const int levels = 100000;
    const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels)
        + QByteArray("</array>").repeated(levels) + "</plist>";
    QString error;
    EXPECT_FALSE(plist::read(xml, &error).has_value());
    // The text is checked too, since any other refusal would also give no value.
    EXPECT_TRUE(error.contains(QStringLiteral("nested")));
    // Reasonable nesting still reads.
    const QByteArray shallow = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(50)
        + QByteArray("</array>").repeated(50) + "</plist>";
    EXPECT_TRUE(plist::read(shallow).has_value());
}

// Closing tags written where the parser sees no tags (processing instructions, comments, the
// internal subset of a document type, quoted attribute values) must not lower the counted depth.
TEST(PropertyList, ClosingTagsInsideOtherMarkupDoNotHideDeepNesting)
{
    // A counter that looked for tags in the raw text would add one and take one away on each
    // repeat and stay near 0, while the parser goes 200000 levels deep.
    const int levels = 200000;
    // One level of each: an opening tag and a closing tag the parser never sees.
    const QList<std::pair<const char *, QByteArray>> cases{
        {"processing instruction", "<array><?p </array>?>"},
        {"comment", "<array><!-- </array> -->"},
        {"quoted attribute", "<array a=\"</array>\">"},
    };
    // The arrays are never closed, so the text is also malformed; looking for "nested" shows that
    // the depth was the reason.
    for (const auto &[name, open] : cases) {
        const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + open.repeated(levels) + "</plist>";
        QString error;
        EXPECT_FALSE(plist::read(xml, &error).has_value()) << name;
        EXPECT_TRUE(error.contains(QStringLiteral("nested"))) << name << ": " << error.toStdString();
    }
    // Here the false closing tags come first: counted, they would give -200000, and the real
    // opening tags would only bring the sum back to 0.
    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY e \"" + QByteArray("</dict>").repeated(levels)
        + "\"> ]><plist version=\"1.0\">" + QByteArray("<dict>").repeated(levels) + "</plist>";
    EXPECT_FALSE(plist::read(doctype).has_value());

    // The same markup around honest nesting still reads.
    const QByteArray honest = "<?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY e \"</dict>\"> ]><plist version=\"1.0\">"
        "<?p </array>?><!-- </dict> --><array><array><string>x</string></array></array></plist>";
    const auto value = plist::read(honest);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->toList().value(0).toList().value(0).toString(), QStringLiteral("x"));
}

// Binary property lists share objects by reference; arrays that each refer twice to the next one
// would expand to 2^60 values if every reference were decoded again.
TEST(PropertyList, SharedBinaryObjectsDoNotExpandExponentially)
{
    const QByteArray chain = test::readFile(test::dataPath(QStringLiteral("fuzz/plist/binary-shared-references")));
    // An empty file would be refused as well and prove nothing about sharing.
    ASSERT_FALSE(chain.isEmpty());
    QString error;
    EXPECT_FALSE(plist::read(chain, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("expand"))) << error.toStdString();

    // Honest sharing (one key and one value used by many dictionaries) reads, every use equal.
    QVariantList rows;
    // 400 pairs built from two keys and two values; a limit on expansion must let this through.
    for (int i = 0; i < 200; ++i)
        rows.append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("same")}, {QStringLiteral("On"), true}});
    const QByteArray shared = plist::toBinary(QVariantMap{{QStringLiteral("rows"), rows}});
    const auto value = plist::read(shared, &error);
    ASSERT_TRUE(value.has_value()) << error.toStdString();
    // Compares all 200 rows, so an object that is shared still has to reach each of its users
    // whole.
    EXPECT_EQ(value->toMap().value(QStringLiteral("rows")).toList(), rows);
}

// Documents are opened by path from anywhere; nothing that is not a bounded regular file is read.
TEST(PropertyList, FilesThatNeverEndAreRefused)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.plist"));
    const QString zero = dir.filePath(QStringLiteral("zero.plist"));
    // Opening a pipe for reading normally waits for a writer, and none ever comes, so a reader
    // that opened it that way would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The name is an ordinary one, but behind the link is a device that never runs out of bytes.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // pagemap counts as a regular file and reports size 0, yet its content is huge, so file type
    // and reported size are not enough to bound a read.
    for (const QString &path : {pipe, zero, QStringLiteral("/proc/self/pagemap")}) {
        QString error;
        EXPECT_FALSE(plist::readFile(path, &error).has_value()) << path.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}
