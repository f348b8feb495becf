// lt_canvas_window SCREENSHOT.png
// Shows a 400 x 300 light-table canvas over a grey 400 x 300 background with one 100 x 50 graphic
// at the bottom left (offsets 10 % and 10 %), selected, in a window of its own. Prints
// "ready X Y" (the canvas's top-left corner on the screen) once shown, then answers each line of
// standard input: "keys" prints "location offsetX offsetY" of the item, "shot" saves the window to
// the screenshot path and prints "saved", "quit" ends.

#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/WatermarkItemKeys.h"

#include <QApplication>
#include <QImage>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

using namespace qz;

using namespace qz::lighttable;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: lt_canvas_window SCREENSHOT.png\n");
        return 2;
    }
    const QString shotPath = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    QImage graphic(100, 50, QImage::Format_RGB32);
    graphic.fill(QColor(200, 40, 40));
    const QString graphicPath = dir.filePath(QStringLiteral("graphic.png"));
    if (!dir.isValid() || !graphic.save(graphicPath)) {
        std::fprintf(stderr, "lt_canvas_window: cannot write the graphic\n");
        return 1;
    }

    SlidesArrayController controller;
    LTView canvas(QRect(0, 0, 400, 300));
    canvas.setWindowTitle(QStringLiteral("Light table[*]"));
    canvas.setFixedSize(400, 300);
    QImage background(400, 300, QImage::Format_RGB32);
    background.fill(QColor(128, 128, 128));
    canvas.backingLayer()->setImage(background);
    canvas.setImageRect(QRectF(0, 0, 400, 300));
    canvas.bind(kLTViewSlides, &controller, SlidesArrayController::kArrangedObjects);
    auto item = std::make_shared<qz::ObservableItem>(QVariantMap{
        {QStringLiteral("watermarkType_iOS"), qint64(WatermarkTypeGraphic)},
        {QStringLiteral("graphicsPath"), graphicPath},
        {QStringLiteral("graphicsWidth"), qint64(100)},
        {QStringLiteral("graphicsHeight"), qint64(50)},
        {QStringLiteral("opacity"), 1.0},
        {QStringLiteral("location"), qint64(6)},
        {QStringLiteral("offsetX"), qint64(10)},
        {QStringLiteral("offsetY"), qint64(10)}});
    controller.addObject(item);
    canvas.setSelectionIndexes({0});
    canvas.move(0, 0);
    canvas.show();

    QTimer::singleShot(300, &canvas, [&canvas] {
        const QPoint origin = canvas.mapToGlobal(QPoint(0, 0));
        std::printf("ready %d %d\n", origin.x(), origin.y());
        std::fflush(stdout);
    });

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            app.quit();
            return;
        }
        if (line == "keys") {
            std::printf("%lld %lld %lld\n", item->value(QStringLiteral("location")).toLongLong(),
                        item->value(QStringLiteral("offsetX")).toLongLong(),
                        item->value(QStringLiteral("offsetY")).toLongLong());
        } else if (line == "shot") {
            std::printf(canvas.grab().save(shotPath, "PNG") ? "saved\n" : "not saved\n");
        }
        std::fflush(stdout);
    });
    return app.exec();
}
