/*
 * Builds a row of tool buttons whose ids in one button group are the segment numbers. A user's
 * click and clickSegment() both end in the group's idClicked, which sets the selection just around
 * the signal.
 */
#include "app/lighttable/LTSegmentedControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace qz::lighttable {

LTSegmentedControl::LTSegmentedControl(QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int segment) {
        // Slots called directly by the signal can read selectedSegment(); a queued one would find
        // -1 again.
        m_selected = segment;
        emit segmentClicked(segment);
        m_selected = -1;
    });
}

int LTSegmentedControl::addSegment(const QString &title, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setText(title);
    button->setToolTip(toolTip);
    button->setAutoRaise(false);
    // The count before adding is the next free number: 0, 1, 2.
    const int segment = segmentCount();
    m_group->addButton(button, segment);
    layout()->addWidget(button);
    return segment;
}

int LTSegmentedControl::segmentCount() const
{
    return int(m_group->buttons().size());
}

void LTSegmentedControl::clickSegment(int segment)
{
    if (QAbstractButton *button = m_group->button(segment))
        button->click();
}

} // namespace qz::lighttable
