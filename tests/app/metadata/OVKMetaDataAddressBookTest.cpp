// The contact-card check: which texts are checked, what the alert reports and what the answers do.

#include "app/metadata/OVKMetaDataAddressBook.h"

#include "engine/metadata/ContactCard.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NamedCase.h"
#include "tests/support/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qz;

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

struct UseCase : qz::test::NamedCase
{
    const char *text;
    bool checked;
};

class UsesCardCheck : public ::testing::TestWithParam<UseCase>
{
};

// The case fields follow the base's name: the text, then whether it needs the contact card. A
// false here means that checkABMeCard has no reason to read the card for that text.
TEST_P(UsesCardCheck, OnlyForTagsThatNeedTheCard)
{
    EXPECT_EQ(OVKMetaDataAddressBook::doesItUseABCheck(utf8(GetParam().text)), GetParam().checked);
}

// The plain <url> and <email> need no card; <me> and the names with the "ab." prefix do. Capitals
// and a "Label+" in front change nothing: <LABEL+ME> counts like <me>, and <Label+ab.phone2> shows
// that a numbered name is found too.
INSTANTIATE_TEST_SUITE_P(Texts, UsesCardCheck,
                         ::testing::Values(UseCase{{"empty"}, "", false},
                                           UseCase{{"url_alone"}, "<url>", false},
                                           UseCase{{"email_alone"}, "see <email> or <Current Year>", false},
                                           UseCase{{"me"}, "by <me>", true},
                                           UseCase{{"labelled_me_in_capitals"}, "<LABEL+ME>", true},
                                           UseCase{{"company_in_capitals"}, "<AB.Company>", true},
                                           UseCase{{"labelled_phone"}, "<Label+ab.phone2>", true}),
                         ::testing::PrintToStringParamName());

