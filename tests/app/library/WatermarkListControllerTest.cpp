// The application's watermark-list controller: the arranged list (search and sort), the selection
// that follows its documents, and the kind icons.

#include "app/library/QzlkArrayController.h"
#include "app/library/TypeToICONTransformer.h"
#include "app/library/WatermarkArrangedProxy.h"
#include "app/library/WatermarkTableModel.h"
#include "engine/settings/ApplicationObjects.h"
#include "platform/notify/NotificationCenter.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/library/WatermarkListTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"

#include <QImage>

using namespace qz;

using namespace qz::test;
using qz::shell::QzlkArrayController;
using qz::shell::WatermarkTableModel;

namespace {

// The three documents have kinds 3, 1 and 5, an order that is neither by kind nor by name, so a
// sort shows. Unfiltered, arranged rows and whole-list indexes agree: My LOGO is 0, Lógo 1, Border
// 2.
class WatermarkListController : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        settings()->setWatermarkTemplateList({libraryDocument(QStringLiteral("My LOGO"), {3}),
                                              libraryDocument(QStringLiteral("Lógo"), {1}),
                                              libraryDocument(QStringLiteral("Border"), {5})});
    }
    QStringList arrangedNames() const { return namesOf(list->arrangedObjects()); }
    QStringList selectedNames() const { return namesOf(list->selectedObjects()); }
};

struct SearchCase : NamedCase {
    const char *text;
    QStringList expected;
};

class LibrarySearch : public WatermarkListController, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(LibrarySearch, FiltersByNameIgnoringCaseAndDiacritics)
{
    list->setFilterPredicate(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(arrangedNames(), GetParam().expected);
    // Clearing the field shows every watermark again.
    list->setFilterPredicate(QString());
    EXPECT_EQ(arrangedNames(), strings({"My LOGO", "Lógo", "Border"}));
}

// The bytes CC 81 are UTF-8 for the combining acute accent U+0301, so that case searches for an o
// and a separate accent. The g after them ends the escape; a letter from a to f would be read into
// it.
INSTANTIATE_TEST_SUITE_P(
    Texts, LibrarySearch,
    ::testing::Values(SearchCase{{"lowercase"}, "logo", strings({"My LOGO", "Lógo"})},
                      SearchCase{{"accented_capitals"}, "LÓGO", strings({"My LOGO", "Lógo"})},
                      SearchCase{{"decomposed_accent"}, "lo\xcc\x81go", strings({"My LOGO", "Lógo"})},
                      SearchCase{{"inner_substring"}, "y lo", strings({"My LOGO"})},
                      SearchCase{{"no_match"}, "frame", QStringList()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WatermarkListController, ArrangedIndexesMapIntoTheWholeList)
{
    list->setFilterPredicate(QStringLiteral("border"));
    ASSERT_EQ(arrangedNames(), strings({"Border"}));
    // Row 0 is the only arranged row and stands at 2 in the whole list; row 1 is past the end.
    EXPECT_EQ(list->listIndexOfArrangedObject(0), 2);
    EXPECT_EQ(list->listIndexOfArrangedObject(1), qz::kWatermarkNotFound);

    // Inserting before the arranged document puts it before "Border" in the whole list.
    list->insertObject(libraryDocument(QStringLiteral("Frame")), 0);
    // Frame does not match the search, so it shows only in the whole list: it takes index 2 and
    // Border moves to 3.
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), strings({"My LOGO", "Lógo", "Frame", "Border"}));
    // A hidden document is replaced through its index in the whole list.
    list->replaceObjectAtListIndex(0, libraryDocument(QStringLiteral("Signature")));
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()).first(), QStringLiteral("Signature"));
    EXPECT_EQ(arrangedNames(), strings({"Border"}));
    // Out of range: nothing changes.
    list->insertObject(libraryDocument(QStringLiteral("Late")), 5);
    list->replaceObjectAtListIndex(9, libraryDocument(QStringLiteral("Late")));
    // One row is arranged, so 5 is too high, and the whole list holds four entries, so 9 is. The
    // count stays at 3 + 1.
    EXPECT_EQ(settings()->watermarkTemplateList().size(), 4);
}

