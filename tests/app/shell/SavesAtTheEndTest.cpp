// A Save the user asked the sharing window for, cut by the application's end (and by the close of
// the window that asked): the end finishes it before the program goes, and a Save that fails then
// is still told, naming the file and why. The application runs in a process of its own
// (child/SaveAtAppEndChild.cpp), set up as main() sets it up.

#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/SolidJpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace qz::test;

namespace {

struct EndCase : NamedCase {
    const char *target;   // below the temporary folder
    int exitCode;         // 0: the file is there, 3: it is not
    // What the process printed of the alert it showed at the end; empty: none.
    const char *alert;
};

const EndCase kEndCases[] = {
    {{"TheFileIsWritten"}, "saved/out.jpg", 0, ""},
    {{"AFailureIsTold"}, "no/such/folder/out.jpg",
     3, "alert: The watermarked image \"out.jpg\" could not be saved. | %1/no/such/folder/out.jpg cannot be written: "},
};

} // namespace

class SaveAtTheEnd : public ShellFixture, public ::testing::WithParamInterface<EndCase>
{
};

INSTANTIATE_TEST_SUITE_P(SaveAtTheEnd, SaveAtTheEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(SaveAtTheEnd, IsFinishedBeforeTheProgramGoes)
{
    const EndCase &c = GetParam();
    // The agreement was given at an earlier start: the application asks nothing at this one.
    writePrefsWithPython(R"({"I Understand and Agree": 10})");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("harbour.jpg"));
    ASSERT_TRUE(writeSolidJpeg(picture, 1600, 1200, QColor(70, 130, 180)));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("saved")));
    const QString target = folder.filePath(QString::fromLatin1(c.target));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QZ_SAVE_AT_APP_END_CHILD), {picture, target});
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(300000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();

    ASSERT_TRUE(ended) << "still running 5 minutes after the quit\n" << out.toStdString() << err.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), c.exitCode) << out.toStdString() << err.toStdString();
    if (c.exitCode == 0) {
        EXPECT_EQ(QImage(target).size(), QSize(1600, 1200)) << "the saved file is not the whole picture";
    }
    if (*c.alert == '\0')
        EXPECT_FALSE(out.contains("alert:")) << out.toStdString();
    else
        EXPECT_TRUE(QString::fromUtf8(out).contains(QString::fromLatin1(c.alert).arg(folder.path()))) << out.toStdString();
}
