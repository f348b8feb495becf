// The IPTC/XMP panel's table: what each column shows and edits, the title colours, placeholders and
// tool tips, the completion candidates per field and the value editor's completion list.

#include "tests/app/metadata/IptcPanelFixture.h"

#include "app/metadata/IPTCCompletion.h"
#include "app/metadata/IPTCItemsTableModel.h"
#include "app/metadata/IPTCValueDelegate.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "tests/support/LogCapture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>
#include <QTableView>
#include <QTest>

using namespace qz;
using qz::test::IptcPanelFixture;
using qz::test::LogCapture;

namespace {

// Drives the panel's table from three sides and checks that they agree: the panel's own calls, the
// table's item model, and the value delegate with its line edit and completer. Several tests put a
// small list into the panel, change it through one side and read it back through another. The
// editor tests open a row with editValue, type into it, read the candidates with offered and call
// saveIPTC, which ends the edit and stores the text. Rows are addressed by their position in the
// list that was set, so the order of the entries matters.
class IptcTable : public IptcPanelFixture
{
protected:
    QModelIndex cell(int row, int column) const { return panel->iptcTable()->model()->index(row, column); }

    // Opens the value editor of the row, as a double click does, and answers its line edit.
    QLineEdit *editValue(int row)
    {
        // The panel is shown first, as the editor and the completer's popup need a visible window.
        // The view creates the editor inside edit(), so the delegate can be asked for it straight
        // afterwards. The result is null when the table has another kind of delegate, hence the
        // ASSERT_NE in the callers.
        panel->show();
        QTableView *table = panel->iptcTable();
        table->setCurrentIndex(cell(row, IPTCViewController::ColumnValue));
        table->edit(cell(row, IPTCViewController::ColumnValue));
        auto *delegate = qobject_cast<IPTCValueDelegate *>(table->itemDelegate());
        return delegate ? delegate->activeEditor() : nullptr;
    }
    QStringList offered() const
    {
        // An empty answer has several causes: another delegate, no active completer, a model of
        // another type, or really no candidates.
        auto *delegate = qobject_cast<IPTCValueDelegate *>(panel->iptcTable()->itemDelegate());
        if (!delegate || !delegate->activeCompleter())
            return {};
        // This reads the completer's source model, not its completionModel(), so the answer is the
        // list the delegate put in, before any matching by QCompleter itself.
        auto *model = qobject_cast<QStringListModel *>(delegate->activeCompleter()->model());
        return model ? model->stringList() : QStringList();
    }
};

} // namespace

