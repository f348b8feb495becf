/*
 * Obtains two references from a plug-in and runs its preview handler through them. create() gets
 * an instance from the factory and queries it for the callbacks interface. An object is built only
 * when both steps succeed and the handler exists, so generatePreview() and the destructor use the
 * tables without null checks.
 */
#include "preview-plugin/host/PreviewGenerator.h"

namespace qz::preview {

std::unique_ptr<PreviewGenerator> PreviewGenerator::create(QLPlugInFactoryFunction factory, QString *error)
{
    void *instance = factory ? factory(nullptr, &kQLGeneratorTypeID) : nullptr;
    QLGeneratorInterface *table = QLInterfaceOf(instance);
    if (!table) {
        if (error)
            *error = QStringLiteral("the plug-in's factory made no preview generator");
        return nullptr;
    }
    void *generator = nullptr;
    const QLResult result =
        table->QueryInterface(instance, qz::quicklook::bytesFromUuid(kQLGeneratorCallbacksInterfaceID), &generator);
    if (result != kQLResultOK || !QLInterfaceOf(generator) || !QLInterfaceOf(generator)->GeneratePreviewForURL) {
        if (error)
            *error = QStringLiteral("the plug-in's instance has no preview handlers (status 0x%1)")
                         .arg(quint32(result), 8, 16, QLatin1Char('0'));
        // The query can yield an object whose handler is absent; that reference has to be given up
        // as well as the factory's.
        if (generator)
            QLInterfaceOf(generator)->Release(generator);
        table->Release(instance);
        return nullptr;
    }
    return std::unique_ptr<PreviewGenerator>(new PreviewGenerator(instance, generator));
}

PreviewGenerator::~PreviewGenerator()
{
    // The references are released in the reverse of the order in which they were obtained.
    QLInterfaceOf(m_generator)->Release(m_generator);
    QLInterfaceOf(m_instance)->Release(m_instance);
}

QLStatus PreviewGenerator::generatePreview(qz::quicklook::PreviewRequest &request)
{
    return QLInterfaceOf(m_generator)->GeneratePreviewForURL(m_generator, &request, &request.url(),
                                                             &request.contentType(), &request.options());
}

} // namespace qz::preview
