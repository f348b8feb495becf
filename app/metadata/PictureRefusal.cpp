#include "app/metadata/PictureRefusal.h"

#include "engine/pipeline/RunAccount.h"
#include "platform/imageio/ImageSource.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace qz {

namespace {

const QString kLabelName = QStringLiteral("pictureRefusal");
// Room kept free between the reason and the view's edges.
constexpr int kMargin = 8;
// The widest the reason is set, so that a long one breaks into lines.
constexpr int kWidest = 420;

// In the middle of the view, as wide as the view allows up to kWidest, as high as its lines.
void place(QLabel *label, const QWidget *view)
{
    const int width = std::max(0, std::min(view->width() - 2 * kMargin, kWidest));
    const int height = std::min(label->heightForWidth(width), std::max(0, view->height() - 2 * kMargin));
    label->setGeometry((view->width() - width) / 2, (view->height() - height) / 2, width, height);
}

// Keeps the reason in the middle of its view as the view changes size.
class RefusalPlacement final : public QObject
{
public:
    RefusalPlacement(QLabel *label, QWidget *view)
        : QObject(label)
        , m_label(label)
        , m_view(view)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            place(m_label, m_view);
        return false;
    }

private:
    QLabel *m_label;
    QWidget *m_view;
};

QLabel *refusalLabel(const QWidget *view)
{
    return view ? view->findChild<QLabel *>(kLabelName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

QString pictureRefusalText(const QString &detail)
{
    return RunAccount::reasonText(RunAccount::Reason::CannotRead) + QStringLiteral(": ") + detail;
}

QString decodeRefusal(const ImageSource &source, int minLongSide)
{
    // The image layer refuses a decode that would hold more than it decodes at once: the frame of
    // that size at as many bytes a pixel as the decode holds for each of its pixels.
    const QSize size = source.decodedSize(0, minLongSide);
    const qint64 cost = source.decodeCost(0, minLongSide);
    if (size.isEmpty() || cost <= 0)
        return QString();
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 perPixel = (cost + pixels - 1) / pixels;
    QString why;
    if (perPixel <= std::numeric_limits<int>::max()
        && ImageSource::decodedSizeAllowed(size.width(), size.height(), int(perPixel), &why))
        return QString();
    const QString said = source.errorString();
    return pictureRefusalText(said.isEmpty() ? why : said);
}

void showPictureRefusal(QWidget *view, const QString &refusal)
{
    if (!view)
        return;
    QLabel *label = refusalLabel(view);
    if (refusal.isEmpty()) {
        if (label)
            label->hide();
        return;
    }
    if (!label) {
        label = new QLabel(view);
        label->setObjectName(kLabelName);
        label->setTextFormat(Qt::PlainText);   // the reason names a file's sizes, never markup
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette colours = label->palette();
        colours.setColor(QPalette::Window, QColor(0, 0, 0, 160));
        colours.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(colours);
        label->setMargin(6);
        new RefusalPlacement(label, view);
    }
    label->setText(refusal);
    place(label, view);
    label->show();
    label->raise();
}

QString shownPictureRefusal(const QWidget *view)
{
    const QLabel *label = refusalLabel(view);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace qz
