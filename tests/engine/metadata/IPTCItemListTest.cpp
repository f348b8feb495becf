// The IPTC/XMP item model: making items, the default list, the field sets and the set rule, the
// stored and archived forms, and the panel's texts.

#include "engine/metadata/IPTCItem.h"
#include "engine/settings/QuazelGBSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace qz;

const QDate kToday(2024, 6, 1);

// Keeps the order of the list, so comparing two results checks the sequence of the items as well
// as which keys are there.
QStringList keysOf(const QList<IPTCItem> &list)
{
    QStringList keys;
    for (const IPTCItem &item : list)
        keys.append(item.IPTCcoreKey());
    return keys;
}

// Looks up an item for an expectation without risking an access at -1. The result refers into the
// list, so a temporary list may be passed only if the result is used within the same expression.
const IPTCItem &itemWithKey(const QList<IPTCItem> &list, const QString &key)
{
    // Static because the function returns a reference to it. Its optional fields are absent and
    // its maximum is 0, so an expected value or a nonzero maximum fails for a missing key, while
    // an expected absent field would pass.
    static const IPTCItem none;
    const qsizetype index = IPTCItem::indexOfKey(key, list);
    return index < 0 ? none : list.at(index);
}

// Builds a stored item that differs from the ones the list code makes: a maximum of 7 is none of
// the defaults 3, 16, 64, 512 or 1000 tested here. Having the value "v" also makes the item
// enabled, and it has no mapping.
IPTCItem keyed(const QString &key, qint64 maximum = 7)
{
    return IPTCItem::initWithTitle(QStringLiteral("t"), key, QStringLiteral("v"), std::nullopt, std::nullopt, maximum);
}

TEST(IPTCItemMaking, EnablesItemsWithAValueAndTitlesThemByTheirKey)
{
    // With no title given the key takes its place, and the presence of a value alone turns the
    // flag to 1.
    const IPTCItem valued = IPTCItem::initWithTitle(std::nullopt, kCGImagePropertyIPTCCity, QStringLiteral("Bern"),
                                                    QStringLiteral("help is not kept"), QStringLiteral("2:90"), 32);
    EXPECT_EQ(valued.IPTCEnabled(), 1);
    EXPECT_EQ(valued.IPTCTitle(), QStringLiteral("City"));
    EXPECT_EQ(valued.IPTCvalue(), QStringLiteral("Bern"));
    EXPECT_EQ(valued.IPTCMapping(), QStringLiteral("2:90"));
    EXPECT_EQ(valued.IPTCMaxChars(), 32);

    // The opposite case: a given title wins over the key, and the missing value is stored as an
    // empty text with flag 0, while the missing mapping stays absent.
    const IPTCItem empty = IPTCItem::initWithTitle(QStringLiteral("Own title"), kCGImagePropertyIPTCHeadline,
                                                   std::nullopt, std::nullopt, std::nullopt, 0);
    EXPECT_EQ(empty.IPTCEnabled(), 0);
    EXPECT_EQ(empty.IPTCTitle(), QStringLiteral("Own title"));
    // Must stop the test on failure, since the next line dereferences the optional.
    ASSERT_TRUE(empty.IPTCvalue());
    EXPECT_TRUE(empty.IPTCvalue()->isEmpty());
    EXPECT_FALSE(empty.IPTCMapping());

    // Default construction sets none of the optional fields. EXPECT_FALSE on an optional asks
    // whether it is absent, so a flag of 0, as initWithTitle sets it, would fail here.
    const IPTCItem plain;
    EXPECT_FALSE(plain.IPTCEnabled());
    EXPECT_FALSE(plain.IPTCTitle());
    EXPECT_FALSE(plain.IPTCvalue());
    EXPECT_EQ(plain.IPTCMaxChars(), 0);
}

