#pragma once

// Drawing one watermark item the way a run draws it, on an image that sits in the middle of a
// larger transparent bitmap, so that ink the image would cut shows instead of being lost; and the
// items of the watermarks the application installs.

#include "tests/engine/pipeline/RendererTestSupport.h"

#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "engine/settings/WatermarkItemKind.h"
#include "engine/settings/wmkDemoCreate.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/plist/PropertyList.h"
#include "platform/text/AttributedString.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace qz::marktest {

struct ItemWithGraphic {
    std::string name;
    QVariantMap item;
    QImage graphic; // the graphic an image item carries; null for text
};

// The items of the sample watermarks among the resources and of the built-in defaults, each with
// its kind as a run reads it.
inline std::vector<ItemWithGraphic> shippedItems()
{
    std::vector<ItemWithGraphic> items;
    const QDir samples(wmkResourcePaths::resourcesFolder() + QStringLiteral("/Samples"));
    for (const QString &file : samples.entryList({QStringLiteral("*.qzk4")}, QDir::Files, QDir::Name)) {
        QString error;
        const std::optional<QVariant> read = qz::plist::readFile(samples.filePath(file), &error);
        EXPECT_TRUE(read) << file.toStdString() << ": " << error.toStdString();
        if (!read)
            continue;
        const QVariantMap document = read->toMap();
        const QVariantList embedded = document.value(QStringLiteral("imbedded")).toList();
        const QImage graphic = embedded.size() == 2 ? QImage::fromData(embedded.at(1).toByteArray()) : QImage();
        int index = 0;
        for (const QVariant &entry : document.value(kWmkDocItems).toList()) {
            const QVariantMap item = entry.toMap();
            const bool image = item.value(kWmkItemWatermarkType).toInt() == 3;
            items.push_back({QFileInfo(file).completeBaseName().toStdString() + " item " + std::to_string(index++), item,
                             image ? graphic : QImage()});
        }
    }
    EXPECT_GE(items.size(), 3U) << "the resources hold the sample watermarks";
    items.push_back({"camera model", wmkDemoCreate::makeCameraModel(6), QImage()});
    items.push_back({"copyright top", wmkDemoCreate::makeCopyrightSettings(1), QImage()});
    items.push_back({"copyright centred", wmkDemoCreate::makeCopyrightSettings(4), QImage()});
    items.push_back({"photo info", wmkDemoCreate::makePhotoInfoSettings(6), QImage()});
    // The defaults are made without their kind, which a run reads as text.
    for (ItemWithGraphic &d : items)
        d.item.insert(kWmkItemWatermarkType, qz::watermarkItemKind(d.item));
    return items;
}

// What the text tags of the shipped watermarks become for a photo of a camera with a long model
// name.
inline QList<QPair<QString, QString>> cameraTagValues()
{
    return {
        {QStringLiteral("<Year>"), QStringLiteral("2024")},
        {QStringLiteral("<Label+file name>"), QStringLiteral("File Name: IMG_2041.JPG")},
        {QStringLiteral("<Image (W x H)>"), QStringLiteral("3888 x 2592")},
        {QStringLiteral("<Label+ISOSpeedRatings>"), QStringLiteral("ISO Speed Ratings: 400")},
        {QStringLiteral("<Label+FocalLength>"), QStringLiteral("Focal Length: 55 mm")},
        {QStringLiteral("<Label+FocalLenIn35mmFilm>"), QStringLiteral("Focal Length In 35mm Film: 88 mm")},
        {QStringLiteral("<Label+ExposureTime>"), QStringLiteral("Exposure Time: 1/125")},
        {QStringLiteral("<Label+FNumber>"), QStringLiteral("F Number: f/5.6")},
        {QStringLiteral("<Label+ShutterSpeedValue>"), QStringLiteral("Shutter Speed Value: 1/125")},
        {QStringLiteral("<Label+DateTime>"), QStringLiteral("Date Time: 2024:05:01 10:20:30")},
        {QStringLiteral("<Label+Make>"), QStringLiteral("Make: Canon")},
        {QStringLiteral("<Label+Model>"), QStringLiteral("Model: Canon EOS DIGITAL REBEL XTi")},
        {QStringLiteral("<Label+LensModel>"), QStringLiteral("Lens Model: EF-S18-55mm f/3.5-5.6")},
        {QStringLiteral("<Label+ImageNumber>"), QStringLiteral("Image Number: 2041")},
    };
}

