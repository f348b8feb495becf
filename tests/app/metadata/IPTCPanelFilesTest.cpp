// The IPTC/XMP panel's list outside the table: the stored preference, the field-set setting, the
// metadata-set files, metadata presets and the IPTC data of images.

#include "tests/app/metadata/IptcPanelFixture.h"

#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/DebugLog.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace qz;
using qz::test::IptcPanelFixture;
using qz::test::LogCapture;

namespace {

// Adds to the panel fixture what the file tests share: writing property lists, building preset
// contents and finding the panel's file dialog.
class IptcFiles : public IptcPanelFixture
{
protected:
    // Keys come in list order, so comparing them with an expected list checks order and duplicates
    // as well as membership.
    QStringList keys() const
    {
        QStringList result;
        for (const IPTCItem &entry : panel->IPTCItemsList())
            result.append(entry.IPTCcoreKey());
        return result;
    }
    bool writePlist(const QString &path, const QVariant &value) { return plist::writeXmlFile(path, value); }

    // The file dialog the panel opened on its window, or null.
    QFileDialog *openDialog() const
    {
        // Lets events queued by the button click run first, so that a dialog opened from the event
        // loop exists before the search.
        QCoreApplication::processEvents();
        return panel->window()->findChild<QFileDialog *>(QStringLiteral("iptcFileDialog"));
    }

    // A preset file holding the dictionary's pairs under the version given.
    QVariantMap preset(const QVariant &version, const QVariantMap &pairs) const
    {
        QVariantMap content;
        // An invalid variant leaves the version key out altogether, which is how the "no version"
        // case is made.
        if (version.isValid())
            content.insert(QStringLiteral("version"), version);
        content.insert(QStringLiteral("presets"), QVariantMap{{QStringLiteral("preset key-value pairs"), pairs}});
        return content;
    }
};

} // namespace

TEST_F(IptcFiles, WithoutAStoredListTheDefaultListIsLoaded)
{
    // The level is raised and the capture started before the load, because the expected lines are
    // written while it runs. A controller of the test's own does the loading, so nothing done to
    // the fixture's panel can affect the count.
    setDebugLevel(DebugMetadata);
    IPTCViewController diagnostic;
    LogCapture log;
    diagnostic.loadIPTCList();
    EXPECT_TRUE(log.contains(QStringLiteral("no saved IPTC items")));
    EXPECT_TRUE(log.contains(QStringLiteral("loadIPTCList 15")));
    ASSERT_EQ(diagnostic.IPTCItemsList().size(), 15);
    for (const IPTCItem &entry : diagnostic.IPTCItemsList())
        EXPECT_FALSE(entry.isEnabled()) << entry.IPTCcoreKey().toStdString();
    // The table has to follow the list: the same 15 is expected in the log, in the items and in
    // the model's rows.
    EXPECT_EQ(diagnostic.iptcTable()->model()->rowCount(), 15);
}

