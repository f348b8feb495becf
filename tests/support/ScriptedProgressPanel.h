#pragma once

// A progress panel double for runs: it records what the run shows and can press Cancel at a
// scripted moment. A press is delivered the way a real one is: at the run's next event poll.

#include "platform/ui/OuputProgressPanel.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qz::test {

class ScriptedProgressPanel final : public OuputProgressPanel
{
public:
    ScriptedProgressPanel() { setOuputProgressPanelShared(this); }
    ~ScriptedProgressPanel() override { setOuputProgressPanelShared(nullptr); }

    bool canceled() const override { return m_canceled; }
    void setCanceled(bool canceled) override { m_canceled = canceled; }
    void setProgressMsg(const QString &message) override
    {
        messages << message;
        if (!pressCancelOnMessage.isEmpty() && message == pressCancelOnMessage)
            m_pressPending = true;
        if (onMessage)
            onMessage(message);
    }
    void setFilePath(const QString &path) override { filePaths << path; }
    void setThumbView(const QImage &image) override
    {
        thumbnails += image.isNull() ? 0 : 1;
        if (keepShownImages)
            shownImages << image;
    }
    void orderFrontRegardless() override { ++shown; }
    void orderOut() override { ++hidden; }
    void processPendingEvents() override
    {
        ++polls;
        if (onPoll)
            onPoll();
        if (m_pressPending) {
            m_pressPending = false;
            m_canceled = true;
        }
    }

    // The user presses Cancel while this message is shown.
    QString pressCancelOnMessage;
    // Called with every message as it is shown (what happens meanwhile, beside the run).
    std::function<void(const QString &)> onMessage;
    // Called at every poll, as the run takes its events between pictures and while it waits for
    // one (what happens meanwhile; a press is setCanceled(true) there).
    std::function<void()> onPoll;
    QStringList messages;
    QStringList filePaths;
    int thumbnails = 0;
    // The images shown, when a test asks for them.
    bool keepShownImages = false;
    QList<QImage> shownImages;
    int shown = 0;
    int hidden = 0;
    int polls = 0;

private:
    bool m_canceled = false;
    bool m_pressPending = false;
};

} // namespace qz::test
