// The folders of a run, worked out once: every folder a real run writes into (outputs, thumbnails
// in their own folder, sepia copies) is among those its settings snapshot names before it starts,
// for each structure, with watermarking on and off. A run that no one watches is refused the first
// of those folders that is there already and that other users may change, or that it could not
// enter or write in: another user's link, a file where a folder goes (a folder named after the
// picture's camera, lens or faces included), the user's own folder without the right to enter it
// or to write in it. Owners other than the user need root (CI runs as root); as another user,
// those rows are left out, saying so. The rights are tried as a user other than root (root may
// enter any folder): as root, in a child process that becomes that user.

#include "BatchRunSupport.h"

#include "engine/pipeline/RunFolders.h"
#include "tests/support/NamedCase.h"
#include "tests/support/PlantedAtName.h"

#include <QDirIterator>

#include <functional>
#include <iostream>
#include <optional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qz;
using namespace qz::test;

namespace {

QString operator""_s(const char *text, size_t length)
{
    return QString::fromUtf8(text, qsizetype(length));
}

// Every folder below `top` (itself included) that holds a file.
QStringList foldersWithFiles(const QString &top)
{
    QStringList folders;
    QDirIterator files(top, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString folder = QFileInfo(files.next()).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    folders.sort();
    return folders;
}

struct StructureCase : NamedCase {
    quint64 structure;
    bool namedFromThePicture;   // its folders are known once the run has read the pictures
};

const StructureCase kStructures[] = {
    {{"flat"}, 0, false},
    {{"landscape or portrait"}, 1, false},
    {{"modification date, nested"}, 2, false},
    {{"creation year and month"}, 3, false},
    {{"camera model"}, 4, true},
    {{"camera make"}, 5, true},
    {{"lens"}, 6, true},
    {{"today's date"}, 7, false},
    {{"today's date and time"}, 8, false},
    {{"watermark name"}, 9, false},
    {{"mirror of the input"}, 10, false},
    {{"faces"}, 11, true},
    {{"face count"}, 12, true},
    {{"flat, the other"}, 13, false},
    {{"face count, eyes and smile"}, 14, true},
    {{"faces, eyes and smile"}, 15, true},
};

class RunFoldersOfARun : public BatchRunTest, public ::testing::WithParamInterface<StructureCase>
{
protected:
    QString thumbnailFolder() const { return m_dir.filePath("thumbs"_s); }

    // A wide and a tall picture in a folder of the input, with the dates the scan gives a record.
    QVariantList inputs()
    {
        QVariantList list;
        for (const auto &[name, size] : {std::pair{"wide.jpg"_s, "320x200"_s}, std::pair{"tall.jpg"_s, "200x320"_s}}) {
            const QString path = input("trip/"_s + name);
            if (!QDir().mkpath(QFileInfo(path).absolutePath())
                || !convert({"-size"_s, size, "xc:gray"_s, path}))
                return {};
            list << QVariantMap{{"path"_s, path},      {"Year"_s, "2016"_s},
                                {"Month"_s, "5"_s},    {"modifiedDate"_s, "12/05/2016"_s},
                                {"Day"_s, "12"_s},     {"modifiedTime"_s, "10:11"_s}};
        }
        return list;
    }
};

} // namespace

TEST_P(RunFoldersOfARun, NameEveryFolderTheRunWritesInto)
{
    const StructureCase &c = GetParam();
    const QVariantList list = inputs();
    ASSERT_EQ(list.size(), 2);
    QList<QVariantMap> records;
    for (const QVariant &record : list)
        records << record.toMap();
    set(Key::outputStructure, c.structure);
    set(Key::thumbnails, true);
    set(Key::thumbnailsSeparateFolder, true);
    set(Key::thumbnailsFolder, thumbnailFolder());
    set(Key::thumbnailsExtension, "_thumb"_s);
    set(Key::sepiaSave, true);
    for (const bool watermarking : {true, false}) {
        SCOPED_TRACE(watermarking ? "watermarking" : "no watermarking");
        ASSERT_TRUE(removeTestFolder(outputFolder()));
        ASSERT_TRUE(removeTestFolder(thumbnailFolder()));
        ASSERT_TRUE(QDir().mkpath(outputFolder()));
        ASSERT_TRUE(QDir().mkpath(thumbnailFolder()));
        set(Key::watermarkImages, watermarking);
        const RunFolders folders = RunFolders::of(m_settings, textWatermark());
        const QDateTime start = QDateTime::currentDateTime();
        QStringList named = folders.folders(records, start);

        ASSERT_TRUE(run(list, textWatermark()));

        // A date structure takes the time of each output: a minute may have turned meanwhile.
        named += folders.folders(records, QDateTime::currentDateTime());
        const QStringList written = foldersWithFiles(outputFolder()) + foldersWithFiles(thumbnailFolder());
        ASSERT_FALSE(written.isEmpty());
        // Folders named after the pictures are known once they are there.
        const QStringList known = c.namedFromThePicture ? folders.folders(records, start) : named;
        for (const QString &folder : written) {
            EXPECT_TRUE(known.contains(folder)) << folder.toStdString() << " is not among\n"
                                                << known.join(u'\n').toStdString();
        }
        if (c.structure == 9) {
            EXPECT_TRUE(written.contains(output(watermarking ? "Stamp"_s : "No Watermark"_s)))
                << written.join(u'\n').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RunFoldersOfARun, ::testing::ValuesIn(kStructures));

namespace {

// What is in place beforehand, below the output folder ("" for the output folder itself).
struct Planted {
    const char *path;
    enum Kind { Folder, File, LinkToAPrivateFolder } kind;
    mode_t mode = 0755;
    Owner owner = Owner::TheUser;
};

// What the run's one input tells of its camera and lens.
enum class Picture {
    Plain,            // nothing: the file is not there, its record holds no metadata
    WithCamera,       // its record holds the metadata the scan read ("Some Make", "Some Model", "Some Lens")
    CameraInTheFile,  // its record holds none, the file's EXIF names the model "Filed Model"
};

struct RefusalCase : NamedCase {
    Planted planted;
    quint64 structure;
    bool watermarking;
    bool sepia;
    // None expected when empty; else the folder refused, below the output folder.
    const char *refused;
    bool othersMayChange;
    const char *reason;   // a part of the reason why the run could not enter it
    Picture picture = Picture::Plain;
};

const RefusalCase kRefusals[] = {
    {{"a structure folder of the user's own"}, {"Landscape", Planted::Folder}, 1, true, false, nullptr, false, ""},
    {{"a structure folder everyone may write in"}, {"Portrait", Planted::Folder, 0777}, 1, true, false, "Portrait",
     true, ""},
    {{"a structure folder everyone may write in, with the sticky bit"}, {"Landscape", Planted::Folder, 01777}, 1, true,
     false, nullptr, false, ""},
    {{"a structure folder of another user"}, {"Landscape", Planted::Folder, 0755, Owner::Another}, 1, true, false,
     "Landscape", true, ""},
    {{"the output folder everyone may write in"}, {"", Planted::Folder, 0777}, 0, true, false, "", true, ""},
    {{"\"No Watermark\" everyone may write in, without watermarking"}, {"No Watermark", Planted::Folder, 0777}, 9,
     false, false, "No Watermark", true, ""},
    {{"\"No Watermark\" everyone may write in, with watermarking into \"Stamp\""},
     {"No Watermark", Planted::Folder, 0777}, 9, true, false, nullptr, false, ""},
    {{"the sepia folder everyone may write in"}, {"Sepia", Planted::Folder, 0777}, 0, true, true, "Sepia", true, ""},
    {{"the sepia folder without sepia copies"}, {"Sepia", Planted::Folder, 0777}, 0, true, false, nullptr, false, ""},
    {{"a folder a date structure nests, everyone may write in"}, {"12/05", Planted::Folder, 0777}, 2, true, false,
     "12/05", true, ""},
    {{"a folder named after the camera, everyone may write in"}, {"Some Model", Planted::Folder, 0777}, 4, true,
     false, "Some Model", true, ""},
    {{"the user's own link as a structure folder"}, {"Landscape", Planted::LinkToAPrivateFolder}, 1, true, false,
     nullptr, false, ""},
    {{"another user's link as a structure folder"}, {"Landscape", Planted::LinkToAPrivateFolder, 0, Owner::Another},
     1, true, false, "Landscape", false, "is a link: nothing is written through a link"},
    {{"another user's link as the folder by watermark name"},
     {"No Watermark", Planted::LinkToAPrivateFolder, 0, Owner::Another}, 9, false, false, "No Watermark", false,
     "is a link"},
    {{"another user's link named after the camera"}, {"Some Model", Planted::LinkToAPrivateFolder, 0, Owner::Another},
     4, true, false, "Some Model", false, "is a link"},
    {{"a file where a structure folder goes"}, {"Portrait", Planted::File}, 1, true, false, "Portrait", false,
     "a file of that name is in the way"},
    {{"a file where a date structure's folder goes"}, {"12", Planted::File}, 2, true, false, "12", false,
     "a file of that name is in the way"},
    {{"a file where the folder by watermark name goes"}, {"Stamp", Planted::File}, 9, true, false, "Stamp", false,
     "a file of that name is in the way"},
    {{"a file where the camera's folder goes"}, {"Some Model", Planted::File}, 4, true, false, "Some Model", false,
     "a file of that name is in the way", Picture::WithCamera},
    {{"a file where the camera maker's folder goes"}, {"Some Make", Planted::File}, 5, true, false, "Some Make", false,
     "a file of that name is in the way", Picture::WithCamera},
    {{"a file where the lens's folder goes"}, {"Some Lens", Planted::File}, 6, true, false, "Some Lens", false,
     "a file of that name is in the way", Picture::WithCamera},
    {{"a file where the camera's folder goes, the camera read from the picture"}, {"Filed Model", Planted::File}, 4,
     true, false, "Filed Model", false, "a file of that name is in the way", Picture::CameraInTheFile},
    {{"a file where the folder of a picture without a camera goes"}, {"Uknown Model", Planted::File}, 4, true, false,
     "Uknown Model", false, "a file of that name is in the way"},
    {{"a file where the folder of pictures without faces goes"}, {"No Face", Planted::File}, 11, true, false,
     "No Face", false, "a file of that name is in the way"},
    {{"a file where a face count's folder goes"}, {"Face 2", Planted::File}, 12, true, false, "Face 2", false,
     "a file of that name is in the way"},
    {{"a file where a face count's folder with smiles goes"}, {"Face 3 w Smile", Planted::File}, 14, true, false,
     "Face 3 w Smile", false, "a file of that name is in the way"},
    {{"a file where the folder of smiling faces goes"}, {"Faces w Smile", Planted::File}, 15, true, false,
     "Faces w Smile", false, "a file of that name is in the way"},
    {{"an earlier output beside the camera's folders"}, {"IMG_1.jpg", Planted::File}, 4, true, false, nullptr, false,
     "", Picture::WithCamera},
    {{"a file no picture names its folder after"}, {"notes", Planted::File}, 4, true, false, nullptr, false, "",
     Picture::WithCamera},
    {{"a file of a face folder's name, by camera"}, {"No Face", Planted::File}, 4, true, false, nullptr, false, "",
     Picture::WithCamera},
};

// The run's one input as the case gives it.
QList<QVariantMap> recordsOf(Picture picture, const QString &path)
{
    QVariantMap record{{"path"_s, path}, {"modifiedDate"_s, "12/05/2016"_s}};
    if (picture == Picture::WithCamera) {
        record.insert("metaData"_s,
                      QVariantMap{{"{TIFF}"_s, QVariantMap{{"Make"_s, "Some Make"_s}, {"Model"_s, "Some Model"_s}}},
                                  {"{ExifAux}"_s, QVariantMap{{"LensModel"_s, "Some Lens"_s}}}});
    }
    return {record};
}

class RunFoldersUnattended : public BatchRunTest, public ::testing::WithParamInterface<RefusalCase>
{
};

} // namespace

TEST_P(RunFoldersUnattended, RefuseTheFirstFolderTheRunWouldAskAboutOrCouldNotEnter)
{
    const RefusalCase &c = GetParam();
    if (c.planted.owner == Owner::Another && !mayGiveAway()) {
        std::cerr << "left out: \"" << c.name << "\" (giving a folder or link to another user needs root; CI runs as root)\n";
        return;
    }
    ASSERT_TRUE(QDir().mkpath(outputFolder()));
    const QString privateFolder = m_dir.filePath("private"_s);
    ASSERT_TRUE(QDir().mkpath(privateFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
    const QString at = QDir::cleanPath(outputFolder() + u'/' + QString::fromUtf8(c.planted.path));
    const QByteArray native = QFile::encodeName(at);
    switch (c.planted.kind) {
    case Planted::Folder:
        ASSERT_TRUE(QDir().mkpath(at));
        ASSERT_EQ(::chmod(native.constData(), c.planted.mode), 0);
        break;
    case Planted::File:
        ASSERT_TRUE(writeFile(at, "in the way"));
        break;
    case Planted::LinkToAPrivateFolder:
        ASSERT_EQ(::symlink(QFile::encodeName(privateFolder).constData(), native.constData()), 0);
        break;
    }
    if (c.planted.owner == Owner::Another) {
        ASSERT_TRUE(giveTo(at, Owner::Another));
    }
    set(Key::outputStructure, c.structure);
    set(Key::watermarkImages, c.watermarking);
    set(Key::sepiaSave, c.sepia);
    if (c.picture == Picture::CameraInTheFile) {
        ASSERT_TRUE(QDir().mkpath(inputFolder()));
        ASSERT_TRUE(convert({"-size"_s, "64x48"_s, "xc:gray"_s, input("a.jpg"_s)}));
        ASSERT_TRUE(exiftoolRun({"-q"_s, "-overwrite_original"_s, "-Model=Filed Model"_s, input("a.jpg"_s)}));
    }
    const QList<QVariantMap> records = recordsOf(c.picture, input("a.jpg"_s));

    const std::optional<RunFolders::Refusal> refusal =
        RunFolders::of(m_settings, textWatermark()).unattendedRefusal(records, QDateTime::currentDateTime());

    if (!c.refused) {
        EXPECT_FALSE(refusal) << refusal->folder.toStdString() << ": " << refusal->reason.toStdString();
        return;
    }
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->folder, QDir::cleanPath(outputFolder() + u'/' + QString::fromUtf8(c.refused)));
    EXPECT_EQ(refusal->othersMayChange, c.othersMayChange);
    EXPECT_TRUE(refusal->reason.contains(QString::fromUtf8(c.reason))) << refusal->reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, RunFoldersUnattended, ::testing::ValuesIn(kRefusals));

namespace {

// A user other than root whose rights are tried, and another one.
constexpr uid_t kTheUser = 4243;
constexpr uid_t kSomeoneElse = 4244;

// A folder below the output folder ("" for the output folder itself), with its mode and owner.
struct Placed {
    const char *path;
    mode_t mode;
    Owner owner = Owner::TheUser;
};

struct AccessCase : NamedCase {
    quint64 structure;
    bool sepia;
    std::vector<Placed> placed;   // made in this order, their modes set afterwards, deepest first
    const char *refused;          // none expected when null; else the folder refused, below the output folder
    const char *reason;           // a part of the reason
};

const AccessCase kAccess[] = {
    {{"the output folder, not to be entered"}, 0, false, {{"", 0600}}, "", "cannot be entered: Permission denied"},
    {{"the output folder, not to be written in"}, 0, false, {{"", 0500}}, "",
     "nothing can be written in the folder"},
    {{"the output folder, not to be written in, where the run makes its folders"}, 1, false, {{"", 0500}}, "",
     "nothing can be written in the folder"},
    {{"the output folder, not to be written in, its folders there and open"}, 1, false,
     {{"", 0500}, {"Landscape", 0755}, {"Portrait", 0755}}, nullptr, ""},
    {{"the output folder, not to be written in, by camera"}, 4, false, {{"", 0500}, {"Some Model", 0755}}, "",
     "nothing can be written in the folder"},
    {{"a structure folder, not to be entered"}, 1, false, {{"", 0755}, {"Landscape", 0600}}, "Landscape",
     "cannot be entered: Permission denied"},
    {{"a structure folder, not to be written in"}, 1, false, {{"", 0755}, {"Portrait", 0500}}, "Portrait",
     "nothing can be written in the folder"},
    {{"a folder a date structure nests, not to be entered"}, 2, false, {{"", 0755}, {"12", 0600}}, "12",
     "cannot be entered: Permission denied"},
    {{"a folder named after the camera, not to be entered"}, 4, false, {{"", 0755}, {"Some Model", 0600}},
     "Some Model", "cannot be entered: Permission denied"},
    {{"a folder named after the lens, not to be written in"}, 6, false, {{"", 0755}, {"Some Lens", 0500}},
     "Some Lens", "nothing can be written in the folder"},
    {{"a face folder, not to be entered"}, 11, false, {{"", 0755}, {"No Face", 0600}}, "No Face",
     "cannot be entered: Permission denied"},
    {{"the sepia folder, not to be written in"}, 0, true, {{"", 0755}, {"Sepia", 0500}}, "Sepia",
     "nothing can be written in the folder"},
    {{"another user's private folder as a structure folder"}, 1, false,
     {{"", 0755}, {"Landscape", 0700, Owner::Another}}, "Landscape", "cannot be entered: Permission denied"},
    {{"the user's own folders, all open"}, 1, true, {{"", 0755}, {"Landscape", 0700}, {"Landscape/Sepia", 0700}},
     nullptr, ""},
};

class RunFoldersUnattendedRights : public BatchRunTest, public ::testing::WithParamInterface<AccessCase>
{
protected:
    // What `work` answers, worked out as a user other than root: as root, in a child process that
    // becomes kTheUser; else here, as the user running the tests.
    static std::optional<QByteArray> asTheUser(const std::function<QByteArray()> &work)
    {
        if (::geteuid() != 0)
            return work();
        int channel[2];
        if (::pipe(channel) != 0)
            return std::nullopt;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(kTheUser) != 0 || ::setuid(kTheUser) != 0)
                ::_exit(2);
            const QByteArray answer = work();
            const bool written = ::write(channel[1], answer.constData(), size_t(answer.size())) == answer.size();
            ::_exit(written ? 0 : 3);
        }
        ::close(channel[1]);
        QByteArray answer;
        char block[4096];
        for (ssize_t got; (got = ::read(channel[0], block, sizeof block)) != 0;) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                break;
            answer.append(block, got);
        }
        ::close(channel[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        return answer;
    }

    // The user the rights are tried for, and another one.
    static uid_t theUser() { return ::geteuid() == 0 ? kTheUser : ::geteuid(); }
};

} // namespace

TEST_P(RunFoldersUnattendedRights, RefuseAFolderTheUserCannotEnterOrWriteIn)
{
    const AccessCase &c = GetParam();
    const bool anotherUser = std::any_of(c.placed.cbegin(), c.placed.cend(),
                                         [](const Placed &p) { return p.owner == Owner::Another; });
    if (anotherUser && ::geteuid() != 0) {
        std::cerr << "left out: \"" << c.name << "\" (giving a folder to another user needs root; CI runs as root)\n";
        return;
    }
    // The user must reach the output folder: the folders above it are open to everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    for (const Placed &p : c.placed)
        ASSERT_TRUE(QDir().mkpath(QDir::cleanPath(outputFolder() + u'/' + QString::fromUtf8(p.path))));
    for (auto p = c.placed.crbegin(); p != c.placed.crend(); ++p) {
        const QByteArray native = QFile::encodeName(QDir::cleanPath(outputFolder() + u'/' + QString::fromUtf8(p->path)));
        const uid_t owner = p->owner == Owner::TheUser ? theUser() : kSomeoneElse;
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(native.constData(), owner, owner), 0);
        }
        ASSERT_EQ(::chmod(native.constData(), p->mode), 0);
    }
    set(Key::outputStructure, c.structure);
    set(Key::sepiaSave, c.sepia);
    const QList<QVariantMap> records = recordsOf(Picture::WithCamera, input("a.jpg"_s));
    const RunFolders folders = RunFolders::of(m_settings, textWatermark());

    const std::optional<QByteArray> answer = asTheUser([&] {
        const std::optional<RunFolders::Refusal> refusal =
            folders.unattendedRefusal(records, QDateTime::currentDateTime());
        if (!refusal)
            return QByteArray("none");
        return (refusal->folder + u'\n' + (refusal->othersMayChange ? "others"_s : "user"_s) + u'\n' + refusal->reason)
            .toUtf8();
    });

    // The folders go back to their owner, for the fixture to remove them.
    for (const Placed &p : c.placed) {
        const QByteArray native = QFile::encodeName(QDir::cleanPath(outputFolder() + u'/' + QString::fromUtf8(p.path)));
        ASSERT_EQ(::chmod(native.constData(), 0755), 0);
    }
    ASSERT_TRUE(answer) << "the check as another user did not finish";
    if (!c.refused) {
        EXPECT_EQ(answer->toStdString(), "none");
        return;
    }
    const QStringList lines = QString::fromUtf8(*answer).split(u'\n');
    ASSERT_EQ(lines.size(), 3) << answer->toStdString();
    EXPECT_EQ(lines.at(0), QDir::cleanPath(outputFolder() + u'/' + QString::fromUtf8(c.refused)));
    EXPECT_EQ(lines.at(1), "user"_s) << "refused as a folder others may change, which is not why";
    EXPECT_TRUE(lines.at(2).contains(QString::fromUtf8(c.reason))) << lines.at(2).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, RunFoldersUnattendedRights, ::testing::ValuesIn(kAccess));
