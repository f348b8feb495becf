#pragma once

// One IPTC/XMP field of the user's list: the IPTC property key it writes (the key texts of the
// image properties' IPTC dictionary, ImagePropertyKeys.h), its value, whether it is embedded, its
// label, its IIM record and dataset ("2:05") and the longest value it takes. Fields that a stored
// item may lack are optional.
//
// The class also keeps the list operations: the default list, the three field sets that complete a
// list (basic, basic-plus, extended) by the setting mIPTCItemsListSet, the dictionary and archived
// forms of items, the panel's help and placeholder texts and genre vocabulary, and the builder of
// the IPTC dictionary that outputs embed. The operations keep no state; lists belong to callers.

#include "platform/imageio/ImagePropertyKeys.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace qz {

// Keys of the creator's contact dictionary inside the IPTC embed dictionary.
inline const QString &OVKkCGImagePropertyIPTCCreatorContactInfo = qz::kCGImagePropertyIPTCCreatorContactInfo;
inline const QString &OVKkCGImagePropertyIPTCContactInfoCity = qz::kCGImagePropertyIPTCContactInfoCity;
inline const QString &OVKkCGImagePropertyIPTCContactInfoStateProvince = qz::kCGImagePropertyIPTCContactInfoStateProvince;
inline const QString &OVKkCGImagePropertyIPTCContactInfoCountry = qz::kCGImagePropertyIPTCContactInfoCountry;

// The user's own contact card as the default list reads it: the name, and the first address.
struct IPTCOwnCard
{
    QString firstName;              // empty when the card has none
    QString lastName;               // empty when the card has none
    std::optional<QString> city;    // none without an address
    std::optional<QString> state;
    std::optional<QString> country;
};

class IPTCItem
{
public:
    // Every field absent, a maximum of 0.
    IPTCItem() = default;

    // An item with the title (the key's display name when none is given and a key is), the key,
    // the value (the empty text when none), the mapping and the maximum; enabled exactly when the
    // value is not empty. The help text is not kept: it always comes from loadHelpTextForIPTCItem.
    static IPTCItem initWithTitle(const std::optional<QString> &title, const QString &coreKey,
                                  const std::optional<QString> &value, const std::optional<QString> &help,
                                  const std::optional<QString> &mapping, qint64 maxChar);

    // ---- Fields ----
    // The include flag, 0 or 1; the item is embedded only when it is present and exactly 1.
    std::optional<qint64> IPTCEnabled() const { return m_enabled; }
    void setIPTCEnabled(std::optional<qint64> enabled) { m_enabled = enabled; }
    std::optional<QString> IPTCTitle() const { return m_title; }
    void setIPTCTitle(std::optional<QString> title) { m_title = std::move(title); }
    // A null text is an absent key.
    QString IPTCcoreKey() const { return m_coreKey; }
    void setIPTCcoreKey(const QString &key) { m_coreKey = key; }
    std::optional<QString> IPTCvalue() const { return m_value; }
    void setIPTCvalue(std::optional<QString> value) { m_value = std::move(value); }
    std::optional<QString> IPTCMapping() const { return m_mapping; }
    void setIPTCMapping(std::optional<QString> mapping) { m_mapping = std::move(mapping); }
    qint64 IPTCMaxChars() const { return m_maxChars; }
    void setIPTCMaxChars(qint64 maxChars) { m_maxChars = maxChars; }

    // True when the flag is present and exactly 1.
    bool isEnabled() const { return m_enabled == 1; }

    // ---- Serialised forms ----
    // The stored dictionary ("IPTCEnabled", "IPTCTitle", "IPTCvalue", "IPTCcoreKey", "IPTCMapping",
    // "IPTCMaxChars"), without the entries of absent fields.
    QVariantMap dictionaryForItem() const;
    // The keyed archive: the five objects as they are (absent ones left out) and "IPTCMaxChars" as
    // decimal text.
    QVariantMap encodeWithCoder() const;
    // An item from its keyed archive; the maximum reads as a 32-bit number.
    static IPTCItem initWithCoder(const QVariantMap &archive);
    // "IPTCItem (address)\tEnabled 1, Title: ..., Value: ..., MaxChars ..., IPTCcoreKey ..., XMP Mapping ..."
    QString description() const;

    // ---- Lists ----
    // The 15 default items, all disabled, completed for the current set value. City, state,
    // country and credit come from the user's own contact card (the vCard file of
    // qz::ContactCard::ownCardPath(): its name and first address), the copyright from the current
    // year. Main thread (it reads the settings).
    static QList<IPTCItem> loadIPTCList();
    // The same with a given card (or none) and date, and a given set value.
    static QList<IPTCItem> loadIPTCList(const std::optional<IPTCOwnCard> &card, const QDate &today, qint64 listSet);

    // The user's own card as loadIPTCList reads it; none when there is no readable card.
    [[nodiscard]] static std::optional<IPTCOwnCard> readOwnCard();

    // Items from stored dictionaries completed for the current set value; none gives loadIPTCList.
    static QList<IPTCItem> copyIPTCList(const std::optional<QVariantList> &dictionaries);
    static QList<IPTCItem> copyIPTCList(const std::optional<QVariantList> &dictionaries, qint64 listSet);

    // The key lists of the three field sets, and the keys whose values are lists of texts.
    static QStringList arrayOfBasicItems();
    static QStringList arrayOfBasicPlusItems();
    static QStringList arrayOfExtendedCorpItems();
    static QStringList itemToConvertToArray();

    // Append the set's missing keys (no title, no value, no mapping, the set's maximum) or remove
    // the first item of each of the set's keys.
    static void addBasicItems(QList<IPTCItem> &list);
    static void addBasicPlusItems(QList<IPTCItem> &list);
    static void addExtendedItems(QList<IPTCItem> &list);
    static void removeBasicPlusItems(QList<IPTCItem> &list);
    static void removeExtendedItems(QList<IPTCItem> &list);
    // The set rule: basic always; basic-plus from set 1 on; extended at set 2 exactly.
    static void applyItemsListSet(QList<IPTCItem> &list, qint64 listSet);

    // The position of the first item with the key (exact comparison), or -1.
    static qsizetype indexOfKey(const QString &key, const QList<IPTCItem> &list);

    // The IPTC dictionary of image properties that the enabled items make: each enabled item's value
    // under its key (a list-valued key's value split at commas into an array of texts), and the
    // city, region and country under "CreatorContactInfo" when any of them is there. Never fails:
    // a list without an enabled item gives an empty dictionary.
    static QVariantMap buildITPCembedData(const QList<IPTCItem> &items);

    // Items from stored dictionaries, field by field as stored; a dictionary with an entry that
    // names no field or does not fit it is left out with a log line.
    static QList<IPTCItem> iptcArrayForDictionaryItems(const QVariantList &dictionaries);
    static QVariantList dictionaryArrayForIPTCItems(const QList<IPTCItem> &items);

    // The panel's tool tip and empty-value placeholder for a key; none for other keys.
    [[nodiscard]] static std::optional<QString> loadHelpTextForIPTCItem(const QString &key);
    [[nodiscard]] static std::optional<QString> loadPlaceHolderTextForIPTCItem(const QString &key);

    // The genre vocabulary: 44 genres, each as its name followed by its description.
    static QStringList genderQuickText();

private:
    std::optional<qint64> m_enabled;
    std::optional<QString> m_title;
    QString m_coreKey;
    std::optional<QString> m_value;
    std::optional<QString> m_mapping;
    qint64 m_maxChars = 0;
};

} // namespace qz