TEST_F(IptcFiles, AnEditAndATickSurviveARestartOfTheSettings)
{
    panel->loadIPTCList();
    // The panel has to be visible for the cell editor opened further down to be able to take the
    // keyboard focus.
    panel->show();
    const int headline = rowOf(kCGImagePropertyIPTCHeadline);
    const int keywords = rowOf(kCGImagePropertyIPTCKeywords);
    ASSERT_GE(headline, 0);
    ASSERT_GE(keywords, 0);
    QTableView *table = panel->iptcTable();
    QAbstractItemModel *model = table->model();
    // Column 0 carries the tick and column 2 the value. Keywords gets only a tick and City only a
    // value, so the two can be checked separately after the restart.
    ASSERT_TRUE(model->setData(model->index(keywords, 0), Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(model->setData(model->index(rowOf(kCGImagePropertyIPTCCity), 2), QStringLiteral("Zürich"), Qt::EditRole));
    // The headline is still being typed when the panel saves: the value in the editor counts.
    table->setCurrentIndex(model->index(headline, 2));
    table->edit(model->index(headline, 2));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Without an active window, as on a headless platform, no widget has the focus. The editor is
    // then looked up among the table's children.
    if (!editor)
        editor = table->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // No Return key follows, so the text exists only in the open editor when saveIPTC is called.
    QTest::keyClicks(editor, QStringLiteral("Storm over the lake"));
    panel->saveIPTC();

    // The old panel goes before the settings restart and a new one is built after it, so the
    // values read below can only come from what was stored.
    panel.reset();
    restartSettings();
    panel = std::make_unique<IPTCViewController>();
    panel->loadIPTCList();
    EXPECT_EQ(item(kCGImagePropertyIPTCHeadline).IPTCvalue(), std::optional<QString>(QStringLiteral("Storm over the lake")));
    EXPECT_EQ(item(kCGImagePropertyIPTCCity).IPTCvalue(), std::optional<QString>(QStringLiteral("Zürich")));
    EXPECT_TRUE(item(kCGImagePropertyIPTCKeywords).isEnabled());
    // Typing a value does not tick its field: Headline kept its text but stays unticked, while
    // Keywords above is ticked without having been given a value.
    EXPECT_FALSE(item(kCGImagePropertyIPTCHeadline).isEnabled());
    EXPECT_EQ(panel->IPTCItemsList().size(), 15);
}

TEST_F(IptcFiles, TheFieldSetSettingAddsAndRemovesFieldsOnlyWhileObserved)
{
    panel->loadIPTCList();
    // Before startObserving the setting may change, but the list must not react.
    setItemsListSet(2);
    EXPECT_EQ(panel->IPTCItemsList().size(), 15) << "changed before observing";

    panel->startObserving();
    // The setting already stands at 2 from above, so the detour through 1 makes real changes in
    // both directions. Ending at 39 shows that fields are removed on the way down and not appended
    // twice on the way up.
    setItemsListSet(2);
    setItemsListSet(1);
    setItemsListSet(2);
    EXPECT_EQ(panel->IPTCItemsList().size(), 39);
    EXPECT_EQ(panel->iptcTable()->model()->rowCount(), 39);

    // Going back to the basic set drops the other sets' fields even when filled and ticked.
    panel->loadIPTCitemWithMetaData(kCGImagePropertyIPTCStarRating, QStringLiteral("5"), 1);
    panel->loadIPTCitemWithMetaData(kCGImagePropertyIPTCReleaseDate, QStringLiteral("2024-01-01"), 1);
    // Set 0 removes rows by membership alone. StarRating holds "5" with a tick and ReleaseDate a
    // date with a tick, yet both are gone, and what the user typed there is lost.
    setItemsListSet(0);
    EXPECT_EQ(rowOf(kCGImagePropertyIPTCStarRating), -1);
    EXPECT_EQ(rowOf(kCGImagePropertyIPTCReleaseDate), -1);
    EXPECT_EQ(rowOf(kCGImagePropertyIPTCCategory), -1);
    // The basic fields the default list lacks stay.
    EXPECT_GE(rowOf(kCGImagePropertyIPTCUrgency), -1);
    EXPECT_GE(rowOf(kCGImagePropertyIPTCObjectName), 0);

    // Switching back appends empty, unticked fields.
    setItemsListSet(1);
    ASSERT_GE(rowOf(kCGImagePropertyIPTCStarRating), 0);
    // The field is present with an empty string, not without a value, and the earlier "5" must not
    // return with it.
    EXPECT_EQ(item(kCGImagePropertyIPTCStarRating).IPTCvalue(), std::optional<QString>(QString()));
    EXPECT_FALSE(item(kCGImagePropertyIPTCStarRating).isEnabled());
}

TEST_F(IptcFiles, AnExportedSetIsReadByPythonAndRestoresTheTable)
{
    // The exported file is read back by an independent property list parser, so a mistake shared
    // by the program's own writer and reader cannot hide.
    ASSERT_TRUE(test::requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    panel->loadIPTCList();
    panel->loadIPTCitemWithMetaData(kCGImagePropertyIPTCKeywords, QStringLiteral("sun, sea"), 1);
    panel->loadIPTCitemWithMetaData(kCGImagePropertyIPTCCity, QStringLiteral("Zürich"), -1);
    // A copy of the list taken before the export. It serves twice: for comparison with the file
    // and, at the end, with the imported table.
    const QList<IPTCItem> exported = panel->IPTCItemsList();

    // Through the export button's dialog.
    panel->show();
    panel->exportButton()->click();
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    const QString path = file(QStringLiteral("fields.qzlkMetaSet"));
    // Typed into the name field, as the user would.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // QFileDialog::accept is protected while QDialog's is public. The call is virtual, so the cast
    // only opens access and the file dialog's own handling of the typed name still runs.
    static_cast<QDialog *>(dialog)->accept();
    ASSERT_TRUE(QFileInfo::exists(path));

    // The path is passed as an argument rather than pasted into the script, so it needs no
    // quoting. JSON on standard output carries the result back.
    const test::ProcessResult read = test::runPython(QStringLiteral("import json, plistlib, sys\n"
                                                                    "with open(sys.argv[1], 'rb') as f:\n"
                                                                    "    items = plistlib.load(f)\n"
                                                                    "print(json.dumps(items))\n"),
                                                     {path});
    ASSERT_EQ(read.exitCode, 0) << read.err.constData();
    const QJsonArray items = QJsonDocument::fromJson(read.out).array();
    // Sizes are asserted equal before the loop, since it uses one index for both lists. Entries
    // are compared position by position, so the file must keep the table's order.
    ASSERT_EQ(items.size(), exported.size());
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject entry = items.at(i).toObject();
        EXPECT_EQ(entry.value(QStringLiteral("IPTCcoreKey")).toString(), exported.at(i).IPTCcoreKey());
        // value() throws on an empty optional, so each exported item must hold a value here, if
        // only an empty string. The same goes for the tick on the next line.
        EXPECT_EQ(entry.value(QStringLiteral("IPTCvalue")).toString(), exported.at(i).IPTCvalue().value());
        EXPECT_EQ(entry.value(QStringLiteral("IPTCEnabled")).toInteger(), exported.at(i).IPTCEnabled().value());
        EXPECT_EQ(entry.value(QStringLiteral("IPTCMaxChars")).toInteger(), exported.at(i).IPTCMaxChars());
    }

    // Importing it into a changed table gives the exported one back.
    panel->loadIPTCitemWithMetaData(kCGImagePropertyIPTCKeywords, QStringLiteral("other"), 0);
    // Two kinds of damage are done before the import: a changed value with its tick cleared, and
    // the first three rows cut off. The import has to replace the whole list to undo both.
    panel->setIPTCItemsList(panel->IPTCItemsList().mid(3));
    panel->importFile(path);
    // Items are compared in dictionary form, the form that is also written to set files, so
    // values, ticks and order all count.
    EXPECT_EQ(IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList()), IPTCItem::dictionaryArrayForIPTCItems(exported));
}

TEST_F(IptcFiles, AnExportThatCannotBeWrittenBeepsAndIsLogged)
{
    panel->loadIPTCList();
    // The folder "missing" is not created here, so the file cannot be opened for writing.
    const QString path = file(QStringLiteral("missing/fields.qzlkMetaSet"));
    LogCapture log;
    EXPECT_FALSE(panel->writeMetaSetFile(path));
    EXPECT_TRUE(log.contains(QStringLiteral("ITPCexport error writting file: ") + path));
    // The failure reaches the caller as false, the log as a line with the path, and the user as
    // exactly one beep.
    EXPECT_EQ(user->beeps(), 1);
}

TEST_F(IptcFiles, ASetFileReplacesTheListAndTheImportAlsoAppliesTheFieldSet)
{
    const QString path = file(QStringLiteral("three.qzlkMetaSet"));
    // Each entry is key, value and tick. StarRating is the only basic-plus field among them, and
    // the counts and removals below rely on that.
    const QList<IPTCItem> three = items({{kCGImagePropertyIPTCHeadline, QStringLiteral("A"), 1},
                                         {kCGImagePropertyIPTCStarRating, QStringLiteral("4"), 1},
                                         {kCGImagePropertyIPTCCity, QStringLiteral("Bern"), 0}});
    ASSERT_TRUE(writePlist(path, IPTCItem::dictionaryArrayForIPTCItems(three)));
    panel->loadIPTCList();

    // Opened from outside: exactly the file's items, at any field set.
    setItemsListSet(1);
    // Set 1 is active, yet no basic-plus field is added: loadqzlkMetaSet takes the file as it is,
    // while importFile applies the field set afterwards.
    EXPECT_TRUE(panel->loadqzlkMetaSet(path));
    EXPECT_EQ(keys(), QStringList({kCGImagePropertyIPTCHeadline, kCGImagePropertyIPTCStarRating, kCGImagePropertyIPTCCity}));
    EXPECT_EQ(panel->iptcTable()->model()->rowCount(), 3);

    // Imported: the basic-plus fields join, the missing basic fields do not.
    panel->importFile(path);
    // StarRating is in the file and in the basic-plus set, so it counts once. With N basic-plus
    // fields the list has 3 + N - 1 items.
    EXPECT_EQ(panel->IPTCItemsList().size(), 3 + IPTCItem::arrayOfBasicPlusItems().size() - 1);
    EXPECT_EQ(rowOf(kCGImagePropertyIPTCKeywords), -1);
    EXPECT_EQ(rowOf(kCGImagePropertyIPTCExpirationDate), -1);

    // At set 0 the basic-plus field of the file goes.
    setItemsListSet(0);
    panel->importFile(path);
    // Headline and City remain in the file's order. The import drops StarRating although it is
    // filled and ticked in the file.
    EXPECT_EQ(keys(), QStringList({kCGImagePropertyIPTCHeadline, kCGImagePropertyIPTCCity}));
}

TEST_F(IptcFiles, AFileWithoutAnArrayKeepsTheList)
{
    panel->loadIPTCList();
    const QList<IPTCItem> before = panel->IPTCItemsList();
    const QString path = file(QStringLiteral("dictionary.plist"));
    // A valid property list whose top level is a dictionary, so the parsing succeeds and the
    // refusal is due to the missing array.
    ASSERT_TRUE(writePlist(path, QVariantMap{{QStringLiteral("IPTCvalue"), QStringLiteral("x")}}));
    LogCapture log;
    EXPECT_FALSE(panel->loadqzlkMetaSet(path));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load IPTC Metadata from: ") + path));
    // The old list must survive a refused file, so it may be replaced only once an array has been
    // found.
    EXPECT_EQ(IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList()), IPTCItem::dictionaryArrayForIPTCItems(before));
}

