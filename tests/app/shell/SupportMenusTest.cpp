// The light-table editor's quick menus: saved texts, the "Text" and "Images" libraries, the
// previous version's sets, the reveal item, the folder listing and the built-in backgrounds.

#include "tests/app/shell/ShellTestSupport.h"

#include "app/editors/ViewTag.h"
#include "app/shell/SupportMenuTarget.h"
#include "app/shell/qzProcessSupportMenus.h"
#include "engine/settings/PSTemplates.h"
#include "engine/settings/V3WatermarkSets.h"
#include "engine/settings/wmkResourcePaths.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Paths.h"
#include "platform/text/ArchivedText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

using namespace qz;

using namespace qz::shell;
using namespace qz::test;
using qz::AttributedString;

namespace {

// Receives what the menu items trigger and notes which handler ran with which item, in order, so a
// test can check both the wiring and the sender.
class RecordingTarget final : public QObject, public SupportMenuTarget
{
public:
    void newTextWatermark(QAction *sender) override { calls.append({QStringLiteral("text"), sender}); }
    void newGraphicWatermark(QAction *sender) override { calls.append({QStringLiteral("graphic"), sender}); }
    void revealFolder(QAction *sender) override { calls.append({QStringLiteral("reveal"), sender}); }
    // The items belong to their menus. Compare a stored pointer before its menu is built again,
    // since a rebuild may delete the item.
    QList<QPair<QString, QAction *>> calls;
};

// What the title of an item reads as ("&&" shows one "&").
QString shown(const QAction *action)
{
    return QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Lists one menu level from index `from` on, with a separator as "-". A test passes the number of
// leading items it wants to leave out; a start beyond the end gives an empty list.
QStringList titles(const QMenu *menu, qsizetype from = 0)
{
    QStringList result;
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = from; i < actions.size(); ++i)
        result.append(actions.at(i)->isSeparator() ? QStringLiteral("-") : shown(actions.at(i)));
    return result;
}

// Compares with the title as displayed, so callers write a single "&". The first match wins,
// submenus are not searched, and the result is null when nothing matches.
QAction *itemTitled(const QMenu *menu, const QString &title)
{
    for (QAction *action : menu->actions())
        if (shown(action) == title)
            return action;
    return nullptr;
}

QVariantMap textDocument(const QString &name, const QVariantList &strings)
{
    QVariantList items;
    for (const QVariant &value : strings) {
        // An invalid value gives an item without the "string" key at all, which is how a test
        // makes a watermark item that has no text.
        QVariantMap item{{QStringLiteral("watermarkType_iOS"), 1}};
        if (value.isValid())
            item.insert(QStringLiteral("string"), value);
        items.append(item);
    }
    QVariantMap document = namedDocument(name);
    document.insert(QStringLiteral("WatermarkItems"), items);
    return document;
}

bool savePicture(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // 72 dpi as most files store it: in whole dots per metre.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    // Saving does not create folders, so the parent folder is made first; if that fails, nothing
    // is written and the result is false.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG");
}

} // namespace

