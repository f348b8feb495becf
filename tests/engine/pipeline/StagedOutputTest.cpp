// An output written ahead and moved into place at its turn: the bytes and permissions a file
// written in place would have, and no file left behind when it is not placed.

#include "engine/pipeline/StagedOutput.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace qz;

namespace {

class StagedOutputTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Every file of the folder, hidden ones included.
    QStringList files() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QTemporaryDir m_dir;
};

TEST_F(StagedOutputTest, PlacedFilesAreWhatWritingInPlaceGives)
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
        StagedOutput staged;
        QString error;
        ASSERT_TRUE(staged.stage(m_dir.path(), "the encoded output", &error)) << error.toStdString();
        EXPECT_TRUE(staged.isStaged());
        ASSERT_TRUE(staged.place(path(name), &error)) << error.toStdString();
        EXPECT_FALSE(staged.isStaged());
        EXPECT_EQ(test::readFile(path(name)), "the encoded output");
        EXPECT_EQ(int(QFile::permissions(path(name))), int(before));
    }
    EXPECT_EQ(files(), (QStringList{QStringLiteral("earlier.jpg"), QStringLiteral("in-place.jpg"), QStringLiteral("new.jpg")}));
}

TEST_F(StagedOutputTest, NothingIsLeftWhenTheFileIsNotPlaced)
{
    QString error;
    {
        // The run stopped before the turn.
        StagedOutput staged;
        ASSERT_TRUE(staged.stage(m_dir.path(), "bytes", &error));
        EXPECT_EQ(files().size(), 1);
    }
    EXPECT_TRUE(files().isEmpty());
    {
        // The place cannot take it: the staged file stays until the object goes.
        StagedOutput staged;
        ASSERT_TRUE(staged.stage(m_dir.path(), "bytes", &error));
        EXPECT_FALSE(staged.place(path(QStringLiteral("missing-folder/out.jpg")), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(staged.isStaged());
    }
    EXPECT_TRUE(files().isEmpty());
    // A folder that is not there takes no file.
    StagedOutput staged;
    error.clear();
    EXPECT_FALSE(staged.stage(path(QStringLiteral("missing-folder")), "bytes", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(staged.isStaged());
    EXPECT_FALSE(staged.place(path(QStringLiteral("out.jpg"))));
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
