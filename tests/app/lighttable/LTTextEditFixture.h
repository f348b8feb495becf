/*
 * Gives the text editing tests a filled light-table window and drives its canvas with hand-built
 * mouse events. SetUp() adds the items, item(), layer() and centreOf() find them again by arranged
 * index, and click() and doubleClick() are built on mouse(). The mouse helpers share one made-up
 * clock, whose steps set how far apart two presses appear to be.
 */
#pragma once

// A shown light-table window with a centred text item "Old" (item 0) and a small red picture in a
// corner (item 1, "~/pic.png"), its modified mark cleared; mouse clicks on its canvas in the
// canvas's y-up terms.

#include "LTWindowFixture.h"

#include "app/lighttable/LTMaskLayer.h"
#include "app/lighttable/LTView.h"
#include "app/lighttable/SlidesArrayController.h"
#include "engine/settings/ObservableItem.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QMouseEvent>

namespace qz::lighttable::test {

class LTTextEdit : public LTWindowFixture
{
protected:
    void SetUp() override
    {
        LTWindowFixture::SetUp();
        window = openWindow();
        window->setWatermarkName(QStringLiteral("Edited"));
        window->show();
        canvas = window->lightTableView();
        QVariantMap centre = LTWindowController::settingsDefaults();
        centre.insert(QStringLiteral("location"), quint64(4));
        centre.insert(QStringLiteral("scale"), 30.0);
        canvas->addMark({QStringLiteral("Old")}, centre);
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = QDir(qz::test::homePath()).filePath(QStringLiteral("pic.png"));
        ASSERT_TRUE(picture.save(path));
        QVariantMap corner = LTWindowController::settingsDefaults();
        corner.insert(QStringLiteral("location"), quint64(6));
        corner.insert(QStringLiteral("scale"), 20.0);
        canvas->addMark({QUrl::fromLocalFile(path)}, corner);
        // Cleared last, because adding items counts as a change and the tests read this mark to
        // see their own edits.
        window->setWindowModified(false);
    }

    ItemRef item(qsizetype index) const { return window->slidesArrayController()->arrangedObjects().at(index); }
    LTMaskLayer *layer(qsizetype index) const { return canvas->findObjectLayer(item(index).get()); }
    QPointF centreOf(qsizetype index) const { return layer(index)->frame().center(); }

    // Mouse events at a point of the canvas counted from its bottom.
    void mouse(QEvent::Type type, QPointF yUp)
    {
        // Qt counts y from the top, so on a canvas 600 high a point 3 above the bottom is sent as
        // y 597.
        const QPointF at(yUp.x(), canvas->height() - yUp.y());
        // Qt reports the buttons held after the event, so a release has none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        event.setTimestamp(clock += 10);
        QCoreApplication::sendEvent(canvas, &event);
    }
    void click(QPointF yUp)
    {
        clock += 5000;
        mouse(QEvent::MouseButtonPress, yUp);
        mouse(QEvent::MouseButtonRelease, yUp);
    }
    void doubleClick(QPointF yUp)
    {
        click(yUp);
        // Starting from clock 1000 the two presses are stamped 6010 and 6030, while separate
        // click() calls lie over 5000 apart.
        mouse(QEvent::MouseButtonPress, yUp);
        mouse(QEvent::MouseButtonRelease, yUp);
    }

    LTWindowController *window = nullptr;
    LTView *canvas = nullptr;
    quint64 clock = 1000;
};

} // namespace qz::lighttable::test