class CardCheck : public ::testing::Test
{
protected:
    // Sets the path but makes no file. A test that does not call writeCard therefore starts with a
    // card that cannot be read, a different case from a card with missing fields.
    CardCheck()
    {
        QuazelGBSettings::sharedInstance()->setContactCardPath(dir.filePath(QStringLiteral("me.vcf")));
        previousOpener = OVKMetaDataAddressBook::setCardOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    ~CardCheck() override
    {
        // The installed opener holds this fixture's address and writes to its list, so it has to
        // be replaced before the fixture's members are gone.
        OVKMetaDataAddressBook::setCardOpener(previousOpener);
        QuazelGBSettings::sharedInstance()->setContactCardPath(QString());
    }

    // The fields are put straight before END:VCARD, so each one must bring its own line break. A
    // failed open ends this helper alone, not the test that called it. The file is closed, and so
    // written out, when the function returns.
    void writeCard(const char *fields)
    {
        QFile file(dir.filePath(QStringLiteral("me.vcf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("BEGIN:VCARD\nVERSION:3.0\n") + fields + "END:VCARD\n");
    }

    // The leading item has no text key, so a walk over the document also has to get past an item
    // that holds nothing to check.
    static QVariantMap documentWithTexts(const QStringList &texts)
    {
        QVariantList items{QVariantMap{{QStringLiteral("kind"), 3}}};   // an item without text
        for (const QString &text : texts)
            items.append(QVariantMap{{kWmkItemTextUTF8, text}});
        return QVariantMap{{kWmkDocItems, items}};
    }

    QTemporaryDir dir;
    qz::test::ScriptedInteraction user;
    QList<QUrl> opened;
    OVKMetaDataAddressBook::CardOpener previousOpener;
};

TEST_F(CardCheck, ACardWithoutAWebAddress)
{
    writeCard("N:Okafor;Ada\n");
    // An answer is the index of a button: 1 stands for "Contine", which lets the run go on, so the
    // check returns false. True would mean that the run must stop.
    user.queueAnswers({1});
    EXPECT_FALSE(OVKMetaDataAddressBook::checkABMeCard(QStringLiteral("By <me>, <ab.url>")));
    ASSERT_EQ(user.alerts().size(), 1);
    const qz::ui::AlertRequest &alert = user.alerts().first();
    // The message shows the text in lower case: "By <me>" was passed in and "by <me>" comes out.
    // The <me> tag is not reported, since the card has a name.
    EXPECT_EQ(alert.message, QStringLiteral("Watermark text: by <me>, <ab.url>"));
    EXPECT_EQ(alert.informativeText,
              QStringLiteral("Using Addressbook tags, but Your Contact Card is missing data.\n\n"
                             "\t<ab.url> tag is missing your website address\n"
                             "\nPlease add missing information to your card in Contacts."));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Launch Contacts to Update My Card"), QStringLiteral("Contine")}));
    EXPECT_EQ(alert.defaultButton, 0);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CardCheck, NothingMissingOrNothingToCheckShowsNoAlert)
{
    // The N field holds the family name first, then the given name. Here the family name is empty,
    // and "Ada" alone is enough for <me>.
    writeCard("N:;Ada\n");
    EXPECT_FALSE(OVKMetaDataAddressBook::checkABMeCard(QStringLiteral("<me>")));
    // The card has neither a web address nor an email, yet these tags raise no alert because they
    // do not draw on the card.
    EXPECT_FALSE(OVKMetaDataAddressBook::checkABMeCard(QStringLiteral("<url> <email>")));
    EXPECT_TRUE(user.alerts().isEmpty());
}

TEST_F(CardCheck, SeveralMissingFieldsInOneAlertInTheTablesOrder)
{
    // Fields that are present but empty count as missing, just as absent ones do.
    writeCard("FN:\nEMAIL:\n");
    user.queueAnswers({1});
    EXPECT_FALSE(OVKMetaDataAddressBook::checkABMeCard(
        QStringLiteral("<ab.phone1> <AB.HOMEPAGE> <Label+ab.email1> <ab.company> <label+me>")));
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_EQ(user.alerts().first().message,
              QStringLiteral("Watermark text: <ab.phone1> <ab.homepage> <label+ab.email1> <ab.company> <label+me>"));
    // The lines keep a fixed order, not that of the text: the text begins with the phone and ends
    // with <label+me>, while the report begins with <me> and ends with the phone. Labels and
    // numbers are dropped, so <Label+ab.email1> is reported as <ab.email>.
    EXPECT_EQ(user.alerts().first().informativeText,
              QStringLiteral("Using Addressbook tags, but Your Contact Card is missing data.\n\n"
                             "\t<me> tag is missing First name and/or Last mame\n"
                             "\t<ab.company> tag is missing company mame\n"
                             "\t<ab.email> tag is missing your email\n"
                             "\t<ab.homepage> tag is missing your website address\n"
                             "\t<ab.phone> tag is missing your phone number\n"
                             "\nPlease add missing information to your card in Contacts."));
}

TEST_F(CardCheck, AnUnreadableCardGetsThePrivacyNoteAndTheChoiceOpensTheCard)
{
    // No card file yet: the default answer opens the card, made as an empty vCard.
    EXPECT_TRUE(OVKMetaDataAddressBook::checkABMeCard(QStringLiteral("<ab.company>")));
    ASSERT_EQ(user.alerts().size(), 1);
    EXPECT_TRUE(user.alerts().first().informativeText.startsWith(
        QStringLiteral("Using address book tags, but Your Contact Card is not accessible.")));
    EXPECT_TRUE(user.alerts().first().informativeText.endsWith(QStringLiteral("\n\n")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), dir.filePath(QStringLiteral("me.vcf")));
    // Reading the card back shows that opening it left a valid card on disk. Its first name is
    // unset, not an invented value.
    const std::optional<qz::ContactCard> card = qz::ContactCard::readOwnCard();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->firstName);
    // The mask keeps the read bits of the group and of others; an empty result means that neither
    // is set on the new card, which is meant for personal data.
    EXPECT_EQ(QFileInfo(opened.first().toLocalFile()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(CardCheck, AnotherAnswerGoesOnAndSaysSo)
{
    writeCard("N:Okafor;Ada\n");
    qz::test::LogCapture log;
    // Answer 2 is neither the 0 that opens the card nor the 1 that goes on. It goes on as well,
    // and the log line is what tells it from 1.
    user.queueAnswers({2});
    EXPECT_FALSE(OVKMetaDataAddressBook::checkABMeCard(QStringLiteral("<ab.phone1>")));
    EXPECT_TRUE(log.contains(QStringLiteral("contine and don't show again")));
    EXPECT_TRUE(opened.isEmpty());
}

// The check of a run no one watches (a script's): its question is answered with its Stop, unshown;
// the run does not start and nothing is opened. The reason names the card's question.
TEST_F(CardCheck, AskedForARunNoOneWatchesItStopsTheRunAndOpensNothing)
{
    writeCard("N:Okafor;Ada\n");
    const QVariantMap document = documentWithTexts({QStringLiteral("<ab.phone1>")});
    qz::ui::UnattendedAlerts unattended(QStringLiteral("a script started the run"));
    // No answer is queued, since the question must not reach the scripted user. True stops the run
    // as answer 0 would, but here the opener must stay unused.
    EXPECT_TRUE(OVKMetaDataAddressBook::checkWmkABMeCard(document, &unattended));
    EXPECT_EQ(user.alerts().size(), 0) << "the run's question reached the user";
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(unattended.reason().startsWith(QStringLiteral("\"Watermark text: <ab.phone1>\"")))
        << qPrintable(unattended.reason());
    EXPECT_TRUE(unattended.reason().contains(QStringLiteral("answered \"Launch Contacts to Update My Card\"")))
        << qPrintable(unattended.reason());
}

TEST_F(CardCheck, EachTextItemOfADocumentIsCheckedOnItsOwn)
{
    writeCard("N:Okafor;Ada\n");
    const QVariantMap document = documentWithTexts({QStringLiteral("<ab.url>"), QStringLiteral("no tags"),
                                                    QStringLiteral("<ab.phone1>")});
    // Three texts but two answers: "no tags" raises no alert, so the second alert belongs to the
    // third text, the one with the phone tag.
    user.queueAnswers({1, 1});
    EXPECT_FALSE(OVKMetaDataAddressBook::checkWmkABMeCard(document));
    ASSERT_EQ(user.alerts().size(), 2);
    EXPECT_TRUE(user.alerts().at(1).informativeText.contains(QStringLiteral("<ab.phone> tag is missing")));

    // Choosing to open the card at the first item ends the walk.
    user.queueAnswers({0});
    EXPECT_TRUE(OVKMetaDataAddressBook::checkWmkABMeCard(document));
    // The alert list keeps growing over both walks: 2 from the first and 1 from the second. Had
    // the second walk gone on to the phone text, there would be 4.
    EXPECT_EQ(user.alerts().size(), 3);
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
