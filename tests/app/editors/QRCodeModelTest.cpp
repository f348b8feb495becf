// The QR capacity model: character classes, the capacity table read through the model, versions
// not offered, the shared model, the change notices, and every entry of the table against
// libqrencode (a text of exactly the capacity fits the version, one character more does not).

#include "app/editors/QRCodeModel.h"
#include "platform/filters/QRCodeGenerator.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace qz;

using qz::editors::QRCodeModel;
using qz::filters::QRCodeGenerator;

namespace {

// A text of the class, n characters long.
QString textOfClass(qint64 characterClass, qint64 length)
{
    static const QString numeric = QStringLiteral("0123456789");
    // Each pattern starts with a character that already belongs to its class, so even a text of
    // length 1 ("0", "A" or "q") is classified as asked.
    static const QString alphanumeric = QStringLiteral("AZ09 $%*+-./:QR");
    static const QString bytes = QStringLiteral("quazel, pro!");
    const QString &pattern = characterClass == 0 ? numeric : characterClass == 1 ? alphanumeric : bytes;
    QString text;
    // The pattern repeats from its start: 12 characters of class 0 give "012345678901". All
    // patterns are ASCII, so the length in characters is also the length in UTF-8 bytes.
    for (qint64 i = 0; i < length; ++i)
        text.append(pattern.at(i % pattern.size()));
    return text;
}

} // namespace

TEST(QRCodeModelTest, charactersDecideTheClass)
{
    // The expected value is 0 for ASCII digits alone, 1 for the QR alphanumeric set and 2 for the
    // rest. One character is enough to raise the whole text: the comma in "A,B" is outside the
    // alphanumeric set, and a non-ASCII digit after "12" gives 2 although Unicode counts it as a
    // digit.
    const struct {
        QString text;
        qint64 expected;
    } cases[] = {
        {QStringLiteral("0123"), 0},
        {QStringLiteral("HELLO WORLD"), 1},
        {QStringLiteral("$%*+-./: 0Z"), 1},
        {QStringLiteral("hello"), 2},
        {QStringLiteral("A,B"), 2},
        {QStringLiteral("É"), 2},
        {QStringLiteral("\u0661\u0662\u0663"), 2}, // Arabic-Indic digits
        {QStringLiteral("12\u0663"), 2},
        {QStringLiteral("\U0001F600"), 2},
    };
    QRCodeModel model;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        model.setBarCodeQRText(c.text);
        EXPECT_EQ(model.sizeIndexQR(), c.expected);
    }
}

TEST(QRCodeModelTest, capacitiesComeFromTheTable)
{
    const struct {
        qint64 version;
        qint64 level;
        qint64 numeric, alphanumeric, bytes;
    } cases[] = {
        {1, 1, 34, 20, 14}, {1, 0, 41, 25, 17}, {1, 3, 17, 10, 7},   {10, 1, 513, 311, 213},
        {40, 0, 7089, 4296, 2953}, {40, 3, 3057, 1852, 1273}, {4, 2, 111, 67, 46},
    };
    QRCodeModel model;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("version %1 level %2").arg(c.version).arg(c.level).toStdString());
        model.setVersionOfQR(c.version);
        model.setEcLevelQR(c.level);
        // The text matters here only for its class, which picks the column, while version and
        // level pick the row. With version 1 and level 1, "42", "AB" and "ab" read 34, 20 and 14
        // in turn.
        model.setBarCodeQRText(QStringLiteral("42"));
        EXPECT_EQ(model.maxTextSizeQR(), c.numeric);
        model.setBarCodeQRText(QStringLiteral("AB"));
        EXPECT_EQ(model.maxTextSizeQR(), c.alphanumeric);
        model.setBarCodeQRText(QStringLiteral("ab"));
        EXPECT_EQ(model.maxTextSizeQR(), c.bytes);
    }
    // Each level's 25 entries end with a 0; the kanji column sits after the byte one.
    const QRCodeModel::CapacityTable &table = QRCodeModel::capacityTable();
    // 25 entries are six versions of four columns each, plus the closing 0 at offset 24.
    for (int level = 0; level < QRCodeModel::kLevels; ++level)
        EXPECT_EQ(table.at(level * QRCodeModel::kEntriesPerLevel + 24), 0);
    // The index is level * 25 + version index * 4 + column, so this is entry 3: level 0, version
    // 1, kanji.
    EXPECT_EQ(table.at(0 * 25 + 0 * 4 + 3), 10);
    // Entry 75 + 20 + 3 = 98: level 3, version index 5 (version 40), kanji.
    EXPECT_EQ(table.at(3 * 25 + 5 * 4 + 3), 784);
}

