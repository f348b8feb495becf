// The vCard reader and the contact card made from it.

#include "engine/metadata/ContactCard.h"
#include "engine/metadata/VCardReader.h"

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qz;

namespace {

// Takes the first card only. EXPECT is used since ASSERT cannot stand in a function that returns a
// value, so an unreadable text records a failure with the reader's message and continues with an
// empty card.
qz::ContactCard cardFrom(const QByteArray &vcard)
{
    QString error;
    const QList<qz::VCard> cards = qz::VCardReader::read(vcard, &error);
    EXPECT_FALSE(cards.isEmpty()) << error.toStdString();
    return cards.isEmpty() ? qz::ContactCard() : qz::ContactCard::fromVCard(cards.first());
}

// Keeps the order of the entries, so comparing with a list also checks the order in the card.
QStringList values(const QList<qz::ContactCardEntry> &entries)
{
    QStringList list;
    for (const qz::ContactCardEntry &entry : entries)
        list.append(entry.value);
    return list;
}

QStringList labels(const QList<qz::ContactCardEntry> &entries)
{
    QStringList list;
    for (const qz::ContactCardEntry &entry : entries)
        list.append(entry.label);
    return list;
}

} // namespace

TEST(VCardReader, Version3WithFoldedLinesGroupsAndEscapes)
{
    const qz::ContactCard card = cardFrom("BEGIN:VCARD\r\n"
                                          "VERSION:3.0\r\n"
                                          "N:M\xC3\xBCller\\, Jr.;Jos\xC3\xA9;;;\r\n"
                                          "ORG:Lumen\\; Co;Prints\r\n"
                                          "TEL;TYPE=CELL:+1 555\r\n"
                                          " 0100\r\n"
                                          "item2.TEL;type=pref:+1 555 0199\r\n"
                                          "item2.X-ABLabel:Studio\r\n"
                                          "EMAIL;TYPE=INTERNET;TYPE=WORK:jose@\r\n"
                                          "\texample.org\r\n"
                                          "ADR;TYPE=HOME:;;1 Rue Neuve;Lyon;;69001;France\r\n"
                                          "URL:https://example.org\r\n"
                                          "END:VCARD\r\n");
    EXPECT_EQ(card.lastName, QString::fromUtf8("M\xC3\xBCller, Jr."));
    EXPECT_EQ(card.firstName, QString::fromUtf8("Jos\xC3\xA9"));
    // The escaped semicolon belongs to the name, while the plain one ends the component; the unit
    // "Prints" is not part of the organization.
    EXPECT_EQ(card.organization, QStringLiteral("Lumen; Co"));
    EXPECT_EQ(values(card.phones), (QStringList{QStringLiteral("+1 5550100"), QStringLiteral("+1 555 0199")}));
    // The first label comes from TYPE. The second comes from the X-ABLabel line, tied to its
    // telephone by the shared group prefix item2.
    EXPECT_EQ(labels(card.phones), (QStringList{QStringLiteral("Cell"), QStringLiteral("Studio")}));
    EXPECT_EQ(values(card.emails), QStringList{QStringLiteral("jose@example.org")});
    // INTERNET says nothing about whose address it is, so the label is taken from WORK.
    EXPECT_EQ(labels(card.emails), QStringList{QStringLiteral("Work")});
    // Empty components are left out, so no doubled commas appear where the post box and the region
    // are missing.
    EXPECT_EQ(values(card.addresses), QStringList{QStringLiteral("1 Rue Neuve, Lyon, 69001, France")});
    EXPECT_EQ(values(card.urls), QStringList{QStringLiteral("https://example.org")});
    // Without a TYPE the label is empty. A null QString equals an empty one, so this does not tell
    // the two apart.
    EXPECT_EQ(labels(card.urls), QStringList{QString()});
}

