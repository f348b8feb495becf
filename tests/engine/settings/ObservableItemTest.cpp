/*
 * Checks when an ObservableItem announces a change and what a listener can read at that moment.
 * The tests write through setValue, setValuesForKeys or replaceValues, and the connected lambdas
 * run inside the write itself, so results can be checked on the next line without an event loop. A
 * value is stored before its notice goes out, and writing an equal value sends none.
 */
#include "engine/settings/ObservableItem.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace qz;

using qz::ObservableItem;

namespace {

// Records every notice with the value the item holds for it at that moment.
struct NoticeLog {
    // The lambda keeps this and a reference to the item, so the log must stay at its address for
    // as long as the item may send notices. A removed key reads as an empty string and is recorded
    // as "b=".
    explicit NoticeLog(ObservableItem &item)
    {
        QObject::connect(&item, &ObservableItem::changed, &item, [this, &item](const QString &key) {
            lines.append(key + QLatin1Char('=') + item.value(key).toString());
        });
    }
    QStringList lines;
};

} // namespace

TEST(ObservableItemTest, SecondWriteInsideFirstNoticeGivesBothNoticesInOrder)
{
    ObservableItem item({{QStringLiteral("text"), QStringLiteral("old")}});
    QStringList seen;
    QObject::connect(&item, &ObservableItem::changed, &item, [&](const QString &key) {
        seen.append(key);
        // The nested notice carries "textFontSize" and fails this test, so the re-entry ends after
        // one level.
        if (key == QLatin1String("text")) {
            // Re-entry: the handler writes a second key while the first notice runs.
            item.setValue(QStringLiteral("textFontSize"), 24.0);
            // The second write is stored and visible before the first notice returns.
            EXPECT_EQ(item.value(QStringLiteral("textFontSize")).toDouble(), 24.0);
        }
    });
    item.setValue(QStringLiteral("text"), QStringLiteral("new"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("text"), QStringLiteral("textFontSize")}));
    EXPECT_EQ(item.value(QStringLiteral("text")).toString(), QStringLiteral("new"));
    EXPECT_EQ(item.value(QStringLiteral("textFontSize")).toDouble(), 24.0);
}

TEST(ObservableItemTest, IdentityIsTheObjectNotItsValues)
{
    // Both items start from equal values; if they shared state, the write to the second would show
    // up in the first or in its log.
    const QVariantMap values{{QStringLiteral("opacity"), 0.5}};
    ObservableItem first(values), second(values);
    NoticeLog firstLog(first), secondLog(second);
    second.setValue(QStringLiteral("opacity"), 0.8);
    EXPECT_TRUE(firstLog.lines.isEmpty());
    EXPECT_EQ(first.value(QStringLiteral("opacity")).toDouble(), 0.5);
    EXPECT_EQ(secondLog.lines, QStringList{QStringLiteral("opacity=0.8")});
}

TEST(ObservableItemTest, OnlyRealChangesAreAnnounced)
{
    struct Case {
        const char *name;
        QVariant before;
        QVariant after;
        bool announced;
    };
    const Case cases[] = {
        {"equal text", QStringLiteral("a"), QStringLiteral("a"), false},
        {"other text", QStringLiteral("a"), QStringLiteral("b"), true},
        // An integer and a real are different property-list values even when numerically equal.
        {"integer to equal real", 1, 1.0, true},
        {"bool to integer", true, 1, true},
        {"removed", QStringLiteral("a"), QVariant(), true},
        {"absent stays absent", QVariant(), QVariant(), false},
        {"equal nested map", QVariantMap{{QStringLiteral("k"), 1}}, QVariantMap{{QStringLiteral("k"), 1}}, false},
        {"nested number type", QVariantMap{{QStringLiteral("k"), 1}}, QVariantMap{{QStringLiteral("k"), 1.0}}, true},
        {"list order", QVariantList{1, 2}, QVariantList{2, 1}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap start;
        // An invalid "before" means that the key is absent at the start, and an invalid "after"
        // passed to setValue removes it.
        if (c.before.isValid())
            start.insert(QStringLiteral("key"), c.before);
        ObservableItem item(start);
        int notices = 0;
        QObject::connect(&item, &ObservableItem::changed, &item, [&] { ++notices; });
        item.setValue(QStringLiteral("key"), c.after);
        EXPECT_EQ(notices, c.announced ? 1 : 0);
        EXPECT_EQ(item.contains(QStringLiteral("key")), c.after.isValid());
        // QVariant's own comparison treats 1 and 1.0 as equal, so sameValue is used to tell the
        // two types apart.
        EXPECT_TRUE(ObservableItem::sameValue(item.value(QStringLiteral("key")), c.after));
    }
}

TEST(ObservableItemTest, SetValuesForKeysMergesAndReplaceValuesRemovesTheRest)
{
    ObservableItem item({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 3}});
    NoticeLog log(item);
    item.setValuesForKeys({{QStringLiteral("b"), 2}, {QStringLiteral("d"), 4}});
    // b is written with the value it already has and stays silent, so d is the only notice; a and
    // c are kept, which makes four values.
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("d=4")});
    EXPECT_EQ(item.values().size(), 4);

    log.lines.clear();
    item.replaceValues({{QStringLiteral("a"), 1}, {QStringLiteral("c"), 30}});
    // Removals and changes come in one pass in key order: b goes, c becomes 30, d goes. The
    // unchanged a is not announced.
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("b="), QStringLiteral("c=30"), QStringLiteral("d=")}));
    EXPECT_EQ(item.values(), (QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("c"), 30}}));
}