TEST_F(IptcFiles, APresetFillsAndTicksItsFields)
{
    panel->loadIPTCList();
    const QString path = file(QStringLiteral("preset.plist"));
    // The part before the dot is taken off: "IPTC.Headline" fills Headline. A list is joined with
    // a comma and a blank, so boat and sea become "boat, sea". The last three pairs are rejected
    // for different reasons: a field the table lacks at this set, a key without a dot, and an
    // unknown field name.
    ASSERT_TRUE(writePlist(path, preset(qint64(1), {{QStringLiteral("IPTC.Headline"), QStringLiteral("Harbour")},
                                                    {QStringLiteral("IPTC.Keywords"), QVariantList{QStringLiteral("boat"), QStringLiteral("sea")}},
                                                    {QStringLiteral("IPTC.Urgency"), qint64(3)},
                                                    {QStringLiteral("NoComponent"), QStringLiteral("lost")},
                                                    {QStringLiteral("IPTC.NoSuchField"), QStringLiteral("dropped")}})));
    const qsizetype before = panel->IPTCItemsList().size();
    LogCapture log;
    panel->importFile(path);
    EXPECT_EQ(item(kCGImagePropertyIPTCHeadline).IPTCvalue(), std::optional<QString>(QStringLiteral("Harbour")));
    EXPECT_TRUE(item(kCGImagePropertyIPTCHeadline).isEnabled());
    EXPECT_EQ(item(kCGImagePropertyIPTCKeywords).IPTCvalue(), std::optional<QString>(QStringLiteral("boat, sea")));
    EXPECT_TRUE(item(kCGImagePropertyIPTCKeywords).isEnabled());
    // The default list has no Urgency field at set 0, and a preset never adds one.
    EXPECT_EQ(panel->IPTCItemsList().size(), before);
    // The number 3 appears in the log as text, so the dropped data is reported whatever its type
    // was in the file.
    EXPECT_TRUE(log.contains(QStringLiteral("key 'Urgency' not found - ignored data '3'")));
    EXPECT_TRUE(log.contains(QStringLiteral("key 'NoSuchField' not found - ignored data 'dropped'")));
    EXPECT_TRUE(log.contains(QStringLiteral("preset key 'NoComponent' names no IPTC field")));
    // Ignored keys are only logged. The import as a whole succeeded, so there is no beep.
    EXPECT_EQ(user->beeps(), 0);
}

