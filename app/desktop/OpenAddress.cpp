/*
 * Starts xdg-open detached, so a true answer from it tells that it started, not that the address
 * opened.
 */
#include "app/desktop/OpenAddress.h"

#include <QDesktopServices>
#include <QProcess>

namespace qz::shell {

bool openAddress(const QUrl &url)
{
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}))
        return true;
    return QDesktopServices::openUrl(url);
}

} // namespace qz::shell
