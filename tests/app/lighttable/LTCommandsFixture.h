#pragma once

// Light-table windows holding a few picture items made from one small PNG in the test's home
// folder, for the commands on the selection: the items' keys are read from the slides controller
// and from the saved watermark list.

#include "LTWindowFixture.h"

#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QImage>

namespace qz::lighttable::test {

class LTCommandsFixture : public LTWindowFixture
{
protected:
    void SetUp() override
    {
        LTWindowFixture::SetUp();
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        ASSERT_TRUE(logo.save(QDir(qz::test::homePath()).filePath(QStringLiteral("logo.png"))));
    }

    // A picture item with the keys given over the window's defaults.
    static QVariantMap picture(const QVariantMap &keys)
    {
        QVariantMap item = LTWindowController::settingsDefaults();
        item.insert(QStringLiteral("watermarkType_iOS"), qint64(3));
        item.insert(QStringLiteral("graphicsPath"), QStringLiteral("~/logo.png"));
        item.insert(QStringLiteral("graphicsWidth"), qint64(40));
        item.insert(QStringLiteral("graphicsHeight"), qint64(20));
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            item.insert(it.key(), it.value());
        return item;
    }

    // A saved watermark "CMD-ID" of the items, opened in a new window, nothing selected.
    LTWindowController *openWithItems(const QVariantList &items)
    {
        seed({QVariantMap{{QStringLiteral("Name"), QStringLiteral("Commands")},
                          {QStringLiteral("ID"), QStringLiteral("CMD-ID")},
                          {QStringLiteral("version"), QStringLiteral("V4.2")},
                          {QStringLiteral("WatermarkItems"), items}}});
        LTWindowController *window = openWatermark(QStringLiteral("CMD-ID"));
        window->resize(900, 700);
        return window;
    }

    static void select(LTWindowController *window, const IndexSet &indexes)
    {
        window->slidesArrayController()->setSelectionIndexes(indexes);
    }
    static IndexSet selection(LTWindowController *window)
    {
        return window->slidesArrayController()->selectionIndexes();
    }
    static ItemRef item(LTWindowController *window, qsizetype index)
    {
        return window->slidesArrayController()->arrangedObjects().value(index);
    }
    // The items' values of one key, in stacking order.
    static QVariantList column(LTWindowController *window, const QString &key)
    {
        QVariantList values;
        for (const ItemRef &each : window->slidesArrayController()->arrangedObjects())
            values.append(each->value(key));
        return values;
    }
    // The saved items of "CMD-ID".
    static QVariantList savedItems()
    {
        for (const QVariant &entry : storedList()) {
            if (entry.toMap().value(QStringLiteral("ID")).toString() == QStringLiteral("CMD-ID"))
                return entry.toMap().value(QStringLiteral("WatermarkItems")).toList();
        }
        return {};
    }
};

} // namespace qz::lighttable::test
