#pragma once

// A row of joined buttons, each a segment with its number from 0 at the left. A click selects the
// segment for the moment of the click and reports it; no segment stays selected.

#include <QWidget>

class QButtonGroup;
class QIcon;

namespace qz::lighttable {

class LTSegmentedControl final : public QWidget
{
    Q_OBJECT

public:
    explicit LTSegmentedControl(QWidget *parent = nullptr);

    // Adds a segment at the right end with its title (or icon) and tool tip; answers its number.
    int addSegment(const QString &title, const QString &toolTip);
    int segmentCount() const;
    // The segment of the click being reported; -1 outside a click.
    int selectedSegment() const { return m_selected; }
    // Clicks the segment as the user would.
    void clickSegment(int segment);

signals:
    void segmentClicked(int segment);

private:
    QButtonGroup *m_group = nullptr;
    int m_selected = -1;
};

} // namespace qz::lighttable
