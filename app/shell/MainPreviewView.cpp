/*
 * Lays out the thumbnail, a loading notice and a centred row of navigation and action buttons. The
 * buttons are not connected here; their owner reaches them through the accessors. Only the
 * thumbnail reports back through this class: as the thumbnail view's delegate it turns a mouse
 * release into thumbnailClicked().
 */
#include "app/shell/MainPreviewView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::shell {

MainPreviewView::MainPreviewView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainPreviewView"));
    m_thumbView = new QZLThumbView(this);
    m_thumbView->setObjectName(QStringLiteral("mThumbSouceView"));
    m_thumbView->setMinimumSize(256, 192);
    m_thumbView->setToolTip(tr("Click to preview the watermark on this image"));
    m_thumbView->setDelegate(this);

    m_slowWarning = new QLabel(tr("Loading thumbnail…"), this);
    m_slowWarning->setObjectName(QStringLiteral("slowWarning"));
    m_slowWarning->setAlignment(Qt::AlignCenter);
    // Starts hidden, and a hidden widget takes no room in the layout, so the thumbnail has that
    // height until the notice is shown.
    m_slowWarning->hide();

    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("previousImputImage"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(tr("Previous image"));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("nextImputImage"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(tr("Next image"));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("mCounter"));
    m_counter->setAlignment(Qt::AlignCenter);
    // The fixed minimum keeps the two arrows from shifting while the counter's text changes within
    // this width.
    m_counter->setMinimumWidth(90);
    m_preview = new QPushButton(tr("Preview"), this);
    m_preview->setObjectName(QStringLiteral("previewWatermark"));
    m_info = new QPushButton(tr("Get Info…"), this);
    m_info->setObjectName(QStringLiteral("getInfoAction"));

    auto *controls = new QHBoxLayout;
    controls->addStretch(1);
    controls->addWidget(m_previous);
    controls->addWidget(m_counter);
    controls->addWidget(m_next);
    controls->addSpacing(16);
    controls->addWidget(m_preview);
    controls->addWidget(m_info);
    controls->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives spare height to the thumbnail, not to the button row.
    layout->addWidget(m_thumbView, 1);
    layout->addWidget(m_slowWarning);
    layout->addLayout(controls);
}

// The position is ignored: a release reported from anywhere on the view counts as a click.
void MainPreviewView::mouseUpXPos(QMouseEvent *, float, float)
{
    emit thumbnailClicked();
}

} // namespace qz::shell
