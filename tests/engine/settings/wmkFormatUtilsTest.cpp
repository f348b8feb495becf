/*
 * Checks how watermark documents get their header, when they count as written by an older program,
 * and how the pictures they carry are unpacked to disk. Header tests build a document in memory,
 * pass it through the functions that create or complete it, and look at the resulting keys and
 * value types. The upgrade verdict is tested with a table covering format version, writing
 * software and items, and also on a document that has just been completed. The picture tests hand
 * over lists of paths and data, then look in the file system, because the return value alone does
 * not tell which files were written.
 */
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/wmkFormatUtils.h"
#include "platform/core/Paths.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace qz;

namespace {

// Builds a text item, marked with kind 1, while the graphic item used below carries 3. Every key
// gets the same dummy value, so in the upgrade table only the presence of a key can make a
// difference.
QVariantMap textItem(const QStringList &keys)
{
    QVariantMap item;
    item.insert(QStringLiteral("watermarkType_iOS"), 1);
    for (const QString &key : keys)
        item.insert(key, QStringLiteral("x"));
    return item;
}

// Starts from a real header and then overwrites its version, which is how the table gets a legacy
// document. A null software name leaves the key out altogether; this is how the case without
// software is made.
QVariantMap document(const QString &software, const QVariantList &items = {}, const QString &version = QStringLiteral("V4.2"))
{
    QVariantMap doc = wmkFormatUtils::makeWmkHeader(wmkFormatUtils::copyUIDString(), QStringLiteral("Doc"));
    doc.insert(kWmkDocVersion, version);
    if (!software.isNull())
        doc.insert(kWmkDocSoftware, software);
    doc.insert(kWmkDocItems, items);
    return doc;
}

} // namespace

TEST(WatermarkHeader, NewHeaderHoldsSevenKeys)
{
    const QString id = wmkFormatUtils::copyUIDString();
    // Upper case only and no braces, in groups of 8, 4, 4, 4 and 12 digits; an identifier in
    // another spelling fails here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(id).hasMatch());
    const QVariantMap header = wmkFormatUtils::makeWmkHeader(id, QStringLiteral("Mine"));
    // A QVariantMap returns its keys sorted, capitals before small letters, which is why "version"
    // comes last. Comparing the whole list also shows that a new header does not name the software
    // yet.
    EXPECT_EQ(header.keys(), (QStringList{QStringLiteral("Enabled"), QStringLiteral("ID"), QStringLiteral("LastModified"),
                                          QStringLiteral("Name"), QStringLiteral("ReadOnly"), QStringLiteral("Shared"),
                                          QStringLiteral("version")}));
    EXPECT_EQ(header.value(kWmkDocEnabled).typeId(), QMetaType::Bool);
    EXPECT_TRUE(header.value(kWmkDocEnabled).toBool());
    EXPECT_FALSE(header.value(kWmkDocShared).toBool());
    EXPECT_EQ(header.value(kWmkDocVersion).toString(), QStringLiteral("V4.2"));
    // Only the type is checked, since the time itself differs from run to run.
    EXPECT_EQ(header.value(kWmkDocLastModified).typeId(), QMetaType::QDateTime);

    const QVariantMap unnamed = wmkFormatUtils::makeWmkHeader(id, QString());
    // A null name drops its key, so seven keys become six.
    EXPECT_EQ(unnamed.size(), 6);
    EXPECT_FALSE(unnamed.contains(kWmkDocName));
    // An empty (not null) name is still a name.
    EXPECT_TRUE(wmkFormatUtils::makeWmkHeader(id, QLatin1String("")).contains(kWmkDocName));
}

TEST(WatermarkHeader, AddMissingHeaderKeepsPresentValues)
{
    QVariantMap doc{{kWmkDocEnabled, false}, {kWmkDocShared, true}, {kWmkDocReadOnly, false}};
    // The result tells whether something had to be added. With all three flags present it is
    // false, and values that differ from the defaults, such as Shared being true, stay.
    EXPECT_FALSE(wmkFormatUtils::addMissingHeader(doc));
    EXPECT_FALSE(doc.value(kWmkDocEnabled).toBool());
    EXPECT_TRUE(doc.value(kWmkDocShared).toBool());

    // A present key counts even when its value has the wrong type: the text "odd" is neither
    // converted nor replaced, while the missing ReadOnly is filled in as a real bool.
    QVariantMap partial{{kWmkDocEnabled, QStringLiteral("odd")}};
    EXPECT_TRUE(wmkFormatUtils::addMissingHeader(partial));
    EXPECT_EQ(partial.value(kWmkDocEnabled).toString(), QStringLiteral("odd"));
    EXPECT_FALSE(partial.value(kWmkDocReadOnly).toBool());
    EXPECT_EQ(partial.value(kWmkDocReadOnly).typeId(), QMetaType::Bool);
}

