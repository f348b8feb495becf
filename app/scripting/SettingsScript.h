#pragma once

// The current settings written as a script of the Scripts menu's language (ScriptInterpreter.h):
// run, it sets every recorded setting back to its value. Texts are written with the language's own
// escapes (\" and \\), so that a value holding a quote or a backslash comes back exactly and never
// becomes script code.

#include <QString>

namespace qz::shell {

class ImageWatermarkAppScripting;

// The text between double quotes, with "\" and "\"" escaped.
QString scriptTextLiteral(const QString &text);

// The whole settings script for the current values of the scripting properties.
QString settingsScriptText(const ImageWatermarkAppScripting &scripting);

} // namespace qz::shell
