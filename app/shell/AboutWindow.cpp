#include "app/shell/AboutWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace qz::shell {

namespace {
QString link(const QString &text, const QString &address)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped());
}
} // namespace

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("About Quazel Pro"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 16);
    layout->setSpacing(8);

    auto *icon = new QLabel(this);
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

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("aboutVersion"));
    m_version->setOpenExternalLinks(true);
    m_version->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_version);

    m_company = new QLabel(this);
    m_company->setObjectName(QStringLiteral("aboutCompany"));
    m_company->setOpenExternalLinks(true);
    m_company->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_company);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void AboutWindow::setVersionLink(const QString &version, const QString &address)
{
    m_version->setText(link(tr("Version %1").arg(version), address));
    m_version->setToolTip(address);
}

void AboutWindow::setCompanyLink(const QString &text, const QString &address)
{
    m_company->setText(link(text, address));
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
        move(area.x() + area.width() / 2 - size.width() / 2, area.y() + area.height() / 2 - size.height() / 2);
    }
    raise();
    activateWindow();
}

} // namespace qz::shell