// Completing a document raises its version and drops the watermark references, but leaves its name
// and identifier alone. Software, system and the missing Enabled flag are filled in.
TEST(WatermarkHeader, UpdateHeaderDefaultsCompletesAnOldDocument)
{
    QVariantMap doc{{kWmkDocName, QStringLiteral("Old")}, {kWmkDocID, QStringLiteral("ID-1")},
                    {kWmkDocVersion, QStringLiteral("V4.0")}, {kWmkDocWatermarkReferences, QVariantList{1}}};
    wmkFormatUtils::updateHeaderDefaults(doc);
    EXPECT_EQ(doc.value(kWmkDocVersion).toString(), QStringLiteral("V4.2"));
    EXPECT_FALSE(doc.contains(kWmkDocWatermarkReferences));
    EXPECT_TRUE(doc.value(kWmkDocSoftware).toString().startsWith(QStringLiteral("Quazel Pro V")));
    // The system is written in a fixed form with three numbers, so "MacOS X V10.15.7" would match
    // and "MacOS X V10.15" would not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^MacOS X V10\\.\\d+\\.\\d+$"))
                    .match(doc.value(kWmkDocSoftwareOS).toString()).hasMatch());
    EXPECT_EQ(doc.value(kWmkDocName).toString(), QStringLiteral("Old"));
    EXPECT_EQ(doc.value(kWmkDocID).toString(), QStringLiteral("ID-1"));
    EXPECT_TRUE(doc.value(kWmkDocEnabled).toBool());
    // What this build writes is never taken for an older writer.
    EXPECT_FALSE(wmkFormatUtils::needUpgrade(doc));
}

struct UpgradeCase {
    const char *name;
    QVariantMap doc;
    bool expected;
};

// The verdict weighs version, then software, then items. Software versions rank as text, not as
// numbers: against V1.29.4, V1.100 counts as older because 1 sorts before 2, while V1.3 counts as
// newer because 3 sorts after it. V1.29.4 itself still needs the upgrade.
TEST(WatermarkHeader, NeedUpgradeTable)
{
    const QVariantMap bothForms = textItem({QStringLiteral("string_UTF8TEXT"), QStringLiteral("string_RTF")});
    const QVariantMap graphic{{QStringLiteral("watermarkType_iOS"), 3}, {QStringLiteral("graphicsPath"), QStringLiteral("~/a.png")}};
    // Items matter once version and software have passed. Graphics are passed over, and an empty
    // list needs nothing. In the last case a graphic and a complete text item precede the one that
    // decides, so the search must not stop at the first good item.
    const QList<UpgradeCase> cases{
        {"legacy version", document(QStringLiteral("Quazel Pro V2.0"), {bothForms}, QStringLiteral("V4.0")), true},
        {"oldest writer itself", document(QStringLiteral("Quazel Pro V1.29.4"), {bothForms}), true},
        {"no software", document(QString(), {bothForms}), true},
        {"V1.3 goes on to the items", document(QStringLiteral("Quazel Pro V1.3"), {bothForms}), false},
        {"lower case 2.0 goes on", document(QStringLiteral("quazel pro V2.0"), {bothForms}), false},
        {"V1.100 sorts before", document(QStringLiteral("Quazel Pro V1.100"), {bothForms}), true},
        {"string alone", document(QStringLiteral("Quazel Pro V2.0"), {textItem({QStringLiteral("string")})}), true},
        {"html without rtf", document(QStringLiteral("Quazel Pro V2.0"),
                                      {textItem({QStringLiteral("string_HTML"), QStringLiteral("string_UTF8TEXT")})}), true},
        {"graphics only", document(QStringLiteral("Quazel Pro V2.0"), {graphic, graphic}), false},
        {"no items", document(QStringLiteral("Quazel Pro V2.0")), false},
        {"second item decides", document(QStringLiteral("Quazel Pro V2.0"), {graphic, bothForms, textItem({QStringLiteral("string")})}), true},
    };
    for (const UpgradeCase &c : cases)
        EXPECT_EQ(wmkFormatUtils::needUpgrade(c.doc), c.expected) << c.name;
    // A null document counts as needing the upgrade, whereas importImbeddedGraphics() answers
    // false for null.
    EXPECT_TRUE(wmkFormatUtils::needUpgrade(nullptr));
}

class ImbeddedGraphics : public ::testing::Test
{
protected:
    QString pictures() const { return qz::paths::picturesDir(); }
    // The list is flat: path, data, path, data. With zipped set, the same list is also stored
    // under the compressed key, so the readable pairs are there and the extra key alone makes the
    // difference.
    static QVariantMap withPairs(const QVariantList &pairs, bool zipped = false)
    {
        QVariantMap doc;
        doc.insert(kWmkDocImbedded, pairs);
        if (zipped)
            doc.insert(kWmkDocImbeddedZip, pairs);
        return doc;
    }
};

