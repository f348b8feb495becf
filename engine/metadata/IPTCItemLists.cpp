// The default item list, the three field sets and the set rule.

#include "engine/metadata/IPTCItem.h"

#include "engine/metadata/ContactCard.h"
#include "engine/metadata/MetadataLog.h"
#include "engine/metadata/VCardReader.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qz {

namespace {

using namespace qz;

// The context must match the one in the translation catalogues, or the texts come out
// untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("IPTCItem", text);
}

qint64 currentItemsListSet()
{
    // The setting is unsigned; the set rule compares it as a signed number.
    return qint64(QuazelGBSettings::sharedInstance()->mIPTCItemsListSet());
}

// Appends an item for each key of the set that the list lacks.
void appendMissing(QList<IPTCItem> &list, const QStringList &keys, qint64 (*maximum)(const QString &))
{
    // New items go to the end in the order of the set, and items already there keep their place,
    // value and maximum. A new item has no value, so initWithTitle leaves it disabled and titles
    // it with the key's display name.
    for (const QString &key : keys) {
        if (IPTCItem::indexOfKey(key, list) < 0)
            list.append(IPTCItem::initWithTitle(std::nullopt, key, std::nullopt, std::nullopt, std::nullopt,
                                                maximum(key)));
    }
}

// The position is looked up afresh for each key because every removal shifts the items behind it.
// If a key occurs twice in the list, its second item stays.
void removeFirstOfEach(QList<IPTCItem> &list, const QStringList &keys)
{
    for (const QString &key : keys) {
        const qsizetype index = IPTCItem::indexOfKey(key, list);
        if (index >= 0)
            list.removeAt(index);
    }
}

// The parameter is unused but needed to fit the function pointer of appendMissing. The extended
// set uses this maximum as well.
qint64 basicMaximum(const QString &)
{
    return 512;
}

// The maximum applies just to items that are newly appended. Category and SpecialInstructions are
// basic keys too, so when addBasicItems has run first, they are already in the list and keep the
// maximum they have.
qint64 basicPlusMaximum(const QString &key)
{
    if (key == kCGImagePropertyIPTCCategory)
        return 3;
    if (key == kCGImagePropertyIPTCSpecialInstructions)
        return 1000;
    return 64;
}

} // namespace

std::optional<IPTCOwnCard> IPTCItem::readOwnCard()
{
    const QString path = ContactCard::ownCardPath();
    // Having no card is an ordinary case and is logged under the debug setting alone; a card that
    // exists but cannot be read is logged below without that condition.
    if (!QFileInfo::exists(path)) {
        QZ_LOG_IF(DebugGeneral, lcMetadata) << "loadIPTCList - no contact card at" << path;
        return std::nullopt;
    }
    QString error;
    const std::optional<VCard> vcard = ContactCard::readFirstCard(path, &error);
    if (!vcard) {
        QZ_LOG(lcMetadata) << "loadIPTCList -" << error;
        return std::nullopt;
    }
    const ContactCard card = ContactCard::fromVCard(*vcard);
    IPTCOwnCard own;
    own.firstName = card.firstName.value_or(QString());
    own.lastName = card.lastName.value_or(QString());
    // ADR: post office box, extended address, street, city, region, postal code, country.
    if (const VCardProperty *address = vcard->first(QStringLiteral("ADR"))) {
        // Counted from 0, the city is part 3, the region part 4 and the country part 6. An address
        // with fewer parts gives empty texts for the rest, as value() does not fail past the end.
        // With no address, the three stay absent.
        const QStringList parts = address->components();
        own.city = parts.value(3);
        own.state = parts.value(4);
        own.country = parts.value(6);
    }
    return own;
}

QList<IPTCItem> IPTCItem::loadIPTCList()
{
    return loadIPTCList(IPTCItem::readOwnCard(), QDate::currentDate(), currentItemsListSet());
}

