// An output written ahead and put in place at its turn: the bytes and permissions a file written
// in place would have, nothing in view while it waits and nothing left behind when it is not
// placed, on file systems with unnamed files and on those without; a name another program
// changed is never placed, a refused link is named, and a full disk is named.

#include "platform/core/StagedOutput.h"

#include "platform/core/OutputFolder.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>

#include <unistd.h>

using namespace qz;

namespace {

struct Kind : test::NamedCase {
    bool namedFilesOnly;
};

class StagedOutputTest : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        StagedOutput::setTestFileSystem({.namedFilesOnly = GetParam().namedFilesOnly});
        QString error;
        ASSERT_TRUE(m_folder.open(m_dir.path(), &error)) << error.toStdString();
    }
    void TearDown() override { StagedOutput::setTestFileSystem({}); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Every entry of the folder, hidden ones and links included.
    QStringList files() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The entries another program sees while a file waits: none, or one hidden file of the pattern.
    void expectWaitingUnseen(const QStringList &others) const
    {
        QStringList waiting = files();
        for (const QString &name : others)
            waiting.removeOne(name);
        if (GetParam().namedFilesOnly) {
            ASSERT_EQ(waiting.size(), 1) << waiting.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(waiting.first().startsWith(QStringLiteral(".qz-staged-"))
                        && waiting.first().endsWith(QStringLiteral(".part")))
                << waiting.first().toStdString();
        } else {
            EXPECT_TRUE(waiting.isEmpty()) << waiting.join(QLatin1Char(' ')).toStdString();
        }
    }
    QTemporaryDir m_dir;
    // The folder as a run writes into it.
    OutputFolder m_folder;
};

