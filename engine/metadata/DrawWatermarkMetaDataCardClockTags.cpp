// The contact-card and clock tags.

#include "engine/metadata/DrawWatermarkMetaDataSubstitution.h"

#include "engine/metadata/DrawWatermarkMetaDataTags.h"
#include "engine/metadata/MetadataLog.h"

#include <exception>

namespace qz {

namespace {

using qz::ContactCard;
using qz::ContactCardEntry;

// Contacts programs decorate their built-in labels ("_$!<Mobile>!$_").
QString undecoratedLabel(const QString &label)
{
    // This is a set of characters, not a sequence: any run of them is stripped from either end, in
    // any order, while those inside the label stay. "_$!<Mobile>!$_" becomes "Mobile".
    static const QString decoration = QStringLiteral("_$!<>");
    qsizetype start = 0;
    qsizetype end = label.size();
    while (start < end && decoration.contains(label.at(start)))
        ++start;
    // Stopping at start keeps the length from going negative; a label made only of decoration
    // comes out empty.
    while (end > start && decoration.contains(label.at(end - 1)))
        --end;
    return label.mid(start, end - start);
}

// Separates the tags that need the card file from the clock tags in the same family. The tag must
// already be in lower case, as it must for the functions below.
bool isCardTag(const QString &lower)
{
    return lower.startsWith(QLatin1String("<label+ab.")) || lower.startsWith(QLatin1String("<ab."))
        || lower == QLatin1String("<me>") || lower == QLatin1String("<url>") || lower == QLatin1String("<email>")
        || lower == QLatin1String("<label+me>");
}

// The digit that numbers the entry: position 9 of "<ab.phone2>", position 15 of "<label+ab.phone2>".
int entryNumber(const QString &lower)
{
    // "phone" and "email" both have five letters, so one pair of positions serves both kinds. Only
    // a single digit is read.
    const qsizetype at = lower.startsWith(QLatin1String("<label+")) ? 15 : 9;
    // A tag too short to reach the position, or with another character there, gives -1, which
    // numberedEntry treats as no such entry.
    return at < lower.size() ? lower.at(at).digitValue() : -1;
}

// The value of a numbered phone or e-mail tag: the N-th entry, or nothing when there is none; a
// labelled tag shows the entry's label (the kind's own word when the card has none).
QString numberedEntry(const QList<ContactCardEntry> &list, int number, const QString &kindLabel, bool labelled)
{
    // A card with no entries of this kind gives nothing, not even a label. With one phone on the
    // card, "<label+ab.phone2>" still gives "Phone: " with no value after it.
    if (list.isEmpty())
        return QString();
    QString label = kindLabel;
    QString value;
    if (number >= 1 && list.size() >= number) {
        const ContactCardEntry &entry = list.at(number - 1);
        value = entry.value;
        // A label that is only decoration counts as none, so the kind's word stays.
        if (!undecoratedLabel(entry.label).isEmpty())
            label = entry.label;
    }
    // Both arguments go into one arg() call, so a "%1" or "%2" inside the card's own text is not
    // taken for a placeholder.
    return labelled ? QStringLiteral("%1: %2").arg(undecoratedLabel(label), value) : value;
}

QString cardValue(const QString &lower, const ContactCard &card)
{
    const bool labelled = lower.startsWith(QLatin1String("<label+"));
    static const QStringList urlTags{
        QStringLiteral("<url>"), QStringLiteral("<label+url>"), QStringLiteral("<ab.homepage>"),
        QStringLiteral("<label+ab.homepage>"), QStringLiteral("<ab.url>"), QStringLiteral("<label+ab.url>")};
    if (urlTags.contains(lower)) {
        if (card.urls.isEmpty())
            return QString();
        QString url = card.urls.first().value;
        // The scheme is dropped for display, 8 and 7 being the lengths of the two prefixes. The
        // comparison is case-sensitive, so a scheme in capitals stays.
        if (url.startsWith(QLatin1String("https://")))
            url = url.mid(8);
        else if (url.startsWith(QLatin1String("http://")))
            url = url.mid(7);
        if (!labelled)
            return url;
        QString label = undecoratedLabel(card.urls.first().label);
        if (label.isEmpty())
            label = QStringLiteral("URL");
        return QStringLiteral("%1: %2").arg(label, url);
    }
    if (lower.startsWith(QLatin1String("<ab.phone")) || lower.startsWith(QLatin1String("<label+ab.phone")))
        return numberedEntry(card.phones, entryNumber(lower), QStringLiteral("Phone"), labelled);
    if (lower.startsWith(QLatin1String("<ab.email")) || lower.startsWith(QLatin1String("<label+ab.email"))
        || lower == QLatin1String("<email>") || lower == QLatin1String("<label+email>")) {
        // These two tags carry no digit and stand for the first entry; the rest are numbered from
        // 1.
        const bool first = lower == QLatin1String("<email>") || lower == QLatin1String("<ab.email>");
        return numberedEntry(card.emails, first ? 1 : entryNumber(lower), QStringLiteral("E-Mail"), labelled);
    }
    if (lower == QLatin1String("<ab.company>"))
        return card.organization.value_or(QString());
    if (lower == QLatin1String("<label+ab.company>"))
        return QStringLiteral("Company: %1").arg(card.organization.value_or(QString()));
    if (lower == QLatin1String("<me>") || lower == QLatin1String("<label+me>")) {
        // The space depends on the last name, so a card with only a first name gets no trailing
        // blank. The labelled tag gives the same text as the plain one.
        return card.firstName.value_or(QString()) + (card.lastName ? QStringLiteral(" ") : QString())
            + card.lastName.value_or(QString());
    }
    return QString();
}

QString clockValue(const QString &lower, const QDateTime &now, const QLocale &locale)
{
    // Drops the seven characters of "<label+" and puts the bracket back, so "<label+current year>"
    // is matched as "<current year>" and each format is written once.
    const QString bare = lower.startsWith(QLatin1String("<label+")) ? QLatin1Char('<') + lower.mid(7) : lower;
    QString value;
    QString label;
    if (bare == QLatin1String("<current time>")) {
        // The AP marker switches h to the 12-hour clock: five past three in the afternoon is
        // "3:05" followed by the locale's PM text, where the 24-hour tag gives "15:05".
        value = locale.toString(now, QStringLiteral("h:mmAP"));
        label = QStringLiteral("Time: %1");
    } else if (bare == QLatin1String("<current time24>")) {
        value = locale.toString(now, QStringLiteral("HH:mm"));
        label = QStringLiteral("Time: %1");
    } else if (bare == QLatin1String("<current date>")) {
        value = locale.toString(now, QStringLiteral("yyyy.MM.dd"));
        label = QStringLiteral("Date: %1");
    } else if (bare == QLatin1String("<current year>")) {
        value = QString::asprintf("%4d", now.date().year());
        label = QStringLiteral("Year: %1");
    } else {
        return QString();
    }
    return lower.startsWith(QLatin1String("<label+")) ? label.arg(value) : value;
}

} // namespace

bool DrawWatermarkMetaDataSubstitution::applyABMetaDataTags(const QString &unused,
                                                           qz::AttributedString *attributeStr) const
{
    Q_UNUSED(unused);
    if (!attributeStr)
        return true;
    // Kept apart from the optional because a failed read also leaves card empty; without the flag,
    // each further card tag would try the file again.
    bool cardFetched = false;
    std::optional<ContactCard> card;
    for (const QString &tag : DrawWatermarkMetaData::keysAddressBookGlobal()) {
        // Only tags that occur cost anything: the card is read once, for the first one.
        if (!attributeStr->string().contains(tag, Qt::CaseInsensitive))
            continue;
        // The lowered copy only selects the value; the replacement gets the tag as listed.
        const QString lower = tag.toLower();
        QString value;
        if (isCardTag(lower)) {
            if (!cardFetched) {
                cardFetched = true;
                card = ownContactCard();
            }
            try {
                // With no card, or after an exception, value stays empty and the tag is still
                // passed on for replacement below.
                if (card)
                    value = cardValue(lower, *card);
            } catch (const std::exception &error) {
                QZ_LOG(lcMetadata) << QStringLiteral("Access to Addressbook block maybe?, exception %1")
                                          .arg(QString::fromLocal8Bit(error.what()));
            }
        } else if (lower.startsWith(QLatin1String("<current")) || lower.startsWith(QLatin1String("<label+current"))) {
            value = clockValue(lower, currentDateTime(), tagLocale());
        }
        DrawWatermarkMetaData::replaceTagOccurrences(tag, value, attributeStr);
    }
    return true;
}

} // namespace qz
