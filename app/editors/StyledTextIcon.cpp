#include "app/editors/StyledTextIcon.h"

#include "platform/graphics/CgContext.h"
#include "platform/typesetter/TextLine.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <cmath>

namespace qz::editors {

namespace {

// Draws the icons of a menu's items at their own size: the menu reserves a column as wide as the
// widest icon and the base style draws the rest of the item (check mark, title, shortcut) after it.
class FullWidthIconStyle final : public QProxyStyle
{
public:
    explicit FullWidthIconStyle(QMenu *menu) : m_menu(menu) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        QStyleOptionMenuItem copy = *item;
        const QSize icons = iconColumn();
        // The base style makes room for the column from maxIconWidth.
        copy.maxIconWidth = qMax(copy.maxIconWidth, icons.width());
        QSize result = QProxyStyle::sizeFromContents(type, &copy, size, widget);
        // Each item as high as its own icon: a menu of pictures of different heights would
        // otherwise give every item the tallest one's height.
        if (item->menuItemType != QStyleOptionMenuItem::Separator && !item->icon.isNull())
            result.setHeight(qMax(result.height(), naturalSize(item->icon).height() + 4));
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item || item->icon.isNull()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem copy = *item;
        copy.icon = QIcon();
        copy.maxIconWidth = qMax(copy.maxIconWidth, iconColumn().width());
        QProxyStyle::drawControl(element, &copy, painter, widget);

        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize natural = naturalSize(item->icon);
        const QPixmap pixmap = item->icon.pixmap(natural, dpr,
                                                 (item->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
        QRect target(QPoint(0, 0), natural);
        target.moveCenter(QPoint(item->rect.left() + 4 + iconColumn().width() / 2, item->rect.center().y()));
        painter->drawPixmap(target, pixmap);
    }

private:
    static QSize naturalSize(const QIcon &icon)
    {
        const QList<QSize> sizes = icon.availableSizes();
        return sizes.isEmpty() ? QSize(16, 16) : sizes.constFirst();
    }

    // The widest and the highest icon of the menu's items.
    QSize iconColumn() const
    {
        QSize column(0, 0);
        if (!m_menu)
            return column;
        for (const QAction *action : m_menu->actions()) {
            if (!action->icon().isNull())
                column = column.expandedTo(naturalSize(action->icon()));
        }
        return column;
    }

    QPointer<QMenu> m_menu;
};

} // namespace

QImage StyledTextIcon::render(const AttributedString &text, double pointSize, qreal dpr)
{
    if (text.isEmpty())
        return {};
    if (dpr <= 0)
        dpr = 1.0;

    AttributedString scaled = text;
    double shadowRoom = 0.0;
    scaled.modifyAttributes(0, scaled.length(), [&](TextAttributes &attributes) {
        TextFont font = attributes.font.value_or(TextFont());
        if (pointSize > 0)
            font.pointSize = pointSize;
        font.pointSize *= dpr;
        attributes.font = font;
        if (attributes.shadow) {
            attributes.shadow->offset *= dpr;
            attributes.shadow->blurRadius *= dpr;
            shadowRoom = std::max({shadowRoom, std::abs(attributes.shadow->offset.width()) + attributes.shadow->blurRadius,
                                   std::abs(attributes.shadow->offset.height()) + attributes.shadow->blurRadius});
        }
    });

    const TextLine line = TextLine::fromAttributedString(scaled);
    const TextLineBounds bounds = line.typographicBounds();
    const double margin = std::ceil(shadowRoom) + std::ceil(dpr);
    const int width = int(std::ceil(bounds.width + 2 * margin));
    const int height = int(std::ceil(bounds.ascent + bounds.descent + 2 * margin));
    std::unique_ptr<CgContext> context = CgContext::createBitmap(width, height);
    if (!context)
        return {};
    context->setTextPosition(margin, margin + bounds.descent);
    line.draw(*context, TextDrawOptions{.shadowAttributes = true});

    QImage image = context->makeImage();
    image.setDevicePixelRatio(dpr);
    return image;
}

QIcon StyledTextIcon::icon(const AttributedString &text, double pointSize)
{
    // The plain image first: its size is the icon's size in the menu. A sharper one for screens
    // with more pixels per point.
    const QImage image = render(text, pointSize, 1.0);
    if (image.isNull())
        return {};
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image));
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (dpr > 1.0)
        icon.addPixmap(QPixmap::fromImage(render(text, pointSize, dpr)));
    return icon;
}

void StyledTextIcon::showIconsAtFullWidth(QMenu *menu)
{
    if (!menu)
        return;
    auto *style = new FullWidthIconStyle(menu);
    style->setParent(menu);
    menu->setStyle(style);
}

} // namespace qz::editors