TEST(IPTCItemDefaultList, HoldsFifteenDisabledItems)
{
    const QList<IPTCItem> list = IPTCItem::loadIPTCList(std::nullopt, kToday, 0);
    EXPECT_EQ(keysOf(list),
              (QStringList{kCGImagePropertyIPTCObjectName, kCGImagePropertyIPTCKeywords,
                           kCGImagePropertyIPTCDateCreated, kCGImagePropertyIPTCByline,
                           kCGImagePropertyIPTCBylineTitle, kCGImagePropertyIPTCCity, kCGImagePropertyIPTCProvinceState,
                           kCGImagePropertyIPTCCountryPrimaryLocationName,
                           kCGImagePropertyIPTCOriginalTransmissionReference, kCGImagePropertyIPTCHeadline,
                           kCGImagePropertyIPTCCredit, kCGImagePropertyIPTCSource, kCGImagePropertyIPTCCopyrightNotice,
                           kCGImagePropertyIPTCCaptionAbstract, kCGImagePropertyIPTCWriterEditor}));
    for (const IPTCItem &item : list) {
        EXPECT_EQ(item.IPTCEnabled(), 0) << item.IPTCcoreKey().toStdString();
        // Asks only whether a mapping is present. The items that higher set values append have
        // none, which the exported list test uses to tell the two groups apart.
        EXPECT_TRUE(item.IPTCMapping()) << item.IPTCcoreKey().toStdString();
    }
    EXPECT_EQ(list.at(0).IPTCMapping(), QStringLiteral("2:05"));
    EXPECT_EQ(list.at(0).IPTCMaxChars(), 64);
    EXPECT_EQ(list.at(0).IPTCTitle(), QStringLiteral("Object Name"));
    EXPECT_EQ(list.at(3).IPTCTitle(), QStringLiteral("Creator/Author"));
    EXPECT_EQ(list.at(13).IPTCTitle(), QStringLiteral("Caption/Abstract"));
    EXPECT_EQ(list.at(2).IPTCMaxChars(), 16);
    // A default item can carry a value and still be disabled, so a value in this list does not
    // imply flag 1 as it does after initWithTitle.
    EXPECT_EQ(list.at(12).IPTCvalue(), QStringLiteral("\u00A9 2024 All Rights Reserved"));
    // An absent optional would not equal QString(), so this also proves that the field is present
    // and empty.
    EXPECT_EQ(list.at(10).IPTCvalue(), QString()) << "no card, no credit";
    EXPECT_EQ(list.at(5).IPTCvalue(), QString());
    EXPECT_TRUE(IPTCItem::buildITPCembedData(list).isEmpty()) << "nothing is embedded by default";
}