// The card, the date and the set value come in as arguments, so the list can be built without
// reading the contact card or the settings. Without a card, credit, city, state and country start
// out empty.
QList<IPTCItem> IPTCItem::loadIPTCList(const std::optional<IPTCOwnCard> &card, const QDate &today, qint64 listSet)
{
    QZ_LOG_IF(DebugGeneral, lcMetadata) << "loadIPTCList - setup defaults";

    std::optional<QString> credit, city, state, country;
    if (card) {
        // The space depends on the last name, so "Ann" alone gets no trailing blank. A card with
        // neither name gives an empty credit.
        credit = card->firstName + (card->lastName.isEmpty() ? QString() : QStringLiteral(" ")) + card->lastName;
        city = card->city;
        state = card->state;
        country = card->country;
    }
    // The year is filled in after translation, so a translated text must keep the %1. For 2024 the
    // text is "© 2024 All Rights Reserved".
    const QString copyright = tr("\u00A9 %1 All Rights Reserved").arg(today.year(), 4);

    // The key is held by reference, which is sound because the table's entries name the global key
    // constants and the table lives just for this call.
    struct Default {
        const char *mapping;
        const QString &key;
        const char *title; // none: the key's display name
        qint64 maximum;
        std::optional<QString> value;
    };
    // The order of this table is the order of the items in the default list; the added sets follow
    // behind it.
    const Default defaults[] = {
        {"2:05", kCGImagePropertyIPTCObjectName, nullptr, 64, std::nullopt},
        {"2:25", kCGImagePropertyIPTCKeywords, nullptr, 1000, std::nullopt},
        {"2:55", kCGImagePropertyIPTCDateCreated, nullptr, 16, std::nullopt},
        {"2:80", kCGImagePropertyIPTCByline, "Creator/Author", 64, std::nullopt},
        {"2:85", kCGImagePropertyIPTCBylineTitle, "By-line Title/Author Position", 1000, std::nullopt},
        {"2:90", kCGImagePropertyIPTCCity, nullptr, 32, city},
        {"2:95", kCGImagePropertyIPTCProvinceState, nullptr, 32, state},
        {"2:101", kCGImagePropertyIPTCCountryPrimaryLocationName, nullptr, 64, country},
        {"2:103", kCGImagePropertyIPTCOriginalTransmissionReference, nullptr, 1000, std::nullopt},
        {"2:105", kCGImagePropertyIPTCHeadline, nullptr, 256, std::nullopt},
        {"2:110", kCGImagePropertyIPTCCredit, nullptr, 32, credit},
        {"2:115", kCGImagePropertyIPTCSource, nullptr, 32, std::nullopt},
        {"2:116", kCGImagePropertyIPTCCopyrightNotice, nullptr, 128, copyright},
        {"2:120", kCGImagePropertyIPTCCaptionAbstract, "Caption/Abstract", 1000, std::nullopt},
        {"2:122", kCGImagePropertyIPTCWriterEditor, "Description writer/Editor", 1000, std::nullopt},
    };

    QList<IPTCItem> list;
    for (const Default &d : defaults) {
        IPTCItem item = initWithTitle(d.title ? std::optional<QString>(tr(d.title)) : std::nullopt, d.key, d.value,
                                      std::nullopt, QString::fromLatin1(d.mapping), d.maximum);
        // The card's values and the copyright are offered, not switched on.
        item.setIPTCEnabled(0);
        list.append(item);
    }

    // The basic set is not added here. The 15 defaults cover its keys except Category,
    // SpecialInstructions and Urgency, which the basic-plus set brings in. Set 0 thus gives 15
    // items, set 1 gives 15 + 11 = 26, and set 2 gives 26 + 13 = 39.
    if (listSet >= 1)
        addBasicPlusItems(list);
    if (listSet >= 2)
        addExtendedItems(list);
    return list;
}

QList<IPTCItem> IPTCItem::copyIPTCList(const std::optional<QVariantList> &dictionaries)
{
    if (!dictionaries)
        return loadIPTCList();
    return copyIPTCList(dictionaries, currentItemsListSet());
}

QList<IPTCItem> IPTCItem::copyIPTCList(const std::optional<QVariantList> &dictionaries, qint64 listSet)
{
    // Repeated from the other overload because this one can be called directly, and here the given
    // set value must be kept.
    if (!dictionaries)
        return loadIPTCList(IPTCItem::readOwnCard(), QDate::currentDate(), listSet);
    // Reading comes first, so a dictionary that was refused leaves a gap, which applyItemsListSet
    // fills with an empty item if the key belongs to the current set.
    QList<IPTCItem> list = iptcArrayForDictionaryItems(*dictionaries);
    applyItemsListSet(list, listSet);
    return list;
}