TEST_P(StagedOutputTest, PlacedFilesAreWhatWritingInPlaceGives)
{
    // A new output, and one over an earlier file only its owner may read.
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("earlier.jpg")), "earlier"));
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("earlier.jpg")), QFile::ReadOwner | QFile::WriteOwner));
    QSaveFile inPlace(path(QStringLiteral("in-place.jpg")));
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly));
    inPlace.write("bytes");
    ASSERT_TRUE(inPlace.commit());

    for (const QString &name : {QStringLiteral("new.jpg"), QStringLiteral("earlier.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const QFile::Permissions before = QFile::exists(path(name)) ? QFile::permissions(path(name))
                                                                     : QFile::permissions(path(QStringLiteral("in-place.jpg")));
        const QStringList there = files();
        StagedOutput staged;
        QString error;
        ASSERT_TRUE(staged.stage(m_folder, "the encoded output", &error)) << error.toStdString();
        EXPECT_TRUE(staged.isStaged());
        expectWaitingUnseen(there);
        ASSERT_TRUE(staged.place(m_folder, name, &error)) << error.toStdString();
        EXPECT_FALSE(staged.isStaged());
        EXPECT_EQ(test::readFile(path(name)), "the encoded output");
        EXPECT_EQ(int(QFile::permissions(path(name))), int(before));
    }
    EXPECT_EQ(files(), (QStringList{QStringLiteral("earlier.jpg"), QStringLiteral("in-place.jpg"), QStringLiteral("new.jpg")}));
}

TEST_P(StagedOutputTest, NothingIsLeftWhenTheFileIsNotPlaced)
{
    QString error;
    {
        // The run stopped before the turn.
        StagedOutput staged;
        ASSERT_TRUE(staged.stage(m_folder, "bytes", &error));
        expectWaitingUnseen({});
    }
    EXPECT_TRUE(files().isEmpty());
    {
        // The place cannot take it (a folder has its name): the staged file stays until the object
        // goes.
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("taken.jpg"))));
        StagedOutput staged;
        ASSERT_TRUE(staged.stage(m_folder, "bytes", &error));
        EXPECT_FALSE(staged.place(m_folder, QStringLiteral("taken.jpg"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(staged.isStaged());
    }
    EXPECT_EQ(files(), QStringList{QStringLiteral("taken.jpg")});
    ASSERT_TRUE(QDir(path(QStringLiteral("taken.jpg"))).removeRecursively());
    // A folder that could not be opened takes no file.
    OutputFolder missing;
    EXPECT_FALSE(missing.open(path(QStringLiteral("missing-folder"))));
    StagedOutput staged;
    error.clear();
    EXPECT_FALSE(staged.stage(missing, "bytes", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(staged.isStaged());
    EXPECT_FALSE(staged.place(m_folder, QStringLiteral("out.jpg")));
    EXPECT_TRUE(files().isEmpty());
}

// A disk that fills while the bytes are written: the system's reason, and the room back.
TEST_P(StagedOutputTest, AFullDiskIsNamedAndLeavesNothing)
{
    StagedOutput::setTestFileSystem({.namedFilesOnly = GetParam().namedFilesOnly, .room = 4000});
    StagedOutput staged;
    QString error;
    EXPECT_FALSE(staged.stage(m_folder, QByteArray(5000, 'x'), &error));
    EXPECT_EQ(staged.failure(), StagedOutput::Failure::NoRoom);
    EXPECT_EQ(error.toStdString(), "No space left on device");
    EXPECT_TRUE(files().isEmpty());
    // What the failed file took is free again: a file that fits is written and placed.
    ASSERT_TRUE(staged.stage(m_folder, QByteArray(3000, 'y'), &error)) << error.toStdString();
    ASSERT_TRUE(staged.place(m_folder, QStringLiteral("out.jpg"), &error)) << error.toStdString();
    EXPECT_EQ(test::readFile(path(QStringLiteral("out.jpg"))), QByteArray(3000, 'y'));
    EXPECT_FALSE(StagedOutput::write(m_folder, QStringLiteral("more.jpg"), QByteArray(1001, 'z')));
    EXPECT_EQ(files(), QStringList{QStringLiteral("out.jpg")});
}

// A file system that refuses links (another file system below the folder, no hard links): a file
// that waits unnamed cannot be placed and says so; one under a hidden name is renamed into place,
// and writing in place falls back to that.
TEST_P(StagedOutputTest, WhereLinksAreRefused)
{
    for (const int refusal : {EXDEV, EPERM}) {
        SCOPED_TRACE(refusal);
        StagedOutput::setTestFileSystem({.namedFilesOnly = GetParam().namedFilesOnly, .linkError = refusal});
        const QString target = QStringLiteral("out-%1.jpg").arg(refusal);
        StagedOutput staged;
        QString error;
        ASSERT_TRUE(staged.stage(m_folder, "ahead", &error));
        const bool placed = staged.place(m_folder, target, &error);
        EXPECT_EQ(placed, GetParam().namedFilesOnly) << error.toStdString();
        if (!placed) {
            EXPECT_EQ(staged.failure(), StagedOutput::Failure::LinkRefused);
        }
        staged.discard();

        StagedOutput::Failure failure = StagedOutput::Failure::Other;
        ASSERT_TRUE(StagedOutput::write(m_folder, target, "in place", &failure, &error)) << error.toStdString();
        EXPECT_EQ(test::readFile(path(target)), "in place");
    }
    EXPECT_EQ(files(), (QStringList{QStringLiteral("out-1.jpg"), QStringLiteral("out-18.jpg")}));
}

// What is not a plain file where the file goes (a link, whatever it names, or a folder) is neither
// written through nor replaced: the file is refused there, and says why.
TEST_P(StagedOutputTest, WhatIsNoFileWhereTheFileGoesIsLeftAlone)
{
    const QString privateFolder = path(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(privateFolder));
    const QString notes = QDir(privateFolder).filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(test::writeFile(notes, "the user's private notes"));
    ASSERT_TRUE(QFile::link(notes, path(QStringLiteral("to-a-file.jpg"))));
    ASSERT_TRUE(QFile::link(QDir(privateFolder).filePath(QStringLiteral("new.jpg")), path(QStringLiteral("dangling.jpg"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.jpg"))));
    for (const char *name : {"to-a-file.jpg", "dangling.jpg", "folder.jpg"}) {
        SCOPED_TRACE(name);
        const QString target = QString::fromUtf8(name);
        StagedOutput staged;
        QString error;
        ASSERT_TRUE(staged.stage(m_folder, "the encoded output", &error)) << error.toStdString();
        EXPECT_FALSE(staged.place(m_folder, target, &error));
        EXPECT_EQ(staged.failure(), StagedOutput::Failure::NotAFile);
        EXPECT_TRUE(error.contains(QString::fromUtf8(name))) << error.toStdString();
        staged.discard();
        StagedOutput::Failure failure = StagedOutput::Failure::None;
        EXPECT_FALSE(StagedOutput::write(m_folder, target, "in place", &failure, &error));
        EXPECT_EQ(failure, StagedOutput::Failure::NotAFile);
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("to-a-file.jpg"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("dangling.jpg"))).isSymLink());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.jpg"))).isDir());
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("notes.txt")});
    EXPECT_EQ(test::readFile(notes), "the user's private notes");
    EXPECT_EQ(files(), (QStringList{QStringLiteral("dangling.jpg"), QStringLiteral("folder.jpg"), QStringLiteral("private"),
                                    QStringLiteral("to-a-file.jpg")}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, StagedOutputTest,
                         ::testing::Values(Kind{{"unnamedFiles"}, false}, Kind{{"namedFilesOnly"}, true}),
                         ::testing::PrintToStringParamName());

// Another program changes the name a file waits under (a folder everyone may write to): the file
// is never placed, nothing of the other program's is placed instead, and the reason says so.
struct Change : test::NamedCase {
    enum What { SymbolicLink, HardLink, OtherFile, Removed } what;
};

class StagedNameChanged : public ::testing::TestWithParam<Change>
{
protected:
    void SetUp() override { StagedOutput::setTestFileSystem({.namedFilesOnly = true}); }
    void TearDown() override { StagedOutput::setTestFileSystem({}); }
    QTemporaryDir m_dir;
};

TEST_P(StagedNameChanged, IsNeverPlaced)
{
    const QString folder = m_dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    OutputFolder opened;
    ASSERT_TRUE(opened.open(folder));
    const QString privateFile = m_dir.filePath(QStringLiteral("private.txt"));
    ASSERT_TRUE(test::writeFile(privateFile, "the user's private notes"));

    for (const bool overAnEarlierOutput : {false, true}) {
        SCOPED_TRACE(overAnEarlierOutput ? "over an earlier output" : "a new output");
        const QString target = QDir(folder).filePath(QStringLiteral("out.jpg"));
        if (overAnEarlierOutput) {
            ASSERT_TRUE(test::writeFile(target, "earlier"));
        }
        StagedOutput staged;
        QString error;
        ASSERT_TRUE(staged.stage(opened, "the encoded output", &error));
        const QStringList waiting = QDir(folder).entryList({QStringLiteral(".qz-staged-*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(waiting.size(), 1);
        const QString name = QDir(folder).filePath(waiting.first());
        ASSERT_TRUE(QFile::remove(name));
        switch (GetParam().what) {
        case Change::SymbolicLink:
            ASSERT_TRUE(QFile::link(privateFile, name));
            break;
        case Change::HardLink:
            ASSERT_EQ(::link(QFile::encodeName(privateFile).constData(), QFile::encodeName(name).constData()), 0);
            break;
        case Change::OtherFile:
            ASSERT_TRUE(test::writeFile(name, "the other program's file"));
            break;
        case Change::Removed:
            break;
        }

        EXPECT_FALSE(staged.place(opened, QStringLiteral("out.jpg"), &error));
        EXPECT_EQ(staged.failure(), StagedOutput::Failure::Changed);
        EXPECT_TRUE(error.contains(QStringLiteral("changed by another program"))) << error.toStdString();
        EXPECT_FALSE(QFileInfo(target).isSymLink());
        if (overAnEarlierOutput) {
            EXPECT_EQ(test::readFile(target), "earlier");
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        EXPECT_EQ(test::readFile(privateFile), "the user's private notes");
        if (QFileInfo(name).isSymLink() || QFileInfo::exists(name)) {
            ASSERT_TRUE(QFile::remove(name));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, StagedNameChanged,
                         ::testing::Values(Change{{"swappedForASymbolicLink"}, Change::SymbolicLink},
                                           Change{{"swappedForAHardLink"}, Change::HardLink},
                                           Change{{"replacedByAnotherFile"}, Change::OtherFile},
                                           Change{{"removed"}, Change::Removed}),
                         ::testing::PrintToStringParamName());

} // namespace
