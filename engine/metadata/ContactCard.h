#pragma once

// The user's own contact card: the fields the contact-card text tags show and the card check
// tests. It is kept as a vCard file whose path is the setting "contactCardPath" (stored spelling,
// "~/..." allowed); without one, ownCardDefaultPath() in the application's support folder.
//
//   QString error;
//   if (const std::optional<qz::ContactCard> card = qz::ContactCard::readOwnCard(&error))
//       show(card->phones.value(0).value);
//   else
//       log(error);
//
// Every read goes to the file afresh, so a card the user has just completed counts at once.
// Safe from any thread apart from ownCardPath(), which reads the settings (main thread).

#include <QList>
#include <QString>

#include <optional>

namespace qz {

struct VCard;

struct ContactCardEntry
{
    QString label;   // as the card gives it: a vCard TYPE ("Work") or a contacts-program label
                     // ("_$!<Mobile>!$_"); empty when the card gives none
    QString value;
};

struct ContactCard
{
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> organization;
    QList<ContactCardEntry> urls;
    QList<ContactCardEntry> phones;
    QList<ContactCardEntry> emails;
    QList<ContactCardEntry> addresses;   // the parts of each address joined by ", "

    // The largest card file read.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    // The fields of a parsed vCard. The name comes from N (family name, given name); a card without
    // either takes its formatted name (FN) as the first name. The organization is the first part of
    // ORG. Each EMAIL, TEL, URL and ADR becomes an entry, in file order; its label is the
    // X-ABLabel of its property group where there is one, else its first TYPE that says more than
    // "pref", "internet", "voice" or "x400", written with a capital first letter.
    static ContactCard fromVCard(const VCard &card);

    // The first card of a vCard file, read whole (files::readRegularFile). No value, and the reason
    // in *error, when the path names no regular file, the file is larger than maxFileSize, cannot be
    // read, changes while it is read or holds no card.
    [[nodiscard]] static std::optional<VCard> readFirstCard(const QString &path, QString *error = nullptr);
    // fromVCard(readFirstCard(path)).
    [[nodiscard]] static std::optional<ContactCard> readFile(const QString &path, QString *error = nullptr);

    // The local path of the user's card: the setting, or the default.
    static QString ownCardPath();
    // "~/Library/Application Support/Corvanta/Quazel Pro/Contact Card.vcf", expanded.
    static QString ownCardDefaultPath();
    // readFile(ownCardPath()).
    [[nodiscard]] static std::optional<ContactCard> readOwnCard(QString *error = nullptr);
};

} // namespace qz