// Runs first with cards handed in directly and then through the settings, where the card comes
// from a file.
TEST(IPTCItemDefaultList, TakesNameAndAddressFromTheOwnCard)
{
    struct Case {
        IPTCOwnCard card;
        const char *credit;
    };
    // The credit joins first and last name with a blank. The blank stays in front when only the
    // last name is known, giving " Doe", but none is left behind when only the first name is,
    // giving "Jane".
    const Case cases[] = {
        {{QStringLiteral("Jane"), QStringLiteral("Doe"), QStringLiteral("Bern"), QStringLiteral("BE"),
          QStringLiteral("Switzerland")},
         "Jane Doe"},
        {{QString(), QStringLiteral("Doe"), std::nullopt, std::nullopt, std::nullopt}, " Doe"},
        {{QStringLiteral("Jane"), QString(), std::nullopt, std::nullopt, std::nullopt}, "Jane"},
    };
    for (const Case &c : cases) {
        const QList<IPTCItem> list = IPTCItem::loadIPTCList(c.card, kToday, 0);
        EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCCredit).IPTCvalue(), QString::fromUtf8(c.credit));
        // The card fills values only; the user's name is not embedded until the item is enabled.
        EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCCredit).IPTCEnabled(), 0);
        // A field the card lacks must arrive as an empty text, not as an absent value, hence
        // value_or(QString()).
        EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCCity).IPTCvalue(), c.card.city.value_or(QString()));
        EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCCountryPrimaryLocationName).IPTCvalue(),
                  c.card.country.value_or(QString()));
    }

    // The card of the settings, read from its vCard file.
    const QString cardPath = test::homePath() + QStringLiteral("/me.vcf");
    // The home address has no region while the work address has MA. An empty region next to Porto
    // and Portugal therefore shows that all fields come from one address and are not filled up
    // from the other.
    ASSERT_TRUE(test::writeFile(cardPath, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ana;;;\r\nFN:Ana\r\n"
                                          "ADR;TYPE=HOME:;;Rua 1;Porto;;4000-001;Portugal\r\n"
                                          "ADR;TYPE=WORK:;;Main St 2;Boston;MA;02101;USA\r\nEND:VCARD\r\n"));
    // The settings object is shared by the whole process, so the path set here stays in force
    // until the end of the test resets it.
    QuazelGBSettings::sharedInstance()->setContactCardPath(cardPath);
    // Called without arguments, the function takes the card from the settings instead of from the
    // caller.
    const QList<IPTCItem> list = IPTCItem::loadIPTCList();
    EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCCity).IPTCvalue(), QStringLiteral("Porto"));
    EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCProvinceState).IPTCvalue(), QString());
    EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCCountryPrimaryLocationName).IPTCvalue(), QStringLiteral("Portugal"));
    EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCCredit).IPTCvalue(), QStringLiteral("Ana"));

    // A path to a file that does not exist counts as having no card. The city turning from Porto
    // to empty also shows that the previous card is not kept once the path changes.
    QuazelGBSettings::sharedInstance()->setContactCardPath(test::homePath() + QStringLiteral("/none.vcf"));
    EXPECT_EQ(itemWithKey(IPTCItem::loadIPTCList(), kCGImagePropertyIPTCCity).IPTCvalue(), QString());
    // Later tests must not find a card path left over from this one.
    QuazelGBSettings::sharedInstance()->setContactCardPath(QString());
}

TEST(IPTCItemDefaultList, GrowsWithTheSetValue)
{
    // Set 1 appends the 11 basic-plus items to the 15 default ones, which makes 26.
    const QList<IPTCItem> one = IPTCItem::loadIPTCList(std::nullopt, kToday, 1);
    ASSERT_EQ(one.size(), 26);
    // Everything after the first 15 must be exactly the basic-plus keys in their own order, so the
    // default items stay in front.
    EXPECT_EQ(keysOf(one).mid(15), IPTCItem::arrayOfBasicPlusItems());
    // Category and the special instructions have maxima of their own, 3 and 1000, while the star
    // rating gets 64.
    EXPECT_EQ(itemWithKey(one, kCGImagePropertyIPTCCategory).IPTCMaxChars(), 3);
    EXPECT_EQ(itemWithKey(one, kCGImagePropertyIPTCSpecialInstructions).IPTCMaxChars(), 1000);
    EXPECT_EQ(itemWithKey(one, kCGImagePropertyIPTCStarRating).IPTCMaxChars(), 64);
    EXPECT_FALSE(itemWithKey(one, kCGImagePropertyIPTCStarRating).IPTCMapping());

    const QList<IPTCItem> two = IPTCItem::loadIPTCList(std::nullopt, kToday, 2);
    ASSERT_EQ(two.size(), 39);
    // Set 2 adds 13 more to the 26 of set 1, so the extended keys start at index 26.
    EXPECT_EQ(keysOf(two).mid(26), IPTCItem::arrayOfExtendedCorpItems());
    EXPECT_EQ(itemWithKey(two, kCGImagePropertyIPTCReleaseDate).IPTCMaxChars(), 512);

    // Making a list treats 3 like 2. Copying a stored list does not: there 3 drops the extended
    // items, as the set rule test shows.
    EXPECT_EQ(IPTCItem::loadIPTCList(std::nullopt, kToday, 3).size(), 39) << "at least 2";
}

