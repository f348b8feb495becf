// The folders of a run, worked out once: every folder a real run writes into (outputs, thumbnails
// in their own folder, sepia copies) is among those its settings snapshot names before it starts,
// for each structure, with watermarking on and off. A run that no one watches is refused the first
// of those folders that is there already and that other users may change, or that it could not
// enter: another user's link or a file where a folder goes. Owners other than the user need root
// (CI runs as root); as another user, those rows are left out, saying so.

#include "BatchRunSupport.h"

#include "engine/pipeline/RunFolders.h"
#include "tests/support/NamedCase.h"
#include "tests/support/PlantedAtName.h"

#include <QDirIterator>

#include <iostream>
#include <optional>

#include <sys/stat.h>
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
    {{"today's date"}, 7, false},
    {{"today's date and time"}, 8, false},
    {{"watermark name"}, 9, false},
    {{"mirror of the input"}, 10, false},
    {{"faces"}, 11, true},
    {{"flat, the other"}, 13, false},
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

struct RefusalCase : NamedCase {
    Planted planted;
    quint64 structure;
    bool watermarking;
    bool sepia;
    // None expected when empty; else the folder refused, below the output folder.
    const char *refused;
    bool othersMayChange;
    const char *reason;   // a part of the reason why the run could not enter it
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
};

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
    const QList<QVariantMap> records{QVariantMap{{"path"_s, input("a.jpg"_s)}, {"modifiedDate"_s, "12/05/2016"_s}}};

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