TEST(VCardReader, Version21QuotedPrintableAndBareParameters)
{
    // The "=" at the end of the N line is a soft break, so the next line continues the first name
    // even without leading white space. ORG gives its charset after the encoding, and the single
    // byte E9 must be read as Latin-1. The telephone has bare types without "TYPE=".
    const qz::ContactCard card = cardFrom("BEGIN:VCARD\n"
                                          "VERSION:2.1\n"
                                          "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Gar=C3=A7on;Fran=\n"
                                          "=C3=A7ois\n"
                                          "ORG;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Caf=E9\n"
                                          "TEL;WORK;VOICE:0123\n"
                                          "NOTE;QUOTED-PRINTABLE:line one=0D=0Aline two\n"
                                          "PHOTO;ENCODING=BASE64;TYPE=JPEG:\n"
                                          " /9j/4AAQSkZJRgABAQ==\n"
                                          "\n"
                                          "END:VCARD\n");
    EXPECT_EQ(card.lastName, QString::fromUtf8("Gar\xC3\xA7on"));
    EXPECT_EQ(card.firstName, QString::fromUtf8("Fran\xC3\xA7ois"));
    EXPECT_EQ(card.organization, QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(values(card.phones), QStringList{QStringLiteral("0123")});
    // Of the two bare types only WORK makes a label; VOICE does not.
    EXPECT_EQ(labels(card.phones), QStringList{QStringLiteral("Work")});
}

TEST(VCardReader, Version4UriTelephonesAndFormattedNameOnly)
{
    // The input starts with a UTF-8 byte order mark, which must not hide the first BEGIN. The mark
    // is a literal of its own because the B and E that follow are hex digits and would otherwise
    // be taken into the escape.
    const QList<qz::VCard> cards = qz::VCardReader::read("\xEF\xBB\xBF"
                                                         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Studio Nord\r\n"
                                                         "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+49-30-1234\r\n"
                                                         "END:VCARD\r\n"
                                                         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Second\r\nEND:VCARD\r\n");
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(0).version, QStringLiteral("4.0"));
    const qz::ContactCard card = qz::ContactCard::fromVCard(cards.first());
    // With FN but no N the whole text goes into the first name, without splitting at the space,
    // and the last name stays unset.
    EXPECT_EQ(card.firstName, QStringLiteral("Studio Nord"));
    EXPECT_FALSE(card.lastName);
    // The "tel:" scheme is stripped from the URI value.
    EXPECT_EQ(values(card.phones), QStringList{QStringLiteral("+49-30-1234")});
    // The quoted "voice,home" counts as two types, and the one that makes a label is used.
    EXPECT_EQ(labels(card.phones), QStringList{QStringLiteral("Home")});
}

// Of the four telephones only "own" counts. The others stand before the card, after it, or in the
// card nested under AGENT, whose END must not close the outer card.
TEST(VCardReader, IgnoresWhatIsOutsideACardAndNestedCards)
{
    const QList<qz::VCard> cards = qz::VCardReader::read("TEL:outside\n"
                                                         "BEGIN:VCARD\nVERSION:2.1\nN:A;B\n"
                                                         "AGENT:\nBEGIN:VCARD\nTEL:agent\nEND:VCARD\n"
                                                         "TEL:own\nEND:VCARD\nTEL:after\n");
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(values(qz::ContactCard::fromVCard(cards.first()).phones), QStringList{QStringLiteral("own")});
}

TEST(VCardReader, RefusesDataWithoutACardAndOversizedData)
{
    QString error;
    EXPECT_TRUE(qz::VCardReader::read("N:A;B\nno card here\n", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Cleared so that the next check cannot pass on the message of the first refusal.
    error.clear();
    // One byte over the limit, the smallest size that must be refused.
    EXPECT_TRUE(qz::VCardReader::read(QByteArray(qz::VCardReader::maxInputBytes + 1, 'x'), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("larger")));
}

class ContactCardFile : public ::testing::Test
{
protected:
    // The settings object is shared by the whole process, so a path left in it would reach the
    // tests that run afterwards.
    void TearDown() override { QuazelGBSettings::sharedInstance()->setContactCardPath(QString()); }

    // The QFile is closed when it goes out of scope, so the bytes are on disk before the caller
    // reads the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Removed with its files when the fixture is destroyed, so paths from write() are valid only
    // during the test.
    QTemporaryDir dir;
};

TEST_F(ContactCardFile, TheOwnCardComesFromTheSettingOrTheSupportFolder)
{
    // With no path set, the default is used. The test also relies on there being no card at that
    // place yet, since the read below has to fail.
    EXPECT_EQ(qz::ContactCard::ownCardPath(), qz::ContactCard::ownCardDefaultPath());
    EXPECT_TRUE(qz::ContactCard::ownCardDefaultPath().startsWith(qz::paths::dataHome()));
    QString error;
    EXPECT_FALSE(qz::ContactCard::readOwnCard(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("no contact card"))) << error.toStdString();

    // A stored path in the settings' spelling.
    QDir(qz::paths::homeDir()).mkpath(QStringLiteral("cards"));
    QFile file(qz::paths::homeDir() + QStringLiteral("/cards/me.vcf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\nVERSION:3.0\nN:Okafor;Ada\nEND:VCARD\n");
    // The object lives on for fileName() below, so it is closed explicitly; otherwise the text
    // could still be in its buffer when the card is read.
    file.close();
    QuazelGBSettings::sharedInstance()->setContactCardPath(QStringLiteral("~/cards/me.vcf"));
    // The "~" of the stored setting must come back as the full home path.
    EXPECT_EQ(qz::ContactCard::ownCardPath(), file.fileName());
    const std::optional<qz::ContactCard> card = qz::ContactCard::readOwnCard(&error);
    ASSERT_TRUE(card) << error.toStdString();
    EXPECT_EQ(card->firstName, QStringLiteral("Ada"));
}

TEST_F(ContactCardFile, RefusesWhatIsNoSmallRegularFile)
{
    QString error;
    // A directory exists but is no regular file, so it must be refused with its own message.
    EXPECT_FALSE(qz::ContactCard::readFile(dir.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a regular file"))) << error.toStdString();
    // One byte over the limit, so the size is what gets it refused, with a different message from
    // the missing card below.
    const QString big = write(QStringLiteral("big.vcf"), QByteArray(qz::ContactCard::maxFileSize + 1, ' '));
    EXPECT_FALSE(qz::ContactCard::readFile(big, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger"))) << error.toStdString();
    // Small and regular, so this file gets past both earlier checks and fails only because it
    // holds no card.
    const QString text = write(QStringLiteral("notes.vcf"), "just a note\n");
    EXPECT_FALSE(qz::ContactCard::readFile(text, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no vCard"))) << error.toStdString();
}