TEST(IPTCItemSets, FollowTheSetRule)
{
    // A stored list with Category, StarRating and an extended key, at set 0.
    QList<IPTCItem> list{keyed(kCGImagePropertyIPTCCategory), keyed(kCGImagePropertyIPTCStarRating),
                         keyed(kCGImagePropertyIPTCReleaseDate)};
    // Changes the list in place. The missing basic keys are appended first and the basic-plus and
    // extended keys are then taken out, whether they were stored or have just been added.
    IPTCItem::applyItemsListSet(list, 0);
    EXPECT_EQ(IPTCItem::indexOfKey(kCGImagePropertyIPTCCategory, list), -1);
    EXPECT_EQ(IPTCItem::indexOfKey(kCGImagePropertyIPTCStarRating, list), -1);
    EXPECT_EQ(IPTCItem::indexOfKey(kCGImagePropertyIPTCReleaseDate, list), -1);
    EXPECT_EQ(IPTCItem::indexOfKey(kCGImagePropertyIPTCUrgency, list), -1) << "basic-plus keys go again at set 0";
    // An item appended by this function gets a maximum of 512, whereas loadIPTCList gives the same
    // key 64.
    EXPECT_EQ(itemWithKey(list, kCGImagePropertyIPTCObjectName).IPTCMaxChars(), 512);
    // The basic set has 18 keys, three of which are also basic-plus keys. Taking those out again
    // leaves 15.
    EXPECT_EQ(list.size(), 15);

    // At set 1 a missing Category comes from the basic step, with its maximum.
    QList<IPTCItem> one;
    IPTCItem::applyItemsListSet(one, 1);
    // Category is both a basic and a basic-plus key. The basic step runs first and finds it
    // missing, so it gets 512 and not the 3 of the default list.
    EXPECT_EQ(itemWithKey(one, kCGImagePropertyIPTCCategory).IPTCMaxChars(), 512);
    // 18 basic keys plus the 8 basic-plus keys that are not among them; the three shared keys are
    // not added twice.
    EXPECT_EQ(one.size(), 18 + 8);

    // Two items of one basic-plus key: the second stays at set 0.
    QList<IPTCItem> twice{keyed(kCGImagePropertyIPTCStarRating, 1), keyed(kCGImagePropertyIPTCStarRating, 2)};
    IPTCItem::applyItemsListSet(twice, 0);
    EXPECT_EQ(itemWithKey(twice, kCGImagePropertyIPTCStarRating).IPTCMaxChars(), 2);

    // Set 3 keeps the extended set out of a copied list.
    const QVariantList stored = IPTCItem::dictionaryArrayForIPTCItems(IPTCItem::loadIPTCList(std::nullopt, kToday, 2));
    EXPECT_EQ(IPTCItem::copyIPTCList(stored, 3).size(), 26);
    EXPECT_EQ(IPTCItem::copyIPTCList(stored, 2).size(), 39);
}

TEST(IPTCItemSets, CopyKeepsStoredItemsAndAppendsMissingOnes)
{
    // A maximum of 99 cannot come from the appending step, which gives 512, so a replaced item
    // would be noticed.
    QList<IPTCItem> stored{keyed(kCGImagePropertyIPTCHeadline, 99)};
    stored.first().setIPTCEnabled(1);
    // The helper leaves the mapping absent; setting it lets every field take part in the
    // comparison below.
    stored.first().setIPTCMapping(QStringLiteral("2:105"));
    const QList<IPTCItem> copy = IPTCItem::copyIPTCList(IPTCItem::dictionaryArrayForIPTCItems(stored), 0);
    ASSERT_FALSE(copy.isEmpty());
    // The stored item must keep its place at the front as well as all its fields, as missing items
    // are added behind it.
    EXPECT_EQ(copy.first().dictionaryForItem(), stored.first().dictionaryForItem());
    EXPECT_EQ(copy.size(), 15) << "the basic keys, less the three that set 0 removes again";
}

