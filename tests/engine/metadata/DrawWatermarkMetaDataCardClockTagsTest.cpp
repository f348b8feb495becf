// Contact-card and clock tags, with a fixed clock, locale and card.

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"

#include "engine/metadata/VCardReader.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Only the first card of the text counts. Text that yields no card gives an empty ContactCard, so
// a test still has a card set; "no card at all" is a different state, reached with card.reset().
qz::ContactCard cardFrom(const char *vcard)
{
    const QList<qz::VCard> cards = qz::VCardReader::read(QByteArray(vcard));
    return cards.isEmpty() ? qz::ContactCard() : qz::ContactCard::fromVCard(cards.first());
}

// The two numbers get their labels from different places: the first from its TYPE parameter (WORK
// gives "Work"), the second from the X-ABLabel line that shares its item1 prefix, where
// "_$!<Mobile>!$_" has to come out as "Mobile". There is no third phone and no second e-mail,
// which the missing-entry cases rely on.
const char *const kTwoPhones = "BEGIN:VCARD\r\n"
                               "VERSION:3.0\r\n"
                               "N:Okafor;Ada;;;\r\n"
                               "FN:Ada Okafor\r\n"
                               "ORG:Lumen Studio;Prints\r\n"
                               "TEL;TYPE=WORK,VOICE:+44 20 7946 0000\r\n"
                               "item1.TEL:+44 7700 900123\r\n"
                               "item1.X-ABLabel:_$!<Mobile>!$_\r\n"
                               "EMAIL;TYPE=INTERNET,HOME:ada@example.org\r\n"
                               "URL;TYPE=WORK:https://lumen.example.org/\r\n"
                               "END:VCARD\r\n";

// The clock, the locale and the card come in through callbacks and values of tagEnvironment, so
// the expected texts do not depend on the machine or the day. A test changes its input by
// assigning card or by replacing a callback before it calls apply.
class CardClockTags : public ::testing::Test
{
protected:
    CardClockTags()
    {
        tags.tagEnvironment.now = [] { return QDateTime(QDate(2026, 3, 7), QTime(15, 15, 42)); };
        tags.tagEnvironment.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // Returns the member as it is at the time of the call, so a card assigned or reset later
        // in a test is seen by the next apply.
        tags.tagEnvironment.ownCard = [this] { return card; };
    }

    // The result is expected to be true even when the text comes back unchanged, as with
    // "<ab.fax>", so here it does not tell whether a tag was replaced.
    QString apply(const char *text)
    {
        qz::AttributedString string{utf8(text)};
        EXPECT_TRUE(tags.applyABMetaDataTags(QStringLiteral("out.jpg"), &string));
        return string.string();
    }

    DrawWatermarkMetaDataSubstitution tags;
    std::optional<qz::ContactCard> card = cardFrom(kTwoPhones);
};

struct TagCase : qz::test::NamedCase
{
    const char *text;
    const char *expected;
};

class CardTagsOfACard : public CardClockTags, public ::testing::WithParamInterface<TagCase>
{
};

TEST_P(CardTagsOfACard, ShowTheCardsFields)
{
    EXPECT_EQ(apply(GetParam().text), utf8(GetParam().expected));
}

// A missing phone or e-mail leaves nothing for the plain tag, but the labelled tag keeps a general
// label: "[<Label+ab.phone3>]" becomes "[Phone: ]". A comma behind an emptied card tag stays,
// unlike in doKeySubstitution, which removes it. The first string of a case becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TwoPhones, CardTagsOfACard,
    ::testing::Values(
        TagCase{{"name"}, "<me>|<Label+me>", "Ada Okafor|Ada Okafor"},
        TagCase{{"company"}, "<AB.Company> <Label+ab.company>", "Lumen Studio Company: Lumen Studio"},
        TagCase{{"second_phone"}, "<ab.phone2>", "+44 7700 900123"},
        TagCase{{"second_phone_label_undecorated"}, "<Label+ab.phone2>", "Mobile: +44 7700 900123"},
        TagCase{{"first_phone_type_label"}, "<Label+ab.phone1>", "Work: +44 20 7946 0000"},
        TagCase{{"missing_third_phone"}, "[<ab.phone3>]", "[]"},
        TagCase{{"missing_third_phone_label"}, "[<Label+ab.phone3>]", "[Phone: ]"},
        TagCase{{"email_forms"}, "<email> <ab.email> <ab.email1>", "ada@example.org ada@example.org ada@example.org"},
        TagCase{{"email_label"}, "<Label+ab.email1>|<Label+ab.email2>", "Home: ada@example.org|E-Mail: "},
        TagCase{{"url_without_scheme"}, "<url> <ab.url> <ab.homepage>",
                "lumen.example.org/ lumen.example.org/ lumen.example.org/"},
        TagCase{{"url_label"}, "<Label+ab.url>", "Work: lumen.example.org/"},
        TagCase{{"comma_after_tag_stays"}, "<ab.phone5>, x", ", x"},
        TagCase{{"unknown_card_tag_stays"}, "<ab.fax>", "<ab.fax>"}),
    ::testing::PrintToStringParamName());

