// The texts that the IPTC/XMP panel shows for items: help, placeholders and the genre vocabulary.

#include "engine/metadata/IPTCItem.h"

#include <QCoreApplication>

namespace qz {

namespace {

using namespace qz;

// Translates one English text in the context "IPTCItem". The English wording is itself the lookup
// key for the translation, so rewording a literal below, even by one comma, detaches it from the
// translations made for the old wording. Where no translation matches, Qt hands the source text
// back, so the panel then shows English and not a blank.
QString tr(const char *text)
{
    // No disambiguation is passed, so equal literals in this context share one translation. "value
    // 1 to 5, 0 = not rated" stands in both the help and the placeholder table and needs
    // translating once; the two uses cannot be worded differently in another language unless their
    // English differs too.
    return QCoreApplication::translate("IPTCItem", text);
}

// One row of a lookup table, pairing an item key with its English text. A row owns neither part,
// so building a whole table for a single call copies no strings.
struct KeyText {
    // A reference, so the key string has to outlive the table. The rows below bind to named
    // constants, and the table is needed only while lookUp runs; a table kept for longer would
    // have to respect the same rule.
    const QString &key;
    // Untranslated English. Translation waits until the row has been chosen, so a lookup
    // translates one text at most, whatever the length of the table.
    const char *text;
};

// Keys that the tables below need as plain text, beside the kCGImageProperty constants. They are
// compared exactly, so spelling and case must equal the key that the item carries. This one has a
// help text but no placeholder; the two after it have both.
const QString kUsageTermsKey = QStringLiteral("UsageTerms");
const QString kSceneKey = QStringLiteral("Scene");
const QString kObjectAttributeReferenceKey = QStringLiteral("ObjectAttributeReference");

// Finds the text for a key by walking the rows in order, and translates it. The result is a new
// string that does not depend on the table, so the table may vanish when the call returns. Since
// translation happens on each call and nothing is cached here, a translator installed later takes
// effect at the next lookup.
std::optional<QString> lookUp(const QString &key, std::initializer_list<KeyText> table)
{
    // The first matching row wins. A second row for the same key would never be reached, so an
    // existing text has to be changed in place and not by adding a row further down.
    for (const KeyText &entry : table) {
        // QString equality is case-sensitive and covers the whole text: "Scene" finds its row,
        // while "scene" or "Scene " runs through to the end of the table.
        if (entry.key == key)
            return tr(entry.text);
    }
    // A key without a row is an ordinary outcome, not an error. Returning no value, and not an
    // empty string, lets the caller tell "nothing is defined for this item" from a text that
    // happens to be empty.
    return std::nullopt;
}

} // namespace

// Gives the longer explanation of what belongs in a field, or no value for a key that has none.
// The keys covered differ from those of loadPlaceHolderTextForIPTCItem in both directions:
// Headline and Credit have help but no placeholder, while the release and expiration dates have a
// placeholder but no help. A caller therefore has to check each result by itself and cannot infer
// one from the other.
std::optional<QString> IPTCItem::loadHelpTextForIPTCItem(const QString &key)
{
    // The order of the rows does not affect the result as long as each key stands once. Adjacent
    // literals are joined by the compiler into one text, so a piece that is continued on the next
    // line must keep its trailing space, and the joined text as a whole is what gets translated.
    // The \n inside some texts is a line break that a translation should keep.
    return lookUp(
        key,
        {
            {kCGImagePropertyIPTCObjectName,
             "Enter a short verbal and human readable name for the image, this may be the file name"},
            {kCGImagePropertyIPTCKeywords,
             "Enter any number of keywords, terms or phrases used to express the subject matter in the image "
             "(use \",\" to separate keywords)"},
            {kCGImagePropertyIPTCUrgency,
             "In Picasa can read IPTC Urgency field (star ratings). (deprecated in IPTC Core)"},
            {kCGImagePropertyIPTCCategory, "Category of image (deprecated in IPTC Core)"},
            {kCGImagePropertyIPTCSpecialInstructions,
             "Enter information about embargoes, or other restrictions not covered by the Rights Usage field"},
            {kCGImagePropertyIPTCDateCreated, "Enter the Date the image was taken"},
            {kCGImagePropertyIPTCByline, "Enter the name of the person that created this image"},
            {kCGImagePropertyIPTCBylineTitle, "Enter the Job Title of the person listed in the Creator field"},
            {kCGImagePropertyIPTCCity, "Enter the name of the City pictured in this image"},
            {kCGImagePropertyIPTCProvinceState, "Enter the name of the Province or State pictured in this image"},
            {kCGImagePropertyIPTCCountryPrimaryLocationName, "Enter the name of the Country pictured in this image"},
            {kCGImagePropertyIPTCOriginalTransmissionReference,
             "Enter a number or identifier needed for workflow control or tracking"},
            {kCGImagePropertyIPTCHeadline,
             "Enter a brief publishable synopsis or summary of the contents of the image"},
            {kCGImagePropertyIPTCCredit, "Enter who should be Credited when this image is published"},
            {kCGImagePropertyIPTCSource,
             "Identifies the original owner of the copyright for the intellectual content of the image.\n"
             "This could be an agency, a member of an agency or an individual.\n"
             "It may differ from the Creator and from the entities in the Copyright Notice."},
            {kCGImagePropertyIPTCCopyrightNotice, "Enter the original owner of the copyright of this image"},
            {kCGImagePropertyIPTCCaptionAbstract,
             "Enter a caption describing the who, what, and why of what is happening in this image, this might "
             "include names of people, and/or their role in the action that is taking place within the image"},
            {kCGImagePropertyIPTCWriterEditor,
             "Enter the name of the person involved in writing, editing or correcting the description of the image"},
            {kCGImagePropertyIPTCStarRating, "value 1 to 5, 0 = not rated"},
            {kSceneKey,
             "Use values from the IPTC Scene NewsCodes controlled vocabulary only (use ',' to separate several "
             "scene codes)"},
            {kUsageTermsKey, "Enter instructions on how this image can legally be used."},
            {kCGImagePropertyIPTCSubjectReference,
             "Use values from the IPTC Subject NewsCodes controlled vocabulary only (use ',' to separate several "
             "subject references)"},
            {kCGImagePropertyIPTCSupplementalCategory,
             "Supplemental Category (use ',' to separacter Supplemental Categories, deprecated in IPTC Core)"},
            {kCGImagePropertyIPTCSubLocation,
             "Enter the name of a sublocation the content is focussing on: either the location shown in the image "
             "or the location the photo was taken from, a part of a city or a well-known location or natural "
             "monument outside a city. It is the fourth level of a top-down geographical hierarchy."},
            {kCGImagePropertyIPTCCountryPrimaryLocationCode, "ISO Country Code (two or three characters coode)"},
            {kObjectAttributeReferenceKey,
             "Describes the nature, intellectual, artistic or journalistic characteristic of the image, e.g.:\n"
             "journalistic: actuality, interview, background, feature, summary, wrapup\n"
             "news category related: daybook, obituary, press release, transcript\n"
             "Terms from a controlled vocabulary are advised (Press Option-ESC for the IPTC genres)."},
        });
}

// Gives the short hint for a field, looked up in the same way as the help text but from its own
// table. No value means that no hint is defined here for the key, as for Headline; it does not
// mean that the key is unknown, since the help table may still hold it.
std::optional<QString> IPTCItem::loadPlaceHolderTextForIPTCItem(const QString &key)
{
    // The hints state the format to type, such as YYYY-MM-DD for dates and a comma between several
    // codes. They are display text only: nothing here checks or parses input, so changing a format
    // in a hint does not change what is accepted. City, province and country name share one
    // wording and hence one translation.
    return lookUp(key,
                  {
                      {kCGImagePropertyIPTCKeywords, "Enter keywords (use \",\" to separate keywords)"},
                      {kCGImagePropertyIPTCCategory, "Enter Category (deprecated in IPTC Core)"},
                      {kCGImagePropertyIPTCDateCreated, "Enter the Date taken, format: YYYY-MM-DD"},
                      {kCGImagePropertyIPTCCity, "Enter text... (Press Option-ESC for list)"},
                      {kCGImagePropertyIPTCProvinceState, "Enter text... (Press Option-ESC for list)"},
                      {kCGImagePropertyIPTCCountryPrimaryLocationName, "Enter text... (Press Option-ESC for list)"},
                      {kCGImagePropertyIPTCStarRating, "value 1 to 5, 0 = not rated"},
                      {kSceneKey, "Enter Scene code(s) ',' to separacter code(s)"},
                      {kCGImagePropertyIPTCSubjectReference, "Enter Subject, ',' to separacter Subjects"},
                      {kCGImagePropertyIPTCSupplementalCategory, "Enter Sup. Categories, ',' to separacter"},
                      {kCGImagePropertyIPTCCountryPrimaryLocationCode,
                       "Enter ISO Country Code (Press Option-ESC for list)"},
                      {kObjectAttributeReferenceKey, "Enter Genre (Press Option-ESC for list)."},
                      {kCGImagePropertyIPTCReleaseDate, "Enter date(s), format: YYYY-MM-DD..."},
                      {kCGImagePropertyIPTCReleaseTime, "Enter time(s), format: HH:MM:SS ..."},
                      {kCGImagePropertyIPTCExpirationDate, "Enter date, format: YYYY-MM-DD..."},
                      {kCGImagePropertyIPTCExpirationTime, "Enter time, format: HH:MM:SS ..."},
                      {kCGImagePropertyIPTCReferenceDate, "Enter date(s), format: YYYY-MM-DD..."},
                  });
}

// Returns the genre vocabulary as one flat list in which names and definitions alternate. For the
// genre at position i in the table, the name is at 2 * i and the definition at 2 * i + 1: entry 0
// is "Current", entry 1 its definition, entry 2 "Analysis". A reader has to step by two, and the
// length is always even.
QStringList IPTCItem::genderQuickText()
{
    // Name and description of each genre of the IPTC Genre NewsCodes.
    static const std::pair<const char *, const char *> genres[] = {
        {"Current", "Current: The object content is about events taking place at the time of the report."},
        {"Analysis", "Analysis: The object contains data and conclusions drawn by a journalist who has researched "
                     "the story in depth."},
        {"Archive material", "Archive material: The object contains material distributed previously that has been "
                             "selected from the originator's archives."},
        {"Background", "Background: The object provides some scene setting and explanation for the event being "
                       "reported."},
        {"Feature", "Feature: The object content is about a particular event or individual that may not be "
                    "significant to the current breaking news."},
        {"Forecast", "Forecast: The object contains opinion as to the outcome of a future event."},
        {"History", "History: The object content is based on previous rather than current events."},
        {"Obituary", "Obituary: The object contains a narrative about an individual's life and achievements for "
                     "publication after his or her death."},
        {"Opinion", "Opinion: The object contains an editorial comment that reflects the views of the author."},
        {"Polls and Surveys", "Polls and Surveys: The object contains numeric or other information produced as a "
                              "result of a questionnaire or interview."},
        {"Profile", "Profile: The object contains a description of the life or activity of a news maker."},
        {"Results Listings and Statistics", "Results Listings and Statistics: The object contains alphanumeric "
                                            "data suitable for presentation in tabular form."},
        {"Summary", "Summary: The object contains a summary of the contents of a news item or of several news "
                    "items."},
        {"Transcript and Verbatim", "Transcript and Verbatim: The object contains a word for word report of a "
                                    "discussion or briefing."},
        {"Interview", "Interview: The object contains the report of a dialogue with a news source that gives it "
                      "the opportunity to express its views."},
        {"From the Scene", "From the Scene: The object contains a report from the scene of an event."},
        {"Retrospective", "Retrospective: The object contains material that looks back on a specific (generally "
                          "long) period of time such as a season, quarter or year."},
        {"Update", "Update:The object contains an intraday snapshot (as for electronic services) of a single news "
                   "subject."},
        {"Wrapup", "The object contains a recap of a running story (such as the end of the day)."},
        {"Press Release", "The object contains promotional material or information provided to a news "
                          "organisation."},
        {"Synopsis", "Synopsis: The object contains a condensed version of the original content, preserving its "
                     "essential meaning."},
        {"Quote", "Quote: The object contains the exact words of a person, set off from the rest of the report."},
        {"Press-Digest", "Press-Digest: The object contains a review of the content of other news media."},
        {"Review", "Review: The object contains a critique of a creative activity or service (a book, a film, a "
                   "restaurant)."},
        {"Curtain Raiser", "Curtain Raiser: The object contains information about the staging and outcome of an "
                           "immediately upcoming event."},
        {"Actuality", "Actuality: The object contains the recording of the event itself."},
        {"Question and Answer Session", "Question and Answer Session: The object contains the questions and "
                                        "answers of an interview or a briefing."},
        {"Music", "Music: The object contains music alone."},
        {"Response to a Question", "Response to a Question: The object contains a reply to a question."},
        {"Raw Sound", "Raw Sound: The object contains unedited sounds."},
        {"Scener", "Scener: The object contains a description of the event and its surroundings by a journalist "
                   "on the scene."},
        {"Text only", "Text only: The object contains a transcription of text."},
        {"Voicer", "Voicer: The object contains only the voice of a journalist."},
        {"Fixture", "Fixture: The object contains a fixed, recurring report that appears regularly."},
        {"Wrap", "Wrap: The object contains a complete summary of an event, with its sounds and a journalist's "
                 "voice."},
        {"Daybook", "Daybook: The object contains a list of the day's scheduled events."},
        {"Special Report", "Special Report: The object contains an in-depth examination of a single subject that "
                           "requires extensive research."},
        {"Advice", "Advice: The object contains advice, typically letters and answers about personal problems, "
                   "published in the form of a column."},
        {"Program", "Program: The object contains a list of the scheduled events or broadcasts."},
        {"Exclusive", "Exclusive: The object contains information that is published by one news provider only."},
        {"Anniversary", "Anniversary: The object marks the anniversary of an event or the birth of a person."},
        {"Side bar and supporting information", "Side bar and supporting information: The object contains related "
                                                "information that accompanies a main report."},
        {"Horoscope", "Horoscope: The object contains astrological forecasts."},
        {"Almanac", "Almanac: The object contains a list of facts and dates of note for the day or year."},
    };
    // Built anew on each call because the texts depend on the installed translator. The static
    // table holds just the English literals, which do not change with the language.
    QStringList texts;
    // Two strings per genre, so the appends below need no reallocation. The size follows from the
    // table itself, and a genre can be added there without touching this line.
    texts.reserve(int(std::size(genres)) * 2);
    // The table order is the order of the result. It is not sorted, neither in English nor after
    // translation, so a position in the list stands for the same genre in each language.
    for (const auto &[name, definition] : genres) {
        // Name and definition must be appended together and in this order. Skipping one of them,
        // for instance when it is empty, would shift all later entries by one and turn definitions
        // into names.
        texts.append(tr(name));
        texts.append(tr(definition));
    }
    return texts;
}

} // namespace qz