// Builds pop-up buttons shaped like the editor's and runs the menu builders on them. The debug
// level and PATH belong to the whole process, so they are saved before each test and put back
// after it.
class SupportMenus : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_debug = qz::debugLevel();
        m_path = qgetenv("PATH");
        // Also cleans before the test, in case an earlier run ended without its tear-down.
        cleanUp();
    }
    void TearDown() override
    {
        cleanUp();
        // One test points PATH at a folder without programs; later tests need their tools again.
        qputenv("PATH", m_path);
        qz::setDebugLevel(m_debug);
        ShellFixture::TearDown();
    }
    // The support folder and the previous version's folder are the test home's; a leftover of one
    // test must not reach the next (a previous-version folder also makes a start offer an import).
    void cleanUp()
    {
        // An expectation and not an assertion, so the second folder is still removed when the
        // first one fails.
        EXPECT_TRUE(removeTestFolder(wmkResourcePaths::proVersionFolderExpanded()));
        EXPECT_TRUE(removeTestFolder(qz::paths::expandTilde(V3WatermarkSets::version3SetsFolder())));
    }

    // A pull-down pop-up whose menu starts with `leading` items of its own; with `savedTexts`
    // the item tagged 3 has a submenu of 8 items of its own and two a previous build added.
    QToolButton *popUp(int leading, bool savedTexts)
    {
        // The window owns the button and the button owns the menu, so callers never delete what
        // they get.
        auto *button = new QToolButton(&m_window);
        auto *menu = new QMenu(button);
        button->setMenu(menu);
        for (int i = 0; i < leading; ++i)
            menu->addAction(QStringLiteral("Own %1").arg(i));
        if (savedTexts) {
            QMenu *sub = menu->addMenu(QStringLiteral("Saved Texts"));
            // The tag sits on the submenu's own action in the parent menu; savedTexts finds the
            // submenu by it, whatever its title.
            qz::editors::setTag(sub->menuAction(), qzProcessSupportMenus::kSavedTextsTag);
            for (int i = 0; i < qzProcessSupportMenus::kKeptSavedTextItems; ++i)
                sub->addAction(QStringLiteral("Fixed %1").arg(i));
            // These two stand behind the kept items, so a build has to remove them; they are
            // missing from the list a test expects.
            sub->addAction(QStringLiteral("old saved 1"));
            sub->addAction(QStringLiteral("old saved 2"));
        }
        return button;
    }
    // Looks at the top level only and gives null for a pop-up made without saved texts.
    static QMenu *savedTexts(QToolButton *button)
    {
        for (QAction *action : button->menu()->actions())
            if (qz::editors::tagOf(action) == qzProcessSupportMenus::kSavedTextsTag)
                return action->menu();
        return nullptr;
    }
    QString textFolder() const { return qzProcessSupportMenus::textLibraryFolder(); }
    QString imageFolder() const { return qzProcessSupportMenus::imageLibraryFolder(); }
    QString write(const QString &path, const QByteArray &content)
    {
        // A failure is reported but does not stop the test, and the path is returned either way.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(writeFile(path, content));
        return path;
    }

    QWidget m_window;
    RecordingTarget target;
    quint32 m_debug = 0;
    QByteArray m_path;
};

TEST_F(SupportMenus, SavedTextsAreDistinctSortedAndKeepTheSubmenusOwnItems)
{
    AttributedString styled(QStringLiteral("Styled line"));
    qz::TextAttributes bold;
    bold.bold = true;
    // Six characters from the start: "Styled" is bold and " line" is not, so a reader that dropped
    // the attributes would be noticed.
    styled.setAttributes(0, 6, bold);
    const QByteArray archived = qz::typedstream::archiveAttributedString(styled);
    list->addObject(textDocument(QStringLiteral("One"), {QStringLiteral("\u00a9 Studio & Co"), QVariant()}));
    list->addObject(textDocument(QStringLiteral("Two"), {QStringLiteral("\u00a9 Studio & Co"), archived,
                                                         QStringLiteral("banner")}));
    list->addObject(textDocument(QStringLiteral("Three"), {QStringLiteral("Banner"), QStringLiteral("Fixed 2")}));

    QToolButton *button = popUp(2, true);
    qz::setDebugLevel(qz::DebugEditorOpenSave);
    LogCapture log;
    qzProcessSupportMenus::loadupTextMenuItems(&target, button);
    EXPECT_TRUE(log.contains(QStringLiteral("loadupTextMenuItems")));
    EXPECT_TRUE(log.contains(QStringLiteral("loadupTextMenuItems done synchronizeTitleAndSelectedItem  time = ")));

    QMenu *saved = savedTexts(button);
    ASSERT_TRUE(saved);
    // Case-sensitive order; one item per text; a text equal to a fixed item's title is not added.
    const QStringList expected{QStringLiteral("Fixed 0"), QStringLiteral("Fixed 1"), QStringLiteral("Fixed 2"),
                               QStringLiteral("Fixed 3"), QStringLiteral("Fixed 4"), QStringLiteral("Fixed 5"),
                               QStringLiteral("Fixed 6"), QStringLiteral("Fixed 7"), QStringLiteral("Banner"),
                               QStringLiteral("Styled line"), QStringLiteral("banner"),
                               QStringLiteral("\u00a9 Studio & Co")};
    EXPECT_EQ(titles(saved), expected);

    QAction *plain = itemTitled(saved, QStringLiteral("\u00a9 Studio & Co"));
    ASSERT_TRUE(plain);
    // Only the title doubles the "&", which a menu would otherwise take as a shortcut mark; the
    // tool tip and the data keep the text as it was saved.
    EXPECT_EQ(plain->toolTip(), QStringLiteral("\u00a9 Studio & Co"));
    EXPECT_EQ(plain->data(), QVariant(QStringLiteral("\u00a9 Studio & Co")));
    QAction *archivedItem = itemTitled(saved, QStringLiteral("Styled line"));
    ASSERT_TRUE(archivedItem);
    // An archived text is carried as an attributed string, unlike the plain text above, so its
    // bold part survives the way into the menu.
    ASSERT_EQ(archivedItem->data().metaType(), QMetaType::fromType<AttributedString>());
    EXPECT_EQ(archivedItem->data().value<AttributedString>(), styled);

    archivedItem->trigger();
    ASSERT_EQ(target.calls.size(), 1);
    EXPECT_EQ(target.calls.first(), qMakePair(QStringLiteral("text"), archivedItem));

    // A second build: the submenu's own 8 stay, the texts come once, the library is not doubled.
    list->addObject(textDocument(QStringLiteral("Four"), {QStringLiteral("Another")}));
    const QStringList topBefore = titles(button->menu());
    qzProcessSupportMenus::loadupTextMenuItems(&target, button);
    QStringList again = expected;
    // Index 8 is the first place after the eight kept items, and "Another" sorts before "Banner".
    again.insert(8, QStringLiteral("Another"));
    EXPECT_EQ(titles(saved), again);
    EXPECT_EQ(titles(button->menu()), topBefore);
    // popUp gives the button no text, so this title, that of the first menu item, was put there by
    // the build.
    EXPECT_EQ(button->text(), QStringLiteral("Own 0"));
}

