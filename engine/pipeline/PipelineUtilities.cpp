#include "PipelineUtilities.h"

#include <QStringList>

#include <chrono>

namespace qz {

double currentTime()
{
    // The steady clock is the system's monotonic clock; its tick period is known at compile time,
    // so there is no scale to work out on the first call.
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const QString &PipelineUtilities::sandboxContainerPart()
{
    static const QString part = QStringLiteral("Library/Containers/com.corvanta.quazelpro/Data/");
    return part;
}

QString PipelineUtilities::fixedSandboxPath(const QString &path)
{
    if (!path.contains(sandboxContainerPart()))
        return path;
    return path.split(sandboxContainerPart()).join(QString());
}

} // namespace qz