TEST_F(WatermarkListController, SelectionStaysOnItsDocumentsThroughChanges)
{
    ASSERT_TRUE(list->setSelectionIndexes({2}));
    list->insertObject(libraryDocument(QStringLiteral("Frame")), 0);
    // The insertion moved Border from 2 to 3; a selection kept by index would now name Lógo.
    EXPECT_EQ(selectedNames(), strings({"Border"}));

    // A list replaced from outside (the preferences loaded again) keeps it by identifier.
    QVariantList reordered = settings()->watermarkTemplateList();
    std::reverse(reordered.begin(), reordered.end());
    settings()->setWatermarkTemplateList(reordered);
    EXPECT_EQ(selectedNames(), strings({"Border"}));
    EXPECT_EQ(list->selectionIndexes(), QList<qsizetype>({0}));

    // Removing documents: the removed one leaves the selection, the other stays.
    ASSERT_TRUE(list->setSelectionIndexes({0, 3}));
    // Row 0 is Border and is removed; 7 is beyond the four rows and is skipped without stopping
    // the other removal.
    list->removeObjectsAtArrangedObjectIndexes({0, 7});
    EXPECT_EQ(selectedNames(), strings({"Frame"}));
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), strings({"Lógo", "My LOGO", "Frame"}));

    // An index out of range changes nothing.
    EXPECT_FALSE(list->setSelectionIndexes({0, 3}));
    EXPECT_EQ(selectedNames(), strings({"Frame"}));
}

TEST_F(WatermarkListController, SelectionChangesArePostedAsTableSelectionChanges)
{
    QObject context;
    int posted = 0;
    qz::NotificationCenter::defaultCenter().addObserver(qz::shell::kTableViewSelectionDidChangeNotification, &context,
                                                        [&](const qz::Notification &) { ++posted; });
    list->setSelectionIndexes({1});
    EXPECT_EQ(posted, 1);
    // Setting the same indexes again is no change and must not post; emptying the selection
    // afterwards is one, which brings the count to 2.
    list->setSelectionIndexes({1});
    EXPECT_EQ(posted, 1);
    list->setSelectionIndexes({});
    EXPECT_EQ(posted, 2);
}

TEST_F(WatermarkListController, KindColumnSortsTextBeforeGraphicBeforeBorder)
{
    // Without items this entry has no kind to sort by, so its place is not checked: its name is
    // dropped before each comparison.
    list->addObject(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Empty")}, {QStringLiteral("ID"), QStringLiteral("E")}});
    list->arrangedProxy()->sort(WatermarkTableModel::ColumnType, Qt::AscendingOrder);
    QStringList withKinds = arrangedNames();
    withKinds.removeAll(QStringLiteral("Empty"));
    EXPECT_EQ(withKinds, strings({"Lógo", "My LOGO", "Border"}));
    list->arrangedProxy()->sort(WatermarkTableModel::ColumnType, Qt::DescendingOrder);
    withKinds = arrangedNames();
    withKinds.removeAll(QStringLiteral("Empty"));
    EXPECT_EQ(withKinds, strings({"Border", "My LOGO", "Lógo"}));
}

TEST_F(WatermarkListController, KindColumnShowsTheIconOfTheFirstItemAndNoneWithoutItems)
{
    list->addObject(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Empty")}, {QStringLiteral("ID"), QStringLiteral("E")},
                                {QStringLiteral("WatermarkItems"), QVariantList()}});
    list->addObject(libraryDocument(QStringLiteral("Odd"), {14, 1}));
    const QAbstractItemModel *model = list->arrangedModel();
    // Rows follow the order of adding: 0 to 2 come from the fixture, 3 is Empty and 4 is Odd.
    auto icon = [&](int row) { return model->index(row, WatermarkTableModel::ColumnType).data(Qt::DecorationRole); };
    const QImage border = icon(2).value<QImage>();
    // Two null images compare equal, so the next check would prove nothing if the icons failed to
    // load.
    ASSERT_FALSE(border.isNull()) << "the kind icons are among the resources";
    EXPECT_EQ(border, qz::shell::TypeToICONTransformer::applicationImage(QStringLiteral("BorderWatermark")));
    EXPECT_NE(border, icon(1).value<QImage>());
    EXPECT_FALSE(icon(3).isValid());
    // Kind 14 comes first in Odd and shows no icon; the kind 1 after it is not used instead.
    EXPECT_FALSE(icon(4).isValid());
}

struct IconCase : NamedCase {
    QVariant value;
    const char *imageName;   // null: no value at all
};

class KindIcon : public ::testing::TestWithParam<IconCase>
{
};

