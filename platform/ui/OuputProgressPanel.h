#pragma once

// The progress panel of a batch run as the engine sees it: its Cancel flag, its message line, the
// file being written and its thumbnail, and a way to let the user reach the Cancel button while a
// run holds the main thread. The application's panel implements it and installs itself with
// setOuputProgressPanelShared(); a run without a panel (tests, command line) finds none.

#include <QString>

class QImage;

namespace qz {

class OuputProgressPanel
{
public:
    virtual ~OuputProgressPanel() = default;

    // True once the user pressed Cancel.
    virtual bool canceled() const = 0;
    virtual void setCanceled(bool canceled) { Q_UNUSED(canceled) }
    // The message line of the panel.
    virtual void setProgressMsg(const QString &message) = 0;
    // The path of the file being written (empty for none).
    virtual void setFilePath(const QString &path) { Q_UNUSED(path) }
    // The thumbnail of the image being written (a null image for none).
    virtual void setThumbView(const QImage &image) { Q_UNUSED(image) }
    // Brings the panel to the front without activating the application.
    virtual void orderFrontRegardless() {}
    virtual void orderOut() {}
    // Called between images while a run holds the main thread: hands pending paint and timer
    // events to their receivers and user input to the panel only, so its Cancel button can set the
    // flag and nothing else (a second run, an edit, a window close) starts inside the run; a
    // question a window asks meanwhile is still answered by the user.
    virtual void processPendingEvents() {}
};

// The panel that keeps only its Cancel flag and last message: what a run without a window uses.
class HeadlessProgressPanel : public OuputProgressPanel
{
public:
    bool canceled() const override { return m_canceled; }
    void setCanceled(bool canceled) override { m_canceled = canceled; }
    void setProgressMsg(const QString &message) override { m_message = message; }
    QString progressMsg() const { return m_message; }

private:
    bool m_canceled = false;
    QString m_message;
};

// The application's shared panel, or none (the default). The application sets it once at start.
OuputProgressPanel *OuputProgressPanelShared();
void setOuputProgressPanelShared(OuputProgressPanel *panel);

} // namespace qz
