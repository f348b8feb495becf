/*
 * Decides whether the user's own contact card can fill in a watermark's card tags, and asks the
 * user when it cannot. Each text is lowercased and tested for tags; only when it has one is the
 * card read and compared, giving a report that is empty when nothing is missing.
 * documentCardProblem returns that report, while checkWmkABMeCard puts it in an alert whose answer
 * decides the result. The opener that hands the card file to the desktop is one object for the
 * whole process.
 */
#include "app/metadata/OVKMetaDataAddressBook.h"

#include "app/metadata/AppMetadataLog.h"
#include "engine/metadata/ContactCard.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/FileWriting.h"
#include "platform/ui/UserInteraction.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qz {

namespace {

OVKMetaDataAddressBook::CardOpener &cardOpener()
{
    // Empty until setCardOpener fills it, and an empty one means the desktop's handler. It is
    // returned by reference so that the setter replaces this very object.
    static OVKMetaDataAddressBook::CardOpener opener;
    return opener;
}

bool containsAny(const QString &text, std::initializer_list<const char *> parts)
{
    // The match is case-sensitive, so callers lowercase the text first. A part left without its
    // closing bracket matches longer tags too: the one for ab.phone also finds ab.phone1.
    for (const char *part : parts)
        if (text.contains(QLatin1String(part)))
            return true;
    return false;
}

// The fields the card check tests, in the order of its report.
QStringList missingFields(const QString &t, const qz::ContactCard &card)
{
    QStringList lines;
    // Either name is enough: a card with a first name and no last name passes.
    if (containsAny(t, {"<me>", "<label+me>"}) && !card.firstName && !card.lastName)
        lines.append(QStringLiteral("<me> tag is missing First name and/or Last mame"));
    if (containsAny(t, {"<ab.company>", "<label+ab.company>"}) && !card.organization)
        lines.append(QStringLiteral("<ab.company> tag is missing company mame"));
    if (containsAny(t, {"<ab.email", "<label+ab.email"}) && card.emails.isEmpty())
        lines.append(QStringLiteral("<ab.email> tag is missing your email"));
    // A plain url tag is tested here although it does not start the check by itself: it counts
    // only beside a tag that does.
    if (containsAny(t, {"<url", "<ab.url", "<label+ab.url", "<label+ab.homepage>", "<ab.homepage>"})
        && card.urls.isEmpty()) {
        // One line stands for the whole group: a text with both ab.url and ab.homepage tags is
        // reported with the homepage wording alone.
        lines.append(t.contains(QLatin1String("<ab.homepage>"))
                         ? QStringLiteral("<ab.homepage> tag is missing your website address")
                         : QStringLiteral("<ab.url> tag is missing your website address"));
    }
    if (containsAny(t, {"<ab.phone", "<label+ab.phone"}) && card.phones.isEmpty())
        lines.append(QStringLiteral("<ab.phone> tag is missing your phone number"));
    return lines;
}

QString translated(const QString &text)
{
    return QCoreApplication::translate("OVKMetaDataAddressBook", text.toUtf8().constData());
}

} // namespace

bool OVKMetaDataAddressBook::doesItUseABCheck(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QString t = text.toLower();
    return containsAny(t, {"<ab.", "<label+ab.", "<me>", "<label+me>"});
}

QString OVKMetaDataAddressBook::cardProblem(const QString &text)
{
    if (!doesItUseABCheck(text))
        return {};
    const QString t = text.toLower();

    QString error;
    const std::optional<qz::ContactCard> card = qz::ContactCard::readOwnCard(&error);
    if (!card) {
        QZ_LOG(lcAppMetadata) << QStringLiteral("checkABMeCard: %1").arg(error);
        return tr("Using address book tags, but Your Contact Card is not accessible. Please save your "
                  "own card as a vCard file at \"%1\", or choose its file in the settings.")
                   .arg(qz::ContactCard::ownCardPath())
            + QStringLiteral("\n\n");
    }
    const QStringList lines = missingFields(t, *card);
    if (lines.isEmpty())
        return {};
    QString report = QStringLiteral("Using Addressbook tags, but Your Contact Card is missing data.\n\n");
    for (const QString &line : lines)
        report += QLatin1Char('\t') + line + QLatin1Char('\n');
    report += QStringLiteral("\nPlease add missing information to your card in Contacts.");
    return translated(report);
}

QStringList OVKMetaDataAddressBook::itemTexts(const QVariantMap &document)
{
    QStringList texts;
    for (const QVariant &item : document.value(kWmkDocItems).toList()) {
        const QVariant text = item.toMap().value(kWmkItemTextUTF8);
        // An item without the key gives an invalid variant and is skipped, as is a value of
        // another type: a number is not turned into text.
        if (text.typeId() == QMetaType::QString)
            texts.append(text.toString());
    }
    return texts;
}

QString OVKMetaDataAddressBook::documentCardProblem(const QVariantMap &document)
{
    for (const QString &text : itemTexts(document)) {
        if (const QString problem = cardProblem(text); !problem.isEmpty())
            return problem;
    }
    return {};
}

bool OVKMetaDataAddressBook::checkABMeCard(const QString &text, qz::ui::UnattendedAlerts *unattended)
{
    const QString informative = cardProblem(text);
    if (informative.isEmpty())
        return false;

    qz::ui::AlertRequest alert;
    alert.message = tr("Watermark text: %1").arg(text.toLower());
    alert.informativeText = informative;
    alert.buttons = QStringList{tr("Launch Contacts to Update My Card"), tr("Contine")};
    alert.defaultButton = 0;
    // Escape goes on without the card, as "Contine" does: nothing is opened.
    alert.escapeButton = 1;
    // No one to update the card: the run does not start, and nothing is opened.
    alert.stopButton = 0;
    const qz::ui::AlertAnswer answer = qz::ui::runAlert(alert, unattended);
    // Answers are indexes into the button list, so the order of that list and the tests here must
    // change together.
    if (answer == 0) {
        if (!unattended)
            showContactMeCard();
        return true;
    }
    if (answer != 1)
        QZ_LOG(lcAppMetadata) << QStringLiteral("contine and don't show again");
    return false;
}

bool OVKMetaDataAddressBook::checkWmkABMeCard(const QVariantMap &document, qz::ui::UnattendedAlerts *unattended)
{
    const QStringList texts = itemTexts(document);
    // Stops at the first text that returns true. A text the user passes over returns false and the
    // next one is checked, so three incomplete items can raise three alerts.
    return std::any_of(texts.cbegin(), texts.cend(),
                       [unattended](const QString &text) { return checkABMeCard(text, unattended); });
}

void OVKMetaDataAddressBook::showContactMeCard()
{
    const QString path = qz::ContactCard::ownCardPath();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString reason;
        // A failed write is only logged: the opener below is still called with the path, and its
        // own failure is logged in turn.
        if (!files::writeFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nEND:VCARD\r\n", 0600, &reason))
            QZ_LOG(lcAppMetadata) << QStringLiteral("Error showContactMeCard: cannot make the card file %1: %2")
                                      .arg(path, reason);
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = cardOpener() ? cardOpener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        QZ_LOG(lcAppMetadata) << QStringLiteral("Error showContactMeCard: no program opened %1").arg(path);
}

OVKMetaDataAddressBook::CardOpener OVKMetaDataAddressBook::setCardOpener(CardOpener opener)
{
    // Moved out before the slot is overwritten. Passing the returned opener back in restores it
    // or, if it was empty, the desktop's handler.
    CardOpener previous = std::move(cardOpener());
    cardOpener() = std::move(opener);
    return previous;
}

} // namespace qz
