// The completion lists of the IPTC/XMP panel: the prefix match that ignores case and diacritics,
// the shipped lists, and the country names that may pick a per-country list.

#include "app/metadata/IPTCCompletion.h"

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

using namespace qz::iptc;

namespace {

struct PrefixCase : qz::test::NamedCase {
    // Plain bytes, read as UTF-8 by the test body, so accented input has to go through fromUtf8 to
    // arrive intact.
    const char *partial;
    QStringList expected;
};

class PrefixMatch : public ::testing::TestWithParam<PrefixCase>
{
};

// The order matters: Zürich stands before Zug, which is not alphabetical, so the case with the
// word "z" shows that matches come back in list order and are not sorted.
const QStringList kCandidates = {QStringLiteral("Zürich"), QStringLiteral("Zug"), QStringLiteral("Genève"),
                                 QStringLiteral("ÉCOLE"), QStringLiteral("Straße"), QStringLiteral("Bern")};

} // namespace

TEST_P(PrefixMatch, IgnoresCaseAndDiacritics)
{
    const PrefixCase &c = GetParam();
    // Comparing whole lists also rejects surplus matches: "zur" must give Zürich alone, although
    // Zug shares its first two letters once case and accents are ignored.
    EXPECT_EQ(completionsForPartialWord(kCandidates, QString::fromUtf8(c.partial)), c.expected);
}

// Folding applies to both sides: the é of "bérn" is dropped to meet Bern, and the ß of Straße
// counts as two letters, so the six letters of "strass" are a prefix of "strasse". The lambda
// turns each case's name into the test name, which GoogleTest requires to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Completion, PrefixMatch,
    ::testing::Values(PrefixCase{{"PlainLettersFindAccentedName"}, "zur", {QStringLiteral("Zürich")}},
                      PrefixCase{{"CapitalsWithAccentFindIt"}, "ZÜR", {QStringLiteral("Zürich")}},
                      PrefixCase{{"AccentInTheWordMatchesPlainName"}, "bérn", {QStringLiteral("Bern")}},
                      PrefixCase{{"SharedPrefixKeepsListOrder"}, "z", {QStringLiteral("Zürich"), QStringLiteral("Zug")}},
                      PrefixCase{{"AccentedCapitalInTheCandidate"}, "eco", {QStringLiteral("ÉCOLE")}},
                      PrefixCase{{"SharpSFoldsToDoubleS"}, "strass", {QStringLiteral("Straße")}},
                      PrefixCase{{"OnlyThePrefixCounts"}, "rich", {}},
                      PrefixCase{{"EmptyWordGivesEverything"}, "", kCandidates}),
    [](const ::testing::TestParamInfo<PrefixCase> &info) { return std::string(info.param.name); });

TEST(CompletionResources, EveryShippedCountryHasItsOwnStatesAndCities)
{
    const QStringList countries = shippedCountries();
    // The loop below would pass without checking anything if the list came back empty, so a
    // minimum size is demanded first.
    ASSERT_GE(countries.size(), 10);
    EXPECT_TRUE(countries.contains(QStringLiteral("Switzerland")));
    for (const QString &country : countries) {
        for (const QString &kind : {QStringLiteral("States"), QStringLiteral("Cities")}) {
            // A resource name is the country followed directly by the kind, for example
            // "SwitzerlandCities".
            const std::optional<QStringList> list = completionResource(country + kind);
            // Stops the test here, because the next line dereferences the optional.
            ASSERT_TRUE(list.has_value()) << QString(country + kind).toStdString();
            EXPECT_FALSE(list->isEmpty()) << QString(country + kind).toStdString();
        }
    }
    for (const char *name : {"DefaultCountries", "DefaultStates", "DefaultCities"})
        EXPECT_TRUE(completionResource(QString::fromUtf8(name)).has_value()) << name;
    // An unknown name gives an empty optional, which callers can tell apart from a list without
    // entries.
    EXPECT_FALSE(completionResource(QStringLiteral("AtlantisCities")).has_value());
}

struct CountryCase : qz::test::NamedCase {
    const char *value;
    const char *shipped;   // null: not a shipped country
};

class CountryNames : public ::testing::TestWithParam<CountryCase>
{
};

TEST_P(CountryNames, OnlyNamesOfTheShippedListPickAList)
{
    const CountryCase &c = GetParam();
    const QString value = QString::fromUtf8(c.value);
    const std::optional<QString> shipped = shippedCountryNamed(value);
    // The raw value goes in, blanks and odd case included, so the lookup itself has to do the
    // matching.
    const std::optional<QStringList> cities = regionalCompletionList(value, QStringLiteral("Cities"));
    ASSERT_TRUE(cities.has_value());
    if (c.shipped) {
        ASSERT_TRUE(shipped.has_value());
        EXPECT_EQ(*shipped, QString::fromUtf8(c.shipped));
        // The expected resource is built from the shipped spelling, not from the value: "
        // switzerLAND " must end at "SwitzerlandCities".
        EXPECT_EQ(*cities, *completionResource(QString::fromUtf8(c.shipped) + QStringLiteral("Cities")));
    } else {
        // The list alone could not settle the "Default" case, since joining that value with
        // "Cities" also names DefaultCities. Only the empty optional shows that the value was not
        // taken for a country.
        EXPECT_FALSE(shipped.has_value()) << shipped.value_or(QString()).toStdString();
        EXPECT_EQ(*cities, *completionResource(QStringLiteral("DefaultCities")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Completion, CountryNames,
    ::testing::Values(CountryCase{{"ShippedSpelling"}, "Switzerland", "Switzerland"},
                      CountryCase{{"AnyCaseAndBlanks"}, "  switzerLAND ", "Switzerland"},
                      CountryCase{{"NameWithABlank"}, "united kingdom", "United Kingdom"},
                      // A relative resource path that would reach the Swiss list if the value were
                      // used as a name.
                      CountryCase{{"PathToAShippedList"}, "../iptc-completion/Switzerland", nullptr},
                      CountryCase{{"PathOutOfTheResources"}, "../../x", nullptr},
                      CountryCase{{"NameOfTheDefaultList"}, "Default", nullptr},
                      CountryCase{{"UnknownCountry"}, "Atlantis", nullptr},
                      CountryCase{{"Empty"}, "", nullptr}),
    [](const ::testing::TestParamInfo<CountryCase> &info) { return std::string(info.param.name); });
