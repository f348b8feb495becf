#pragma once

// The logging box of the main window: one checkbox per diagnostic bit of the setting "debugLevel"
// (the bit is the checkbox's tag, property "tag"), and the switch and button of the processing
// history log.

#include <QGroupBox>
#include <QList>

class QCheckBox;
class QPushButton;

namespace qz::shell {

class LoggingOptionsBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit LoggingOptionsBox(QWidget *parent = nullptr);

    // The diagnostic checkboxes, each with its bits as the integer property "tag".
    const QList<QCheckBox *> &checkboxes() const { return m_checkboxes; }
    QCheckBox *checkboxWithTag(quint32 tag) const;
    QCheckBox *historyLogSwitch() const { return m_historyLog; }
    QPushButton *showLogButton() const { return m_showLog; }

    static quint32 tagOf(const QCheckBox *checkbox);

signals:
    void checkboxClicked(QCheckBox *checkbox);

private:
    QList<QCheckBox *> m_checkboxes;
    QCheckBox *m_historyLog = nullptr;
    QPushButton *m_showLog = nullptr;
};

} // namespace qz::shell
