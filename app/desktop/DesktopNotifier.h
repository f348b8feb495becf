#pragma once

// User notifications through the desktop's notification server (org.freedesktop.Notifications on
// the session bus), with the default sound ("message-new-instant"). When no server owns the name,
// or there is no session bus, the texts are written to the log instead. The call never waits for
// the server: it asks the server whether it reads markup in the body (and then escapes the body,
// which quotes file names), sends the notification, and checks the answer only for an error.

#include "platform/ui/UserInteraction.h"

#include <QString>

namespace qz::shell {

class DesktopNotifier final : public ui::UserNotifier
{
public:
    static const QString &serviceName();     // "org.freedesktop.Notifications"
    static const QString &objectPath();      // "/org/freedesktop/Notifications"
    static const QString &soundName();       // "message-new-instant"

    void post(const ui::UserNotification &notification) override;

    // The body shown under the title: the subtitle and the informative text, one per line.
    static QString bodyOf(const ui::UserNotification &notification);

private:
    static void send(const ui::UserNotification &notification, bool bodyMarkup);
};

} // namespace qz::shell
