#pragma once

// Diagnostic logging switched by the bits of the "debugLevel" setting. The mechanism only: every
// library declares its own category in its <Module>Log.h ("quazel.<layer>.<module>", such as
// lcDrawing in engine/drawing/DrawingLog.h), so that QT_LOGGING_RULES can narrow a layer or a
// module.

#include <QLoggingCategory>
#include <QtGlobal>

namespace qz {

// The bits of debugLevel; the main window's logging box has one checkbox per bit.
enum DebugBit : quint32 {
    DebugGeneral = 0x1,
    DebugEditors = 0x2,             // editors and image copies
    DebugPreviousVersion = 0x4,     // previous-version import
    DebugImportPrefs = 0x8,         // watermark import and preferences
    DebugCleanUp = 0x10,            // document clean-up
    DebugScan = 0x20,               // background scan
    DebugFilterTiming = 0x40,       // filtering and scan timing
    DebugMetadata = 0x80,           // metadata and tag substitution
    DebugOutput = 0x100,            // output writing
    DebugDrawing = 0x200,           // drawing
    DebugEditedKeys = 0x400,        // edited keys
    DebugEditorOpenSave = 0x800,    // editor open and save
    DebugNotarisation = 0x2000,     // notarisation requests and replies
};

void setDebugLevel(quint32 bits);
quint32 debugLevel();
inline bool debugOn(quint32 bits) { return (debugLevel() & bits) != 0; }

} // namespace qz

// A log line that is always written: QZ_LOG(lcDrawing) << text;
#define QZ_LOG(category) qCInfo(category).noquote()

// A log line written only while one of the given debugLevel bits is on:
// QZ_LOG_IF(qz::DebugCleanUp, lcDrawing) << text;
#define QZ_LOG_IF(bits, category) \
    if (!::qz::debugOn(bits)) {    \
    } else                         \
        qCInfo(category).noquote()

namespace qz::detail {
void assertionFailed(const char *condition, const char *file, int line);
}

// An invariant check that logs file and line (on "quazel.platform.core") and recovers in every
// build:
// QZ_ASSERT(context, return false);
#define QZ_ASSERT(cond, action)                                         \
    if (Q_LIKELY(cond)) {                                               \
    } else {                                                            \
        ::qz::detail::assertionFailed(#cond, __FILE__, __LINE__);       \
        action;                                                         \
    }                                                                   \
    do {                                                                \
    } while (false)
