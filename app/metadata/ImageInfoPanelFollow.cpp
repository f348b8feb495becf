// How the information panel follows the main window: emptied when a window stops being main,
// filled by the window that becomes main.

#include "app/metadata/ImageInfoPanel.h"

#include "app/metadata/LightTableInfoSource.h"
#include "platform/notify/NotificationCenter.h"

#include <QApplication>
#include <QWindow>

namespace qz {

namespace {
// Asks the main window to show its current input image again.
const QString kLoadImageDidFinish = QStringLiteral("LoadImageDidFinish");

// The top-level widget of a window, when that widget is a main window candidate: a plain window,
// not a panel, dialog or menu.
QWidget *mainCandidate(QWindow *window)
{
    if (!window)
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget->windowType() == Qt::Window ? widget : nullptr;
    }
    return nullptr;
}
} // namespace

void ImageInfoPanel::focusWindowChanged(QWindow *window)
{
    QWidget *widget = mainCandidate(window);
    // Panels, dialogs and an inactive application leave the main window as it is.
    if (!widget || widget == this || widget == m_mainWindow)
        return;
    if (m_mainWindow)
        windowDidResignMain(m_mainWindow);
    windowDidBecomeMain(widget);
}

void ImageInfoPanel::windowDidResignMain(QWidget *window)
{
    if (window == m_mainWindow)
        m_mainWindow = nullptr;
    setURL(QUrl());
}

void ImageInfoPanel::windowDidBecomeMain(QWidget *window)
{
    m_mainWindow = window;
    if (const auto *lightTable = dynamic_cast<const LightTableInfoSource *>(window)) {
        setInfoPanelPic(*lightTable);
        return;
    }
    qz::NotificationCenter::defaultCenter().post(kLoadImageDidFinish);
}

void ImageInfoPanel::showInfoPanel()
{
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
    if (const auto *lightTable = dynamic_cast<const LightTableInfoSource *>(m_mainWindow.data()))
        setInfoPanelPic(*lightTable);
    else
        qz::NotificationCenter::defaultCenter().post(kLoadImageDidFinish);
}

bool ImageInfoPanel::toggleShared(const std::function<void()> &fill)
{
    ImageInfoPanel *panel = ImageInfoPanelShared();
    if (!panel)
        return false;
    if (panel->isVisible()) {
        panel->hide();
        return true;
    }
    panel->show();
    panel->raise();
    if (fill)
        fill();
    return true;
}

void ImageInfoPanel::setInfoPanelPic(const LightTableInfoSource &lightTable)
{
    if (!isVisible())
        return;
    const QString background = lightTable.currentBackgroundPath();
    if (!background.isEmpty()) {
        setImageIndex(lightTable.currentInputIndex() + 1);
        setTotal(lightTable.backgroundCount());
        setURL(QUrl::fromLocalFile(background));
    } else {
        setImageIndex(0);
        setTotal(0);
        setURL(QUrl());
    }
}

} // namespace qz
