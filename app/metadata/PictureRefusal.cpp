#include "app/metadata/PictureRefusal.h"

#include "engine/pipeline/RunAccount.h"
#include "platform/imageio/ImageSource.h"
#include "platform/ui/PlainToolTip.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qz {

namespace {

const QString kLabelName = QStringLiteral("pictureRefusal");
const QString kEllipsis = QStringLiteral("…");
// Room kept free between the reason and the view's edges.
constexpr int kMargin = 8;
// The widest the reason is set, so that a long one breaks into lines.
constexpr int kWidest = 420;
// Room between the reason and the edges of its dark box.
constexpr int kInset = 6;

// Lays the text out in lines of the width, broken at words or, in a word longer than a line,
// anywhere, each line centred; answers the height of its lines.
qreal layOut(QTextLayout &layout, qreal width)
{
    // Centred here, line by line: the layout itself places every line at its left.
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF((width - line.naturalTextWidth()) / 2, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

qreal heightOf(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    return layOut(layout, width);
}

// The reason over a view: as much of it as fits the view, in a dark box as high as its lines, in
// the middle of the view, following the view's size.
class RefusalLabel final : public QLabel
{
public:
    explicit RefusalLabel(QWidget *view)
        : QLabel(view)
        , m_view(view)
    {
        setObjectName(kLabelName);
        setTextFormat(Qt::PlainText);   // the reason names files and sizes, never markup
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0, 0, 0, 160));
        colours.setColor(QPalette::WindowText, Qt::white);
        setPalette(colours);
        setMargin(kInset);
        view->installEventFilter(this);
    }

    void say(const QString &whole)
    {
        m_whole = whole;
        place();
        show();
        raise();
    }

    int heightForWidth(int width) const override
    {
        return int(std::ceil(heightOf(text(), font(), width - 2 * kInset))) + 2 * kInset;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize && !isHidden())
            place();
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        drawFittedRefusal(painter, QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset), text());
    }

private:
    // As wide as the view allows up to kWidest, as high as the lines that fit the view.
    void place()
    {
        const int width = std::max(0, std::min(m_view->width() - 2 * kMargin, kWidest));
        const int room = std::max(0, m_view->height() - 2 * kMargin);
        const QString shown = fittedRefusal(m_whole, font(), QSizeF(width - 2 * kInset, room - 2 * kInset));
        setText(shown);
        setToolTip(shown == m_whole ? QString() : ui::plainToolTip(m_whole));
        const int height = std::min(heightForWidth(width), room);
        setGeometry((m_view->width() - width) / 2, (m_view->height() - height) / 2, width, height);
    }

    QWidget *m_view;
    QString m_whole;
};

RefusalLabel *refusalLabel(const QWidget *view)
{
    // Only this file makes a child of that name.
    return view ? static_cast<RefusalLabel *>(view->findChild<QLabel *>(kLabelName, Qt::FindDirectChildrenOnly))
                : nullptr;
}

} // namespace

QString pictureRefusalText(const QString &detail)
{
    const QString reason = RunAccount::reasonText(RunAccount::Reason::CannotRead);
    return detail.isEmpty() ? reason : reason + QStringLiteral(": ") + detail;
}

QString decodeRefusal(const ImageSource &source, int minLongSide)
{
    const QString said = source.errorString();
    if (!said.isEmpty())
        return pictureRefusalText(said);
    // Before a decode: whether the image layer refuses one of that size, and in what words.
    const QSize size = source.decodedSize(0, minLongSide);
    const qint64 cost = source.decodeCost(0, minLongSide);
    QString why;
    if (size.isEmpty() || cost <= 0 || ImageSource::decodeCostAllowed(size.width(), size.height(), cost, &why))
        return QString();
    return pictureRefusalText(why);
}

void showPictureRefusal(QWidget *view, const QString &refusal)
{
    if (!view)
        return;
    RefusalLabel *label = refusalLabel(view);
    if (refusal.isEmpty()) {
        if (label)
            label->hide();
        return;
    }
    if (!label)
        label = new RefusalLabel(view);
    label->say(refusal);
}

QString fittedRefusal(const QString &text, const QFont &font, const QSizeF &box)
{
    const auto fits = [&font, &box](const QString &candidate) {
        return heightOf(candidate, font, box.width()) <= box.height();
    };
    if (fits(text))
        return text;
    // The longest start of the text that fits with the ellipsis after it.
    qsizetype fitting = 0;
    qsizetype tooLong = text.size();
    while (tooLong - fitting > 1) {
        const qsizetype middle = (fitting + tooLong) / 2;
        (fits(text.left(middle).trimmed() + kEllipsis) ? fitting : tooLong) = middle;
    }
    // Never half of a character made of two.
    if (fitting > 0 && text.at(fitting - 1).isHighSurrogate())
        --fitting;
    return text.left(fitting).trimmed() + kEllipsis;
}

void drawFittedRefusal(QPainter &painter, const QRectF &box, const QString &text)
{
    const QString shown = fittedRefusal(text, painter.font(), box.size());
    QTextLayout layout(shown, painter.font(), painter.device());
    const qreal height = layOut(layout, box.width());
    layout.draw(&painter, QPointF(box.left(), box.top() + std::max<qreal>(0, (box.height() - height) / 2)));
}

} // namespace qz