TEST_F(SupportMenus, TextLibraryListsTextKindsFoldersFirstAndReadsEachFile)
{
    ASSERT_TRUE(requireTool(QStringLiteral("antiword"), QStringLiteral("antiword")));
    // The ending in capitals checks that file kinds are matched without regard to case.
    write(textFolder() + QStringLiteral("/b.TXT"), "plain b\nsecond line");
    write(textFolder() + QStringLiteral("/a/inner.txt"), "inner");
    // Not a text kind: it must be missing from the menu.
    write(textFolder() + QStringLiteral("/x.pdf"), "%PDF-1.4");
    // \fs counts half points, so \fs40 is 20-point text; \qc centres the paragraph, which the menu
    // must not carry over.
    write(textFolder() + QStringLiteral("/c.rtf"), "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\pard\\qc\\f0\\fs40 \\b centred}");
    write(textFolder() + QStringLiteral("/d.doc"), "not a Word document, only text with a Word name");
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("text/word97-sample.doc")), textFolder() + QStringLiteral("/e.doc")));

    QToolButton *button = popUp(1, true);
    qzProcessSupportMenus::loadupTextMenuItems(&target, button);
    QMenu *menu = button->menu();
    // Starts at 2 to pass over the pop-up's one own item and the saved texts submenu. The folder
    // comes first, and the titles lose their file endings.
    EXPECT_EQ(titles(menu, 2), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                            QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("-"),
                                            QStringLiteral("Show Library in File Manager")}));

    QAction *folder = itemTitled(menu, QStringLiteral("a"));
    ASSERT_TRUE(folder && folder->menu());
    EXPECT_EQ(titles(folder->menu()), QStringList{QStringLiteral("inner")});

    QAction *b = itemTitled(menu, QStringLiteral("b"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->data().value<AttributedString>().string(), QStringLiteral("plain b\nsecond line"));
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_TRUE(b->toolTip().startsWith(textFolder() + QStringLiteral("/b.TXT\n(")));

    // Paragraph styles are removed; the other attributes stay.
    QAction *c = itemTitled(menu, QStringLiteral("c"));
    ASSERT_TRUE(c);
    const AttributedString centred = c->data().value<AttributedString>();
    EXPECT_EQ(centred.string(), QStringLiteral("centred"));
    EXPECT_TRUE(centred.attributesAt(0).bold);
    EXPECT_FALSE(centred.attributesAt(0).paragraphStyle);
    // The size in whole points: 20-point text is about 20 points high.
    const QStringList size = c->toolTip().section(QLatin1Char('('), 1).chopped(1).split(QStringLiteral(" x "));
    // The size is cut out from behind the first bracket of the tool tip, so this only works while
    // the library's path has no bracket in it.
    ASSERT_EQ(size.size(), 2) << c->toolTip().toStdString();
    // The limits are wide because the measured size depends on the font the machine puts in for
    // the named one.
    EXPECT_GT(size.at(0).toInt(), 40);
    EXPECT_GE(size.at(1).toInt(), 18);
    EXPECT_LE(size.at(1).toInt(), 36);

    // A file the reader cannot read still has its item, without data.
    QAction *d = itemTitled(menu, QStringLiteral("d"));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->data().isValid());
    EXPECT_EQ(d->toolTip(), textFolder() + QStringLiteral("/d.doc\n(0 x 0)"));

    QAction *e = itemTitled(menu, QStringLiteral("e"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->data().value<AttributedString>().string().startsWith(QStringLiteral("Quazel Pro sample document")));

    QAction *reveal = menu->actions().constLast();
    EXPECT_EQ(reveal->data(), QVariant(textFolder()));
    EXPECT_EQ(reveal->toolTip(), textFolder());
    reveal->trigger();
    d->trigger();
    ASSERT_EQ(target.calls.size(), 2);
    EXPECT_EQ(target.calls.at(0), qMakePair(QStringLiteral("reveal"), reveal));
    // An item without data still calls the target, so a handler must expect an action whose data
    // is invalid.
    EXPECT_EQ(target.calls.at(1), qMakePair(QStringLiteral("text"), d));

    // Without antiword the Word file is one of the unreadable ones.
    qputenv("PATH", QFile::encodeName(QDir::tempPath() + QStringLiteral("/no-programs-here")));
    LogCapture log;
    qzProcessSupportMenus::loadupTextMenuItems(&target, button);
    // The rebuild replaces the library items, so the item is looked up again instead of using the
    // earlier pointer.
    e = itemTitled(button->menu(), QStringLiteral("e"));
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->data().isValid());
    EXPECT_EQ(e->toolTip(), textFolder() + QStringLiteral("/e.doc\n(0 x 0)"));
    // The name in the message matters, because d.doc is unreadable as well; e.doc must be reported
    // exactly once.
    EXPECT_EQ(log.count(QStringLiteral("e.doc was not read as text")), 1);
}

