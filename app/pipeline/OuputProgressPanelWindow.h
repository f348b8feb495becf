#pragma once

// The floating panel that shows a batch run's progress: a message line, the path of the file being
// written, a thumbnail of the current image, a Cancel button and a box that hides the thumbnail
// and narrows the panel. It is the application's OuputProgressPanel: the first one made becomes
// the shared panel the engine finds (until it goes away).
//
// A run holds the main thread between images, so every setter repaints its field at once, and
// the run calls processPendingEvents() between images and while it waits for a worker: pending
// paint and timer events reach their receivers, user input reaches this panel and the run's other
// controls only (Cancel and the main window's stop button work; any other click on the main
// window, a menu shortcut or a window close is dropped), so nothing else starts inside the run.
// The run's actions (Quit) are the exception: their shortcut and their menu item act; so does the
// close of its quit windows (the main window's close quits as Quit does), and a question a window
// asks meanwhile (an alert it opens), which the user answers.

#include "platform/ui/OuputProgressPanel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

namespace qz {

class QZLThumbView;

class OuputProgressPanelWindow : public QWidget, public OuputProgressPanel
{
    Q_OBJECT

public:
    explicit OuputProgressPanelWindow(QWidget *parent = nullptr);
    ~OuputProgressPanelWindow() override;

    // ---- OuputProgressPanel -----------------------------------------------------------------------
    bool canceled() const override { return m_canceled; }
    void setCanceled(bool canceled) override { m_canceled = canceled; }
    void setProgressMsg(const QString &message) override;
    void setFilePath(const QString &path) override;
    // Shown only while the thumbnail is visible; while it is hidden the image is dropped and the
    // view keeps the image it had before.
    void setThumbView(const QImage &image) override;
    void orderFrontRegardless() override;
    void orderOut() override;
    void processPendingEvents() override;
    // Does the work (an event loop) with the user's input held back as processPendingEvents holds
    // it: what a run does while it waits for something other than a picture (the input scan).
    void holdInputWhile(const std::function<void()> &work);

    QString progressMsg() const;
    // Controls of other windows that take the user's clicks while a run polls, as the panel's own
    // do (the main window's stop button), actions that the user reaches by their shortcut from any
    // window or by their menu item while it polls (the application's Quit), and windows whose
    // close is a quit, which their close reaches (the main window).
    void setRunControls(const QList<QWidget *> &controls, const QList<QAction *> &actions = {},
                        const QList<QWidget *> &quitWindows = {});
    QString filePath() const;

    // The Cancel button's action; the main window's stop button sends it too.
    void cancelOutput();
    // The hide-image box's action: hides the thumbnail and narrows the panel by its width, or
    // shows it and widens the panel by the width it gave up (128 when it never gave any).
    void hideShowImage();
    // Makes the panel narrower by `points` (wider for a negative value); the left edge stays.
    void adjustWindowWidth(qint64 points);

    qint64 oldW() const { return m_oldW; }
    QZLThumbView *thumbView() const { return m_thumbView; }
    QCheckBox *hideImageBox() const { return m_hideImage; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_progressMsg = nullptr;
    QLabel *m_filePath = nullptr;
    QZLThumbView *m_thumbView = nullptr;
    QCheckBox *m_hideImage = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_canceled = false;
    qint64 m_oldW = 0;
    QList<QPointer<QWidget>> m_runControls;
    QList<QPointer<QAction>> m_runActions;
    QList<QPointer<QWidget>> m_quitWindows;
};

} // namespace qz
