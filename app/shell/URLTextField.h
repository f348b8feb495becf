#pragma once

// A text field that shows a web address as a link (blue, underlined, in the field's own font) with
// the pointing-hand cursor; a click opens the address in the browser and then emits activated(),
// link or not.

#include <QLabel>
#include <QUrl>

namespace qz::shell {

class URLTextField : public QLabel
{
    Q_OBJECT

public:
    explicit URLTextField(QWidget *parent = nullptr);

    // Takes the field's text as its address when the text is one.
    void awakeFromNib();

    QUrl url() const { return m_url; }
    // Stores the address and shows it as a link.
    void setURL(const QUrl &url);
    // Shows the text as a link with an alignment code: 0 left, 1 right, 2 centre, 3 justified,
    // 4 natural (left here).
    void updateTextColorAndUnderline(const QString &text, int alignment = 0);

signals:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QUrl m_url;
};

// The About window's picture: a click closes the window.
class AboutImage : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace qz::shell
