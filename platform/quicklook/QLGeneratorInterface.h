#pragma once

// The generator interface: how the preview service talks to a generator plug-in.
//
// The service finds a plug-in's factory by name (the bundle description maps the factory's
// identifier to the function name and the generator type to the factory) and calls it with the
// generator type. The factory answers an instance, or null for any other type. An instance is a
// record whose first field points to its interface table; every call through the table passes the
// instance back. The service queries the instance for kQLGeneratorCallbacksInterfaceID, which fills
// the request handler slots and adds a reference, then calls the handlers, and releases each
// reference it holds when done.

#include "platform/quicklook/QLPreviewRequest.h"
#include "platform/quicklook/QLThumbnailRequest.h"
#include "platform/quicklook/QuickLookTypes.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

extern "C" {

typedef const QUrl *QLURLRef;
typedef const QString *QLStringRef;
typedef const QVariantMap *QLDictionaryRef;

typedef QLResult (*QLQueryInterfaceFunction)(void *instance, QLUUIDBytes interfaceID, void **out);
typedef QLRefCount (*QLAddRefFunction)(void *instance);
typedef QLRefCount (*QLReleaseFunction)(void *instance);
typedef QLStatus (*QLGenerateThumbnailFunction)(void *instance, QLThumbnailRequestRef thumbnail, QLURLRef url,
                                                QLStringRef contentType, QLDictionaryRef options, QLSize maximumSize);
typedef void (*QLCancelThumbnailFunction)(void *instance, QLThumbnailRequestRef thumbnail);
typedef QLStatus (*QLGeneratePreviewFunction)(void *instance, QLPreviewRequestRef preview, QLURLRef url,
                                              QLStringRef contentType, QLDictionaryRef options);
typedef void (*QLCancelPreviewFunction)(void *instance, QLPreviewRequestRef preview);

// The interface table: eight slots in this order.
struct QLGeneratorInterface {
    void *reserved;                                        // 0
    QLQueryInterfaceFunction QueryInterface;               // 1
    QLAddRefFunction AddRef;                               // 2
    QLReleaseFunction Release;                             // 3
    QLGenerateThumbnailFunction GenerateThumbnailForURL;   // 4
    QLCancelThumbnailFunction CancelThumbnailGeneration;   // 5
    QLGeneratePreviewFunction GeneratePreviewForURL;       // 6
    QLCancelPreviewFunction CancelPreviewGeneration;       // 7
};

// A plug-in factory: allocator (unused here, may be null), requested plug-in type.
typedef void *(*QLPlugInFactoryFunction)(void *allocator, QLUUIDRef typeID);

} // extern "C"

// The interface table of an instance.
inline QLGeneratorInterface *QLInterfaceOf(void *instance)
{
    return instance ? *static_cast<QLGeneratorInterface **>(instance) : nullptr;
}
