#include "engine/summary/HTMLSummaryAttachments.h"

#include "platform/imageio/ImageSource.h"

#include "engine/summary/HTMLEscaping.h"
#include "engine/summary/SummaryLog.h"
#include "platform/core/PathSanitizer.h"

#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

namespace qz {

QVariantMap AddCIDImageData(const QByteArray &data, const QString &name)
{
    const QString lower = name.toLower();
    QString mimeType;
    if (lower.endsWith(QLatin1String(".svg")))
        mimeType = QStringLiteral("image/svg+xml");
    else if (lower.endsWith(QLatin1String(".tiff")))
        mimeType = QStringLiteral("image/tiff");
    else if (lower.endsWith(QLatin1String(".png")))
        mimeType = QStringLiteral("image/png");
    else if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        mimeType = QStringLiteral("image/jpeg");

    QVariantMap entry;
    if (!mimeType.isEmpty())
        entry.insert(kQLPreviewPropertyMIMETypeKey, mimeType);
    entry.insert(kQLPreviewPropertyAttachmentDataKey, data);
    QZ_LOG(lcSummary) << QStringLiteral("imgProps %1")
                              .arg(QStringLiteral("{ %1 = %2; %3 = <%4 bytes>; }")
                                       .arg(kQLPreviewPropertyMIMETypeKey,
                                            mimeType.isEmpty() ? QStringLiteral("(none)") : mimeType,
                                            kQLPreviewPropertyAttachmentDataKey)
                                       .arg(data.size()));
    return entry;
}

namespace {

constexpr qsizetype kMaxFileNameBytes = 255;

// The longest start of `text` whose UTF-8 form fits in `bytes`, cut between characters.
QString utf8Prefix(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1)) : text.at(end).unicode();
        const qsizetype size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (used + size > bytes)
            break;
        used += size;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// "<stem>-<n><suffix>" within the file-name limit: the stem is shortened first; a suffix too long
// to leave room for any stem is dropped.
QString numberedName(const QString &stem, int n, const QString &suffix)
{
    const QString number = QStringLiteral("-%1").arg(n);
    QString ending = number + suffix;
    if (ending.toUtf8().size() >= kMaxFileNameBytes)
        ending = number;
    return utf8Prefix(stem, kMaxFileNameBytes - ending.toUtf8().size()) + ending;
}

} // namespace

QList<HTMLSummaryAttachment> attachmentsFromProperties(const QVariantMap &properties)
{
    QList<HTMLSummaryAttachment> attachments;
    QSet<QString> usedFileNames;
    const QVariantMap all = properties.value(kQLPreviewPropertyAttachmentsKey).toMap();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QVariantMap entry = it->toMap();
        HTMLSummaryAttachment attachment;
        attachment.name = it.key();
        attachment.mimeType = entry.value(kQLPreviewPropertyMIMETypeKey).toString();
        attachment.data = entry.value(kQLPreviewPropertyAttachmentDataKey).toByteArray();

        // Names come from paths inside documents: one safe component, made unique case-blind so
        // that the files can live side by side in one folder on any file system.
        const QString safe = qz::paths::safeFileName(attachment.name, QStringLiteral("attachment"));
        QString candidate = safe;
        const QFileInfo info(safe);
        const QString base = info.completeBaseName();
        const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
        for (int n = 2; usedFileNames.contains(candidate.toLower()); ++n)
            candidate = numberedName(base, n, suffix);
        usedFileNames.insert(candidate.toLower());
        attachment.fileName = candidate;
        attachments.append(attachment);
    }
    return attachments;
}

namespace summary {

bool decodesAsImage(const QByteArray &data)
{
    if (data.isEmpty())
        return false;

    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("svg")) {
                // The whole document must be well-formed.
                while (!xml.atEnd())
                    xml.readNext();
                if (!xml.hasError())
                    return true;
            }
            break;
        }
    }

    // Every format the image layer reads counts (HEIC, raw, PSD, JPEG 2000 included); a small
    // decode is enough to tell a picture from damaged data.
    const auto source = qz::ImageSource::createWithData(data);
    return source && source->count() > 0 && !source->createImageAtIndex(0, 64).isNull();
}

QString cidReference(const QString &attachmentName)
{
    return QStringLiteral("cid:") + qz::htmlAttributeText(attachmentName);
}

} // namespace summary

} // namespace qz
