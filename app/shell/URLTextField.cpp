/*
 * Shows an address as a blue underlined label and opens it on a left click. The address comes
 * either from the label's initial text through awakeFromNib() or from setURL(), and is kept apart
 * from the displayed markup. A second class closes its window when pressed.
 */
#include "app/shell/URLTextField.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace qz::shell {

URLTextField::URLTextField(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::RichText);
}

void URLTextField::awakeFromNib()
{
    const QUrl url(text(), QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
        m_url = url;
}

void URLTextField::setURL(const QUrl &url)
{
    m_url = url;
    updateTextColorAndUnderline(url.toString());
}

void URLTextField::updateTextColorAndUnderline(const QString &text, int alignment)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    switch (alignment) {
    case 1:
        horizontal = Qt::AlignRight;
        break;
    case 2:
        horizontal = Qt::AlignHCenter;
        break;
    case 3:
        horizontal = Qt::AlignJustify;
        break;
    default:
        break;
    }
    setAlignment(horizontal | Qt::AlignVCenter);
    // The label renders rich text, so the address is escaped first: "a&b" is inserted as
    // "a&amp;b".
    setText(QStringLiteral("<span style=\"color:#0000ff; text-decoration:underline;\">%1</span>").arg(text.toHtmlEscaped()));
}

void URLTextField::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (m_url.isValid() && !m_url.isEmpty())
        QDesktopServices::openUrl(m_url);
    // Emitted for each left-button release, even when there is no valid URL to open.
    emit activated();
}

void AboutImage::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (QWidget *top = window())
        top->close();
}

} // namespace qz::shell
