#pragma once

// A small reader of vCard files (versions 2.1, 3.0 and 4.0): the user's own contact card that the
// contact-card text tags show is kept as one.
//
//   QString error;
//   const QList<qz::VCard> cards = qz::VCardReader::read(bytes, &error);
//   for (const qz::VCardProperty &p : cards.value(0).properties)
//       if (p.name == QLatin1String("TEL")) use(p.text(), p.typeValues());
//
// What it understands: folded lines (a line that starts with a space or a tab continues the one
// before), quoted-printable values with their soft line breaks, the CHARSET parameter (UTF-8 when
// none is named), parameters with several values ("TYPE=work,voice"), bare version 2.1 parameters
// ("TEL;WORK;VOICE:"), quoted parameter values, property groups ("item1.TEL") and the text escapes
// (\n \, \; \\). Base64 values (photographs, keys) are skipped.
//
// The input is untrusted: it is read in one linear pass with caps on its size and on the number of
// cards and properties; the reader never throws and never reads anything a card names. Safe from
// any thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace qz {

struct VCardProperty
{
    QString group;                                  // "item1" of "item1.TEL"; empty when none
    QString name;                                   // in upper case: "TEL", "X-ABLABEL"
    QList<std::pair<QString, QString>> parameters;  // names in upper case, one pair per value
    QString value;                                  // decoded to text, escapes kept

    // The value with its escapes resolved.
    QString text() const;
    // The parts of a structured value (N, ADR, ORG) split at unescaped semicolons, each unescaped.
    QStringList components() const;
    // The values of the parameter (name in upper case), in order.
    QStringList parameterValues(const QString &name) const;
    // The TYPE values, bare version 2.1 parameters included.
    QStringList typeValues() const { return parameterValues(QStringLiteral("TYPE")); }
};

struct VCard
{
    QString version;                  // "2.1", "3.0", "4.0"; empty when the card names none
    QList<VCardProperty> properties;  // in file order, BEGIN, END and VERSION left out

    // The properties of the name (upper case), in order.
    QList<VCardProperty> all(const QString &name) const;
    // The first property of the name, or none.
    const VCardProperty *first(const QString &name) const;
};

class VCardReader
{
public:
    VCardReader() = delete;

    static constexpr qsizetype maxInputBytes = 1024 * 1024;
    static constexpr qsizetype maxCards = 1000;
    static constexpr qsizetype maxPropertiesPerCard = 5000;

    // The cards of a vCard file, in file order. Properties outside BEGIN:VCARD ... END:VCARD are
    // ignored; a card without its END is kept. An empty list and the reason in *error when the data
    // is larger than maxInputBytes or holds no card.
    static QList<VCard> read(const QByteArray &data, QString *error = nullptr);

    // Resolves the text escapes of a vCard value: \n and \N become a line end, \, \; \: and \\ the
    // character itself; a backslash before anything else stays.
    static QString unescape(const QString &value);
};

} // namespace qz
