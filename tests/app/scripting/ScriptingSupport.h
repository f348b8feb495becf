#pragma once

// What the scripting tests share: the main window controller of the input-list tests, served on the
// private session bus under the application's bus name as the running application serves it, and
// outside programs (gdbus, quazel-script) run while the event loop keeps answering their calls.

#include "app/scripting/ScriptingDBusObject.h"
#include "tests/app/shell/InputRunSupport.h"
#include "tests/support/TestFiles.h"

#include <memory>

namespace qz::test {

class ScriptingFixture : public InputRunFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the program to its end with the event loop running (the program calls this process).
    static ProcessResult runServed(const QString &program, const QStringList &arguments, int timeoutMs = 60000);
    // gdbus on the scripting object: Properties.Get and Properties.Set (value in GVariant text).
    static ProcessResult gdbusGet(const QString &key);
    static ProcessResult gdbusSet(const QString &key, const QString &gvariant);
    static ProcessResult client(const QStringList &arguments, int timeoutMs = 60000);
    // Every value the preference file holds under each of the keys, wherever a group keeps them,
    // read by Python's plistlib: a line "key value value..." per key found, keys and values sorted.
    static ProcessResult storedPreferenceValues(const QStringList &keys);

    std::unique_ptr<qz::shell::ScriptingDBusObject> scripting;
};

} // namespace qz::test
