// Bundle information and the registration of the URL scheme.

#include "app/shell/ImageWatermarkApp.h"

#include "app/shell/AboutWindow.h"
#include "app/desktop/BundleInfo.h"
#include "app/desktop/SchemeHandlerRegistration.h"
#include "app/shell/ShellLog.h"
#include "platform/core/SystemInfo.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace qz::shell {

namespace {
const QString kChangeLogPage = QStringLiteral("https://www.corvanta.com/quazelpro/changes");
const QString kCompanyPage = QStringLiteral("https://www.corvanta.com");
} // namespace

// Reads the bundle values into the members first, because the About window's links and the log
// line below are built from them.
void ImageWatermarkApp::ouputRunningInfo()
{
    const QVariantMap &info = BundleInfo::values();

    m_currentVersion = info.value(QStringLiteral("CFBundleVersion")).toString();
    m_executableName = info.value(QStringLiteral("CFBundleExecutable")).toString();
    // A plist without an executable name falls back to the program file's own name, so /opt/x/tool
    // gives "tool".
    if (m_executableName.isEmpty())
        m_executableName = QFileInfo(applicationFilePath()).fileName();
    // A missing or non-numeric interval becomes 0, since toLongLong() answers 0 when it cannot
    // convert.
    m_updateCheckInterval = info.value(QStringLiteral("SUScheduledCheckInterval")).toLongLong();
    m_appCastURL = info.value(QStringLiteral("SUFeedURL")).toString();
    // An empty version is not passed on here, whereas the Qt application version is set either
    // way.
    if (!m_currentVersion.isEmpty())
        setBundleVersion(m_currentVersion);
    setApplicationVersion(m_currentVersion);

    AboutWindow *about = aboutWindow();
    about->setVersionLink(m_currentVersion, kChangeLogPage);
    about->setCompanyLink(folderName(), kCompanyPage);

    QZ_LOG(lcShell) << QStringLiteral("\n%1 v%2 on %3").arg(m_executableName, m_currentVersion, QSysInfo::prettyProductName());
}

void ImageWatermarkApp::checkEditorAssignments()
{
    // Needs the name that ouputRunningInfo() sets; before that call it is still empty.
    SchemeHandlerRegistration(applicationFilePath()).checkEditorAssignments(m_executableName);
}

} // namespace qz::shell
