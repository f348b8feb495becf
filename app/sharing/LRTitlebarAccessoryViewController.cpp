#include "app/sharing/LRTitlebarAccessoryViewController.h"

namespace qz::shell {

LRTitlebarAccessoryViewController::LRTitlebarAccessoryViewController(QObject *parent)
    : QObject(parent)
{
}

QWidget *LRTitlebarAccessoryViewController::view()
{
    if (!m_view)
        loadView();
    return m_view;
}

void LRTitlebarAccessoryViewController::loadView()
{
    if (m_lrView) {
        m_view = m_lrView;
        return;
    }
    // Nothing set: the plain view a controller without content has. It is given a parent by the
    // strip it is added to.
    m_view = new QWidget;
}

} // namespace qz::shell
