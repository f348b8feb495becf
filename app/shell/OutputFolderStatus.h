#pragma once

// The folder checks that the status line asks before a run can start: the output folder, whether
// any output would be made, and the thumbnail folder. Each answers the message to show, or a null
// string when all is well. The batch run's own checks of the pipeline are the reference; these
// give the main window the same texts while that library does not answer them yet.

#include <QString>

namespace qz {
class QuazelGBSettings;
}

namespace qz::shell {

class OutputFolderStatus
{
public:
    explicit OutputFolderStatus(const QuazelGBSettings &settings);

    QString okOutputFolder() const;
    QString okToOutput() const;
    QString okToGenerateThumbnails() const;

    // An existing, writable folder (a "file://localhost" text is taken as its path).
    static bool isValidOutputFolder(const QString &folder);
    // The local path of a stored folder text ("file://localhost/..." URL texts included).
    static QString localPath(const QString &folder);

private:
    bool sameOutputOKRenameCheck() const;
    bool sameOutputOKStructure() const;

    const QuazelGBSettings &m_settings;
};

} // namespace qz::shell
