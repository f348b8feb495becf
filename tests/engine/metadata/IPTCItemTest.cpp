// The IPTC dictionary that the enabled items of the IPTC/XMP list make for embedding.

#include "engine/metadata/IPTCItem.h"

#include <gtest/gtest.h>

using namespace qz;

namespace {

// Sets the flag and the value independently, which initWithTitle cannot do as it derives the flag
// from the value. This allows an enabled item without a value and a flag that is absent.
IPTCItem item(const QString &key, std::optional<qint64> enabled, std::optional<QString> value)
{
    IPTCItem result;
    result.setIPTCcoreKey(key);
    result.setIPTCEnabled(enabled);
    result.setIPTCvalue(std::move(value));
    return result;
}

// Wraps each piece as a QString in a QVariant, the form in which the split values are compared.
QVariantList texts(std::initializer_list<const char *> pieces)
{
    QVariantList list;
    for (const char *piece : pieces)
        list.append(QString::fromUtf8(piece));
    return list;
}

} // namespace

TEST(IPTCItemEmbedData, OnlyItemsFlaggedExactlyOneWithAValueAreTaken)
{
    // Each item but the first and the caption misses one condition. Headline appears twice: the
    // later one has flag 0 and is skipped, so it neither replaces nor removes "Storm".
    const QList<IPTCItem> items{
        item(QStringLiteral("Headline"), 1, QStringLiteral("Storm")),
        item(QStringLiteral("Credit"), 2, QStringLiteral("flag two is off")),
        item(QStringLiteral("Source"), std::nullopt, QStringLiteral("no flag")),
        item(QStringLiteral("ObjectName"), 1, std::nullopt),
        item(qz::kCGImagePropertyIPTCCaptionAbstract, 1, QString()),
        item(QStringLiteral("Headline"), 0, QStringLiteral("a disabled later item")),
    };
    const QVariantMap embed = IPTCItem::buildITPCembedData(items);
    // An enabled item with an empty text is embedded as an empty text; only an absent value keeps
    // an enabled item out.
    EXPECT_EQ(embed, (QVariantMap{{QStringLiteral("Headline"), QStringLiteral("Storm")},
                                  {qz::kCGImagePropertyIPTCCaptionAbstract, QString()}}));
    EXPECT_TRUE(IPTCItem::buildITPCembedData({}).isEmpty());
}

TEST(IPTCItemEmbedData, ListKeysAreSplitAtCommas)
{
    struct Case {
        const char *value;
        QVariantList pieces;
    };
    // Comma and blank are first joined to a comma, then the text is split. So "a, b" loses its
    // blank, "a ,b" keeps the one before the comma, "a,,b" yields an empty piece in the middle,
    // and an empty text yields one empty piece rather than an empty list.
    const Case cases[] = {
        {"a, b", texts({"a", "b"})},
        {"a ,b", texts({"a ", "b"})},
        {"a,,b", texts({"a", "", "b"})},
        {"single", texts({"single"})},
        {"", texts({""})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The same text goes to two list keys and one plain key in a single call, so only the key
        // can account for the different results.
        const QVariantMap embed = IPTCItem::buildITPCembedData(
            {item(qz::kCGImagePropertyIPTCKeywords, 1, QString::fromUtf8(c.value)),
             item(qz::kCGImagePropertyIPTCWriterEditor, 1, QString::fromUtf8(c.value)),
             item(QStringLiteral("Headline"), 1, QString::fromUtf8(c.value))});
        EXPECT_EQ(embed.value(qz::kCGImagePropertyIPTCKeywords).toList(), c.pieces);
        // Written out to pin the text of the key constant as well, since this is the name under
        // which the value is embedded.
        EXPECT_EQ(embed.value(QStringLiteral("Writer/Editor")).toList(), c.pieces);
        EXPECT_EQ(embed.value(QStringLiteral("Headline")), QString::fromUtf8(c.value)) << "not a list key";
    }
}

TEST(IPTCItemEmbedData, LocationFillsTheCreatorsContactInfo)
{
    struct Case {
        const char *name;
        std::optional<qint64> cityEnabled;
        std::optional<qint64> stateEnabled;
        std::optional<qint64> countryEnabled;
        QVariantMap contact;
    };
    // The values never change, only the flags do, so a field filled from the wrong item shows up
    // as a wrong text. A flag of 0 and an absent flag must both leave their field out.
    const Case cases[] = {
        {"each location field to its own contact field", 1, 1, 1,
         QVariantMap{{OVKkCGImagePropertyIPTCContactInfoCity, QStringLiteral("Bern")},
                     {OVKkCGImagePropertyIPTCContactInfoStateProvince, QStringLiteral("BE")},
                     {OVKkCGImagePropertyIPTCContactInfoCountry, QStringLiteral("Switzerland")}}},
        {"city alone", 1, 0, std::nullopt, QVariantMap{{OVKkCGImagePropertyIPTCContactInfoCity, QStringLiteral("Bern")}}},
        {"state alone", 0, 1, 0, QVariantMap{{OVKkCGImagePropertyIPTCContactInfoStateProvince, QStringLiteral("BE")}}},
        {"only enabled fields", 0, std::nullopt, 1,
         QVariantMap{{OVKkCGImagePropertyIPTCContactInfoCountry, QStringLiteral("Switzerland")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap embed = IPTCItem::buildITPCembedData({
            item(qz::kCGImagePropertyIPTCCity, c.cityEnabled, QStringLiteral("Bern")),
            item(qz::kCGImagePropertyIPTCProvinceState, c.stateEnabled, QStringLiteral("BE")),
            item(qz::kCGImagePropertyIPTCCountryPrimaryLocationName, c.countryEnabled, QStringLiteral("Switzerland")),
        });
        // Compares the whole nested dictionary, so a disabled field must be missing from it and
        // not merely empty.
        EXPECT_EQ(embed.value(OVKkCGImagePropertyIPTCCreatorContactInfo).toMap(), c.contact);
    }
    // Without an enabled location item the contact entry is not created at all, not even as an
    // empty dictionary.
    EXPECT_FALSE(IPTCItem::buildITPCembedData({item(QStringLiteral("Headline"), 1, QStringLiteral("x"))})
                     .contains(OVKkCGImagePropertyIPTCCreatorContactInfo));
}
