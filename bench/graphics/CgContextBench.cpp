// The drawing context on a 24-megapixel bitmap (6000 x 4000): plain fills, an image drawn with a
// blurred shadow, whole-bitmap compositing in each blend mode, and a watermark-sized image
// composited in each blend mode by our own code and, where Qt has the same formula, by QPainter.
// Run: build/bin/bench_graphics (see bench/README.md).

#include "platform/graphics/CgBlend.h"
#include "platform/graphics/CgContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A backdrop with colour and alpha changing across it, so the blend code meets varied pixels.
std::unique_ptr<qz::CgContext> backdrop()
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = qPremultiply(qRgba(x % 256, y % 256, (x + y) % 256, 128 + (x % 128)));
    }
    return qz::CgContext::createWithImage(img);
}

QImage logo()
{
    QImage img(2000, 1000, QImage::Format_ARGB32_Premultiplied);
    img.fill(qRgba(200, 30, 30, 255));
    return img;
}

void BM_FillWholeBitmap(benchmark::State &state)
{
    auto ctx = backdrop();
    ctx->setRGBFillColor(0.2, 0.4, 0.8, 0.5);
    for (auto _ : state)
        ctx->fillRect(QRectF(0, 0, kWidth, kHeight));
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}
BENCHMARK(BM_FillWholeBitmap)->Unit(benchmark::kMillisecond);

void BM_FillThroughEllipseClip(benchmark::State &state)
{
    auto ctx = backdrop();
    ctx->addEllipseInRect(QRectF(500, 500, 5000, 3000));
    ctx->clip();
    ctx->setRGBFillColor(0.2, 0.4, 0.8, 0.5);
    for (auto _ : state) {
        ctx->addRect(QRectF(100, 100, 5800, 3800));
        ctx->fillPath();
    }
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}
BENCHMARK(BM_FillThroughEllipseClip)->Unit(benchmark::kMillisecond);

void BM_DrawImageWithShadow(benchmark::State &state)
{
    auto ctx = backdrop();
    const QImage image = logo();
    ctx->setShadowWithColor(QSizeF(10, -10), double(state.range(0)), QColor(0, 0, 0, 160));
    for (auto _ : state)
        ctx->drawImage(QRectF(2000, 1500, 2000, 1000), image);
    state.SetItemsProcessed(state.iterations() * qint64(image.width()) * image.height());
}
BENCHMARK(BM_DrawImageWithShadow)->Arg(0)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_TiledImagesWithShadow(benchmark::State &state)
{
    // A tiled watermark: 150 copies of a 300 x 120 image, each with its shadow.
    auto ctx = backdrop();
    QImage tile(300, 120, QImage::Format_ARGB32_Premultiplied);
    tile.fill(qRgba(255, 255, 255, 200));
    ctx->setShadowWithColor(QSizeF(4, -4), 3, QColor(0, 0, 0, 128));
    for (auto _ : state)
        for (int row = 0; row < 15; ++row)
            for (int column = 0; column < 10; ++column)
                ctx->drawImage(QRectF(column * 600 + 100, row * 260 + 50, 300, 120), tile);
    state.SetItemsProcessed(state.iterations() * 150);
}
BENCHMARK(BM_TiledImagesWithShadow)->Unit(benchmark::kMillisecond);

void BM_BlendWholeBitmap(benchmark::State &state)
{
    const auto mode = qz::CgBlendMode(state.range(0));
    state.SetLabel(qz::CgBlend::name(mode).toStdString());
    auto ctx = backdrop();
    ctx->setBlendMode(mode);
    ctx->setRGBFillColor(0.9, 0.5, 0.1, 0.7);
    for (auto _ : state)
        ctx->fillRect(QRectF(0, 0, kWidth, kHeight));
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}
BENCHMARK(BM_BlendWholeBitmap)
    ->DenseRange(int(qz::CgBlendMode::Multiply), int(qz::CgBlendMode::Luminosity))
    ->Arg(int(qz::CgBlendMode::PlusDarker))
    ->Arg(int(qz::CgBlendMode::PlusLighter))
    ->Unit(benchmark::kMillisecond);

// A 2000 x 1000 image of varied colour and alpha composited onto the middle of the 24-megapixel
// backdrop in one blend mode: argument 1 is 0 for our own code, 1 for QPainter's composition mode
// (the modes Qt composites with the W3C formula only).
QImage variedImage()
{
    QImage img(2000, 1000, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qPremultiply(qRgba((x * 7) % 256, (y * 3) % 256, (x + 2 * y) % 256, (x / 4 + y) % 256));
    }
    return img;
}

void BM_BlendSideBySide(benchmark::State &state)
{
    const auto mode = qz::CgBlendMode(state.range(0));
    const bool painter = state.range(1) == 1;
    if (painter && !qz::CgBlend::compositesWithPainter(mode)) {
        state.SkipWithError("no QPainter mode with this formula");
        return;
    }
    state.SetLabel(qz::CgBlend::name(mode).toStdString() + (painter ? " QPainter" : " own"));
    QImage dest = backdrop()->bitmap();
    const QImage image = variedImage();
    const QPoint at(2000, 1500);
    for (auto _ : state) {
        if (painter)
            qz::CgBlend::composite(dest, at, image, nullptr, mode);
        else
            qz::CgBlend::compositeOwn(dest, at, image, nullptr, mode);
        benchmark::DoNotOptimize(dest.constBits());
    }
    state.SetItemsProcessed(state.iterations() * qint64(image.width()) * image.height());
}

void sideBySideArgs(benchmark::internal::Benchmark *b)
{
    for (int m = int(qz::CgBlendMode::Multiply); m <= int(qz::CgBlendMode::PlusLighter); ++m) {
        if (m >= int(qz::CgBlendMode::Clear) && m < int(qz::CgBlendMode::PlusDarker))
            continue;   // the Porter-Duff operators: QPainter paints them directly
        b->Args({m, 0});
        if (qz::CgBlend::compositesWithPainter(qz::CgBlendMode(m)))
            b->Args({m, 1});
    }
}
// Wall time: QPainter spreads large compositing over threads of its own.
BENCHMARK(BM_BlendSideBySide)->Apply(sideBySideArgs)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