TEST(IPTCItemEmbedding, SplitsListValuesAfterJoiningCommaBlank)
{
    IPTCItem keywords = keyed(kCGImagePropertyIPTCKeywords);
    // Only the sequence of comma and blank is shortened to a comma before splitting: "sun,
    // sea,sand" becomes "sun,sea,sand" and then three pieces.
    keywords.setIPTCvalue(QStringLiteral("sun, sea,sand"));
    const QVariantMap embed = IPTCItem::buildITPCembedData({keywords});
    EXPECT_EQ(embed.value(kCGImagePropertyIPTCKeywords).toList(),
              (QVariantList{QStringLiteral("sun"), QStringLiteral("sea"), QStringLiteral("sand")}));
}

TEST(IPTCItemForms, DictionaryLeavesAbsentFieldsOut)
{
    const QList<IPTCItem> list = IPTCItem::loadIPTCList(std::nullopt, kToday, 1);
    const QVariantMap first = list.first().dictionaryForItem();
    // An empty value is still written, as it is present; only absent fields are left out. The flag
    // and the maximum are stored as 64-bit integers.
    EXPECT_EQ(first,
              (QVariantMap{{QStringLiteral("IPTCEnabled"), qint64(0)},
                           {QStringLiteral("IPTCTitle"), QStringLiteral("Object Name")},
                           {QStringLiteral("IPTCvalue"), QString(u""_qs)},
                           {QStringLiteral("IPTCcoreKey"), kCGImagePropertyIPTCObjectName},
                           {QStringLiteral("IPTCMapping"), QStringLiteral("2:05")},
                           {QStringLiteral("IPTCMaxChars"), qint64(64)}}));
    EXPECT_FALSE(list.last().dictionaryForItem().contains(QStringLiteral("IPTCMapping")));
    // The maximum is a plain number with no absent state, so even an item without any other field
    // writes it as 0.
    EXPECT_EQ(IPTCItem().dictionaryForItem(), (QVariantMap{{QStringLiteral("IPTCMaxChars"), qint64(0)}}));

    // Read back, every item is the same again.
    const QList<IPTCItem> back = IPTCItem::iptcArrayForDictionaryItems(IPTCItem::dictionaryArrayForIPTCItems(list));
    // Comparing the dictionaries also catches an absent field that came back as an empty one, for
    // instance a mapping on an appended item.
    EXPECT_EQ(IPTCItem::dictionaryArrayForIPTCItems(back), IPTCItem::dictionaryArrayForIPTCItems(list));
}

TEST(IPTCItemForms, ReadingStoredItemsDropsWhatDoesNotFit)
{
    // Five entries, two of them usable. An unknown field, a number where a text belongs and an
    // entry that is no dictionary each drop the whole entry, while a missing flag does not.
    const QVariantList stored{
        QVariantMap{{QStringLiteral("IPTCcoreKey"), QStringLiteral("Headline")},
                    {QStringLiteral("IPTCvalue"), QStringLiteral("kept")},
                    {QStringLiteral("IPTCEnabled"), true}},
        QVariantMap{{QStringLiteral("IPTCcoreKey"), QStringLiteral("City")}, {QStringLiteral("NoSuchField"), 1}},
        QVariantMap{{QStringLiteral("IPTCcoreKey"), QStringLiteral("City")}, {QStringLiteral("IPTCvalue"), 5}},
        QStringLiteral("not a dictionary"),
        QVariantMap{{QStringLiteral("IPTCcoreKey"), QStringLiteral("Source")},
                    {QStringLiteral("IPTCvalue"), QStringLiteral("no flag")}},
    };
    // Has to exist before the list is read, or the messages checked below would not be captured.
    test::LogCapture log;
    const QList<IPTCItem> items = IPTCItem::iptcArrayForDictionaryItems(stored);
    ASSERT_EQ(items.size(), 2);
    // The stored flag was a boolean; it is read as the number 1, the one value that embedding
    // accepts.
    EXPECT_EQ(items.at(0).IPTCEnabled(), 1);
    EXPECT_FALSE(items.at(1).IPTCEnabled());
    EXPECT_FALSE(items.at(1).IPTCTitle()) << "no display name for stored items";
    // One message for each dropped entry. The two blanks in the searched text belong to the
    // message.
    EXPECT_EQ(log.count(QStringLiteral("importing IPTC  item")), 3);
    // The source item was read and has a value, but without a flag it is not embedded.
    EXPECT_EQ(IPTCItem::buildITPCembedData(items),
              (QVariantMap{{QStringLiteral("Headline"), QStringLiteral("kept")}}));
}

