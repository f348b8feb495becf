#pragma once

// Shared pieces of the shell tests: a clean preference domain with the preferences loaded and the
// watermark list's controller registered, as the application has them after start-up, and the
// waits that keep the event loop running.

#include "app/library/QzlkArrayController.h"
#include "tests/engine/settings/SettingsTestSupport.h"
#include "tests/support/QueuedCalls.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace qz::test {

class ShellFixture : public SettingsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<qz::shell::QzlkArrayController> list;
};

// Runs the event loop until the condition holds or the time is up; answers the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 60000);

// Types the text over all of the field's text, as the user does (no pause after it).
void typeOver(QWidget *field, const QString &typed);

} // namespace qz::test