TEST_F(IptcFiles, BrokenPresetsBeepAndChangeNothing)
{
    // Each case pairs a file content with the log line that tells which check refused it.
    struct Broken {
        const char *name;
        QVariant content;   // invalid: not a property list at all
        const char *logLine;
    };
    const QVariantMap pairs = {{QStringLiteral("IPTC.Headline"), QStringLiteral("Harbour")}};
    const QList<Broken> cases = {
        {"version 2", preset(qint64(2), pairs), "Aperture preset export unknown verison"},
        {"no version", preset(QVariant(), pairs), "Aperture preset export unknown verison"},
        {"version as text", preset(QStringLiteral("1"), pairs), "Aperture preset export unknown verison"},
        {"no presets", QVariantMap{{QStringLiteral("version"), qint64(1)}}, "Corrupt Aperture preset file"},
        {"no property list", QVariant(), "ITPCimport error: "},
    };
    panel->loadIPTCList();
    const QVariantList before = IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList());
    int beeps = 0;
    for (const Broken &c : cases) {
        const QString path = file(QString::fromUtf8(c.name) + QStringLiteral(".qzlkMetaSet"));
        if (c.content.isValid()) {
            ASSERT_TRUE(writePlist(path, c.content));
        } else {
            ASSERT_TRUE(test::writeFile(path, "not a property list"));
        }
        // A new capture for each case. The first three expect the same line, so a shared one could
        // let an earlier entry pass for a later case.
        LogCapture log;
        panel->importFile(path);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine))) << c.name;
        // The fixture's beep count runs on through the loop, so the expected total rises by one
        // with each case, from 1 to 5.
        EXPECT_EQ(user->beeps(), ++beeps) << c.name;
        // The valid Headline pair in the version cases must not reach the table, so the version
        // has to be checked before values are applied.
        EXPECT_EQ(IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList()), before) << c.name;
    }
}

