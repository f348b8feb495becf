// The light-table window's graphics library: pictures chosen in a stand-in open panel are copied
// into the library (never over a different file of the same name) and added as centred items, or
// made the picture of the selected items; the saved list is read back by Python's plistlib and the
// library files compared by cmp.

#include "LTTextEditFixture.h"

#include "app/shell/qzProcessSupportMenus.h"
#include "platform/core/Paths.h"
#include "platform/plist/PropertyList.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>

using namespace qz;

namespace qz::lighttable::test {
namespace {

class LTGraphicsLibrary : public LTTextEdit
{
protected:
    void SetUp() override
    {
        LTTextEdit::SetUp();
        library = qz::shell::qzProcessSupportMenus::imageLibraryFolder();
        // The home lives as long as the test program: the pictures of earlier tests go.
        for (const QString &name : libraryFiles())
            EXPECT_TRUE(QFile::remove(QDir(library).filePath(name)));
        window->setPictureChooser([this](QWidget *, const QString &, const QStringList &filters) {
            filtersAsked.append(filters);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }

    // A picture of the colour and size (in pixels and in points) at the path under the home folder.
    QString picture(const QString &relative, const QColor &colour, QSize size = QSize(40, 30))
    {
        const QString path = QDir(qz::test::homePath()).filePath(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The library's files of these tests (the application's sample pictures are there too).
    QStringList libraryFiles() const
    {
        return QDir(library).entryList({QStringLiteral("logo*")}, QDir::Files, QDir::Name);
    }
    QString storedPath(qsizetype index) const { return item(index)->value(QStringLiteral("graphicsPath")).toString(); }

    static bool cmpEqual(const QString &a, const QString &b)
    {
        return qz::test::runTool(QStringLiteral("cmp"), QStringLiteral("diffutils"), {a, b});
    }

    QString library;
    QStringList answers;
    QList<QStringList> filtersAsked;
};

TEST_F(LTGraphicsLibrary, TwoDifferentFilesOfOneNameKeepTheirOwnPictures)
{
    const QString red = picture(QStringLiteral("a/logo.png"), Qt::red);
    const QString blue = picture(QStringLiteral("b/logo.png"), Qt::blue, QSize(20, 50));
    answers = {red, blue};
    window->addGraphicsToLibrary();
    window->addGraphicsToLibrary();

    EXPECT_EQ(libraryFiles(), (QStringList{QStringLiteral("logo 2.png"), QStringLiteral("logo.png")}));
    ASSERT_EQ(window->slidesArrayController()->count(), 4);
    // Stored in their tilde form, each naming a file with the bytes chosen for it.
    EXPECT_TRUE(storedPath(2).startsWith(QStringLiteral("~/"))) << storedPath(2).toStdString();
    EXPECT_TRUE(storedPath(3).startsWith(QStringLiteral("~/"))) << storedPath(3).toStdString();
    EXPECT_TRUE(cmpEqual(qz::paths::expandTilde(storedPath(2)), red));
    EXPECT_TRUE(cmpEqual(qz::paths::expandTilde(storedPath(3)), blue));
    EXPECT_EQ(item(3)->value(QStringLiteral("graphicsWidth")), QVariant(quint64(20)));
    EXPECT_EQ(item(3)->value(QStringLiteral("graphicsHeight")), QVariant(quint64(50)));
    EXPECT_TRUE(window->isWindowModified());
    // Only the picture kinds the image layer reads are offered.
    ASSERT_EQ(filtersAsked.size(), 2);
    ASSERT_EQ(filtersAsked.first().size(), 1);
    EXPECT_TRUE(filtersAsked.first().first().contains(QStringLiteral("*.png")));
    EXPECT_TRUE(filtersAsked.first().first().contains(QStringLiteral("*.jpg")));

    // Both are offered by the graphic menu, rebuilt after each command, behind its fixed items.
    QStringList titles;
    for (const QAction *action : window->quickGraphicMenu()->menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles.count(QStringLiteral("logo")), 1) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles.count(QStringLiteral("logo 2")), 1) << titles.join(u'|').toStdString();
}

TEST_F(LTGraphicsLibrary, OneFileAddedTwiceIsCopiedOnceAndSavedCentredAtItsOwnSize)
{
    ASSERT_TRUE(qz::test::requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    const QString logo = picture(QStringLiteral("logo.png"), Qt::green);
    answers = {logo, logo};
    window->addGraphicsToLibrary();
    window->addGraphicsToLibrary();
    EXPECT_EQ(libraryFiles(), QStringList{QStringLiteral("logo.png")});
    ASSERT_EQ(window->slidesArrayController()->count(), 4);
    EXPECT_EQ(storedPath(2), storedPath(3));

    ASSERT_TRUE(window->saveWatermarkNoClose());
    const QString path = QDir(qz::test::homePath()).filePath(QStringLiteral("saved.plist"));
    ASSERT_TRUE(qz::plist::writeXmlFile(path, storedList()));
    const qz::test::ProcessResult result = qz::test::runPython(
        QStringLiteral("import plistlib, sys\n"
                       "items = plistlib.load(open(sys.argv[1], 'rb'))[-1]['WatermarkItems']\n"
                       "for item in items[2:]:\n"
                       "    print(item['location'], repr(item['scale']), item['scaleType'], item['offsetX'], item['offsetY'],\n"
                       "          item['opacity'], item['graphicsWidth'], item['graphicsHeight'], item['graphicsPath'])\n"
                       "print(items[0]['location'], repr(items[0]['scale']), items[0]['scaleType'])\n"),
        {path});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString stored = qz::paths::abbreviateWithTilde(QDir(library).filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(stored.startsWith(QStringLiteral("~/")));
    const QString graphic = QStringLiteral("4 0.0 0 0.0 0.0 1.0 40 30 %1\n").arg(stored);
    // The library graphics are centred at their own size; a text keeps the defaults it was made with.
    EXPECT_EQ(QString::fromUtf8(result.out), graphic + graphic + QStringLiteral("4 30.0 1\n"));
}

TEST_F(LTGraphicsLibrary, ReplacingGivesTheSelectedItemsTheChosenPicture)
{
    const QString first = picture(QStringLiteral("a/logo.png"), Qt::red);
    const QString other = picture(QStringLiteral("b/logo.png"), Qt::blue, QSize(24, 12));
    answers = {first};
    window->addGraphicsToLibrary();
    window->slidesArrayController()->setSelectionIndexes({1, 2});
    window->setWindowModified(false);

    answers = {other};
    window->replaceGraphicsToLibrary();
    EXPECT_TRUE(filtersAsked.last().isEmpty()) << "any file may be chosen";
    EXPECT_EQ(libraryFiles(), (QStringList{QStringLiteral("logo 2.png"), QStringLiteral("logo.png")}));
    for (const qsizetype index : {1, 2}) {
        EXPECT_TRUE(cmpEqual(qz::paths::expandTilde(storedPath(index)), other)) << index;
        EXPECT_EQ(item(index)->value(QStringLiteral("graphicsWidth")), QVariant(quint64(24)));
        EXPECT_EQ(item(index)->value(QStringLiteral("graphicsHeight")), QVariant(quint64(12)));
    }
    EXPECT_TRUE(cmpEqual(QDir(library).filePath(QStringLiteral("logo.png")), first)) << "the library file is not overwritten";
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(LTGraphicsLibrary, ReplacingWithNothingSelectedStillMarksTheWindow)
{
    const QString logo = picture(QStringLiteral("logo.png"), Qt::red);
    window->slidesArrayController()->setSelectionIndexes({});
    const QVariantMap before = item(1)->values();
    answers = {logo};
    window->replaceGraphicsToLibrary();
    EXPECT_EQ(item(1)->values(), before);
    EXPECT_TRUE(window->isWindowModified());
}

TEST_F(LTGraphicsLibrary, CancelAndUnreadableFilesChangeNothing)
{
    const QString notAPicture = QDir(qz::test::homePath()).filePath(QStringLiteral("notes.png"));
    ASSERT_TRUE(qz::test::writeFile(notAPicture, "no picture here"));
    answers = {QString(), notAPicture};
    window->addGraphicsToLibrary();
    EXPECT_EQ(user->beeps(), 0) << "cancelled";
    window->addGraphicsToLibrary();
    EXPECT_EQ(user->beeps(), 2);
    EXPECT_TRUE(log->contains(QStringLiteral("reading graphics failed: ")));
    EXPECT_TRUE(log->contains(QStringLiteral("unabled to read select graphics file: ") + notAPicture));

    answers = {notAPicture};
    window->slidesArrayController()->setSelectionIndexes({1});
    const QVariantMap before = item(1)->values();
    window->replaceGraphicsToLibrary();
    EXPECT_EQ(user->beeps(), 3);
    EXPECT_EQ(item(1)->values(), before);
    EXPECT_EQ(window->slidesArrayController()->count(), 2);
    EXPECT_TRUE(libraryFiles().isEmpty());
    EXPECT_FALSE(window->isWindowModified());
}

} // namespace
} // namespace qz::lighttable::test