TEST(QRCodeModelTest, withoutATextThereIsNoCapacity)
{
    QRCodeModel model;
    model.setVersionOfQR(2);
    qz::test::LogCapture log;
    EXPECT_EQ(model.maxTextSizeQR(), 0);
    EXPECT_EQ(model.sizeIndexQR(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("nil text")));
    // An empty text is a text: the numeric capacity.
    model.setBarCodeQRText(QStringLiteral(""));
    // 77 is the numeric capacity of version 2 at level 0, where the model starts.
    EXPECT_EQ(model.maxTextSizeQR(), 77);
}

TEST(QRCodeModelTest, aLevelOutsideTheTableHasNoCapacity)
{
    QRCodeModel model;
    model.setVersionOfQR(40);
    model.setBarCodeQRText(QStringLiteral("abc"));
    // Valid levels are 0 to 3, so 4 is the first one past the end. The text is set beforehand, so
    // a 0 here comes from the level and not from a missing text.
    for (const qint64 level : {-1, 4, 99}) {
        model.setEcLevelQR(level);
        EXPECT_EQ(model.maxTextSizeQR(), 0) << level;
    }
}

TEST(QRCodeModelTest, aVersionNotOfferedIsResetToOne)
{
    QRCodeModel model;
    // 5 is a real QR version but not one the model offers; the others lie outside the standard's 1
    // to 40.
    for (const qint64 version : {5, 0, -3, 41}) {
        SCOPED_TRACE(version);
        model.setVersionOfQR(version);
        // Capturing starts after the setter, so the message has to come from the reads below: the
        // setter keeps the bad number, and verIndex() logs it and resets the version to 1. That is
        // why verIndex() is called before versionOfQR().
        qz::test::LogCapture log;
        EXPECT_EQ(model.verIndex(), 0);
        EXPECT_EQ(model.versionOfQR(), 1);
        EXPECT_TRUE(log.contains(QStringLiteral("bad input for QR Version %1 (index: -1)").arg(version)));
    }
    // The index is the position in this list, not the version: version 10 has index 4.
    const std::array<qint64, 6> offered{1, 2, 3, 4, 10, 40};
    for (std::size_t index = 0; index < offered.size(); ++index) {
        model.setVersionOfQR(offered.at(index));
        EXPECT_EQ(model.verIndex(), qint64(index));
    }
}

TEST(QRCodeModelTest, sizesAndDescription)
{
    QRCodeModel model;
    // A QR symbol has 17 + 4 * version modules a side, which gives 21 for version 1 and 177 for
    // version 40.
    model.setVersionOfQR(1);
    EXPECT_EQ(model.sizeOfQRString(), QStringLiteral("21x21"));
    model.setVersionOfQR(40);
    EXPECT_EQ(model.sizeOfQRString(), QStringLiteral("177x177"));
    model.setEcLevelQR(2);
    model.setBarCodeQRText(QStringLiteral("HELLO"));
    const QStringList lines = model.description().split(QLatin1Char('\n'));
    // Stops the test here if a line is missing, since at(1) below needs two.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("QRCodeModel")));
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("0x%1").arg(quintptr(&model), 0, 16)));
    EXPECT_EQ(lines.at(1), QStringLiteral("\tecLevelQR: 2, versionOfQR: 40, sizeOfQRString: 177x177, "
                                          "barcode QRText (char.set: 1): 'HELLO'"));
}

TEST(QRCodeModelTest, theFirstModelIsSharedAndStartsAtVersionOne)
{
    // The shared model outlives a single test. sharedInstance() returns the existing one or makes
    // one, so after the delete there is none in either case, and the next model constructed takes
    // the place.
    delete QRCodeModel::sharedInstance();
    {
        QRCodeModel first;
        EXPECT_EQ(QRCodeModel::sharedInstance(), &first);
        EXPECT_EQ(first.versionOfQR(), 1);
        EXPECT_EQ(first.ecLevelQR(), 0);

        QRCodeModel second;
        EXPECT_EQ(QRCodeModel::sharedInstance(), &first);
        EXPECT_EQ(second.versionOfQR(), 0);
        // Waking changes nothing while another model is shared, so the version stays 0 until
        // verIndex() finds it is not offered and resets it to 1.
        second.awakeFromNib();
        EXPECT_EQ(second.versionOfQR(), 0);
        EXPECT_EQ(second.verIndex(), 0);
        EXPECT_EQ(second.versionOfQR(), 1);
    }
    // The shared model is gone: a new one is made, and stays.
    QRCodeModel *made = QRCodeModel::sharedInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->versionOfQR(), 1);
    EXPECT_EQ(QRCodeModel::sharedInstance(), made);

    // A model woken from an interface description becomes the shared one once there is none, and
    // only then starts at version 1.
    QRCodeModel woken;
    EXPECT_EQ(woken.versionOfQR(), 0);
    // With this model still alive, woken would stay unshared at version 0, as second did above.
    delete made;
    woken.awakeFromNib();
    EXPECT_EQ(QRCodeModel::sharedInstance(), &woken);
    EXPECT_EQ(woken.versionOfQR(), 1);
}

