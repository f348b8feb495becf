#pragma once

// A writer's test on a full disk. The test runs a second time, in a child of its own mount
// namespace (util-linux's unshare; no root needed where user namespaces are allowed), where a
// small file system is mounted over the folder given; there the test's body fills it to the last
// byte and lets the writer write into it.
//
//     if (fullDiskFolder().isEmpty()) {                  // the first run: the parent
//         EXPECT_TRUE(rerunOnAFullDisk(folder));
//         return;
//     }
//     const QString folder = fullDiskFolder();           // the child
//     ASSERT_TRUE(fillDisk(folder));
//     ... the writer writes into the folder and says "No space left on device" ...

#include <QString>

#include <gtest/gtest.h>

namespace qz::test {

// The folder of the small file system this process was started for; empty in a test's first run.
QString fullDiskFolder();

// Runs the current test again in a child whose `folder` is a small file system of its own. The
// child's result is the answer: a failure carries what the child printed. A missing unshare or
// mount fails naming its package.
::testing::AssertionResult rerunOnAFullDisk(const QString &folder);

// Fills the file system of the folder to the last byte with a file of its own.
::testing::AssertionResult fillDisk(const QString &folder);

} // namespace qz::test
