#pragma once

// The watermark list beside the main window, as the library shows it until its drawer is built:
// it has the settings load the preferences and the watermark list (once, at start-up, before
// anything reads the list), registers the list's controller, shows the watermarks by name and lets
// the user pick the current watermark (the selection, remembered across starts).

#include <QWidget>

class QListWidget;

namespace qz::shell {

class SettingsWatermarkList;

class WatermarkListPane : public QWidget
{
    Q_OBJECT

public:
    explicit WatermarkListPane(QWidget *parent = nullptr);
    ~WatermarkListPane() override;

    SettingsWatermarkList *controller() const { return m_controller; }
    QListWidget *listView() const { return m_list; }

    // Shows the list again (after a change of the settings' list).
    void reload();

private:
    void selectionFromView();

    SettingsWatermarkList *m_controller = nullptr;
    QListWidget *m_list = nullptr;
    bool m_reloading = false;
};

} // namespace qz::shell