// Paths starting with ~ are stored in Mac form and land in this system's own picture and data
// folders. The test creates no folders beforehand, so the import has to make "logos" and "images"
// itself.
TEST_F(ImbeddedGraphics, WritesPairsToTheirMappedPaths)
{
    const QVariantMap doc = withPairs({QStringLiteral("~/Pictures/logos/a.png"), QByteArray("PNG-A"),
                                       QStringLiteral("~/Library/Application Support/Corvanta/Quazel Pro/images/b.jpg"),
                                       QByteArray("JPG-B"), QStringLiteral("~/Pictures/c.png")});
    EXPECT_TRUE(wmkFormatUtils::importImbeddedGraphics(doc));
    EXPECT_EQ(qz::test::readFile(pictures() + QStringLiteral("/logos/a.png")), QByteArray("PNG-A"));
    EXPECT_EQ(qz::test::readFile(qz::paths::dataHome() + QStringLiteral("/Corvanta/Quazel Pro/images/b.jpg")),
              QByteArray("JPG-B"));
    // The trailing element without its data is ignored.
    EXPECT_FALSE(QFileInfo::exists(pictures() + QStringLiteral("/c.png")));
}

TEST_F(ImbeddedGraphics, NeverReplacesAnExistingFile)
{
    const QString path = pictures() + QStringLiteral("/keep.png");
    ASSERT_TRUE(qz::test::writeFile(path, "original"));
    // True although no file was written: the result says that the list was processed, not that
    // something new is on disk.
    EXPECT_TRUE(wmkFormatUtils::importImbeddedGraphics(withPairs({QStringLiteral("~/Pictures/keep.png"), QByteArray("new")})));
    EXPECT_EQ(qz::test::readFile(path), QByteArray("original"));
}

TEST_F(ImbeddedGraphics, CompressedListOrNoListWritesNothing)
{
    EXPECT_FALSE(wmkFormatUtils::importImbeddedGraphics(
        withPairs({QStringLiteral("~/Pictures/z.png"), QByteArray("z")}, /*zipped=*/true)));
    EXPECT_FALSE(QFileInfo::exists(pictures() + QStringLiteral("/z.png")));
    EXPECT_FALSE(wmkFormatUtils::importImbeddedGraphics(QVariantMap()));
    EXPECT_FALSE(wmkFormatUtils::importImbeddedGraphics(nullptr));
}

// Each pair is judged on its own, by folder and by file type: notes.txt fails in an accepted
// folder, and x.png fails under .config. A refused pair does not end the import, as the last entry
// shows, and the result is still true.
TEST_F(ImbeddedGraphics, HostileNamesAreSkipped)
{
    const QString home = QDir::homePath();
    // A folder outside home we can check afterwards; and a link inside Pictures that leads out of it.
    const QString outside = QDir::tempPath() + QStringLiteral("/qz-outside-") + QFileInfo(home).fileName();
    QDir().mkpath(outside);
    // The Pictures folder has to exist before a link can be placed in it.
    QDir().mkpath(pictures());
    QFile::link(outside, pictures() + QStringLiteral("/escape"));

    const QVariantMap doc = withPairs({
        QStringLiteral("~/../evil.png"), QByteArray("1"),
        QStringLiteral("~/.config/autostart/x.desktop"), QByteArray("2"),
        QStringLiteral("~/.config/autostart/x.png"), QByteArray("3"),
        QStringLiteral("~/Pictures/notes.txt"), QByteArray("4"),
        QStringLiteral("/etc/cron.d/x.png"), QByteArray("5"),
        QStringLiteral("~/Pictures/escape/y.png"), QByteArray("6"),
        QStringLiteral("%userprofile%\\..\\..\\tmp\\w.png"), QByteArray("7"),
        QStringLiteral("~/Pictures/fine.png"), QByteArray("ok"),
    });
    EXPECT_TRUE(wmkFormatUtils::importImbeddedGraphics(doc));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(home).absolutePath() + QStringLiteral("/evil.png")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/x.desktop")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/x.png")));
    EXPECT_FALSE(QFileInfo::exists(pictures() + QStringLiteral("/notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/cron.d/x.png")));
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/y.png")));
    // Backslashes count as separators in this form. For a home such as /tmp/h, two steps up lead
    // to / and the path would end at /tmp/w.png.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/w.png")));
    EXPECT_EQ(qz::test::readFile(pictures() + QStringLiteral("/fine.png")), QByteArray("ok"));
    // This folder lies outside the home folder, so the test clears it away itself.
    EXPECT_TRUE(qz::test::removeTestFolder(outside));
}
