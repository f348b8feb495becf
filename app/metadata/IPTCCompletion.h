#pragma once

// The completion candidates of the IPTC/XMP panel's value editor: the shipped lists of countries,
// states and cities, and the prefix match that ignores case and diacritics.
//
// The lists are property-list arrays of texts compiled into the program: "DefaultCountries",
// "DefaultStates", "DefaultCities", and for every country of "DefaultCountries" its own
// "<country>States" and "<country>Cities". A per-country list is looked up only for a name that
// the country list holds (compared as the prefix match compares), under that list's spelling, so
// a value typed by the user never names any other resource.

#include <QString>
#include <QStringList>

#include <optional>

namespace qz::iptc {

// The text folded for comparison: decomposed, without combining marks, case-folded.
// "Zürich", "ZURICH" and "zurich" fold alike, and so do "Straße" and "strasse".
QString foldForCompletion(const QString &text);

// The candidates that begin with the partial word, ignoring case and diacritics, in their order;
// every candidate for an empty partial word.
QStringList completionsForPartialWord(const QStringList &candidates, const QString &partialWord);

// A shipped completion list by its name ("DefaultCountries", "SwitzerlandCities"); none when no
// such list ships or it is not an array of texts (logged).
std::optional<QStringList> completionResource(const QString &name);

// The shipped country list (empty when it is missing).
QStringList shippedCountries();

// The shipped spelling of a country named by the value (case and diacritics ignored, surrounding
// blanks trimmed); none for a value that is not on the shipped list.
std::optional<QString> shippedCountryNamed(const QString &value);

// The states ("States") or cities ("Cities") of the country named by the value: its own list when
// the country ships one, else the default list of that kind, else none.
std::optional<QStringList> regionalCompletionList(const QString &countryValue, const QString &kind);

} // namespace qz::iptc
