#pragma once

#include <QString>

namespace qz {

// A fresh UUID in its canonical text form: 36 characters, upper-case hexadecimal in groups of
// 8-4-4-4-12 joined by hyphens.
QString newUuidString();

struct OsVersionNumbers {
    int minor = 0;
    int patch = 0;
};

// The minor and patch numbers of the running system's version (the kernel release on Linux).
OsVersionNumbers osVersionNumbers();

// The version of the running bundle ("CFBundleVersion"): the application's, or the preview
// plug-in's inside the plug-in. Defaults to the version the program was built as.
QString bundleVersion();
void setBundleVersion(const QString &version);

} // namespace qz
