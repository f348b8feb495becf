#pragma once

// The document preview generator: the entry points the preview service and the engine library find
// in this plug-in by name. They alone leave the library; everything else in it is hidden.

#include "platform/quicklook/QLGeneratorInterface.h"

#include <QUuid>

#include <atomic>

#define QZ_PREVIEW_EXPORT extern "C" __attribute__((visibility("default")))

// One generator instance: its own copy of the interface table, the identifier of the factory that
// made it (null when it was made without one) and its reference count.
struct QuickLookGeneratorPluginType {
    QLGeneratorInterface *conduitInterface;
    QUuid factoryID;
    std::atomic<QLRefCount> refCount;
};

QZ_PREVIEW_EXPORT void *QuickLookGeneratorPluginFactory(void *allocator, QLUUIDRef typeID);
QZ_PREVIEW_EXPORT QuickLookGeneratorPluginType *AllocQuickLookGeneratorPluginType(QLUUIDRef inFactoryID);
QZ_PREVIEW_EXPORT void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType *thisInstance);
QZ_PREVIEW_EXPORT QLResult QuickLookGeneratorQueryInterface(void *thisInstance, QLUUIDBytes iid, void **ppv);
QZ_PREVIEW_EXPORT QLRefCount QuickLookGeneratorPluginAddRef(void *thisInstance);
QZ_PREVIEW_EXPORT QLRefCount QuickLookGeneratorPluginRelease(void *thisInstance);

QZ_PREVIEW_EXPORT QLStatus GenerateThumbnailForURL(void *thisInterface, QLThumbnailRequestRef thumbnail, QLURLRef url,
                                                   QLStringRef contentTypeUTI, QLDictionaryRef options,
                                                   QLSize maxSize);
QZ_PREVIEW_EXPORT void CancelThumbnailGeneration(void *thisInterface, QLThumbnailRequestRef thumbnail);
QZ_PREVIEW_EXPORT QLStatus GeneratePreviewForURL(void *thisInterface, QLPreviewRequestRef preview, QLURLRef url,
                                                 QLStringRef contentTypeUTI, QLDictionaryRef options);
QZ_PREVIEW_EXPORT void CancelPreviewGeneration(void *thisInterface, QLPreviewRequestRef preview);

// Inert stand-ins for the hidden-text codec, which the plug-in does not carry: the engine library
// refers to these names, and nothing on the preview path calls them.
QZ_PREVIEW_EXPORT int EmbedText(const char *passPhrase, const char *text, const char *inputPath,
                                const char *outputPath, int strength);
QZ_PREVIEW_EXPORT char *RecoverText(const char *passPhrase, const char *imagePath);
QZ_PREVIEW_EXPORT int AnalyzeImageForMaxMsgLength(const char *imagePath);
