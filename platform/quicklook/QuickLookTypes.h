#pragma once

// The plain types of the generator interface between the preview service and a generator plug-in:
// status codes, reference counts, the 16 bytes of an interface identifier passed by value, a size,
// and the identifiers of the generator plug-in type and of its callbacks interface.
//
// Identifiers are QUuid values ("UUID objects"); the service hands them to a plug-in by pointer.

#include "platform/quicklook/QuickLookExport.h"

#include <QString>
#include <QUuid>

#include <cstdint>

extern "C" {

// The result of a request handler: 0 when handled.
typedef std::int32_t QLStatus;
// The result of an interface query: 0, or kQLResultNoInterface.
typedef std::int32_t QLResult;
// A reference count of a plug-in instance.
typedef std::uint32_t QLRefCount;

// An interface identifier as the service passes it to a query: its 16 bytes in text order.
struct QLUUIDBytes {
    std::uint8_t bytes[16];
};

// A size in points, as a thumbnail request gives its largest size.
struct QLSize {
    double width;
    double height;
};

typedef const QUuid *QLUUIDRef;

} // extern "C"

inline constexpr QLStatus kQLStatusNoErr = 0;
inline constexpr QLResult kQLResultOK = 0;
// The query's answer for an interface that an instance does not implement.
inline constexpr QLResult kQLResultNoInterface = static_cast<QLResult>(0x80000004u);

// The plug-in type of preview generators; a factory creates an instance only for this type.
inline const QUuid kQLGeneratorTypeID = QUuid(QStringLiteral("5E2D9680-5022-40FA-B806-43349622E5B9"));
// The interface whose table carries the request handlers of a generator.
inline const QUuid kQLGeneratorCallbacksInterfaceID = QUuid(QStringLiteral("865AF5E0-6D30-4345-951B-D37105754F2D"));

namespace qz::quicklook {

// The identifier the bytes spell; the null identifier when they spell none.
QZ_QUICKLOOK_EXPORT QUuid uuidFromBytes(const QLUUIDBytes &bytes);
QZ_QUICKLOOK_EXPORT QLUUIDBytes bytesFromUuid(const QUuid &uuid);

// The identifier in its canonical text form, upper-case hexadecimal without braces.
QZ_QUICKLOOK_EXPORT QString uuidText(const QUuid &uuid);

} // namespace qz::quicklook
