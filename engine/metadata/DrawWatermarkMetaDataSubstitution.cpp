/*
 * Gives the tag families their clock, locale, contact card and two settings, preferring the
 * sources in tagEnvironment to the live ones. The choice is made anew on each call and nothing is
 * cached here.
 */
#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"

#include "engine/metadata/MetadataLog.h"
#include "engine/settings/QuazelGBSettings.h"

namespace qz {

QDateTime DrawWatermarkMetaDataSubstitution::currentDateTime() const
{
    return tagEnvironment.now ? tagEnvironment.now() : QDateTime::currentDateTime();
}

QLocale DrawWatermarkMetaDataSubstitution::tagLocale() const
{
    return tagEnvironment.locale.value_or(QLocale());
}

std::optional<qz::ContactCard> DrawWatermarkMetaDataSubstitution::ownContactCard() const
{
    // A source that is set has the last word: when it returns no card, the card file is not tried.
    if (tagEnvironment.ownCard)
        return tagEnvironment.ownCard();
    QString error;
    std::optional<qz::ContactCard> card = qz::ContactCard::readOwnCard(&error);
    if (!card) {
        QZ_LOG_IF(qz::DebugMetadata, lcMetadata) << QStringLiteral("ABAddressBook me exception %1").arg(error);
    }
    return card;
}

qint64 DrawWatermarkMetaDataSubstitution::renameCounterStart() const
{
    // The shared settings are touched only when no source is set.
    return tagEnvironment.renameCounterStart ? tagEnvironment.renameCounterStart()
                                             : QuazelGBSettings::sharedInstance()->renameCounterStart();
}

bool DrawWatermarkMetaDataSubstitution::iptcEmbedded() const
{
    return tagEnvironment.iptcEmbedded ? tagEnvironment.iptcEmbedded()
                                       : QuazelGBSettings::sharedInstance()->mIPTCembeded();
}

} // namespace qz
