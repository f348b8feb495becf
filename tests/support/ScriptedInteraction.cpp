#include "tests/support/ScriptedInteraction.h"

#include "platform/ui/AlertButtons.h"

#include <gtest/gtest.h>

namespace qz::test {

struct ScriptedInteraction::State {
    QList<int> answers;
    QList<bool> suppression;
    QList<ui::AlertRequest> alerts;
    QList<ui::UserNotification> notifications;
    int beeps = 0;
};

namespace {
class ScriptedPresenter final : public ui::AlertPresenter
{
public:
    explicit ScriptedPresenter(std::shared_ptr<ScriptedInteraction::State> state) : m_state(std::move(state)) {}
    ui::AlertAnswer runAlert(const ui::AlertRequest &request) override
    {
        m_state->alerts.append(request);
        // Every alert a test meets has an answer for Escape that destroys nothing.
        const QString fault = ui::cancellingAnswerFault(request);
        EXPECT_TRUE(fault.isEmpty()) << "the alert \"" << request.message.toStdString() << "\" "
                                     << fault.toStdString();
        if (!m_state->answers.isEmpty())
            return m_state->answers.takeFirst();
        return request.defaultButton;
    }
    ui::AlertChoice runAlertWithChoice(const ui::AlertRequest &request) override
    {
        const ui::AlertAnswer button = runAlert(request);
        const bool ticked = !m_state->suppression.isEmpty() && m_state->suppression.takeFirst();
        return {button, ticked};
    }
    void beep() override { ++m_state->beeps; }

private:
    std::shared_ptr<ScriptedInteraction::State> m_state;
};

class ScriptedNotifier final : public ui::UserNotifier
{
public:
    explicit ScriptedNotifier(std::shared_ptr<ScriptedInteraction::State> state) : m_state(std::move(state)) {}
    void post(const ui::UserNotification &notification) override { m_state->notifications.append(notification); }

private:
    std::shared_ptr<ScriptedInteraction::State> m_state;
};
} // namespace

ScriptedInteraction::ScriptedInteraction()
    : m_state(std::make_shared<State>())
{
    m_previousAlerts = ui::setAlerts(std::make_unique<ScriptedPresenter>(m_state));
    m_previousNotifier = ui::setNotifier(std::make_unique<ScriptedNotifier>(m_state));
}

ScriptedInteraction::~ScriptedInteraction()
{
    ui::setAlerts(std::move(m_previousAlerts));
    ui::setNotifier(std::move(m_previousNotifier));
}

void ScriptedInteraction::queueAnswers(const QList<int> &answers)
{
    m_state->answers.append(answers);
}

void ScriptedInteraction::queueSuppression(const QList<bool> &ticked)
{
    m_state->suppression.append(ticked);
}

const QList<ui::AlertRequest> &ScriptedInteraction::alerts() const
{
    return m_state->alerts;
}

const QList<ui::UserNotification> &ScriptedInteraction::notifications() const
{
    return m_state->notifications;
}

int ScriptedInteraction::beeps() const
{
    return m_state->beeps;
}

} // namespace qz::test