QStringList IPTCItem::arrayOfBasicItems()
{
    return {kCGImagePropertyIPTCKeywords,
            kCGImagePropertyIPTCBylineTitle,
            kCGImagePropertyIPTCByline,
            kCGImagePropertyIPTCCaptionAbstract,
            kCGImagePropertyIPTCHeadline,
            kCGImagePropertyIPTCObjectName,
            kCGImagePropertyIPTCWriterEditor,
            kCGImagePropertyIPTCCredit,
            kCGImagePropertyIPTCCopyrightNotice,
            kCGImagePropertyIPTCDateCreated,
            kCGImagePropertyIPTCCity,
            kCGImagePropertyIPTCProvinceState,
            kCGImagePropertyIPTCCountryPrimaryLocationName,
            kCGImagePropertyIPTCCategory,
            kCGImagePropertyIPTCSource,
            kCGImagePropertyIPTCOriginalTransmissionReference,
            kCGImagePropertyIPTCSpecialInstructions,
            kCGImagePropertyIPTCUrgency};
}

// Category, SpecialInstructions and Urgency also stand in the basic list, which makes the order of
// steps in applyItemsListSet matter.
QStringList IPTCItem::arrayOfBasicPlusItems()
{
    return {kCGImagePropertyIPTCStarRating,
            kCGImagePropertyIPTCCountryPrimaryLocationCode,
            kCGImagePropertyIPTCSpecialInstructions,
            QStringLiteral("UsageTerms"),
            kCGImagePropertyIPTCSubjectReference,
            QStringLiteral("Scene"),
            kCGImagePropertyIPTCCategory,
            kCGImagePropertyIPTCSupplementalCategory,
            kCGImagePropertyIPTCSubLocation,
            QStringLiteral("ObjectAttributeReference"),
            kCGImagePropertyIPTCUrgency};
}

QStringList IPTCItem::arrayOfExtendedCorpItems()
{
    return {kCGImagePropertyIPTCContentLocationCode,
            kCGImagePropertyIPTCContentLocationName,
            kCGImagePropertyIPTCReleaseDate,
            kCGImagePropertyIPTCReleaseTime,
            kCGImagePropertyIPTCExpirationDate,
            kCGImagePropertyIPTCExpirationTime,
            kCGImagePropertyIPTCEditStatus,
            kCGImagePropertyIPTCEditorialUpdate,
            kCGImagePropertyIPTCFixtureIdentifier,
            kCGImagePropertyIPTCObjectCycle,
            kCGImagePropertyIPTCReferenceService,
            kCGImagePropertyIPTCReferenceDate,
            kCGImagePropertyIPTCReferenceNumber};
}

void IPTCItem::addBasicItems(QList<IPTCItem> &list)
{
    appendMissing(list, arrayOfBasicItems(), basicMaximum);
}

void IPTCItem::addBasicPlusItems(QList<IPTCItem> &list)
{
    appendMissing(list, arrayOfBasicPlusItems(), basicPlusMaximum);
}

void IPTCItem::addExtendedItems(QList<IPTCItem> &list)
{
    appendMissing(list, arrayOfExtendedCorpItems(), basicMaximum);
}

void IPTCItem::removeBasicPlusItems(QList<IPTCItem> &list)
{
    removeFirstOfEach(list, arrayOfBasicPlusItems());
}

void IPTCItem::removeExtendedItems(QList<IPTCItem> &list)
{
    removeFirstOfEach(list, arrayOfExtendedCorpItems());
}

void IPTCItem::applyItemsListSet(QList<IPTCItem> &list, qint64 listSet)
{
    // The basic items must come first. Below set 1, the three keys shared with basic-plus are
    // appended here and removed again by the next step; in the reverse order they would stay. An
    // empty list therefore ends with 18 - 3 = 15 items at set 0 and 18 + 8 = 26 at set 1.
    addBasicItems(list);
    if (listSet < 1)
        removeBasicPlusItems(list);
    else
        addBasicPlusItems(list);
    // Removal takes whole items, so going down from set 2 drops the values typed into the extended
    // fields from this list, and a later return to set 2 appends them empty.
    if (listSet == 2)
        addExtendedItems(list);
    else
        removeExtendedItems(list);
}

// Qt treats a null and an empty text as equal, so an empty key finds the first item whose key is
// absent.
qsizetype IPTCItem::indexOfKey(const QString &key, const QList<IPTCItem> &list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).IPTCcoreKey() == key)
            return i;
    }
    return -1;
}

} // namespace qz
