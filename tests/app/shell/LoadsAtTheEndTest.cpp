// A program that ends its application object while a window's load waits for memory another
// holder keeps (a preview while a run holds the decode budget): the end tells the work it is no
// longer wanted, the work gives its wait up, and the program ends instead of waiting for memory
// that is never given back.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

TEST(LoadsAtTheEnd, AWaitForMemoryIsGivenUpWhenTheApplicationObjectGoes)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QZ_LOAD_AT_APP_END_CHILD), {QStringLiteral("waiting-for-memory")});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program still waits for its load";
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("the load's wait for memory was given up, the object still there")) << out.toStdString();
}
