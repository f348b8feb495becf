#pragma once

// One generator instance held as the preview service holds it: made by the plug-in's factory for
// the generator type, queried for the request handlers, and released (both references) when done.

#include "platform/quicklook/QLGeneratorInterface.h"

#include <QString>

#include <memory>

namespace qz::preview {

class PreviewGenerator
{
public:
    // Null, with the reason in *error, when the factory declines the generator type or the
    // instance does not answer the request handlers' interface.
    static std::unique_ptr<PreviewGenerator> create(QLPlugInFactoryFunction factory, QString *error);
    ~PreviewGenerator();
    PreviewGenerator(const PreviewGenerator &) = delete;
    PreviewGenerator &operator=(const PreviewGenerator &) = delete;

    // Runs the preview handler on the request with the request's URL, content type and options.
    QLStatus generatePreview(qz::quicklook::PreviewRequest &request);

private:
    PreviewGenerator(void *instance, void *generator) : m_instance(instance), m_generator(generator) {}

    void *m_instance;    // the factory's reference
    void *m_generator;   // the query's reference
};

} // namespace qz::preview
