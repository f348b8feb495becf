#pragma once

// A scripted stand-in for the user: alerts are answered from a queue (the default button when the
// queue is empty) and every request is recorded. An alert without a sound answer for Escape
// (ui::cancellingAnswerFault) fails the test that raised it. Installed for the life of the object.

#include "platform/ui/UserInteraction.h"

#include <QList>

#include <memory>

namespace qz::test {

class ScriptedInteraction
{
public:
    ScriptedInteraction();
    ~ScriptedInteraction();
    ScriptedInteraction(const ScriptedInteraction &) = delete;
    ScriptedInteraction &operator=(const ScriptedInteraction &) = delete;

    // The answers (button indexes) given to the next alerts, in order.
    void queueAnswers(const QList<int> &answers);
    // Whether the next alerts that show a suppression checkbox get it ticked, in order (unticked
    // when the queue is empty).
    void queueSuppression(const QList<bool> &ticked);

    const QList<ui::AlertRequest> &alerts() const;
    const QList<ui::UserNotification> &notifications() const;
    int beeps() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<ui::AlertPresenter> m_previousAlerts;
    std::unique_ptr<ui::UserNotifier> m_previousNotifier;
};

} // namespace qz::test
