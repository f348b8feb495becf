// Saving a watermark into the library by its "ID": the entry with the "ID" is replaced where it
// stands in the whole list, whatever the search hides; a new "ID" is appended; the stored entry is
// selected when the library shows it; the save writes the preference file, read back with plistlib.

#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/library/WatermarkListTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/NamedCase.h"

#include <QJsonArray>
#include <QJsonObject>

#include <utility>

using namespace qz;

using namespace qz::test;

namespace {

const QString kID = QStringLiteral("ID");
const QString kName = QStringLiteral("Name");

// The "Name" of every entry of the list in the preference file, and how many carry the "ID".
std::pair<QStringList, qsizetype> prefsFileEntries(const QString &identifier)
{
    QStringList names;
    qsizetype count = 0;
    const QJsonArray list = readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray();
    for (const QJsonValue &entry : list) {
        names << entry.toObject().value(kName).toString();
        count += entry.toObject().value(kID).toString() == identifier ? 1 : 0;
    }
    return {names, count};
}

struct StoreCase : NamedCase
{
    const char *search;      // the library's search text while saving
    const char *identifier;  // the saved document's "ID"; null: it has none
    const char *documentName; // the saved document's "Name"
    int saves;               // how often the same document is saved in a row
    QStringList listAfter;   // the names of the whole list afterwards
    QStringList selectedAfter;
    bool replaced;
};

class WatermarkStore : public ShellFixture, public ::testing::WithParamInterface<StoreCase>
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        settings()->setWatermarkTemplateList({libraryDocument(QStringLiteral("My LOGO"), {3}),
                                              libraryDocument(QStringLiteral("Lógo"), {1}),
                                              libraryDocument(QStringLiteral("Border"), {5})});
        list->setFilterPredicate(QString());
        list->selectIdentifiers({QStringLiteral("Border-ID")});
    }
};

TEST_P(WatermarkStore, ReplacesByIdentifierInTheWholeListElseAppends)
{
    const StoreCase &c = GetParam();
    list->setFilterPredicate(QString::fromUtf8(c.search));
    QVariantMap document{{kName, QString::fromUtf8(c.documentName)}, {QStringLiteral("WatermarkItems"), QVariantList{QVariantMap()}}};
    if (c.identifier)
        document.insert(kID, QString::fromUtf8(c.identifier));

    qz::StoredWatermark stored;
    for (int save = 0; save < c.saves; ++save)
        stored = list->storeWatermark(document);

    EXPECT_EQ(stored.replaced, c.replaced);
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), c.listAfter);
    EXPECT_EQ(namesOf(list->selectedObjects()), c.selectedAfter);

    // The stored entry carries an identifier that no other entry has, also after the list went to
    // the preference file.
    ASSERT_FALSE(stored.identifier.isEmpty());
    if (c.identifier) {
        EXPECT_EQ(stored.identifier, QString::fromUtf8(c.identifier));
    }
    ASSERT_LT(stored.listIndex, settings()->watermarkTemplateList().size());
    const QVariantMap entry = settings()->watermarkTemplateList().at(stored.listIndex).toMap();
    EXPECT_EQ(entry.value(kID).toString(), stored.identifier);
    EXPECT_EQ(entry.value(kName).toString(), QString::fromUtf8(c.documentName));
    // The save itself wrote the preference file.
    EXPECT_EQ(prefsFileEntries(stored.identifier), std::make_pair(c.listAfter, qsizetype(1)));
    ASSERT_TRUE(settings()->writePrefsAndSync());
    const auto [names, count] = prefsFileEntries(stored.identifier);
    EXPECT_EQ(names, c.listAfter);
    EXPECT_EQ(count, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, WatermarkStore,
    ::testing::Values(
        StoreCase{{"known_id_replaced_in_place_and_selected"}, "", "Lógo-ID", "Logo 2", 1,
                  strings({"My LOGO", "Logo 2", "Border"}), strings({"Logo 2"}), true},
        StoreCase{{"unknown_id_appended_and_selected"}, "", "Frame-ID", "Frame", 1,
                  strings({"My LOGO", "Lógo", "Border", "Frame"}), strings({"Frame"}), false},
        StoreCase{{"two_saves_give_one_entry"}, "", "Frame-ID", "Frame", 2,
                  strings({"My LOGO", "Lógo", "Border", "Frame"}), strings({"Frame"}), true},
        StoreCase{{"entry_hidden_by_search_still_replaced"}, "border", "My LOGO-ID", "Logo 2", 1,
                  strings({"Logo 2", "Lógo", "Border"}), strings({"Border"}), true},
        StoreCase{{"hidden_entry_renamed_into_view_selected"}, "border", "Lógo-ID", "Lógo border", 1,
                  strings({"My LOGO", "Lógo border", "Border"}), strings({"Lógo border"}), true},
        StoreCase{{"new_entry_hidden_by_search_keeps_selection"}, "border", "Frame-ID", "Frame", 1,
                  strings({"My LOGO", "Lógo", "Border", "Frame"}), strings({"Border"}), false},
        StoreCase{{"document_without_id_gets_one"}, "", nullptr, "Untitled", 1,
                  strings({"My LOGO", "Lógo", "Border", "Untitled"}), strings({"Untitled"}), false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
