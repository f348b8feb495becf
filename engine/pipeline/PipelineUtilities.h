#pragma once

// Small services of the batch run: a monotonic clock in seconds and the path a user knows for a
// path inside an application container.

#include <QString>

namespace qz {

// Seconds on a monotonic clock from an arbitrary origin; only differences mean something. Two
// readings taken one after the other never decrease. Any thread.
double currentTime();

class PipelineUtilities
{
public:
    PipelineUtilities() = delete;

    // The container part of a path inside an application sandbox container.
    static const QString &sandboxContainerPart();
    // The path with every occurrence of the container part removed; a path without it comes back
    // unchanged. Applications on Linux run without a container, so this is an identity for every
    // path this system makes itself.
    static QString fixedSandboxPath(const QString &path);
};

} // namespace qz
