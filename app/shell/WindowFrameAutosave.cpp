/*
 * Saves a window's geometry as text in the application's preferences and gives it back later.
 * Saving and reading build their key with windowFrameKey(), and setFrameUsingName() reads through
 * savedFrame(), so text that does not parse leaves the window alone.
 */
#include "app/shell/WindowFrameAutosave.h"

#include "platform/core/DebugLog.h"
#include "platform/plist/PreferenceStore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace qz::shell {

QString windowFrameKey(const QString &name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

void saveFrameUsingName(const QWidget *window, const QString &name)
{
    if (!window || name.isEmpty())
        return;
    // geometry() leaves out the title bar and borders, and setGeometry() below takes the same
    // measure, so repeated saving and restoring does not shift the window by their size.
    const QRect frame = window->geometry();
    const QString text = QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    PreferenceStore &defaults = PreferenceStore::application();
    defaults.setValue(windowFrameKey(name), text);
    QString error;
    if (!defaults.synchronize(&error))
        QZ_LOG(lcShell) << QStringLiteral("window frame %1 not written: %2").arg(name, error);
}

std::optional<QRect> savedFrame(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QStringList parts =
        PreferenceStore::application().value(windowFrameKey(name)).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "100 80 640 480" gives a 640 x 480 frame at (100, 80); three numbers are refused, and parts
    // after the fourth are ignored.
    if (parts.size() < 4)
        return std::nullopt;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}

bool setFrameUsingName(QWidget *window, const QString &name)
{
    if (!window)
        return false;
    std::optional<QRect> frame = savedFrame(name);
    if (!frame)
        return false;
    // A frame on a screen that is gone is moved onto the primary screen.
    bool onScreen = false;
    for (const QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(*frame);
    if (!onScreen) {
        // Only the position changes: on a single 1920 x 1080 screen, a 640 x 480 frame saved at x
        // 2000 moves to the top left of the available area and keeps its size.
        if (const QScreen *primary = QGuiApplication::primaryScreen())
            frame->moveTopLeft(primary->availableGeometry().topLeft());
    }
    window->setGeometry(*frame);
    return true;
}

} // namespace qz::shell
