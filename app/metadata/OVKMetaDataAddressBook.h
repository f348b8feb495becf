#pragma once

// The check of the user's own contact card before its tags are used: when a watermark text uses
// contact-card tags ("<me>", "<ab.company>", "<ab.phone1>", ...) and the card lacks a field they
// show, or the card cannot be read at all, the user is told which fields are missing and may open
// the card to complete it.
//
//   if (OVKMetaDataAddressBook::checkWmkABMeCard(document))
//       return;   // the user went to complete the card: do not start the run
//
// The card is the vCard file of qz::ContactCard, read afresh for every check. Opening it hands the
// file to the desktop's handler for vCards (a contacts program or an editor). Main thread only: the
// check shows a modal alert through platform/ui. Asked for a run no one watches (with its
// ui::UnattendedAlerts), its answer is the one that stops, and the card is not opened.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace qz {

namespace ui {
class UnattendedAlerts;
}

class OVKMetaDataAddressBook
{
    Q_DECLARE_TR_FUNCTIONS(OVKMetaDataAddressBook)

public:
    OVKMetaDataAddressBook() = delete;

    // Whether the text uses contact-card tags that need the check: "<ab.", "<label+ab.", "<me>" or
    // "<label+me>" in any letter case. "<url>" and "<email>" alone do not.
    static bool doesItUseABCheck(const QString &text);

    // Checks the card for the tags of the text. True only when the alert was shown and the user
    // chose to open the card (which is then opened); false when no check was needed, nothing was
    // missing, or the user went on. The question goes to `unattended` when the work that checks is
    // one no one watches (else to the user); its answer stops that work and opens nothing.
    static bool checkABMeCard(const QString &text, ui::UnattendedAlerts *unattended = nullptr);

    // checkABMeCard on the plain text of each item of the document's "WatermarkItems", in order;
    // true at the first item for which it is true.
    static bool checkWmkABMeCard(const QVariantMap &document, ui::UnattendedAlerts *unattended = nullptr);

    // What the check of the text would tell the user, without asking: the card cannot be read, or
    // the fields its tags show that the card lacks. Empty when the check would ask nothing.
    static QString cardProblem(const QString &text);
    // cardProblem of the first item of the document's "WatermarkItems" that has one.
    static QString documentCardProblem(const QVariantMap &document);

    // Opens the user's card with the desktop's handler. A card file that does not exist yet is
    // first made as an empty vCard, so that there is something to fill in.
    static void showContactMeCard();

    // How a card file is handed to the desktop (QDesktopServices::openUrl unless set); answers the
    // previous opener. Tests set one that records the address.
    using CardOpener = std::function<bool(const QUrl &)>;
    static CardOpener setCardOpener(CardOpener opener);

private:
    // The plain texts of the document's "WatermarkItems" that have one, in order.
    static QStringList itemTexts(const QVariantMap &document);
};

} // namespace qz