TEST_F(IptcTable, ColumnsShowTheFlagTheTitleWithAColonAndTheValue)
{
    panel->loadIPTCList(std::nullopt);
    const int city = rowOf(kCGImagePropertyIPTCCity);
    // A missing key would give a negative row, and every index built from it below would be
    // invalid.
    ASSERT_GE(city, 0);
    // The panel's calls take the column before the row, the reverse of cell().
    panel->setObjectValue(QStringLiteral("Bern"), IPTCViewController::ColumnValue, city);
    QAbstractItemModel *model = panel->iptcTable()->model();
    EXPECT_EQ(model->rowCount(), panel->IPTCItemsList().size());
    // The colon belongs to the display: the model appends it, while IPTCTitle() is stored without
    // one.
    EXPECT_EQ(model->data(cell(city, 1)).toString(), item(kCGImagePropertyIPTCCity).IPTCTitle().value() + QLatin1Char(':'));
    EXPECT_EQ(model->data(cell(city, 2)).toString(), QStringLiteral("Bern"));
    EXPECT_EQ(model->data(cell(city, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Rows beyond the list and unknown columns answer "N/A"; an unknown column is logged.
    LogCapture log;
    // Each of these two calls gets one coordinate wrong: first a valid column 2 with row 999, then
    // column 7 with a valid row.
    EXPECT_EQ(panel->objectValue(2, 999).toString(), QStringLiteral("N/A"));
    EXPECT_EQ(panel->objectValue(7, city).toString(), QStringLiteral("N/A"));
    EXPECT_TRUE(log.contains(QStringLiteral("IPTC Table error 7")));
    EXPECT_TRUE(panel->toolTip(999).isEmpty());
}

TEST_F(IptcTable, OnlyValuesAreEditedAndTheTickStoresOneOrZero)
{
    // The rows start in opposite states, unticked and ticked, so both tick changes below have a
    // visible effect and a setData that did nothing would be noticed.
    panel->setIPTCItemsList(items({{kCGImagePropertyIPTCHeadline, QString(), 0},
                                   {kCGImagePropertyIPTCKeywords, QStringLiteral("old"), 1}}));
    QAbstractItemModel *model = panel->iptcTable()->model();
    EXPECT_FALSE(model->flags(cell(0, 1)) & Qt::ItemIsEditable);
    // The flag column is checkable without being editable, so a click toggles it and no line edit
    // opens there.
    EXPECT_FALSE(model->flags(cell(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(cell(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model->flags(cell(0, 2)) & Qt::ItemIsEditable);

    // The tick arrives as Qt::Checked, which is 2, but the item has to hold 1, as checked below.
    EXPECT_TRUE(model->setData(cell(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model->setData(cell(0, 2), QStringLiteral("Storm over the lake"), Qt::EditRole));
    EXPECT_TRUE(model->setData(cell(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(cell(1, 1), QStringLiteral("New title"), Qt::EditRole));

    const QList<IPTCItem> list = panel->IPTCItemsList();
    EXPECT_EQ(list.at(0).IPTCEnabled(), std::optional<qint64>(1));
    EXPECT_EQ(list.at(0).IPTCvalue(), std::optional<QString>(QStringLiteral("Storm over the lake")));
    EXPECT_EQ(list.at(1).IPTCEnabled(), std::optional<qint64>(0));
    // A fresh item made from the same key supplies the expected title, which shows that the
    // refused edit left the title alone.
    EXPECT_EQ(list.at(1).IPTCTitle(), IPTCItem::initWithTitle(std::nullopt, kCGImagePropertyIPTCKeywords, std::nullopt,
                                                              std::nullopt, std::nullopt, 1).IPTCTitle());
    // What the run embeds follows the table.
    const QVariantMap embedded = IPTCItem::buildITPCembedData(list);
    EXPECT_EQ(embedded.value(kCGImagePropertyIPTCHeadline).toString(), QStringLiteral("Storm over the lake"));
    // Keywords still holds "old", but its flag is now 0, and that alone keeps it out of the
    // embedded data.
    EXPECT_FALSE(embedded.contains(kCGImagePropertyIPTCKeywords));
}

TEST_F(IptcTable, TitlesAreColouredBySetAndEmptyValuesShowTheirPlaceholder)
{
    struct Row {
        QString key;
        std::optional<QColor> colour;
    };
    // QColor compares 16-bit components, so the expected colours are made from fractions too: 0.75
    // gives 49151, whereas 191 of 255 would give 49087 and not be equal.
    const QColor blue = QColor::fromRgbF(0, 0, 0.75, 1);
    const QColor green = QColor::fromRgbF(0, 0.5, 0, 1);
    // The position in this list is the table row. The checks after the loop use rows 0 and 5 by
    // number, so Keywords has to stay first and ObjectName sixth.
    const QList<Row> rows = {{kCGImagePropertyIPTCKeywords, std::nullopt},
                             {kCGImagePropertyIPTCStarRating, blue},
                             // A key of both the basic and the basic-plus set is blue.
                             {kCGImagePropertyIPTCCategory, blue},
                             {kCGImagePropertyIPTCUrgency, blue},
                             {kCGImagePropertyIPTCReleaseDate, green},
                             {kCGImagePropertyIPTCObjectName, std::nullopt}};
    // Every value is left empty, because the painted placeholder further down appears for an empty
    // value.
    QList<std::tuple<QString, QString, qint64>> entries;
    for (const Row &row : rows)
        entries.append({row.key, QString(), 0});
    panel->setIPTCItemsList(items(entries));
    QAbstractItemModel *model = panel->iptcTable()->model();
    for (int r = 0; r < rows.size(); ++r) {
        // No colour means an invalid variant, not black: the view then keeps the text colour of
        // its own palette.
        const QVariant colour = model->data(cell(r, 1), Qt::ForegroundRole);
        if (rows[r].colour)
            EXPECT_EQ(colour.value<QColor>(), *rows[r].colour) << rows[r].key.toStdString();
        else
            EXPECT_FALSE(colour.isValid()) << rows[r].key.toStdString();
    }

    // Keywords has its own placeholder and help; ObjectName only the general placeholder.
    EXPECT_EQ(panel->placeholder(0), IPTCItem::loadPlaceHolderTextForIPTCItem(kCGImagePropertyIPTCKeywords).value());
    EXPECT_EQ(panel->placeholder(5), QStringLiteral("Enter text..."));
    EXPECT_EQ(model->data(cell(5, 0), Qt::ToolTipRole).toString(),
              IPTCItem::loadHelpTextForIPTCItem(kCGImagePropertyIPTCObjectName).value());

    // The painted cell of an empty value carries the placeholder, in the placeholder colour.
    QStyleOptionViewItem option;
    // Takes over the table's palette, from which the two colours compared at the end are derived.
    option.initFrom(panel->iptcTable());
    auto *delegate = panel->iptcTable()->itemDelegate();
    // initStyleOption is protected in the delegate; the using declaration makes it callable from
    // the test.
    class Probe : public IPTCValueDelegate
    {
    public:
        using IPTCValueDelegate::IPTCValueDelegate;
        using IPTCValueDelegate::initStyleOption;
    };
    // The probe is a separate instance, so this makes sure that the table really uses the same
    // delegate class.
    ASSERT_TRUE(qobject_cast<IPTCValueDelegate *>(delegate));
    Probe probe(panel.get());
    probe.initStyleOption(&option, cell(5, 2));
    EXPECT_EQ(option.text, QStringLiteral("Enter text..."));
    EXPECT_EQ(option.palette.color(QPalette::Text), option.palette.color(QPalette::PlaceholderText));
}

TEST_F(IptcTable, CompletionCandidatesFollowTheField)
{
    const QDate day(2024, 3, 5);
    EXPECT_EQ(panel->completionCandidates(kCGImagePropertyIPTCCopyrightNotice, day),
              QStringList({QStringLiteral("© 2024 All Rights Reserved"), QStringLiteral("© All Rights Reserved")}));
    for (const QString &key : {kCGImagePropertyIPTCDateCreated, kCGImagePropertyIPTCReleaseDate, kCGImagePropertyIPTCReferenceDate})
        EXPECT_EQ(panel->completionCandidates(key, day), QStringList{QStringLiteral("2024-03-05")}) << key.toStdString();
    EXPECT_EQ(panel->completionCandidates(kCGImagePropertyIPTCStarRating, day),
              QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(panel->completionCandidates(kCGImagePropertyIPTCObjectAttributeReference, day), IPTCItem::genderQuickText());
    EXPECT_EQ(panel->completionCandidates(kCGImagePropertyIPTCCountryPrimaryLocationName, day), iptc::shippedCountries());

    // The country code's placeholder speaks of a list, but it has none; the request is logged.
    LogCapture log;
    EXPECT_TRUE(panel->completionCandidates(kCGImagePropertyIPTCCountryPrimaryLocationCode, day).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("rowItem.IPTCcoreKey Country/PrimaryLocationCode")));
}

TEST_F(IptcTable, StatesAndCitiesComeFromTheCountryField)
{
    // The country is in lower case and unticked: the lookup has to ignore case and use the field's
    // value whether or not it will be embedded.
    panel->setIPTCItemsList(items({{kCGImagePropertyIPTCCountryPrimaryLocationName, QStringLiteral("switzerland"), 0},
                                   {kCGImagePropertyIPTCProvinceState, QString(), 0},
                                   {kCGImagePropertyIPTCCity, QString(), 0}}));
    // The date is merely a required argument here; the fields asked for take their candidates from
    // the country.
    const QDate day = QDate::currentDate();
    const QStringList swissCities = panel->completionCandidates(kCGImagePropertyIPTCCity, day);
    EXPECT_TRUE(swissCities.contains(QStringLiteral("Zürich")));
    EXPECT_FALSE(swissCities.contains(QStringLiteral("Boston")));
    EXPECT_TRUE(panel->completionCandidates(kCGImagePropertyIPTCProvinceState, day).contains(QStringLiteral("Graubünden")));

    // A value that is no shipped country gives the default lists.
    panel->setObjectValue(QStringLiteral("../../x"), IPTCViewController::ColumnValue, 0);
    // value() throws if the resource is missing, so a lost default list fails the test instead of
    // comparing as empty.
    EXPECT_EQ(panel->completionCandidates(kCGImagePropertyIPTCCity, day), iptc::completionResource(QStringLiteral("DefaultCities")).value());
    EXPECT_EQ(panel->completionCandidates(kCGImagePropertyIPTCProvinceState, day),
              iptc::completionResource(QStringLiteral("DefaultStates")).value());
    // A list without a country field too.
    panel->setIPTCItemsList(items({{kCGImagePropertyIPTCCity, QString(), 0}}));
    EXPECT_EQ(panel->completionCandidates(kCGImagePropertyIPTCCity, day), iptc::completionResource(QStringLiteral("DefaultCities")).value());
}

TEST_F(IptcTable, TypingInTheCityOfASwissListOffersZurich)
{
    panel->setIPTCItemsList(items({{kCGImagePropertyIPTCCountryPrimaryLocationName, QStringLiteral("Switzerland"), 1},
                                   {kCGImagePropertyIPTCCity, QString(), 0}}));
    QLineEdit *editor = editValue(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->placeholderText(), IPTCItem::loadPlaceHolderTextForIPTCItem(kCGImagePropertyIPTCCity).value());
    // The candidates are collected when the editor opens, before a key is typed.
    EXPECT_TRUE(panel->autoFillList().contains(QStringLiteral("Zürich")));

    QTest::keyClicks(editor, QStringLiteral("zur"));
    // The match ignores case and the umlaut, "zur" finding "Zürich". As offered() reads the source
    // model, the narrowing has already happened in the list given to the completer.
    EXPECT_EQ(offered(), QStringList{QStringLiteral("Zürich")});
    auto *delegate = qobject_cast<IPTCValueDelegate *>(panel->iptcTable()->itemDelegate());
    EXPECT_TRUE(delegate->activeCompleter()->popup()->isVisible());

    // Picking the offer fills the field, and ending the edit stores it.
    emit delegate->activeCompleter()->activated(QStringLiteral("Zürich"));
    EXPECT_EQ(editor->text(), QStringLiteral("Zürich"));
    panel->saveIPTC();
    EXPECT_EQ(item(kCGImagePropertyIPTCCity).IPTCvalue(), std::optional<QString>(QStringLiteral("Zürich")));
}

TEST_F(IptcTable, TheCompletionKeyOffersTheWholeListOfAnEmptyField)
{
    panel->setIPTCItemsList(items({{kCGImagePropertyIPTCStarRating, QString(), 0},
                                   {kCGImagePropertyIPTCObjectAttributeReference, QString(), 0}}));
    QLineEdit *editor = editValue(0);
    ASSERT_NE(editor, nullptr);
    // The modifier matters: in Qt's item delegates a plain Escape discards the edit and closes the
    // editor. Nothing has been typed, so there is no prefix to narrow the list.
    QTest::keyClick(editor, Qt::Key_Escape, Qt::AltModifier);
    EXPECT_EQ(offered(), panel->completionCandidates(kCGImagePropertyIPTCStarRating, QDate::currentDate()));
    // Ends the first edit before the next row is opened; the old editor pointer must not be used
    // after this and is assigned anew.
    panel->saveIPTC();

    // The genre list: every name and description that begins with a small or capital c.
    editor = editValue(1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("c"));
    const QStringList genres = offered();
    // Without this check an empty list would pass the loop below without testing anything.
    ASSERT_FALSE(genres.isEmpty());
    EXPECT_TRUE(genres.contains(QStringLiteral("Current")));
    EXPECT_TRUE(genres.contains(QStringLiteral("Curtain Raiser")));
    for (const QString &genre : genres)
        EXPECT_TRUE(genre.startsWith(QLatin1Char('c'), Qt::CaseInsensitive)) << genre.toStdString();
}
