/*
 * Embeds text into a private copy of an output picture and hands back the finished bytes, leaving
 * the output itself untouched. open() must succeed first: it loads the original bytes and writes
 * the copy. embed() then has the codec turn that copy into a second private file, adds the
 * original's metadata to it, writes it again and recovers the text from it. The bytes reach the
 * caller only after the recovered text matches.
 */
#include "engine/pipeline/HiddenTextEmbedding.h"

#include "engine/pipeline/HiddenTextCodecHook.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/FileWriting.h"
#include "platform/core/OutputFolder.h"
#include "platform/imageio/MetadataTransfer.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace qz::pipeline {

namespace {

// A failed read and an empty file both come back as empty bytes, which embed() treats as failure.
QByteArray readWhole(const QString &path, QString *error)
{
    return files::readBoundedFile(path, files::kPictureFileCap, error).value_or(QByteArray());
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QString reason;
    if (!files::writeFile(path, bytes, &reason)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

// The codec's answer in plain words.
QString codecRefusal(int status)
{
    switch (status) {
    case kHiddenTextUnavailable:
        return QStringLiteral("the hidden-text codec is not available");
    case 1:
        return QStringLiteral("the pass phrase is too short");
    case 2:
        return QStringLiteral("the output cannot be read back");
    case 3:
        return QStringLiteral("the text is too long for this image");
    case 4:
        return QStringLiteral("the image with the text could not be written");
    default:
        return QStringLiteral("the hidden-text codec answered %1").arg(status);
    }
}

// The codec picks its encoder by the extension: its files always say JPEG. The copy keeps the
// output's name otherwise, so the codec names the output as the user knows it.
const QString kEncodedName = QStringLiteral("encoded.jpg");

// "trip.jpeg" becomes "trip.jpg" and "a.b.jpeg" becomes "a.b.jpg". A base name of "encoded" would
// make the codec's input and output the same file, so it becomes "output.jpg", as do an empty base
// name and one over 200 encoded bytes. The length is measured in encoded bytes because file
// systems limit names that way, not by characters.
QString copyName(const QString &output)
{
    const QString base = QFileInfo(output).completeBaseName();
    const bool usable = !base.isEmpty() && base != QLatin1String("encoded") && QFile::encodeName(base).size() <= 200;
    return (usable ? base : QStringLiteral("output")) + QStringLiteral(".jpg");
}

} // namespace

bool HiddenTextOutput::open(const OutputFolder &folder, const QString &name, QString *error)
{
    // Only the address is kept, so the folder must outlive this object's use in embed().
    m_folder = &folder;
    m_name = name;
    const std::optional<QByteArray> original = folder.readFile(name, error);
    if (!original)
        return false;
    m_original = *original;
    // QTemporaryDir creates its folder when this object is constructed; a failure then first shows
    // up here.
    if (!m_private.isValid()) {
        *error = QStringLiteral("cannot make a private folder for the hidden text: %1").arg(m_private.errorString());
        return false;
    }
    return writeWhole(copyPath(), m_original, error);
}

// Derived from the name given to open(), so ask for it only after that call.
QString HiddenTextOutput::copyPath() const
{
    return m_private.filePath(copyName(m_name));
}

HiddenTextEmbedResult HiddenTextOutput::embed(const QByteArray &text, const QByteArray &passPhrase, QByteArray *result,
                                              QString *error)
{
    // Empty original bytes mean that open() has not succeeded or that the output is an empty file;
    // neither gives the codec a picture.
    if (!m_folder || m_original.isEmpty()) {
        *error = QStringLiteral("no output to hold the hidden text");
        return HiddenTextEmbedResult::Failed;
    }
    const QString encoded = m_private.filePath(kEncodedName);
    const int status = hiddenTextEmbed(passPhrase, text, copyPath(), encoded, kHiddenTextStrength);
    if (status != kHiddenTextEmbedded) {
        *error = codecRefusal(status);
        return HiddenTextEmbedResult::CodecRefused;
    }

    // The codec's file has pixels only: carry the output's metadata and colour profile over.
    QByteArray rewritten = readWhole(encoded, error);
    if (rewritten.isEmpty())
        return HiddenTextEmbedResult::Failed;
    QString reason;
    // Uses the bytes kept by open(), so a change to the output on disk meanwhile does not mix in.
    if (!copyImageMetadata(m_original, rewritten, &reason)) {
        *error = QStringLiteral("cannot copy the metadata of %1: %2").arg(m_folder->filePath(m_name), reason);
        return HiddenTextEmbedResult::Failed;
    }
    // Recovery reads a file by path, so the bytes with metadata go back to disk first; the check
    // then covers exactly what the caller receives.
    if (!writeWhole(encoded, rewritten, error))
        return HiddenTextEmbedResult::Failed;

    // An empty text is stored as length 0 and reads back as none.
    const std::optional<QByteArray> expected = text.isEmpty() ? std::nullopt : std::optional<QByteArray>(text);
    // The comparison is byte for byte. Text travels to and from the codec as a C string, so one
    // with a zero byte inside, such as "ab", zero, "cd", comes back as "ab" at most and fails
    // here.
    if (hiddenTextRecover(passPhrase, encoded) != expected) {
        *error = QStringLiteral("the hidden text does not read back from %1").arg(m_folder->filePath(m_name));
        return HiddenTextEmbedResult::Failed;
    }
    *result = rewritten;
    return HiddenTextEmbedResult::Embedded;
}

} // namespace qz::pipeline
