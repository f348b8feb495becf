#pragma once

// One IPTC/XMP field of the panel's list: the IPTC property key it writes (the key texts of the
// image properties' IPTC dictionary, ImagePropertyKeys.h), its value, whether it is
// embedded, its label, its IIM record and dataset ("2:05") and the longest value it takes. Fields
// that a stored item may lack are optional.

#include "platform/imageio/ImagePropertyKeys.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Keys of the creator's contact dictionary inside the IPTC embed dictionary.
inline const QString &OVKkCGImagePropertyIPTCCreatorContactInfo = qz::kCGImagePropertyIPTCCreatorContactInfo;
inline const QString &OVKkCGImagePropertyIPTCContactInfoCity = qz::kCGImagePropertyIPTCContactInfoCity;
inline const QString &OVKkCGImagePropertyIPTCContactInfoStateProvince = qz::kCGImagePropertyIPTCContactInfoStateProvince;
inline const QString &OVKkCGImagePropertyIPTCContactInfoCountry = qz::kCGImagePropertyIPTCContactInfoCountry;

class IPTCItem
{
public:
    IPTCItem() = default;

    // The include flag, 0 or 1; the item is embedded only when it is present and exactly 1.
    std::optional<qint64> IPTCEnabled() const { return m_enabled; }
    void setIPTCEnabled(std::optional<qint64> enabled) { m_enabled = enabled; }
    std::optional<QString> IPTCTitle() const { return m_title; }
    void setIPTCTitle(std::optional<QString> title) { m_title = std::move(title); }
    QString IPTCcoreKey() const { return m_coreKey; }
    void setIPTCcoreKey(const QString &key) { m_coreKey = key; }
    std::optional<QString> IPTCvalue() const { return m_value; }
    void setIPTCvalue(std::optional<QString> value) { m_value = std::move(value); }
    std::optional<QString> IPTCMapping() const { return m_mapping; }
    void setIPTCMapping(std::optional<QString> mapping) { m_mapping = std::move(mapping); }
    qint64 IPTCMaxChars() const { return m_maxChars; }
    void setIPTCMaxChars(qint64 maxChars) { m_maxChars = maxChars; }

    // The keys whose values are lists of texts, in their fixed order.
    static QStringList itemToConvertToArray();

    // The IPTC dictionary of image properties that the enabled items make: each enabled item's value
    // under its key (a list-valued key's value split at commas into an array of texts), and the
    // city, region and country under "CreatorContactInfo" when any of them is there. Never fails:
    // a list without an enabled item gives an empty dictionary.
    static QVariantMap buildITPCembedData(const QList<IPTCItem> &items);

private:
    std::optional<qint64> m_enabled;
    std::optional<QString> m_title;
    QString m_coreKey;
    std::optional<QString> m_value;
    std::optional<QString> m_mapping;
    qint64 m_maxChars = 0;
};
