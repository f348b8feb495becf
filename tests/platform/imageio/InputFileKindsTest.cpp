// Only a regular file is read as a picture. Whatever else the path names by the time it is read (a
// pipe no one writes to, a link to a device that never ends, a folder, a socket) is refused at once
// as "not a regular file", without blocking on it and without reading it; a link to a picture
// reads as the picture.

#include "ImageTestSupport.h"

#include "platform/imageio/ImageSource.h"
#include "platform/types/TypeIdentifiers.h"
#include "tests/support/NamedCase.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace qz;
using namespace qz::test;

namespace {

struct KindCase : NamedCase
{
    // Puts the entry at `path`; `picture` is a regular picture file beside it.
    std::function<bool(NonRegularFiles &, const QString &path, const QString &picture)> make;
    const char *reason;   // why it is refused; nullptr when it is read
};

const KindCase kKinds[] = {
    {{"RegularFile"}, [](NonRegularFiles &, const QString &path, const QString &picture) { return QFile::copy(picture, path); },
     nullptr},
    {{"LinkToAPicture"}, [](NonRegularFiles &, const QString &path, const QString &picture) { return QFile::link(picture, path); },
     nullptr},
    {{"PipeWithoutAWriter"}, [](NonRegularFiles &files, const QString &path, const QString &) { return files.pipeAt(path); },
     "not a regular file"},
    {{"LinkToDevZero"}, [](NonRegularFiles &files, const QString &path, const QString &) { return files.deviceLinkAt(path); },
     "not a regular file"},
    {{"Folder"}, [](NonRegularFiles &files, const QString &path, const QString &) { return files.folderAt(path); },
     "not a regular file"},
    {{"Socket"}, [](NonRegularFiles &files, const QString &path, const QString &) { return files.socketAt(path); },
     "not a regular file"},
    {{"Missing"}, [](NonRegularFiles &, const QString &, const QString &) { return true; }, "No such file or directory"},
};

class InputFileKinds : public ::testing::TestWithParam<KindCase>
{
};

} // namespace

TEST_P(InputFileKinds, OnlyARegularFileIsReadAndAnythingElseIsRefusedByName)
{
    const KindCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(writeFile(picture, encode(quadrantPicture(64, 48), kUTTypePNG)));
    const QString path = dir.filePath(QStringLiteral("input.png"));
    NonRegularFiles files;
    ASSERT_TRUE(c.make(files, path, picture));

    QString error;
    const std::unique_ptr<ImageSource> source = ImageSource::createWithFile(path, &error);

    EXPECT_FALSE(files.pipeWasWaitedOn()) << "the reader opened the pipe and waited for a writer";
    if (!c.reason) {
        ASSERT_TRUE(source) << error.toStdString();
        EXPECT_EQ(source->count(), 1);
        EXPECT_EQ(source->createImageAtIndex(0).size(), QSize(64, 48));
        return;
    }
    EXPECT_FALSE(source);
    EXPECT_EQ(error, QStringLiteral("%1 cannot be opened: %2").arg(path, QString::fromUtf8(c.reason)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, InputFileKinds, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });
