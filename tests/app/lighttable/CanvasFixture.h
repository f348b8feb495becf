#pragma once

// A bound light-table canvas of 800 x 600 with its slides controller, graphic files made on the
// fly, and the pixel reading of the painted canvas counted from its bottom-left corner.

#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <utility>

namespace qz::lighttable::test {

class CanvasFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        canvas = std::make_unique<LTView>(QRect(0, 0, 800, 600));
        canvas->bind(kLTViewSlides, &controller, SlidesArrayController::kArrangedObjects);
    }

    void TearDown() override { canvas.reset(); }

    // A PNG of one colour; with alpha when the colour is not opaque.
    QString graphicFile(const QString &name, QSize size, const QColor &colour)
    {
        QImage image(size, colour.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // A graphic item of the file, fully opaque, with its stored size.
    static QVariantMap graphicItem(const QString &path, QSize size)
    {
        return {{QStringLiteral("watermarkType_iOS"), qint64(WatermarkTypeGraphic)},
                {QStringLiteral("graphicsPath"), path},
                {QStringLiteral("graphicsWidth"), qint64(size.width())},
                {QStringLiteral("graphicsHeight"), qint64(size.height())},
                {QStringLiteral("opacity"), 1.0}};
    }

    static QVariantMap with(QVariantMap item, const QVariantMap &more)
    {
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            item.insert(it.key(), it.value());
        return item;
    }

    ItemRef add(const QVariantMap &values)
    {
        auto item = std::make_shared<qz::ObservableItem>(values);
        controller.addObject(item);
        return item;
    }

    LTMaskLayer *layerOf(const ItemRef &item) const { return canvas->findObjectLayer(item.get()); }

    // The painted canvas with y counted from the bottom.
    struct Painted {
        QImage image;
        QRgb at(int x, int yFromBottom) const { return image.pixel(x, image.height() - 1 - yFromBottom); }
    };
    Painted grab() const { return {canvas->grab().toImage().convertToFormat(QImage::Format_RGB32)}; }

    QTemporaryDir dir;
    SlidesArrayController controller;
    std::unique_ptr<LTView> canvas;
};

using Entries = std::initializer_list<std::pair<const char *, QVariant>>;

// An item dictionary from Latin-1 keys.
inline QVariantMap values(Entries entries)
{
    QVariantMap map;
    for (const auto &[key, value] : entries)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

// Whether every pixel inside the rectangle (y from the bottom, edges included) has the colour and
// none of the pixels just outside it has; a message names the first pixel that breaks the rule.
::testing::AssertionResult colourExactlyOver(const QImage &painted, const QRect &box, QRgb colour);

} // namespace qz::lighttable::test
