#pragma once

// Writing an output file without ever following a symbolic link at its path: the data goes to a
// new temporary file in the same folder, which is then renamed over the path. A link there is
// replaced, never written through, and a reader never sees a half-written file.

#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace rastrel {

class OutputReplacement
{
public:
    explicit OutputReplacement(const QString &outputPath);

    // Creates the temporary file; false (with errorText) when the folder takes no new file.
    bool open(QString *errorText = nullptr);
    // The temporary file's path, for a program that writes the output itself.
    QString temporaryPath() const;
    QTemporaryFile &file() { return *m_temporary; }
    // Gives the temporary file the usual permissions and renames it over the output path.
    bool commit(QString *errorText = nullptr);

private:
    QString m_outputPath;
    std::unique_ptr<QTemporaryFile> m_temporary;
};

} // namespace rastrel
