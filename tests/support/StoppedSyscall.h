#pragma once

// Races made to happen every time. A piece of work (a function, or a program with its arguments)
// runs in a child process that this process traces; when any thread of the child first enters a
// chosen system call on a chosen file, it waits there while a change of the test's runs in this
// process: the file cut short or rewritten just as it is read, swapped for a pipe just as it is
// opened (and back as the open returns, so that the path shows the file again). What a race between a reader and a writer does once in thousands of tries then happens
// at the one moment that matters.
//
//     const StoppedRun run = runStoppedAt(StopAt::Read, path, [&] { return answerOf(path); },
//                                         [&] { ::truncate(pathName, 10); });
//     ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
//     EXPECT_EQ(run.answer, "refused: changed while it was read");
//
// A child that blocks after the change (a pipe opened without O_NONBLOCK waits for a writer) is let
// go by `release`, run on a thread of this process once the child has not ended `patience` after
// the change, and `waited` tells it: the patience guards against a hang, it measures nothing.
// While the child runs, this process waits for any child of its own: start no other meanwhile.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace qz::test {

enum class StopAt {
    Open,   // opening the file by its path
    Read,   // reading from a descriptor open on the file
};

struct StoppedRun {
    QString failure;        // set when the child could not be run or traced
    bool stopped = false;   // the child entered the call on the file and the change ran
    bool waited = false;    // the child blocked after the change until `release` let it go
    int exitCode = -1;      // the child's exit status; -1 when a signal ended it
    QByteArray answer;      // what the work answered: the function's text, or the program's output
};

struct StopChange {
    std::function<void()> change;              // runs while the child waits to enter the call
    std::function<void()> afterCall = {};      // runs when that call returns, before the child goes on
    std::function<void()> release = {};        // lets a child blocked after the change go on
    std::chrono::seconds patience = std::chrono::seconds(30);
};

// Runs `work` in a forked child. Its answer should be a short text (a verdict, not the data).
StoppedRun runStoppedAt(StopAt at, const QString &path, const std::function<QByteArray()> &work,
                        const StopChange &change);

// Runs the program in a child; its standard output is the answer, its errors go to this
// process's standard error.
StoppedRun runStoppedAt(StopAt at, const QString &path, const QString &program, const QStringList &arguments,
                        const StopChange &change);

} // namespace qz::test
