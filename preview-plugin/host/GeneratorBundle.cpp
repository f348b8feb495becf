/*
 * Finds a preview generator plug-in and opens it. installedDescriptionPath looks for the
 * description file; open reads such a file, checks the library name and registration mode, picks
 * the factory function, then loads the library and resolves that function. The description is
 * checked before the load, so a library whose description is refused is not loaded. A failure at
 * any step returns null with a reason.
 */
#include "preview-plugin/host/GeneratorBundle.h"

#include "platform/core/Paths.h"
#include "platform/plist/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

namespace qz::preview {

namespace {

const QString kDescriptionName = QStringLiteral("QuazelPreview.plist");
const QString kGeneratorRole = QStringLiteral("QLGenerator");

// The function name of the first factory the description lists for the plug-in type.
QString factoryFunctionFor(const QVariantMap &description, const QUuid &type)
{
    const QVariantMap factories = description.value(QStringLiteral("CFPlugInFactories")).toMap();
    const QVariantMap types = description.value(QStringLiteral("CFPlugInTypes")).toMap();
    for (auto typeEntry = types.cbegin(); typeEntry != types.cend(); ++typeEntry) {
        // Identifiers are compared as QUuid values, so letter case in the property list makes no
        // difference.
        if (QUuid(typeEntry.key()) != type)
            continue;
        // The order of the type's list decides: with A and B listed, A wins if it has a function
        // name; if A is absent from the factories or its name is empty, B is taken.
        for (const QVariant &factoryID : typeEntry.value().toList()) {
            for (auto factory = factories.cbegin(); factory != factories.cend(); ++factory) {
                if (QUuid(factory.key()) == QUuid(factoryID.toString()) && !factory.value().toString().isEmpty())
                    return factory.value().toString();
            }
        }
    }
    return QString();
}

QStringList generatorContentTypes(const QVariantMap &description)
{
    QStringList types;
    for (const QVariant &entry : description.value(QStringLiteral("CFBundleDocumentTypes")).toList()) {
        const QVariantMap documentType = entry.toMap();
        // Document types with another role are skipped; a content type listed under two generator
        // entries appears twice in the result.
        if (documentType.value(QStringLiteral("CFBundleTypeRole")).toString() != kGeneratorRole)
            continue;
        for (const QVariant &type : documentType.value(QStringLiteral("LSItemContentTypes")).toList())
            types.append(type.toString());
    }
    return types;
}

} // namespace

QString GeneratorBundle::installedDescriptionPath()
{
    const QDir exe(qz::paths::executableDir());
    // The order matters when both folders hold a description: lib/quazel-pro wins. For an
    // executable in /opt/x/bin the first candidate is
    // /opt/x/bin/../lib/quazel-pro/QuazelPreview.plist.
    for (const QString &folder : {QStringLiteral("../lib/quazel-pro"), QStringLiteral("../lib")}) {
        const QFileInfo candidate(exe.filePath(folder + u'/' + kDescriptionName));
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return QString();
}

std::unique_ptr<GeneratorBundle> GeneratorBundle::open(const QString &descriptionPath, QString *error)
{
    // The caller may pass a null error when it does not need the reason.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::unique_ptr<GeneratorBundle>();
    };

    QString readError;
    const std::optional<QVariant> read = qz::plist::readFile(descriptionPath, &readError);
    if (!read || read->typeId() != QMetaType::QVariantMap)
        return fail(QStringLiteral("cannot read the plug-in description %1: %2")
                        .arg(descriptionPath, read ? QStringLiteral("not a dictionary") : readError));
    const QVariantMap description = read->toMap();

    // The library is named by a plain file name beside the description.
    const QString executable = description.value(QStringLiteral("CFBundleExecutable")).toString();
    // For "sub/a.so" fileName() gives "a.so", which differs from the whole, so a name with a
    // folder part is refused.
    if (executable.isEmpty() || QFileInfo(executable).fileName() != executable)
        return fail(QStringLiteral("the plug-in description %1 names no library").arg(descriptionPath));
    // The factory is looked up in the description's own lists, which a plug-in that registers its
    // factories at run time would not rely on.
    if (description.value(QStringLiteral("CFPlugInDynamicRegistration")).toBool())
        return fail(QStringLiteral("the plug-in %1 asks for dynamic registration").arg(descriptionPath));
    const QString function = factoryFunctionFor(description, kQLGeneratorTypeID);
    if (function.isEmpty())
        return fail(QStringLiteral("the plug-in description %1 lists no preview generator factory").arg(descriptionPath));

    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<GeneratorBundle> bundle(new GeneratorBundle);
    // The absolute path makes the load independent of the working directory.
    bundle->m_library.setFileName(QFileInfo(descriptionPath).absoluteDir().filePath(executable));
    if (!bundle->m_library.load())
        return fail(QStringLiteral("cannot load the plug-in: %1").arg(bundle->m_library.errorString()));
    // Nothing checks the signature at run time: the exported function must match
    // QLPlugInFactoryFunction. Destroying a QLibrary does not unload it, so the pointer stays
    // usable after the bundle is gone.
    bundle->m_factory =
        reinterpret_cast<QLPlugInFactoryFunction>(bundle->m_library.resolve(function.toLatin1().constData()));
    if (!bundle->m_factory)
        return fail(QStringLiteral("the plug-in has no factory %1: %2").arg(function, bundle->m_library.errorString()));
    bundle->m_version = description.value(QStringLiteral("CFBundleVersion")).toString();
    bundle->m_contentTypes = generatorContentTypes(description);
    return bundle;
}

} // namespace qz::preview