TEST(QRCodeModelTest, computedPropertiesAnnounceTheirChanges)
{
    QRCodeModel model;
    QSignalSpy sizeIndex(&model, &QRCodeModel::sizeIndexQRChanged);
    QSignalSpy maxText(&model, &QRCodeModel::maxTextSizeQRChanged);
    QSignalSpy sizeText(&model, &QRCodeModel::sizeOfQRStringChanged);
    QSignalSpy versionIndex(&model, &QRCodeModel::verIndexChanged);
    // Reads and clears the spies, so each expectation covers only the setter just before it. The
    // order is size index, text capacity, size text, version index.
    auto counts = [&] {
        const std::array<qsizetype, 4> now{sizeIndex.count(), maxText.count(), sizeText.count(), versionIndex.count()};
        sizeIndex.clear();
        maxText.clear();
        sizeText.clear();
        versionIndex.clear();
        return now;
    };
    model.setBarCodeQRText(QStringLiteral("abc"));
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{1, 1, 0, 0}));
    // The class of "abc" stays 2, yet its notice is sent too: a notice means that an input
    // changed, not that the value differs.
    model.setEcLevelQR(3);
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{1, 1, 0, 0}));
    model.setVersionOfQR(10);
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{1, 1, 1, 1}));
    // No computed property depends on the output path, so none is announced.
    model.setOutputQRPath(QStringLiteral("/tmp/x.png"));
    EXPECT_EQ(counts(), (std::array<qsizetype, 4>{0, 0, 0, 0}));
    // A property bound by name answers through the meta-object too.
    EXPECT_EQ(model.property("maxTextSizeQR").toLongLong(), 119);
    // 17 + 4 * 10 = 57 modules a side; the 119 above is the byte capacity of version 10 at level
    // 3.
    EXPECT_EQ(model.property("sizeOfQRString").toString(), QStringLiteral("57x57"));
}

TEST(QRCodeModelTest, everyCapacityHoldsInLibqrencode)
{
    using Mode = QRCodeGenerator::DataMode;
    // Indexed by character class, as letters is by level, so the order of both must match the
    // model's numbering.
    const Mode modes[] = {Mode::Numeric, Mode::Alphanumeric, Mode::Byte};
    const char letters[] = {'L', 'M', 'Q', 'H'};
    QRCodeModel model;
    for (qint64 level = 0; level < 4; ++level) {
        for (const qint64 version : QRCodeModel::versions()) {
            for (qint64 characterClass = 0; characterClass < 3; ++characterClass) {
                SCOPED_TRACE(QStringLiteral("level %1 version %2 class %3").arg(level).arg(version).arg(characterClass)
                                 .toStdString());
                model.setEcLevelQR(level);
                model.setVersionOfQR(version);
                // One character is enough to select the class, and so the column that
                // maxTextSizeQR() reads below.
                model.setBarCodeQRText(textOfClass(characterClass, 1));
                // A wrong class would read another column and make the checks below meaningless,
                // so the test stops here.
                ASSERT_EQ(model.sizeIndexQR(), characterClass);
                const qint64 capacity = model.maxTextSizeQR();
                const QChar letter = QLatin1Char(letters[level]);
                const Mode mode = modes[characterClass];

                const QByteArray full = textOfClass(characterClass, capacity).toUtf8();
                // The version passed is a minimum that the generator may exceed, so getting the
                // same version back shows that the full text still fits it.
                const auto fits = QRCodeGenerator::generate(full, letter, mode, int(version));
                ASSERT_TRUE(fits);
                EXPECT_EQ(fits->version, version);

                const QByteArray over = textOfClass(characterClass, capacity + 1).toUtf8();
                QString error;
                const auto larger = QRCodeGenerator::generate(over, letter, mode, int(version), &error);
                // One character too many moves the text to a larger version: 41 digits fit version
                // 1 at level 0, 42 do not. Version 40 is the largest there is, so there the call
                // has to fail instead.
                if (version == 40)
                    EXPECT_FALSE(larger);
                else
                    ASSERT_TRUE(larger && larger->version > version) << error.toStdString();
            }
        }
    }
}
