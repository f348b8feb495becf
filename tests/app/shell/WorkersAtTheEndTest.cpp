// The application's end meeting work still busy on workers, in a process of its own
// (child/WorkAtAppEndChild.cpp): whatever kind of work (a window's preview, an export the user
// asked for, an image of an ended run) a worker comes back with after the end gave it up, it frees
// nothing it shares with the application, which is being taken down on the main thread; the end
// gives all kinds of work one grace together, and tells main() that work was left whichever kind
// it is.

#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace qz::test;

namespace {

struct ChildRun {
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString err;
};

ChildRun runChild(const QStringList &arguments)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QZ_WORK_AT_APP_END_CHILD), arguments);
    ChildRun run;
    if (!child.waitForStarted())
        return run;
    run.ended = child.waitForFinished(180000);
    if (!run.ended) {
        child.kill();
        child.waitForFinished();
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.out = QString::fromUtf8(child.readAllStandardOutput());
    run.err = QString::fromUtf8(child.readAllStandardError());
    return run;
}

struct KindCase : NamedCase {
    const char *kind;
};

const KindCase kKinds[] = {
    {{"WindowPreview"}, "window"},
    {{"Export"}, "export"},
    {{"RunImage"}, "run"},
};

} // namespace

class WorkLeftAtTheEnd : public ::testing::TestWithParam<KindCase>
{
};

INSTANTIATE_TEST_SUITE_P(Kinds, WorkLeftAtTheEnd, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(WorkLeftAtTheEnd, FreesNothingItSharesWhenItComesBack)
{
    const ChildRun run = runChild({QStringLiteral("held"), QString::fromLatin1(GetParam().kind)});

    ASSERT_TRUE(run.ended) << "the end waited for the work\n" << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("the end gave the work up: yes"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("what the work shares: kept")))
        << "what a worker shared with the application was freed after the end gave it up\n"
        << run.out.toStdString();
}

// A window's load and a run's worker both busy past the grace: the end waits one grace for both
// together, not one each.
TEST(WorkAtTheEnd, AllKindsOfWorkAreGivenOneGraceTogether)
{
    const ChildRun run = runChild({QStringLiteral("grace")});

    ASSERT_TRUE(run.ended) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("the end waited (\\d+) ms for the work it gave up, grace (\\d+) ms")).match(run.out);
    ASSERT_TRUE(said.hasMatch()) << run.out.toStdString();
    const int waited = said.captured(1).toInt();
    const int grace = said.captured(2).toInt();
    EXPECT_GE(waited, grace) << "the end did not give the work its grace";
    EXPECT_LT(waited, 2 * grace) << "each kind of work was given a grace of its own";
}

// Only a run's worker is still busy: main() is told that work is left, so that it does not wait for it.
TEST(WorkAtTheEnd, ARunsWorkerAloneIsWorkLeft)
{
    const ChildRun run = runChild({QStringLiteral("left")});

    ASSERT_TRUE(run.ended) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("work left: yes"))) << run.out.toStdString();
}
