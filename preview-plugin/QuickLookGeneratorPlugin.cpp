// The plug-in factory and the reference-counted generator instance with its interface table.

#include "preview-plugin/QuickLookGeneratorPlugin.h"

#include "platform/core/DebugLog.h"
#include "platform/quicklook/QLPlugInHost.h"

#include <QString>

using namespace qz;

namespace {

// The factory's identifier, as the bundle description maps it to QuickLookGeneratorPluginFactory.
const QString kPluginFactoryID = QStringLiteral(QZ_PREVIEW_FACTORY_ID);

// The table every instance starts from: the reference-counting slots; the request handlers are
// written into an instance's own copy when it is queried for them.
const QLGeneratorInterface kGeneratorInterfaceTemplate = {
    nullptr,
    QuickLookGeneratorQueryInterface,
    QuickLookGeneratorPluginAddRef,
    QuickLookGeneratorPluginRelease,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

QuickLookGeneratorPluginType *instanceOf(void *thisInstance)
{
    return static_cast<QuickLookGeneratorPluginType *>(thisInstance);
}

} // namespace

void *QuickLookGeneratorPluginFactory(void * /*allocator*/, QLUUIDRef typeID)
{
    // Only the generator type is served; a null or different type yields null, which the host must
    // be ready for.
    if (!typeID || *typeID != kQLGeneratorTypeID)
        return nullptr;
    const QUuid factoryID(kPluginFactoryID);
    return AllocQuickLookGeneratorPluginType(&factoryID);
}

QuickLookGeneratorPluginType *AllocQuickLookGeneratorPluginType(QLUUIDRef inFactoryID)
{
    // Each instance gets a heap copy of the table, so filling in its handlers later leaves the
    // shared template untouched. The count starts at 1: that reference belongs to the caller, who
    // gives it up with Release.
    auto *instance = new QuickLookGeneratorPluginType{new QLGeneratorInterface(kGeneratorInterfaceTemplate),
                                                      inFactoryID ? *inFactoryID : QUuid(), {1}};
    // A null identifier skips the registration here and the removal in Dealloc alike, so the two
    // calls stay paired.
    if (!instance->factoryID.isNull())
        qz::quicklook::addInstanceForFactory(instance->factoryID);
    return instance;
}

void DeallocQuickLookGeneratorPluginType(QuickLookGeneratorPluginType *thisInstance)
{
    QZ_ASSERT(thisInstance, return);
    // Copied first because the identifier lives in the instance and is still needed after the
    // delete.
    const QUuid factoryID = thisInstance->factoryID;
    delete thisInstance->conduitInterface;
    delete thisInstance;
    if (!factoryID.isNull())
        qz::quicklook::removeInstanceForFactory(factoryID);
}

QLResult QuickLookGeneratorQueryInterface(void *thisInstance, QLUUIDBytes iid, void **ppv)
{
    QZ_ASSERT(ppv, return kQLResultNoInterface);
    QuickLookGeneratorPluginType *instance = instanceOf(thisInstance);
    const QUuid interfaceID = qz::quicklook::uuidFromBytes(iid);
    // Another interface, or a null instance, ends with null in *ppv and no added reference.
    if (instance && interfaceID == kQLGeneratorCallbacksInterfaceID) {
        QLGeneratorInterface *table = instance->conduitInterface;
        // These four slots are null until the first matching query; repeated queries write the
        // same values again.
        table->GenerateThumbnailForURL = GenerateThumbnailForURL;
        table->CancelThumbnailGeneration = CancelThumbnailGeneration;
        table->GeneratePreviewForURL = GeneratePreviewForURL;
        table->CancelPreviewGeneration = CancelPreviewGeneration;
        // The caller receives a reference of its own, to be matched by one Release. The instance
        // itself can serve as the interface pointer because conduitInterface is its first member,
        // as in COM, where an object begins with the pointer to its table; that field must stay
        // first.
        table->AddRef(instance);
        *ppv = instance;
        return kQLResultOK;
    }
    *ppv = nullptr;
    return kQLResultNoInterface;
}

QLRefCount QuickLookGeneratorPluginAddRef(void *thisInstance)
{
    QZ_ASSERT(thisInstance, return 0);
    return ++instanceOf(thisInstance)->refCount;
}

QLRefCount QuickLookGeneratorPluginRelease(void *thisInstance)
{
    QZ_ASSERT(thisInstance, return 0);
    QuickLookGeneratorPluginType *instance = instanceOf(thisInstance);
    // The result of the atomic decrement decides, not a second read of the count: when two owners
    // release at once, going from 2 to 0, exactly one of them sees 0 and frees the instance.
    const QLRefCount count = --instance->refCount;
    if (count == 0) {
        DeallocQuickLookGeneratorPluginType(instance);
        return 0;
    }
    return count;
}
