#pragma once

// A 400 x 300 canvas showing a 400 x 300 background (the displayed image rectangle is the whole
// canvas), driven by real Qt mouse and touch events given in canvas points (y up), with a details
// sink that records what the canvas sends it.

#include "CanvasFixture.h"

#include "app/lighttable/LTBackingLayer.h"
#include "app/lighttable/InputTracker.h"
#include "app/lighttable/LTDetailsSink.h"
#include "app/lighttable/LTOverlayLayer.h"
#include "engine/settings/QuazelGBSettings.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>

#include <vector>

namespace qz::lighttable::test {

class RecordingDetailsSink final : public LTDetailsSink
{
public:
    void setDetailsText(const QString &text, Qt::TextFormat format) override
    {
        last = text;
        lastFormat = format;
        ++count;
    }
    QString last;
    Qt::TextFormat lastFormat = Qt::AutoText;
    int count = 0;
};

class TableCanvas : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        canvas = std::make_unique<LTView>(QRect(0, 0, 400, 300));
        QImage background(400, 300, QImage::Format_RGB32);
        background.fill(QColor(128, 128, 128));
        canvas->backingLayer()->setImage(background);
        canvas->setImageRect(QRectF(0, 0, 400, 300));
        canvas->bind(kLTViewSlides, &controller, SlidesArrayController::kArrangedObjects);
        canvas->setDetailsSink(&sink);
        QuazelGBSettings::sharedInstance()->setShowHandles(false);
    }

    void TearDown() override
    {
        QuazelGBSettings::sharedInstance()->setShowHandles(false);
        CanvasFixture::TearDown();
    }

    // A graphic of w x h points placed by location and offsets, natural size.
    ItemRef addGraphic(int w, int h, qint64 location, qint64 offsetX, qint64 offsetY, const QVariantMap &more = {})
    {
        const QString path = graphicFile(QStringLiteral("g%1.png").arg(++files), QSize(w, h), QColor(200, 40, 40));
        return add(with(with(graphicItem(path, QSize(w, h)),
                             {{QStringLiteral("location"), location},
                              {QStringLiteral("offsetX"), offsetX},
                              {QStringLiteral("offsetY"), offsetY}}),
                        more));
    }

    QPointF widgetPoint(QPointF yUp) const { return QPointF(yUp.x(), canvas->height() - yUp.y()); }

    void mouse(QEvent::Type type, QPointF yUp, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at = widgetPoint(yUp);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, modifiers);
        event.setTimestamp(clock += 10);
        QCoreApplication::sendEvent(canvas.get(), &event);
    }

    // A press, a move to each point in turn, a release at the last; far from the last gesture in
    // time, so no two gestures make a double click.
    void drag(QPointF from, std::initializer_list<QPointF> through, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        clock += 5000;
        mouse(QEvent::MouseButtonPress, from, modifiers);
        QPointF at = from;
        for (const QPointF &p : through) {
            at = p;
            mouse(QEvent::MouseMove, at, modifiers);
        }
        mouse(QEvent::MouseButtonRelease, at, modifiers);
    }

    void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { drag(at, {}, modifiers); }

    // The overlay as last drawn, with y counted from the bottom.
    Painted overlay()
    {
        canvas->renderCanvas();
        return {canvas->overlayLayer()->contents()};
    }

    // The details text the canvas sent after its last drawing pass.
    QString details()
    {
        canvas->renderCanvas();
        QCoreApplication::sendPostedEvents();
        return sink.last;
    }

    RecordingDetailsSink sink;
    quint64 clock = 1000;
    int files = 0;
};

} // namespace qz::lighttable::test
