#pragma once

// A generator plug-in as the preview service finds it: a bundle description (a property list
// naming the library, the factories by identifier and function name, the plug-in types each factory
// serves and the content types the generator previews) and the library beside it.

#include "platform/quicklook/QLGeneratorInterface.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

namespace qz::preview {

class GeneratorBundle
{
public:
    // The description of the preview plug-in installed with this program: in "lib/quazel-pro" or
    // "lib" beside the folder of the executable (installed tree, build tree). Empty when neither
    // holds one.
    static QString installedDescriptionPath();

    // Reads the description, loads its library and finds the factory that serves the generator
    // type. Null, with the reason in *error, when any of that fails.
    static std::unique_ptr<GeneratorBundle> open(const QString &descriptionPath, QString *error);

    QString version() const { return m_version; }
    QStringList contentTypes() const { return m_contentTypes; }
    QLPlugInFactoryFunction generatorFactory() const { return m_factory; }

private:
    GeneratorBundle() = default;

    QLibrary m_library;
    QString m_version;
    QStringList m_contentTypes;
    QLPlugInFactoryFunction m_factory = nullptr;
};

} // namespace qz::preview