TEST_F(SupportMenus, FolderListPutsFoldersFirstEachGroupCaseInsensitive)
{
    QTemporaryDir dir;
    for (const char *name : {"b.TXT", "x.pdf", "C.rtf", "a.html", "noext"})
        write(dir.filePath(QString::fromLatin1(name)), "x");
    // The last one is a folder with a file-like ending; it belongs with the folders.
    for (const char *name : {"b", "A", "pack.rtfd"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(name)));

    // The ending filter applies to files only: folders "A" and "b" stay without one, while x.pdf
    // and noext drop out. A case-sensitive order would put C.rtf before a.html.
    EXPECT_EQ(qzProcessSupportMenus::getFolderList(dir.path(), qzProcessSupportMenus::textLibraryExtensions()),
              strings({"A", "b", "pack.rtfd", "a.html", "b.TXT", "C.rtf"}));
    // No list of endings means no filter, so the file without an ending appears too.
    EXPECT_EQ(qzProcessSupportMenus::getFolderList(dir.path(), std::nullopt),
              strings({"A", "b", "pack.rtfd", "a.html", "b.TXT", "C.rtf", "noext", "x.pdf"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(qzProcessSupportMenus::getFolderList(dir.filePath(QStringLiteral("missing")), std::nullopt).isEmpty());

    qz::setDebugLevel(qz::DebugEditorOpenSave | qz::DebugGeneral);
    LogCapture log;
    static_cast<void>(qzProcessSupportMenus::getFolderList(dir.path(), std::nullopt));
    EXPECT_TRUE(log.contains(QStringLiteral("qzProcessSupportMenus: getFolderList ") + dir.path()));
}

TEST_F(SupportMenus, ImageMenuKeepsFiveItemsAndFitsPicturesIntoTheMenu)
{
    ASSERT_TRUE(savePicture(imageFolder() + QStringLiteral("/big.png"), 1024, 512));
    ASSERT_TRUE(savePicture(imageFolder() + QStringLiteral("/small.png"), 100, 50));
    ASSERT_TRUE(savePicture(imageFolder() + QStringLiteral("/Logos/tall.png"), 64, 400));
    // Neither of these two gets an item, unlike an unreadable text file, which keeps one without
    // data.
    write(imageFolder() + QStringLiteral("/broken.png"), "no picture at all");
    write(imageFolder() + QStringLiteral("/empty.png"), QByteArray());

    // Two more than the five the build keeps, so "Own 5" and "Own 6" must go.
    QToolButton *button = popUp(7, false);
    qz::setDebugLevel(qz::DebugGeneral);
    LogCapture log;
    qzProcessSupportMenus::loadupImageMenuItems(&target, button);
    QMenu *menu = button->menu();
    // The first five stay; no previous-version folder, no "Quazel V3".
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("Own 0"), QStringLiteral("Own 1"), QStringLiteral("Own 2"),
                                         QStringLiteral("Own 3"), QStringLiteral("Own 4"), QStringLiteral("Logos"),
                                         QStringLiteral("big"), QStringLiteral("small"), QStringLiteral("-"),
                                         QStringLiteral("Show Library in File Manager")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Unabled to read Graphic file '%1/broken.png' in Assets folder.").arg(imageFolder())));

    struct Row {
        QString title;
        QSize icon;
        QString size;
    };
    // The large picture is scaled by a quarter, 1024 x 512 to 256 x 128; the small one is not
    // enlarged. At 2835 dots per metre (72.009 dpi) 1024 dots measure about 1023.9 points, and the
    // tool tip must still read 1024.
    for (const Row &row : {Row{QStringLiteral("big"), QSize(256, 128), QStringLiteral("1024 x 512")},
                           Row{QStringLiteral("small"), QSize(100, 50), QStringLiteral("100 x 50")}}) {
        QAction *item = itemTitled(menu, row.title);
        ASSERT_TRUE(item) << row.title.toStdString();
        const QList<QSize> sizes = item->icon().availableSizes();
        ASSERT_FALSE(sizes.isEmpty());
        EXPECT_EQ(sizes.first(), row.icon) << row.title.toStdString();
        const QString path = imageFolder() + QLatin1Char('/') + row.title + QStringLiteral(".png");
        EXPECT_EQ(item->data(), QVariant(path));
        EXPECT_EQ(item->toolTip(), path + QStringLiteral("\n(") + row.size + QLatin1Char(')'));
    }
    QAction *logos = itemTitled(menu, QStringLiteral("Logos"));
    ASSERT_TRUE(logos && logos->menu());
    QAction *tall = itemTitled(logos->menu(), QStringLiteral("tall"));
    ASSERT_TRUE(tall);
    // Here the height decides: 400 to 128 is a factor of 0.32, and 64 x 0.32 = 20.48 gives a width
    // of 20.
    EXPECT_EQ(tall->icon().availableSizes().value(0), QSize(20, 128));

    QAction *reveal = menu->actions().constLast();
    EXPECT_EQ(reveal->data(), QVariant(imageFolder()));
    itemTitled(menu, QStringLiteral("big"))->trigger();
    ASSERT_EQ(target.calls.size(), 1);
    EXPECT_EQ(target.calls.first().first, QStringLiteral("graphic"));

    // The previous version's sets come first once their folder lists something.
    const QString sets = qz::paths::expandTilde(V3WatermarkSets::version3SetsFolder());
    ASSERT_TRUE(QDir().mkpath(sets));
    qzProcessSupportMenus::loadupImageMenuItems(&target, button);
    // Index 5 is the first place after the five kept items, where the entry for the sets would
    // appear.
    EXPECT_EQ(titles(button->menu()).value(5), QStringLiteral("Logos")) << "an empty folder adds nothing";
    ASSERT_TRUE(savePicture(sets + QStringLiteral("/old logo.png"), 30, 30));
    qzProcessSupportMenus::loadupImageMenuItems(&target, button);
    const QStringList rebuilt = titles(button->menu());
    EXPECT_EQ(rebuilt.mid(0, 7), (QStringList{QStringLiteral("Own 0"), QStringLiteral("Own 1"), QStringLiteral("Own 2"),
                                              QStringLiteral("Own 3"), QStringLiteral("Own 4"),
                                              QStringLiteral("Quazel V3"), QStringLiteral("Logos")}));
    // Five kept items, the sets, "Logos", "big", "small", the separator and the reveal item make
    // 11; a rebuild that left old entries behind would give more.
    EXPECT_EQ(rebuilt.size(), 11);
    QAction *previous = itemTitled(button->menu(), QStringLiteral("Quazel V3"));
    ASSERT_TRUE(previous && previous->menu());
    EXPECT_EQ(titles(previous->menu()), QStringList{QStringLiteral("old logo")});
}

TEST_F(SupportMenus, TemplateListNamesTheBackgroundsInOrderAndSkipsMissingOnes)
{
    const QString shipped = wmkResourcePaths::resourcesFolder();
    const QVariantList all = qzProcessSupportMenus::getTemplateImageList();
    ASSERT_EQ(all.size(), 10) << shipped.toStdString();

    QTemporaryDir copy;
    QDir().mkpath(copy.filePath(QStringLiteral("images")));
    QStringList expected;
    for (const QString &name : qzProcessSupportMenus::templateImageNames()) {
        // Leaves one background out of the copied folder, so the list has a gap in the middle to
        // deal with.
        if (name == QLatin1String("Instructions2"))
            continue;
        const QString path = copy.filePath(QStringLiteral("images/") + name + QStringLiteral(".png"));
        ASSERT_TRUE(QFile::copy(shipped + QStringLiteral("/images/") + name + QStringLiteral(".png"), path));
        expected.append(path);
    }
    QStringList paths;
    for (const QVariant &entry : qzProcessSupportMenus::getTemplateImageList(copy.path())) {
        EXPECT_EQ(entry.toMap().keys(), QStringList{QStringLiteral("path")});
        paths.append(entry.toMap().value(QStringLiteral("path")).toString());
    }
    // Equal lists mean the order of the names is kept and the missing picture leaves no empty
    // entry.
    EXPECT_EQ(paths, expected);

    // The shipped backgrounds are pictures of the two shapes.
    for (const QVariant &entry : all) {
        const QString path = entry.toMap().value(QStringLiteral("path")).toString();
        // A file that cannot be read gives a null image of size 0 x 0 and so fails the check
        // below.
        const QSize size = QImage(path).size();
        EXPECT_TRUE(size == QSize(1440, 960) || size == QSize(960, 1440)) << path.toStdString();
    }
}

// The sample library the application installs on first start fills both menus.
TEST_F(SupportMenus, ShippedSamplesFillTheLibraries)
{
    ASSERT_TRUE(requireTool(QStringLiteral("unzip"), QStringLiteral("unzip")));
    // Has to run before the menus are built, since they list what is in the library folders at
    // that moment.
    PSTemplates::extraSampleGraphics();
    QToolButton *texts = popUp(0, true);
    qzProcessSupportMenus::loadupTextMenuItems(&target, texts);
    // Starts at 1 because the saved texts submenu is the only item this pop-up has of its own.
    EXPECT_EQ(titles(texts->menu(), 1),
              (QStringList{QStringLiteral("All Rights Reserved"), QStringLiteral("Copyright Notice"),
                           QStringLiteral("Photo Credit"), QStringLiteral("Web Address"), QStringLiteral("-"),
                           QStringLiteral("Show Library in File Manager")}));
    QAction *notice = itemTitled(texts->menu(), QStringLiteral("Copyright Notice"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->data().value<AttributedString>().string(), QStringLiteral("\u00a9 2024 My Studio"));

    // With no items of its own, fewer than the five a build keeps, the menu must begin directly
    // with the library.
    QToolButton *images = popUp(0, false);
    qzProcessSupportMenus::loadupImageMenuItems(&target, images);
    EXPECT_EQ(titles(images->menu()),
              (QStringList{QStringLiteral("Copyright Badge"), QStringLiteral("Proof Stamp"), QStringLiteral("Sample Logo"),
                           QStringLiteral("-"), QStringLiteral("Show Library in File Manager")}));
}
