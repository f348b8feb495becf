#pragma once

// Puts hidden text into a JPEG output that was just written. The output is read through its
// folder without following a link and copied into a private folder of this user (in the system's
// temporary folder), where the codec reads and writes its files by name and nobody else can put
// anything; the output's EXIF, IPTC, XMP and ICC profile are copied onto the codec's file, the
// text is read back from it as a check, and only then is it put over the output through the
// output's folder (StagedOutput), in one step. On any failure the output stays exactly as it was,
// and the private folder goes with the object.
//
//     HiddenTextOutput work;
//     if (!work.open(folder, name, &error)) ...          // the output cannot be read
//     hiddenTextCapacity(work.copyPath());               // questions to the codec about the output
//     if (work.embed(text, passPhrase, &bytes, &error) == HiddenTextEmbedResult::Embedded)
//         StagedOutput::write(folder, name, bytes);      // the caller puts it over the output

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qz {
class OutputFolder;
}

namespace qz::pipeline {

// The strength the batch run embeds with.
inline constexpr int kHiddenTextStrength = 50;

enum class HiddenTextEmbedResult {
    Embedded,
    CodecRefused,   // the codec refused the text or the image (or is not installed)
    Failed,         // reading, writing, copying the metadata, the check or the replacing failed
};

class HiddenTextOutput
{
public:
    // Copies the output `name` of the folder into a private folder. False, with the reason, for a
    // link or what is no plain file there, or when the copy cannot be made.
    [[nodiscard]] bool open(const OutputFolder &folder, const QString &name, QString *error);
    // The private copy of the output, for the codec's questions.
    QString copyPath() const;
    // Embeds text (UTF-8 bytes) under the pass phrase: the bytes of the output with the text, in
    // `result`, checked to read back.
    HiddenTextEmbedResult embed(const QByteArray &text, const QByteArray &passPhrase, QByteArray *result,
                                QString *error);

private:
    const OutputFolder *m_folder = nullptr;
    QString m_name;
    QByteArray m_original;
    QTemporaryDir m_private;
};

} // namespace qz::pipeline