TEST_P(KindIcon, NamesTheImageOfTheKind)
{
    qz::shell::TypeToICONTransformer::initialize();
    const qz::ValueTransformer *transformer =
        qz::ValueTransformer::valueTransformerForName(QStringLiteral("TypeToICONTransformer"));
    ASSERT_NE(transformer, nullptr);
    const QVariant result = transformer->transformedValue(GetParam().value);
    // A null name expects an invalid variant; kinds 14 and 0 go on below, where the result must
    // still be a variant holding a QImage.
    if (!GetParam().imageName) {
        EXPECT_FALSE(result.isValid());
        return;
    }
    // Reading a QImage out of another type would hand back a default image and hide the mismatch,
    // so the type is checked first.
    ASSERT_EQ(result.typeId(), QMetaType::QImage);
    EXPECT_EQ(result.value<QImage>(),
              qz::shell::TypeToICONTransformer::applicationImage(QString::fromLatin1(GetParam().imageName)));
    EXPECT_FALSE(transformer->reverseTransformedValue(result).isValid());
}

// Kind 6 stands before kind 1, so the result tells which item was read: the second would give
// TextWatermark.
const QVariantList kQRItems = {QVariantMap{{QStringLiteral("watermarkType_iOS"), 6}}, QVariantMap{{QStringLiteral("watermarkType_iOS"), 1}}};

// Kinds are accepted as int, 64-bit integer or double, but the string "1" is not converted and
// gives no value.
INSTANTIATE_TEST_SUITE_P(
    Values, KindIcon,
    ::testing::Values(IconCase{{"text"}, 1, "TextWatermark"}, IconCase{{"crossing_lines"}, qint64(13), "lineXWatermark"},
                      IconCase{{"banner_as_real"}, 12.0, "bannerWatermark"},
                      IconCase{{"first_item_counts"}, kQRItems, "QRCodeWatermark"},
                      IconCase{{"kind_14_no_image"}, 14, ""}, IconCase{{"kind_0_no_image"}, 0, ""},
                      IconCase{{"empty_list"}, QVariantList(), nullptr},
                      IconCase{{"text_value"}, QStringLiteral("1"), nullptr}, IconCase{{"nothing"}, QVariant(), nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CompareICON, OrdersByFirstItemKindAndAnswersEqualWhenEitherHasNone)
{
    auto items = [](std::initializer_list<int> kinds) { return QVariant(libraryDocument(QStringLiteral("x"), kinds).value(QStringLiteral("WatermarkItems"))); };
    EXPECT_EQ(qz::shell::compareICON(items({1}), items({3})), -1);
    // First items decide: 5 against 3 gives 1, while comparing the last items, 1 against 3, would
    // give -1.
    EXPECT_EQ(qz::shell::compareICON(items({5, 1}), items({3})), 1);
    EXPECT_EQ(qz::shell::compareICON(items({3}), items({3, 9})), 0);
    EXPECT_EQ(qz::shell::compareICON(items({}), items({3})), 0);
    EXPECT_EQ(qz::shell::compareICON(items({3}), QVariant(QStringLiteral("3"))), 0);
    const QVariant noKind = QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("n")}}};
    // A missing kind read as 0 would give -1 here and 1 in the next check.
    EXPECT_EQ(qz::shell::compareICON(noKind, items({1})), 0);
    EXPECT_EQ(qz::shell::compareICON(items({1}), noKind), 0);
}

} // namespace

namespace {

TEST_F(WatermarkListController, TableEditsGoThroughToTheList)
{
    // With the search on, row 0 is index 2 of the whole list; an edit written to the unmapped row
    // would change My LOGO.
    list->setFilterPredicate(QStringLiteral("border"));
    QAbstractItemModel *model = list->arrangedModel();
    const QModelIndex enabled = model->index(0, WatermarkTableModel::ColumnEnabled);
    EXPECT_EQ(enabled.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    ASSERT_TRUE(model->setData(enabled, int(Qt::Checked), Qt::CheckStateRole));
    // The new name still contains "border", so the row stays arranged and row 0 still exists for
    // the last check.
    ASSERT_TRUE(model->setData(model->index(0, WatermarkTableModel::ColumnName), QStringLiteral("Frame border")));
    const QVariantMap stored = settings()->watermarkTemplateList().at(2).toMap();
    // The check state is stored as a bool, not as the number 2 of Qt::Checked.
    EXPECT_EQ(stored.value(QStringLiteral("Enabled")), QVariant(true));
    EXPECT_EQ(stored.value(QStringLiteral("Name")), QVariant(QStringLiteral("Frame border")));
    // The kind column is not edited.
    EXPECT_FALSE(model->setData(model->index(0, WatermarkTableModel::ColumnType), 3));
}

} // namespace