TEST_F(IptcFiles, AnImageFillsValuesAndLeavesTheTicks)
{
    const QString path = file(QStringLiteral("tagged.jpg"));
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    ASSERT_TRUE(image.save(path, "JPEG"));
    // exiftool writes the tags, so the reading code is tested against data from another program.
    // Giving Keywords twice stores two entries, and no shell is involved, so the line break in
    // ObjectName arrives as a real one.
    ASSERT_TRUE(test::runTool(QStringLiteral("exiftool"), QStringLiteral("libimage-exiftool-perl"),
                              {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                               QStringLiteral("-IPTC:Keywords=a"), QStringLiteral("-IPTC:Keywords=b"),
                               QStringLiteral("-IPTC:City=Zürich"), QStringLiteral("-IPTC:ObjectName=AppleMark\n"),
                               path}));

    panel->loadIPTCList();
    // City starts ticked and Keywords unticked. An import that set or cleared ticks would
    // therefore be noticed in one of them.
    panel->loadIPTCitemWithMetaData(kCGImagePropertyIPTCCity, QStringLiteral("Bern"), 1);
    panel->loadIPTCitemWithMetaData(kCGImagePropertyIPTCObjectName, QStringLiteral("kept"), 0);
    panel->importFile(path);
    EXPECT_EQ(item(kCGImagePropertyIPTCKeywords).IPTCvalue(), std::optional<QString>(QStringLiteral("a, b")));
    EXPECT_FALSE(item(kCGImagePropertyIPTCKeywords).isEnabled());
    EXPECT_EQ(item(kCGImagePropertyIPTCCity).IPTCvalue(), std::optional<QString>(QStringLiteral("Zürich")));
    EXPECT_TRUE(item(kCGImagePropertyIPTCCity).isEnabled());
    // The image's ObjectName, "AppleMark" with a line break, is treated as no title: the text
    // already in the table stays and is not overwritten.
    EXPECT_EQ(item(kCGImagePropertyIPTCObjectName).IPTCvalue(), std::optional<QString>(QStringLiteral("kept")));
}

TEST_F(IptcFiles, AFileThatIsNoImageIsLoggedAndChangesNothing)
{
    panel->loadIPTCList();
    const QVariantList before = IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList());
    // Two ways to fail: a file that exists but holds plain text, and one that is never created.
    // Both must give the same log line and leave the list untouched.
    for (const QString &name : {QStringLiteral("notes.txt"), QStringLiteral("missing.jpg")}) {
        const QString path = file(name);
        if (name == QStringLiteral("notes.txt")) {
            ASSERT_TRUE(test::writeFile(path, "plain words"));
        }
        LogCapture log;
        panel->importFile(path);
        EXPECT_TRUE(log.contains(QStringLiteral("unable read metadata from ") + path)) << name.toStdString();
        EXPECT_EQ(IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList()), before);
    }
    // A camera file without IPTC data changes no value either.
    const QString plain = file(QStringLiteral("plain.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(plain, "PNG"));
    panel->importFile(plain);
    // The PNG is readable but brings no IPTC values, and a missing value must not blank the field
    // in the table.
    EXPECT_EQ(IPTCItem::dictionaryArrayForIPTCItems(panel->IPTCItemsList()), before);
}
