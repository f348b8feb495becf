// The value transformers through the registry by name: one table of cases, forward and reverse.

#include "app/shell/ShellValueTransformers.h"
#include "engine/settings/StandardValueTransformers.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QTimeZone>
#include <QUrl>

using namespace qz;

using qz::ValueTransformer;

namespace {

// Looks up transformers by name in the ValueTransformer registry and checks what they return. Most
// checks are rows of one table, each giving a transformer name, a direction, an input and the
// expected value, all run through a single parameterised test. Separate tests cover home paths,
// date styles and replacing a registration. The registry and the date style are shared by the
// whole process, so the tests that change them finish by setting style 1 or registering
// IsBannerTransformer again.
enum class Direction { Forward, Reverse };

// One table row. The inner braces in each row fill the NamedCase base, and the remaining values
// follow in member order. An invalid expected value means the result must be invalid too.
struct TransformCase : qz::test::NamedCase {
    const char *transformer;
    Direction direction;
    QVariant input;
    QVariant expected;
};

// 14:05:06 UTC is the same instant as 15:05:06 +0100, which is why the dateBack row can expect it;
// QDateTime compares instants, not wall-clock text.
const QDateTime kDate(QDate(2024, 3, 9), QTime(14, 5, 6), QTimeZone::utc());

// An invalid QVariant, which differs from text(""): that one is valid and holds an empty string.
QVariant nothing()
{
    return QVariant();
}

QVariant text(const char *value)
{
    return QString::fromUtf8(value);
}

class ValueTransformers : public ::testing::TestWithParam<TransformCase>
{
protected:
    // Runs once ahead of the rows and registers the two shell transformers they name. The other
    // names in the table are looked up without being registered here.
    static void SetUpTestSuite()
    {
        qz::shell::IsBannerTransformer::initialize();
        qz::shell::StringToNSIntegerTransformer::initialize();
    }
};

} // namespace

// Checks validity first and the value second, choosing the comparison by the type of the expected
// value, not of the result.
TEST_P(ValueTransformers, GiveTheValueOfTheirRow)
{
    const TransformCase &row = GetParam();
    const ValueTransformer *transformer = ValueTransformer::valueTransformerForName(QString::fromLatin1(row.transformer));
    // An unknown name yields a null pointer, so the test has to stop here before calling through
    // it.
    ASSERT_NE(transformer, nullptr) << row.transformer;
    const QVariant result = row.direction == Direction::Forward ? transformer->transformedValue(row.input)
                                                                : transformer->reverseTransformedValue(row.input);
    EXPECT_EQ(result.isValid(), row.expected.isValid()) << result.typeName();
    if (row.expected.isValid()) {
        // Colours are compared through rgba(), at 8 bits a channel, so differences in finer
        // precision do not count. Booleans are compared after toBool(), and everything else by
        // QVariant equality.
        if (row.expected.typeId() == QMetaType::QColor)
            EXPECT_EQ(result.value<QColor>().rgba(), row.expected.value<QColor>().rgba());
        else if (row.expected.typeId() == QMetaType::Bool)
            EXPECT_EQ(result.toBool(), row.expected.toBool());
        else
            EXPECT_EQ(result, row.expected);
    }
}

