#pragma once

// The small script language of the Scripts menu: the subset that the settings script and its sample
// commands are written in, run against the application's scripting properties and commands
// (ScriptingTable.h). A script's text is outside input: it reaches nothing but the table's terms,
// through the same accessors and guards as the D-Bus interface.
//
//   tell application "Quazel Pro"          -- a tell to any other application fails when it runs
//       set jpg quality to 72              (* texts "a \"b\" \\ c", integers, reals, true, false *)
//       get Current Status
//       if (get input count > 0) then      -- one comparison: =, is not, <, >, ≤, ≥
//           clear Input
//       end if
//       activate
//       start Processing "from a script"   -- command terms, with an optional direct parameter
//   end tell
//
// Terms ignore case. compile() finds syntax errors (with their line); execute() runs the statements
// in order and stops at the first error (another application, an unknown term, a wrong type, a
// failed command). Main thread only; no widgets.

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace qz::shell {

class ImageWatermarkAppScripting;

class ScriptInterpreter
{
public:
    struct Error {
        int line = 0;   // 1-based; 0 for none
        QString message;
        // "line 3: message"
        QString description() const;
    };

    ScriptInterpreter();
    ~ScriptInterpreter();
    ScriptInterpreter(const ScriptInterpreter &) = delete;
    ScriptInterpreter &operator=(const ScriptInterpreter &) = delete;

    // Reads the text; false with compileError() set on a syntax error.
    bool compile(const QString &source);
    const Error &compileError() const { return m_compileError; }

    // Runs the compiled statements against the properties (and their controller for the commands);
    // false with executeError() set at the first error. activate is called for "activate".
    bool execute(ImageWatermarkAppScripting &scripting, const std::function<void()> &activate = {});
    const Error &executeError() const { return m_executeError; }

    // The application name a tell must address.
    static QString applicationName();

    struct Statement;

private:
    std::vector<std::unique_ptr<Statement>> m_statements;
    bool m_compiled = false;
    Error m_compileError;
    Error m_executeError;
};

} // namespace qz::shell