// The space between the names goes with the family name: a given name alone has no space behind
// it, while a family name alone keeps the space in front.
TEST_F(CardClockTags, NamesWithOnlyOnePart)
{
    card = cardFrom("BEGIN:VCARD\nVERSION:3.0\nN:;Ada;;;\nEND:VCARD\n");
    EXPECT_EQ(apply("[<me>]"), QStringLiteral("[Ada]"));
    card = cardFrom("BEGIN:VCARD\nVERSION:3.0\nN:Okafor;;;;\nEND:VCARD\n");
    EXPECT_EQ(apply("[<me>]"), QStringLiteral("[ Okafor]"));
}

// With no phone or e-mail on the card, the labelled tags vanish entirely; "Phone: " and "E-Mail: "
// appear only where the card has such entries but not the numbered one. The company label stays
// even without a company.
TEST_F(CardClockTags, ACardWithoutTheFields)
{
    card = cardFrom("BEGIN:VCARD\nVERSION:4.0\nFN:Ada\nURL:http://ada.example.org\nEND:VCARD\n");
    EXPECT_EQ(apply("[<ab.company>][<Label+ab.company>][<ab.phone1>][<Label+ab.phone1>][<Label+ab.email1>]"),
              QStringLiteral("[][Company: ][][][]"));
    // An address without a TYPE gets the label "URL".
    EXPECT_EQ(apply("<url>|<Label+ab.homepage>"), QStringLiteral("ada.example.org|URL: ada.example.org"));
}

// An unset card differs from a card without a company: here the company label goes as well, where
// the empty field left "Company: ".
TEST_F(CardClockTags, WithoutACardEveryCardTagGoesAndTheClockStillWorks)
{
    card.reset();
    EXPECT_EQ(apply("[<me>][<Label+ab.phone1>][<url>][<Label+ab.company>] <Current Time24>"),
              QStringLiteral("[][][][] 15:15"));
}

TEST_F(CardClockTags, ClockTags)
{
    EXPECT_EQ(apply("<Current Time>|<Current Time24>|<Current Date>|<Current Year>"),
              QStringLiteral("3:15PM|15:15|2026.03.07|2026"));
    EXPECT_EQ(apply("<Label+Current Time>|<Label+Current Time24>|<Label+Current Date>|<Label+current year>"),
              QStringLiteral("Time: 3:15PM|Time: 15:15|Date: 2026.03.07|Year: 2026"));
    // The 12-hour form drops the leading zero of the hour (9:05AM), the 24-hour form keeps it
    // (09:05).
    tags.tagEnvironment.now = [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5)); };
    EXPECT_EQ(apply("<current time>|<CURRENT TIME24>"), QStringLiteral("9:05AM|09:05"));
}

// Replacement runs from the end of the text and stops after 101 hits, so the first 150 - 101 = 49
// tags stay.
TEST_F(CardClockTags, TheSameTagOneHundredAndFiftyTimes)
{
    const QString text = apply(QStringLiteral("<ab.company>").repeated(150).toUtf8().constData());
    EXPECT_EQ(text, QString(QStringLiteral("<ab.company>").repeated(49) + QStringLiteral("Lumen Studio").repeated(101)));
}

// Fetching the card may be costly or visible to the user, so the callback counts its calls: none
// for clock and unknown tags, and one for a text with three card tags.
TEST_F(CardClockTags, TheCardIsReadOnlyWhenACardTagOccurs)
{
    int reads = 0;
    tags.tagEnvironment.ownCard = [this, &reads] {
        ++reads;
        return card;
    };
    EXPECT_EQ(apply("<Current Year> <unknown>"), QStringLiteral("2026 <unknown>"));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(apply("<me> <ab.phone1> <url>"), QStringLiteral("Ada Okafor +44 20 7946 0000 lumen.example.org/"));
    EXPECT_EQ(reads, 1);
}

} // namespace