// Text is read as a number where one is wanted: " 12" counts as 12, "  -7px" gives -7 and "x"
// gives 0, while input that is not text, such as 42 or nothing, gives 1. A date makes
// IsBannerTransformer return an invalid value but BoolToIsBannerTransformer return false. Of the
// locations tried, 3 disables X, 1 and 7 disable Y, and 4 disables neither. An empty IPTC list
// still reads "Embedded"; only a missing one gives empty text. GoogleTest needs the first field to
// be unique and made of letters, digits or underscores, because it becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Registry, ValueTransformers,
    ::testing::Values(
        // The two banner transformers have opposite senses.
        TransformCase{{"isBanner12"}, "IsBannerTransformer", Direction::Forward, 12, false},
        TransformCase{{"isBannerText12"}, "IsBannerTransformer", Direction::Forward, text("12"), false},
        TransformCase{{"isBanner13"}, "IsBannerTransformer", Direction::Forward, 13, true},
        TransformCase{{"isBanner1"}, "IsBannerTransformer", Direction::Forward, 1, true},
        TransformCase{{"isBannerText3"}, "IsBannerTransformer", Direction::Forward, text("3"), true},
        TransformCase{{"isBannerDate"}, "IsBannerTransformer", Direction::Forward, kDate, nothing()},
        TransformCase{{"boolIsBanner12"}, "BoolToIsBannerTransformer", Direction::Forward, 12, true},
        TransformCase{{"boolIsBannerText12"}, "BoolToIsBannerTransformer", Direction::Forward, text(" 12"), true},
        TransformCase{{"boolIsBanner13"}, "BoolToIsBannerTransformer", Direction::Forward, 13, false},
        TransformCase{{"boolIsBanner1"}, "BoolToIsBannerTransformer", Direction::Forward, 1, false},
        TransformCase{{"boolIsBannerText3"}, "BoolToIsBannerTransformer", Direction::Forward, text("3"), false},
        TransformCase{{"boolIsBannerDate"}, "BoolToIsBannerTransformer", Direction::Forward, kDate, false},
        TransformCase{{"integerText42"}, "StringToNSIntegerTransformer", Direction::Forward, text("42"), qint64(42)},
        TransformCase{{"integerSignedText"}, "StringToNSIntegerTransformer", Direction::Forward, text("  -7px"), qint64(-7)},
        TransformCase{{"integerNoDigits"}, "StringToNSIntegerTransformer", Direction::Forward, text("x"), qint64(0)},
        TransformCase{{"integerNothing"}, "StringToNSIntegerTransformer", Direction::Forward, nothing(), qint64(1)},
        TransformCase{{"integerNumber"}, "StringToNSIntegerTransformer", Direction::Forward, 42, qint64(1)},
        TransformCase{{"colourGrey"}, "ColorToRGBStringTransformer", Direction::Forward, text("RGBA:0.5,0.5,0.5,1"),
                      QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)},
        TransformCase{{"colourGreyBack"}, "ColorToRGBStringTransformer", Direction::Reverse,
                      QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f), text("RGBA:0.500000,0.500000,0.500000,1.000000")},
        TransformCase{{"colourBlueNoPrefix"}, "ColorToRGBStringTransformer", Direction::Forward, text("0,0,1,1"),
                      QColor::fromRgbF(0.0f, 0.0f, 1.0f, 1.0f)},
        // Three numbers leave alpha at 0: a transparent colour, as specified.
        TransformCase{{"colourThreeNumbers"}, "ColorToRGBStringTransformer", Direction::Forward, text("1,0,0"),
                      QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.0f)},
        TransformCase{{"urlHttp"}, "URLToStringTransformer", Direction::Forward, text("http://example.com/a"),
                      QUrl(QStringLiteral("http://example.com/a"))},
        TransformCase{{"urlEmpty"}, "URLToStringTransformer", Direction::Forward, text(""), nothing()},
        TransformCase{{"urlNothingBack"}, "URLToStringTransformer", Direction::Reverse, nothing(), text("Click to set")},
        TransformCase{{"locationX1"}, "LocationXIsDisabledTransformer", Direction::Forward, 1, false},
        TransformCase{{"locationY1"}, "LocationYIsDisabledTransformer", Direction::Forward, 1, true},
        TransformCase{{"locationX3"}, "LocationXIsDisabledTransformer", Direction::Forward, 3, true},
        TransformCase{{"locationY3"}, "LocationYIsDisabledTransformer", Direction::Forward, 3, false},
        TransformCase{{"locationX4"}, "LocationXIsDisabledTransformer", Direction::Forward, 4, false},
        TransformCase{{"locationY4"}, "LocationYIsDisabledTransformer", Direction::Forward, 4, false},
        TransformCase{{"locationXText7"}, "LocationXIsDisabledTransformer", Direction::Forward, text("7"), false},
        TransformCase{{"locationYText7"}, "LocationYIsDisabledTransformer", Direction::Forward, text("7"), true},
        TransformCase{{"pathOfUrl"}, "PathNameToStringTransformer", Direction::Forward,
                      QUrl::fromLocalFile(QStringLiteral("/tmp/x/IMG 1.JPG")), text("IMG 1.JPG")},
        TransformCase{{"pathNothing"}, "PathNameToStringTransformer", Direction::Forward, nothing(), text("")},
        TransformCase{{"iptcEmptyArray"}, "IPTCExistToStringTransformer", Direction::Forward, QVariantList(),
                      text("Embedded")},
        TransformCase{{"iptcNothing"}, "IPTCExistToStringTransformer", Direction::Forward, nothing(), text("")},
        TransformCase{{"boolColourOn"}, "BoolToColorTransformer", Direction::Forward, 1,
                      QColor::fromRgbF(0.0f, 0.0f, 1.0f, 1.0f)},
        TransformCase{{"boolColourOff"}, "BoolToColorTransformer", Direction::Forward, 0, QColor(Qt::black)},
        TransformCase{{"dateBack"}, "DateToFormatedDateTransformer", Direction::Reverse,
                      text("2024-03-09 15:05:06 +0100"), kDate}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ValueTransformerRegistry, TildePathBecomesTheFileUrlInHome)
{
    const ValueTransformer *urls = ValueTransformer::valueTransformerForName(QStringLiteral("URLToStringTransformer"));
    EXPECT_EQ(urls->transformedValue(QStringLiteral("~/Pictures")).toUrl(),
              QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Pictures")));
    // The scheme test is case-sensitive: "HTTP:" is a relative path.
    EXPECT_TRUE(urls->transformedValue(QStringLiteral("HTTP://example.com")).toUrl().isLocalFile());
}

// The style is set on the class, not on an object, so each change reaches the transformer already
// fetched from the registry.
TEST(ValueTransformerRegistry, DateStylesFollowTheLocaleFormatter)
{
    using qz::DateToFormatedDateTransformer;
    const ValueTransformer *dates = ValueTransformer::valueTransformerForName(QStringLiteral("DateToFormatedDateTransformer"));
    ASSERT_NE(dates, nullptr);
    DateToFormatedDateTransformer::setStyleTransformerDate(2);
    const QString medium = dates->transformedValue(kDate).toString();
    // Only the date part is matched, which leaves any time text around it free. The expected form
    // is English, with the month first.
    EXPECT_TRUE(medium.contains(QStringLiteral("Mar 9, 2024"))) << medium.toStdString();
    DateToFormatedDateTransformer::setStyleTransformerDate(0);
    // Style 0 gives no text at all, even for a valid date.
    EXPECT_TRUE(dates->transformedValue(kDate).toString().isEmpty());
    // Text is not accepted as a date in the forward direction, even when it looks like a year.
    EXPECT_FALSE(dates->transformedValue(QStringLiteral("2024")).isValid());
    // Later tests in the same process see whatever style is left here.
    DateToFormatedDateTransformer::setStyleTransformerDate(1);
}

namespace {
// Returns the same text for any input, so a lookup shows at once which registration is in force.
class MarkerTransformer final : public ValueTransformer
{
public:
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    bool allowsReverseTransformation() const override { return false; }
    QVariant transformedValue(const QVariant &) const override { return QStringLiteral("marker"); }
};
} // namespace

// Registers a marker under a name in use, then the real transformer again, and checks with input
// 12 that the latest registration answers each time.
TEST(ValueTransformerRegistry, ASecondRegistrationReplacesTheFirst)
{
    const QString name = QStringLiteral("IsBannerTransformer");
    // The registry receives a shared pointer, so nothing here has to delete the marker.
    ValueTransformer::setValueTransformer(std::make_shared<const MarkerTransformer>(), name);
    // The transformer is looked up again after each registration, as a pointer kept from before
    // might refer to a replaced object.
    EXPECT_EQ(ValueTransformer::valueTransformerForName(name)->transformedValue(12), QVariant(QStringLiteral("marker")));
    // Calling initialize() again puts the real transformer back, which is both the second half of
    // the check and the clean-up for other tests. For 12 it answers false where the marker gave
    // its text.
    qz::shell::IsBannerTransformer::initialize();
    EXPECT_EQ(ValueTransformer::valueTransformerForName(name)->transformedValue(12), QVariant(false));
    EXPECT_EQ(ValueTransformer::valueTransformerForName(QStringLiteral("NoSuchTransformer")), nullptr);
}
