#pragma once

// The new one-item watermark documents the editor classes make (their newTextSettings): a header
// with a new "ID" and the given "Name", and one item with the defaults of the editor's class and
// the item kind. Integers, reals and Booleans are stored as such (a plist <integer>, <real>,
// <true/>); the greys are one third and two thirds white.

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

namespace qz::editors {

// The editor classes that make new documents; each has its own column of defaults.
enum class NewWatermarkClass { Text, Graphic, Vector, QRCode, Border };

// A new document of the class for the kind; the text and QR-code classes store the sample text.
// The QR-code class also writes the kind into the header. The units come from the settings'
// locationUnits (0 percent, else pixels).
QVariantMap newWatermarkSettings(NewWatermarkClass editorClass, const QString &name, const QString &sampleText,
                                 qint64 wmkType);
// The same with the units given.
QVariantMap newWatermarkSettings(NewWatermarkClass editorClass, const QString &name, const QString &sampleText,
                                 qint64 wmkType, qint64 locationUnits);

} // namespace qz::editors