TEST(IPTCItemForms, ArchiveCarriesTheMaximumAsText)
{
    IPTCItem item = keyed(kCGImagePropertyIPTCCredit, 32);
    item.setIPTCMapping(QStringLiteral("2:110"));
    const QVariantMap archive = item.encodeWithCoder();
    // Unlike the stored dictionary, which holds the maximum as a number, the archive holds it as
    // text.
    EXPECT_EQ(archive.value(QStringLiteral("IPTCMaxChars")), QStringLiteral("32"));
    EXPECT_EQ(IPTCItem::initWithCoder(archive).dictionaryForItem(), item.dictionaryForItem());

    QVariantMap large = archive;
    large.insert(QStringLiteral("IPTCMaxChars"), QStringLiteral("99999999999"));
    // 99999999999 exceeds the range of a 32-bit signed integer and is held at its largest value
    // instead of wrapping around.
    EXPECT_EQ(IPTCItem::initWithCoder(large).IPTCMaxChars(), 2147483647);
    // An archive without entries gives an item with absent fields, not an error.
    EXPECT_FALSE(IPTCItem::initWithCoder({}).IPTCTitle());
}

TEST(IPTCItemForms, DescriptionNamesEveryField)
{
    IPTCItem item = keyed(kCGImagePropertyIPTCCredit, 32);
    // A flag of 2 is shown as "Enabled 1" in the text, although embedding does not take such an
    // item.
    item.setIPTCEnabled(2);
    const QString text = item.description();
    // Only the start and the end are compared; what stands between the parenthesis and its closing
    // is left open.
    EXPECT_TRUE(text.startsWith(QStringLiteral("IPTCItem (")));
    EXPECT_TRUE(text.endsWith(
        QStringLiteral(")\tEnabled 1, Title: t, Value: v, MaxChars 32, IPTCcoreKey Credit, XMP Mapping (null)")))
        << text.toStdString();
    // An absent value reads "nil", while the absent mapping above reads "(null)".
    EXPECT_TRUE(IPTCItem().description().contains(QStringLiteral("Value: nil")));
}

// The stored form as another program reads it: an XML property list without mappings on appended
// items.
TEST(IPTCItemForms, ExportedListReadsInPythonPlistlib)
{
    const QList<IPTCItem> list = IPTCItem::loadIPTCList(std::nullopt, kToday, 2);
    const QVariantList dictionaries = IPTCItem::dictionaryArrayForIPTCItems(list);
    // JSON only carries the list over to Python. The property list itself is made and read back
    // there, and plistlib refuses a null, so an absent field written as null would make the script
    // fail.
    QJsonArray json = QJsonArray::fromVariantList(dictionaries);
    const QString path = test::homePath() + QStringLiteral("/items.json");
    ASSERT_TRUE(test::writeFile(path, QJsonDocument(json).toJson()));

    const test::ProcessResult result = test::runPython(QStringLiteral(R"(
import json, plistlib, sys
items = json.load(open(sys.argv[1]))
data = plistlib.loads(plistlib.dumps(items, fmt=plistlib.FMT_XML))
appended = [d for d in data[15:] if 'IPTCMapping' in d]
print(len(data), len(appended), sum(1 for d in data[:15] if 'IPTCMapping' in d))
)"),
                                                             {path});
    ASSERT_EQ(result.exitCode, 0) << "python3 (Debian package python3) failed: " << result.err.toStdString();
    // The three numbers are all items, appended items with a mapping, and default items with one:
    // 39, none of the 24 appended, and all 15 in front.
    EXPECT_EQ(result.out.trimmed(), QByteArray("39 0 15"));
}

