/*
 * Shows a batch run's progress and lets the run poll events without letting stray input in. The
 * run hands over its permitted controls, actions and quit windows once; each poll then builds a
 * fresh input filter from them and removes it when the poll ends. Cancelling only raises a flag:
 * the run has to read it between its steps, and nothing here lowers it except setCanceled().
 * Hiding the thumbnail and resizing the panel share the remembered width, so that showing it again
 * gives back what hiding took.
 */
#include "app/pipeline/OuputProgressPanelWindow.h"

#include "app/metadata/QZLThumbView.h"
#include "app/pipeline/PanelInputFilter.h"
#include "platform/ui/PlainToolTip.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace qz {

namespace {
constexpr int kThumbSide = 128;
constexpr int kDefaultOldW = 128;
} // namespace

OuputProgressPanelWindow::OuputProgressPanelWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(tr("Progress"));
    // A floating panel that does not take the focus from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_thumbView = new QZLThumbView(this);
    m_thumbView->setFixedSize(kThumbSide, kThumbSide);
    // The message and the path quote file names: never markup.
    m_progressMsg = new QLabel(this);
    m_progressMsg->setTextFormat(Qt::PlainText);
    m_progressMsg->setMinimumWidth(120);
    m_filePath = new QLabel(this);
    m_filePath->setTextFormat(Qt::PlainText);
    m_filePath->setMinimumWidth(120);
    m_filePath->setWordWrap(true);
    m_filePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = m_filePath->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_filePath->setFont(small);
    m_hideImage = new QCheckBox(tr("Hide image"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_hideImage);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *text = new QVBoxLayout;
    text->addWidget(m_progressMsg);
    text->addWidget(m_filePath, 1);
    text->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_thumbView, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
    // The height is the thumbnail plus the layout's margins, so the picture fits without spare
    // room.
    resize(520, kThumbSide + layout->contentsMargins().top() + layout->contentsMargins().bottom());

    connect(m_cancel, &QPushButton::clicked, this, &OuputProgressPanelWindow::cancelOutput);
    // The signal's checked state is not passed on; the slot asks the box itself and can therefore
    // be called directly too.
    connect(m_hideImage, &QCheckBox::toggled, this, &OuputProgressPanelWindow::hideShowImage);

    // A later panel leaves the first one registered.
    if (!OuputProgressPanelShared())
        setOuputProgressPanelShared(this);
}

OuputProgressPanelWindow::~OuputProgressPanelWindow()
{
    // Only the registered panel clears the shared pointer. Without the test, closing a second
    // panel would unregister the first; without the reset, the engine would keep a dangling
    // pointer.
    if (OuputProgressPanelShared() == this)
        setOuputProgressPanelShared(nullptr);
}

void OuputProgressPanelWindow::setProgressMsg(const QString &message)
{
    m_progressMsg->setText(message);
    // update() would only queue the paint until events are next processed.
    m_progressMsg->repaint();
}

QString OuputProgressPanelWindow::progressMsg() const
{
    return m_progressMsg->text();
}

void OuputProgressPanelWindow::setFilePath(const QString &path)
{
    m_filePath->setText(path);
    m_filePath->setToolTip(ui::plainToolTip(path));
    m_filePath->repaint();
}

QString OuputProgressPanelWindow::filePath() const
{
    return m_filePath->text();
}

void OuputProgressPanelWindow::setThumbView(const QImage &image)
{
    // isHidden() reflects the thumbnail's own hiding, not that of the panel around it.
    if (m_thumbView->isHidden())
        return;
    m_thumbView->setImage(image);
    m_thumbView->repaint();
}

void OuputProgressPanelWindow::orderFrontRegardless()
{
    // The run's first poll lets the window system map and paint it.
    show();
    raise();
}

void OuputProgressPanelWindow::orderOut()
{
    hide();
}

void OuputProgressPanelWindow::setRunControls(const QList<QWidget *> &controls, const QList<QAction *> &actions,
                                              const QList<QWidget *> &quitWindows)
{
    // All three lists are replaced, so leaving out the optional arguments empties the last two.
    // The entries are guarded pointers: a widget destroyed during the run becomes null instead of
    // dangling.
    m_runControls.clear();
    for (QWidget *control : controls)
        m_runControls.append(control);
    m_runActions.clear();
    for (QAction *action : actions)
        m_runActions.append(action);
    m_quitWindows.clear();
    for (QWidget *window : quitWindows)
        m_quitWindows.append(window);
}

void OuputProgressPanelWindow::processPendingEvents()
{
    // User input is included on purpose and sorted by the filter. Excluding it in the flags would
    // also hold back the click on Cancel.
    holdInputWhile([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

void OuputProgressPanelWindow::holdInputWhile(const std::function<void()> &work)
{
    // The filter is declared before the guard and so outlives it: it is taken off the application
    // before it is destroyed, even when the work throws.
    PanelInputFilter filter(this, m_runControls, m_runActions, m_quitWindows);
    qApp->installEventFilter(&filter);
    const auto removed = qScopeGuard([&filter] { qApp->removeEventFilter(&filter); });
    work();
}

void OuputProgressPanelWindow::cancelOutput()
{
    m_canceled = true;
}

void OuputProgressPanelWindow::hideShowImage()
{
    if (m_hideImage->isChecked()) {
        m_thumbView->hide();
        // A hidden widget keeps its size, so the width can still be read after hide().
        m_oldW = qint64(m_thumbView->width());
        // Activated before the resize so that the layout's minimum width no longer counts the
        // thumbnail; otherwise it could stop the panel from narrowing.
        if (layout())
            layout()->activate();
        adjustWindowWidth(m_oldW);
    } else {
        m_thumbView->show();
        // Still zero only when this branch runs before anything was hidden, as in a direct call
        // with the box unchecked.
        if (m_oldW == 0)
            m_oldW = kDefaultOldW;
        if (layout())
            layout()->activate();
        adjustWindowWidth(-m_oldW);
    }
    m_thumbView->update();
}

void OuputProgressPanelWindow::adjustWindowWidth(qint64 points)
{
    QRect frame = geometry();
    // Hiding a thumbnail of 128 takes a panel from 520 to 392; showing it passes -128, and 392 +
    // 128 gives 520 again.
    frame.setWidth(int(qint64(frame.width()) - points));
    setGeometry(frame);
    if (isVisible())
        repaint();
}

} // namespace qz
