#include "engine/pipeline/HiddenTextEmbedding.h"

#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/OVKFileMove.h"
#include "platform/imageio/MetadataTransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <optional>

namespace qz::pipeline {

namespace {

QByteArray readWhole(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    return file.readAll();
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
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

} // namespace

HiddenTextEmbedResult embedHiddenTextInFile(const QString &path, const QByteArray &text, const QByteArray &passPhrase,
                                            QString *error)
{
    const QFileInfo output(path);
    // The codec picks its encoder by the extension: the temporary file always says JPEG.
    QTemporaryFile temporary(output.absolutePath() + QStringLiteral("/.") + output.completeBaseName()
                             + QStringLiteral(".hidden-XXXXXX.jpg"));
    if (!temporary.open()) {
        *error = QStringLiteral("cannot create a temporary file beside %1: %2").arg(path, temporary.errorString());
        return HiddenTextEmbedResult::Failed;
    }
    temporary.close();
    const QString encoded = temporary.fileName();

    const int status = hiddenTextEmbed(passPhrase, text, path, encoded, kHiddenTextStrength);
    if (status != kHiddenTextEmbedded) {
        *error = codecRefusal(status);
        return HiddenTextEmbedResult::CodecRefused;
    }

    // The codec's file has pixels only: carry the output's metadata and colour profile over.
    const QByteArray original = readWhole(path, error);
    QByteArray rewritten = readWhole(encoded, error);
    if (original.isEmpty() || rewritten.isEmpty())
        return HiddenTextEmbedResult::Failed;
    QString reason;
    if (!copyImageMetadata(original, rewritten, &reason)) {
        *error = QStringLiteral("cannot copy the metadata of %1: %2").arg(path, reason);
        return HiddenTextEmbedResult::Failed;
    }
    if (!writeWhole(encoded, rewritten, error))
        return HiddenTextEmbedResult::Failed;

    // An empty text is stored as length 0 and reads back as none.
    const std::optional<QByteArray> expected = text.isEmpty() ? std::nullopt : std::optional<QByteArray>(text);
    if (hiddenTextRecover(passPhrase, encoded) != expected) {
        *error = QStringLiteral("the hidden text does not read back from %1").arg(path);
        return HiddenTextEmbedResult::Failed;
    }
    // Keep the output's permissions on the file that replaces it.
    QFile::setPermissions(encoded, QFile::permissions(path));
    if (!OVKFileMove(encoded, path)) {
        *error = QStringLiteral("cannot move the file with the hidden text over %1").arg(path);
        return HiddenTextEmbedResult::Failed;
    }
    temporary.setAutoRemove(false);
    return HiddenTextEmbedResult::Embedded;
}

} // namespace qz::pipeline
