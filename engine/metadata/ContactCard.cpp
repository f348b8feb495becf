/*
 * Turns a vCard file into the few name, organization and contact fields that the text tags show.
 * Reading the user's own card resolves its path from the settings, loads the file under a size
 * limit, parses it, takes the first card and maps its properties to fields. Failures come back as
 * an empty optional, with the reason in a string the caller may leave out. The helpers trim text
 * and drop blanks, so a field that is set holds visible text.
 */
#include "engine/metadata/ContactCard.h"

#include "engine/metadata/VCardReader.h"
#include "engine/settings/QuazelGBSettings.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Paths.h"

#include <QFileInfo>

namespace qz {

namespace {

// Text of nothing but white space counts as absent, which lets fromVCard test the optionals alone
// to decide on the fallback name.
std::optional<QString> nonEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Lowers the whole word first, so "WORK" and "work" both become "Work".
QString capitalized(const QString &word)
{
    QString text = word.toLower();
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString labelOf(const VCard &card, const VCardProperty &property)
{
    if (!property.group.isEmpty()) {
        // The label is a separate property tied to this one by a shared group name. The first
        // match ends the search even if its text is blank, and the TYPE values are then not
        // consulted.
        for (const VCardProperty &other : card.properties)
            if (other.name == QLatin1String("X-ABLABEL")
                && other.group.compare(property.group, Qt::CaseInsensitive) == 0)
                return other.text().trimmed();
    }
    static const QStringList generic{QStringLiteral("pref"), QStringLiteral("internet"), QStringLiteral("voice"),
                                     QStringLiteral("x400")};
    // With the types "internet" and "WORK" the label is "Work"; with "pref" alone it stays empty.
    for (const QString &type : property.typeValues())
        if (!type.isEmpty() && !generic.contains(type, Qt::CaseInsensitive))
            return capitalized(type);
    return QString();
}

QList<ContactCardEntry> entries(const VCard &card, const QString &name)
{
    QList<ContactCardEntry> list;
    for (const VCardProperty &property : card.properties) {
        if (property.name != name)
            continue;
        QString value;
        if (name == QLatin1String("ADR")) {
            QStringList parts;
            // Address components are often blank, and skipping them keeps stray separators out:
            // "", "", "1 High Street", "Leeds" gives "1 High Street, Leeds".
            for (const QString &part : property.components())
                if (!part.trimmed().isEmpty())
                    parts.append(part.trimmed());
            value = parts.join(QStringLiteral(", "));
        } else {
            value = property.text().trimmed();
            // vCard 4 writes telephone numbers as URIs.
            if (name == QLatin1String("TEL") && value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                value = value.mid(4);
        }
        // Blank properties take no place in the list, so if the second of three numbers is blank,
        // the third becomes entry 2 for the numbered tags.
        if (!value.isEmpty())
            list.append({labelOf(card, property), value});
    }
    return list;
}

} // namespace

ContactCard ContactCard::fromVCard(const VCard &vcard)
{
    ContactCard card;
    if (const VCardProperty *name = vcard.first(QStringLiteral("N"))) {
        const QStringList parts = name->components();
        // value() gives an empty string past the end of the list, so an N with fewer components
        // just leaves the field unset.
        card.lastName = nonEmpty(parts.value(0));
        card.firstName = nonEmpty(parts.value(1));
    }
    // One name part is enough to keep FN out; it is used only when both are missing.
    if (!card.firstName && !card.lastName) {
        if (const VCardProperty *formatted = vcard.first(QStringLiteral("FN")))
            card.firstName = nonEmpty(formatted->text());
    }
    if (const VCardProperty *organization = vcard.first(QStringLiteral("ORG")))
        card.organization = nonEmpty(organization->components().value(0));
    card.urls = entries(vcard, QStringLiteral("URL"));
    card.phones = entries(vcard, QStringLiteral("TEL"));
    card.emails = entries(vcard, QStringLiteral("EMAIL"));
    card.addresses = entries(vcard, QStringLiteral("ADR"));
    return card;
}

std::optional<VCard> ContactCard::readFirstCard(const QString &path, QString *error)
{
    // Leaves *error untouched on success, so callers must judge by the returned optional and not
    // by the string.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::optional<VCard>();
    };
    if (path.isEmpty() || !QFileInfo::exists(path))
        return fail(QStringLiteral("no contact card at \"%1\"").arg(path));
    QString reason;
    const std::optional<QByteArray> bytes = files::readRegularFile(path, maxFileSize, &reason);
    if (!bytes)
        return fail(QStringLiteral("cannot read the contact card \"%1\": %2").arg(path, reason));
    // The whole file is parsed although only the first card is used.
    const QList<VCard> cards = VCardReader::read(*bytes, &reason);
    if (cards.isEmpty())
        return fail(QStringLiteral("the contact card \"%1\" cannot be used: %2").arg(path, reason));
    return cards.first();
}

std::optional<ContactCard> ContactCard::readFile(const QString &path, QString *error)
{
    const std::optional<VCard> card = readFirstCard(path, error);
    return card ? std::optional<ContactCard>(fromVCard(*card)) : std::nullopt;
}

QString ContactCard::ownCardDefaultPath()
{
    return wmkResourcePaths::proVersionFolderExpanded() + QStringLiteral("/Contact Card.vcf");
}

QString ContactCard::ownCardPath()
{
    const QString stored = QuazelGBSettings::sharedInstance()->contactCardPath();
    return stored.isEmpty() ? ownCardDefaultPath() : paths::expandTilde(stored);
}

std::optional<ContactCard> ContactCard::readOwnCard(QString *error)
{
    return readFile(ownCardPath(), error);
}

} // namespace qz
