// The request handlers: every preview is the watermark document's HTML summary with its pictures
// attached; thumbnails are declined, so the file keeps its default icon.

#include "preview-plugin/QuickLookGeneratorPlugin.h"

#include "engine/summary/HTMLSummary.h"
#include "platform/plist/PropertyList.h"
#include "platform/quicklook/QLPreviewPropertyKeys.h"
#include "platform/types/TypeIdentifiers.h"
#include "preview-plugin/PreviewLog.h"

using namespace qz;

QLStatus GenerateThumbnailForURL(void * /*thisInterface*/, QLThumbnailRequestRef /*thumbnail*/, QLURLRef /*url*/,
                                 QLStringRef /*contentTypeUTI*/, QLDictionaryRef /*options*/, QLSize /*maxSize*/)
{
    return -1;
}

void CancelThumbnailGeneration(void * /*thisInterface*/, QLThumbnailRequestRef /*thumbnail*/)
{
}

QLStatus GeneratePreviewForURL(void * /*thisInterface*/, QLPreviewRequestRef preview, QLURLRef url,
                               QLStringRef /*contentTypeUTI*/, QLDictionaryRef /*options*/)
{
    // Cancellation is looked at once, before the file is read; a later cancel lets the request run on.
    if (QLPreviewRequestIsCancelled(preview))
        return kQLStatusNoErr;

    const QString path = url ? url->toLocalFile() : QString();
    QString error;
    const std::optional<QVariant> document = qz::plist::readFile(path, &error);
    if (!document || document->typeId() != QMetaType::QVariantMap) {
        if (document)
            error = QStringLiteral("the file holds no dictionary");
        QZ_LOG(lcPreview) << QStringLiteral("Couldn't load watermark!\nInvalid file: %1").arg(path);
        QZ_LOG(lcPreview) << QStringLiteral("reason: %1").arg(error);
        return kQLStatusNoErr;
    }

    QVariantMap properties{
        {kQLPreviewPropertyTextEncodingNameKey, QStringLiteral("UTF-8")},
        {kQLPreviewPropertyMIMETypeKey, QStringLiteral("text/html")},
    };
    const QString html = qz::createHTML(document->toMap(), &properties, false);
    QLPreviewRequestSetDataRepresentation(preview, html.toUtf8(), qz::kUTTypeHTML, properties);
    return kQLStatusNoErr;
}

void CancelPreviewGeneration(void * /*thisInterface*/, QLPreviewRequestRef /*preview*/)
{
}
