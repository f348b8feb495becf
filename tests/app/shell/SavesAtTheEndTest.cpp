// A Save or an E-Mail the user asked the sharing window for, cut by the application's end (and by
// the close of the window that asked): the end finishes it before the program goes, showing that
// it saves which file, and meanwhile no input reaches a window and no script, connection or timer
// is served; a Save that fails then is told on the standard error with the file and why, never in
// an alert nobody may be there to answer; the mail program gets a file that is still there, and
// nothing is left behind. The application runs in a process of its own
// (child/SaveAtAppEndChild.cpp), set up as main() sets it up.

#include "tests/app/shell/ShellTestSupport.h"
#include "platform/core/Paths.h"
#include "tests/support/NamedCase.h"
#include "tests/support/SolidJpeg.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace qz::test;

namespace {

struct EndCase : NamedCase {
    const char *target;   // below the temporary folder: the saved file, or where the mail program copies its attachment
    bool bySignal;        // SIGTERM, else the application's Quit
    bool mail;            // E-Mail, else Save
    int exitCode;         // 0: the file is there, 3: it is not
    const char *shown;    // what the end shows while it waits
    // What the standard error says of a Save that failed; empty: nothing.
    const char *told;
};

const EndCase kEndCases[] = {
    {{"SaveAtQuit"}, "saved/out.jpg", false, false, 0, "Saving the watermarked image \"out.jpg\"", ""},
    {{"SaveAtSIGTERM"}, "saved/out.jpg", true, false, 0, "Saving the watermarked image \"out.jpg\"", ""},
    {{"AFailingSaveAtSIGTERM"}, "no/such/folder/out.jpg", true, false, 3, "Saving the watermarked image \"out.jpg\"",
     "The watermarked image \"out.jpg\" could not be saved. %1/no/such/folder/out.jpg cannot be written: "},
    {{"AFailingSaveAtQuit"}, "no/such/folder/out.jpg", false, false, 3, "Saving the watermarked image \"out.jpg\"",
     "The watermarked image \"out.jpg\" could not be saved. %1/no/such/folder/out.jpg cannot be written: "},
    {{"MailAtQuit"}, "mailed/harbour.jpg", false, true, 0, "Preparing the watermarked image of \"harbour.jpg\"", ""},
    {{"MailAtSIGTERM"}, "mailed/harbour.jpg", true, true, 0, "Preparing the watermarked image of \"harbour.jpg\"", ""},
};

// The stand-in mail program: reads its attachment a moment after it was started, as a mail
// program does, and copies it to $QZ_MAIL_COPY.
const char kMailStandIn[] = R"(#!/bin/sh
file=
while [ $# -gt 0 ]; do
  if [ "$1" = "--attach" ]; then file="$2"; fi
  shift
done
sleep 1
cp "$file" "$QZ_MAIL_COPY"
)";

QStringList mailFoldersLeft()
{
    return QDir(qz::paths::privateTempDir()).entryList({QStringLiteral("mail-*")}, QDir::Dirs);
}

} // namespace

class SaveAtTheEnd : public ShellFixture, public ::testing::WithParamInterface<EndCase>
{
};

INSTANTIATE_TEST_SUITE_P(SaveAtTheEnd, SaveAtTheEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_P(SaveAtTheEnd, IsFinishedBeforeTheProgramGoesWithNothingElseServed)
{
    const EndCase &c = GetParam();
    // The agreement was given at an earlier start: the application asks nothing at this one.
    writePrefsWithPython(R"({"I Understand and Agree": 10})");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("harbour.jpg"));
    ASSERT_TRUE(writeSolidJpeg(picture, 1600, 1200, QColor(70, 130, 180)));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("saved")) && QDir(folder.path()).mkpath(QStringLiteral("mailed")));
    const QString target = folder.filePath(QString::fromLatin1(c.target));
    const QString bin = folder.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin) && writeFile(bin + QStringLiteral("/xdg-email"), kMailStandIn));
    QFile::setPermissions(bin + QStringLiteral("/xdg-email"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("QZ_MAIL_COPY"), target);
    child.setProcessEnvironment(environment);
    QStringList arguments{picture, target};
    if (c.bySignal)
        arguments.append(QStringLiteral("sigterm"));
    if (c.mail)
        arguments.append(QStringLiteral("mail"));
    child.start(QStringLiteral(QZ_SAVE_AT_APP_END_CHILD), arguments);
    ASSERT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(300000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());

    ASSERT_TRUE(ended) << "still running 5 minutes after the quit\n" << out.toStdString() << err.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), c.exitCode) << out.toStdString() << err.toStdString();
    if (c.exitCode == 0) {
        EXPECT_EQ(QImage(target).size(), QSize(1600, 1200))
            << (c.mail ? "the mail program did not find the whole picture" : "the saved file is not the whole picture");
    }
    // The program shows that it is still saving, and which file.
    EXPECT_TRUE(out.contains(QStringLiteral("shown while saving: %1").arg(QString::fromUtf8(c.shown)))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(" | visible\n"))) << "nothing is shown while the end saves\n" << out.toStdString();
    // Nothing else is served while the end waits.
    EXPECT_TRUE(out.contains(QStringLiteral("served while saving: typed \"\", clicks 0, calls 0, timer ticks 0, connections 0")))
        << out.toStdString();
    // The end asks no one anything.
    EXPECT_FALSE(out.contains(QStringLiteral("alert:"))) << out.toStdString();
    if (*c.told != '\0')
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.told).arg(folder.path()))) << err.toStdString();
    // Nothing is left in the private folder of mailed files.
    EXPECT_EQ(mailFoldersLeft(), QStringList());
}