TEST(IPTCItemTexts, HelpAndPlaceholdersByKey)
{
    EXPECT_EQ(IPTCItem::loadHelpTextForIPTCItem(kCGImagePropertyIPTCObjectName),
              QStringLiteral("Enter a short verbal and human readable name for the image, this may be the file name"));
    EXPECT_EQ(IPTCItem::loadPlaceHolderTextForIPTCItem(kCGImagePropertyIPTCCity),
              QStringLiteral("Enter text... (Press Option-ESC for list)"));
    EXPECT_EQ(IPTCItem::loadPlaceHolderTextForIPTCItem(QStringLiteral("Scene")),
              QStringLiteral("Enter Scene code(s) ',' to separacter code(s)"));
    // Keys without a text give an absent optional, so a caller can tell "no text" from an empty
    // one.
    EXPECT_FALSE(IPTCItem::loadHelpTextForIPTCItem(kCGImagePropertyIPTCReleaseDate));
    EXPECT_FALSE(IPTCItem::loadPlaceHolderTextForIPTCItem(kCGImagePropertyIPTCObjectName));
    EXPECT_FALSE(IPTCItem::loadHelpTextForIPTCItem(QStringLiteral("keywords"))) << "keys compare exactly";

    int help = 0, placeholders = 0;
    QStringList keys = IPTCItem::arrayOfBasicItems() + IPTCItem::arrayOfBasicPlusItems()
                       + IPTCItem::arrayOfExtendedCorpItems();
    // The basic and basic-plus sets share three keys, which would otherwise be counted twice.
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        help += IPTCItem::loadHelpTextForIPTCItem(key) ? 1 : 0;
        placeholders += IPTCItem::loadPlaceHolderTextForIPTCItem(key) ? 1 : 0;
    }
    // These totals pin both tables: adding or removing a text for one of these keys means changing
    // the number here.
    EXPECT_EQ(help, 26);
    EXPECT_EQ(placeholders, 17);
}

TEST(IPTCItemTexts, GenreVocabularyPairsNamesWithDescriptions)
{
    const QStringList genres = IPTCItem::genderQuickText();
    // The list is flat, with 44 names at even positions and their descriptions at the odd ones.
    // The even size checked here is what makes at(i + 1) valid in the loop.
    ASSERT_EQ(genres.size(), 88);
    EXPECT_EQ(genres.at(0), QStringLiteral("Current"));
    EXPECT_EQ(genres.at(1), QStringLiteral("Current: The object content is about events taking place at the time of "
                                           "the report."));
    EXPECT_EQ(genres.at(86), QStringLiteral("Almanac"));
    for (qsizetype i = 0; i < genres.size(); i += 2) {
        const QString &name = genres.at(i);
        const QString &description = genres.at(i + 1);
        // Three entries break the pattern "name: description". Update has no blank after its
        // colon, and Wrapup and Press Release do not repeat their name.
        if (name == QLatin1String("Update"))
            EXPECT_TRUE(description.startsWith(QStringLiteral("Update:The object")));
        else if (name == QLatin1String("Wrapup") || name == QLatin1String("Press Release"))
            EXPECT_TRUE(description.startsWith(QStringLiteral("The object contains")));
        else
            EXPECT_TRUE(description.startsWith(name + QStringLiteral(": "))) << name.toStdString();
    }
}

} // namespace
