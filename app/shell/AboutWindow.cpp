/*
 * Builds a fixed-size dialog from an icon, a name, a summary and two link fields, and centres it
 * on its screen. The constructor gives the link fields neither text nor address; setVersionLink()
 * and setCompanyLink() fill them in afterwards. The widgets are children of the dialog, which
 * deletes them with itself.
 */
#include "app/shell/AboutWindow.h"

#include "app/shell/URLTextField.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace qz::shell {

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("About Quazel Pro"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 16);
    layout->setSpacing(8);

    auto *icon = new AboutImage(this);
    // Without an application icon the style's desktop icon stands in, so the image is not left
    // blank.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(64, 64)
                        : QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto *name = new QLabel(tr("Quazel Pro"), this);
    QFont font = name->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    name->setFont(font);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    auto *summary = new QLabel(tr("Watermarks, resizes, renames and tags batches of photographs."), this);
    summary->setAlignment(Qt::AlignCenter);
    summary->setWordWrap(true);
    layout->addWidget(summary);

    auto *links = new QHBoxLayout;
    m_version = new URLTextField(this);
    m_version->setObjectName(QStringLiteral("aboutVersion"));
    m_company = new URLTextField(this);
    m_company->setObjectName(QStringLiteral("aboutCompany"));
    links->addWidget(m_company, 1);
    links->addWidget(m_version, 1);
    layout->addSpacing(6);
    layout->addLayout(links);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so a click on it arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // Measured before the links have their texts, so setting those later does not resize the
    // window. The width is at least 360: a hint of 300 x 280 gives 360 x 280.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void AboutWindow::setVersionLink(const QString &version, const QString &address)
{
    m_version->setURL(QUrl(address));
    m_version->updateTextColorAndUnderline(version, 1);
    m_version->setToolTip(address);
}

void AboutWindow::setCompanyLink(const QString &text, const QString &address)
{
    m_company->setURL(QUrl(address));
    m_company->updateTextColorAndUnderline(text, 0);
    m_company->setToolTip(address);
}

void AboutWindow::orderFrontCentred()
{
    // Shown first, so that the frame's size is known.
    show();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        const QSize size = frameGeometry().size();
        // The screen's own offset counts: on a 1920 x 1080 screen starting at x = 1920, a 400 x
        // 300 frame goes to 2680, 390.
        move(area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2);
    }
    raise();
    activateWindow();
}

} // namespace qz::shell