// The text with its tags replaced, each value in the attributes of its tag's first character.
inline std::shared_ptr<qz::AttributedString> withTags(const qz::AttributedString &text,
                                                      const QList<QPair<QString, QString>> &values)
{
    auto out = std::make_shared<qz::AttributedString>();
    const QString s = text.string();
    for (qsizetype i = 0; i < s.size();) {
        qsizetype taken = 1;
        QString piece = s.mid(i, 1);
        for (const auto &[tag, value] : values) {
            if (QStringView(s).mid(i).startsWith(tag)) {
                taken = tag.size();
                piece = value;
                break;
            }
        }
        out->append(piece, text.attributesAt(i));
        i += taken;
    }
    return out;
}

// The item with its drop shadow see-through: laid out exactly as before (the shadow's offset
// still counts), but its soft edge, which may run a few pixels past the image, no longer hides
// where the mark itself ends.
inline QVariantMap withClearShadow(QVariantMap item)
{
    item.insert(QStringLiteral("dropshadowColorRGBA"), QStringLiteral("RGBA:0.000000,0.000000,0.000000,0.000000"));
    item.remove(QStringLiteral("dropshadowColor"));
    return item;
}

// The bounds of the pixels with alpha; empty for none.
inline QRect inkBounds(const QImage &source)
{
    const QImage pixels = source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_ARGB32
                              ? source
                              : source.convertToFormat(QImage::Format_ARGB32);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                first = x;
                break;
            }
        }
        if (first < 0)
            continue;
        for (int x = pixels.width() - 1; x >= first; --x) {
            if (qAlpha(row[x]) != 0) {
                last = x;
                break;
            }
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct Drawing {
    QRect ink;             // in image coordinates (top-left origin); empty when nothing was drawn
    bool room = true;      // the renderer's answer
    bool shows = true;     // not made too small to see by the image (the renderer's answer)
    bool atBitmapEdge = false; // the ink reaches the bitmap's edge: more of it may lie beyond
};

// Draws the item as a run does (tags replaced by values) on a width x height image with margin
// pixels of bitmap around it; fits off draws it exactly where and as large as it says.
inline Drawing drawOnImage(const ItemWithGraphic &d, int width, int height, int margin, bool fits = true,
                           const QList<QPair<QString, QString>> &tags = cameraTagValues())
{
    const QVariantMap item = withClearShadow(d.item);
    DrawWatermark renderer;
    renderer.driver().setFitsIntoImage(fits);
    auto bitmap = qz::CgContext::createBitmap(width + 2 * margin, height + 2 * margin);
    EXPECT_TRUE(bitmap);
    if (!bitmap)
        return {};
    EXPECT_TRUE(renderertest::prepare(renderer, item, d.graphic)) << d.name;
    if (renderer.attributedString)
        renderer.attributedString = withTags(*renderer.attributedString, tags);
    renderer.processOneWMKObject(QRectF(margin, margin, width, height), bitmap.get(), item);
    EXPECT_EQ(bitmap->gStateDepth(), 0);
    const QRect ink = inkBounds(bitmap->bitmap());
    Drawing drawing;
    drawing.room = renderer.itemNoRoom().isEmpty();
    drawing.shows = renderer.itemTooSmallToSee().isEmpty();
    if (!ink.isEmpty()) {
        drawing.ink = ink.translated(-margin, -margin);
        drawing.atBitmapEdge = ink.left() == 0 || ink.top() == 0 || ink.right() == bitmap->width() - 1
                               || ink.bottom() == bitmap->height() - 1;
    }
    return drawing;
}

} // namespace qz::marktest
