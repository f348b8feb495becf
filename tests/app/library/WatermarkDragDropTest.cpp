// Drag and drop of the library table: watermark files dropped from the file manager are imported,
// other drops are refused, and dragged watermarks leave as watermark files.

#include "app/library/QzlkArrayController.h"
#include "app/settings/wmkImportExport.h"
#include "app/library/WatermarkDropTable.h"
#include "platform/core/Paths.h"
#include "tests/support/TestFiles.h"
#include "tests/app/library/LibraryDrawerFixture.h"
#include "tests/app/library/WatermarkListTestSupport.h"
#include "tests/support/NamedCase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QScopeGuard>
#include <QProcess>
#include <QTemporaryDir>

using namespace qz;

using namespace qz::test;
using qz::shell::QzlkArrayController;

namespace {

// The "Name" of a watermark file as Python's plistlib reads it.
QString nameReadByPython(const QString &path)
{
    QProcess python;
    // The path is passed as an argument of its own and read from sys.argv, so spaces or quotes in
    // it need no escaping.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import plistlib,sys;print(plistlib.load(open(sys.argv[1],'rb'))['Name'])"), path});
    python.waitForFinished(30000);
    // print() ends its output with a newline, which is trimmed off. If Python fails, the result is
    // empty and the caller's comparison fails.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The caller owns the result. The strings must be full URLs, since they are parsed as they stand;
// an empty list gives data with only plain text, for a drop that carries no URL.
QMimeData *urlData(const QStringList &urls)
{
    auto *data = new QMimeData;
    QList<QUrl> list;
    for (const QString &url : urls)
        list.append(QUrl(url));
    if (!list.isEmpty())
        data->setUrls(list);
    else
        data->setText(QStringLiteral("plain text"));
    return data;
}

struct ValidateCase : NamedCase {
    QStringList urls;
    // True when the drag started in the library table itself.
    bool fromThisTable;
    Qt::DropAction expected;
    // Expected number of alert sounds; a refusal isn't always audible.
    int beeps;
};

class DropValidation : public LibraryDrawer, public ::testing::WithParamInterface<ValidateCase>
{
};

TEST_P(DropValidation, TakesOnlyWatermarkFilesJudgedByTheFirstURL)
{
    // Made before the drawer starts, so that it is in place to count the beeps.
    ScriptedInteraction user;
    start();
    const std::unique_ptr<QMimeData> data(urlData(GetParam().urls));
    EXPECT_EQ(list()->validateDrop(data.get(), GetParam().fromThisTable), GetParam().expected);
    EXPECT_EQ(user.beeps(), GetParam().beeps);
}

// Only the first URL is judged, and its extension must be exactly "qzk4" in small letters:
// "a.QZK4" and "a.qzk4.txt" are refused. A refused local file beeps once, while a web address or a
// drop without URLs is refused silently. The table's own rows are a move, whatever the URL says.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropValidation,
    ::testing::Values(
        ValidateCase{{"watermark_file"}, strings({"file:///tmp/a.qzk4"}), false, Qt::CopyAction, 0},
        ValidateCase{{"first_decides"}, strings({"file:///tmp/a.qzk4", "file:///tmp/b.jpg"}), false, Qt::CopyAction, 0},
        ValidateCase{{"capital_extension"}, strings({"file:///tmp/a.QZK4"}), false, Qt::IgnoreAction, 1},
        ValidateCase{{"other_file_first"}, strings({"file:///tmp/b.jpg", "file:///tmp/a.qzk4"}), false, Qt::IgnoreAction, 1},
        ValidateCase{{"extension_inside_name"}, strings({"file:///tmp/a.qzk4.txt"}), false, Qt::IgnoreAction, 1},
        ValidateCase{{"web_address"}, strings({"https://example.com/a.qzk4"}), false, Qt::IgnoreAction, 0},
        ValidateCase{{"no_url"}, QStringList(), false, Qt::IgnoreAction, 0},
        ValidateCase{{"own_rows"}, strings({"file:///tmp/b.jpg"}), true, Qt::MoveAction, 0}),
    [](const auto &info) { return std::string(info.param.name); });

class WatermarkDragDrop : public LibraryDrawer
{
protected:
    // A watermark file written by the export, named and identified after `name`.
    QString watermarkFile(const QString &name)
    {
        const QString path = QDir(folder.path()).filePath(name + QStringLiteral(".qzk4"));
        QVariantMap document = libraryDocument(name);
        document.insert(QStringLiteral("WatermarkItems"),
                        QVariantList{QVariantMap{{QStringLiteral("watermarkType_iOS"), 1},
                                                 {QStringLiteral("string_UTF8TEXT"), QStringLiteral("©")}}});
        // A failed export is reported here but doesn't stop the case; the path is returned all the
        // same.
        EXPECT_TRUE(wmkImportExport::exportWatermarkData(document, path, true, false, true));
        return path;
    }

    // Drags the data over the table and drops it, as the file manager does.
    bool dropOnTable(QMimeData *data)
    {
        // An item view receives its drag events through the viewport, so they are sent there and
        // not to the table.
        QWidget *viewport = drawer->myWatermarkTblView()->viewport();
        const QPoint point(10, 10);
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // As in a real drag, a refused move is never followed by a drop. A result of true means
        // only that the drop was sent; what it imported is for the caller to check.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return true;
    }

    // Deleted with its files when the case ends.
    QTemporaryDir folder;
};

TEST_F(WatermarkDragDrop, DroppedWatermarkFilesAreImportedInOrderAndWritten)
{
    start();
    // Written after the start, so the files are not part of the list until they are dropped.
    const QString first = watermarkFile(QStringLiteral("Signature"));
    const QString second = watermarkFile(QStringLiteral("Stamp"));
    const std::unique_ptr<QMimeData> data(urlData({QUrl::fromLocalFile(first).toString(), QUrl::fromLocalFile(second).toString()}));

    ASSERT_TRUE(dropOnTable(data.get()));
    // Imports go to the end of the list, in the order of the URLs.
    EXPECT_EQ(namesOf(settings()->watermarkTemplateList()), strings({"My LOGO", "Lógo", "Border", "Signature", "Stamp"}));
    // Each import selects what it imported: the last file is the selection.
    EXPECT_EQ(namesOf(list()->selectedObjects()), strings({"Stamp"}));
    // Read from the preference file by a separate process, which shows that the import was also
    // written to disk.
    QStringList stored;
    for (const QJsonValue &document : readPrefsWithPython().object().value(QStringLiteral("watermarkTemplateList")).toArray())
        stored.append(document.toObject().value(QStringLiteral("Name")).toString());
    EXPECT_EQ(stored, strings({"My LOGO", "Lógo", "Border", "Signature", "Stamp"}));
}

TEST_F(WatermarkDragDrop, RefusedDropsImportNothing)
{
    ScriptedInteraction user;
    start();
    const QString file = watermarkFile(QStringLiteral("Signature"));
    const QString upper = QDir(folder.path()).filePath(QStringLiteral("Signature.QZK4"));
    // A good watermark file under a name with a capital extension, so the refusal can only be due
    // to the name. The copy needs a file system that tells the two names apart.
    ASSERT_TRUE(QFile::copy(file, upper));
    const std::unique_ptr<QMimeData> data(urlData({QUrl::fromLocalFile(upper).toString()}));

    EXPECT_FALSE(dropOnTable(data.get()));
    // At least one, because the enter and the move events may each be judged and each beep.
    EXPECT_GE(user.beeps(), 1);
    EXPECT_EQ(settings()->watermarkTemplateList().size(), 3);

    // The table's own rows dropped back on it change nothing.
    const std::unique_ptr<QMimeData> own(urlData({QUrl::fromLocalFile(file).toString()}));
    // This file would be accepted from elsewhere. Only the flag for the table's own drag makes the
    // difference, and nothing is imported a second time.
    EXPECT_FALSE(list()->acceptDrop(own.get(), true));
    EXPECT_EQ(settings()->watermarkTemplateList().size(), 3);
}

// Characters unfit for a file name are replaced by a space, so "a/b" and "a<b" both become "a
// b.qzk4". They share one file, and the later watermark's content stays in it.
TEST_F(WatermarkDragDrop, DraggedWatermarksWithOneCleanedNameLeaveAsOneFileOfTheLater)
{
    ASSERT_TRUE(requireTool(QStringLiteral("python3"), QStringLiteral("python3")));
    start({}, -1, {libraryDocument(QStringLiteral("a/b")), libraryDocument(QStringLiteral("a<b")), libraryDocument(QStringLiteral("c:d>"))});
    ASSERT_TRUE(list()->setSelectionIndexes({0, 1}));

    const std::unique_ptr<QMimeData> data(list()->writeRowsForDrag({1}));
    ASSERT_NE(data, nullptr);
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 1);
    // Checked before the path is used: the folder removed below is derived from it.
    ASSERT_TRUE(urls.first().isLocalFile());
    // The drag's folder stays for the receiving application; the case removes it.
    const QString dragFolder = QFileInfo(urls.first().toLocalFile()).absolutePath();
    // Runs on leaving the case by any path, also when a later assertion returns early. The
    // folder's path is captured by value.
    const auto removeDragFolder = qScopeGuard([dragFolder] { QDir(dragFolder).removeRecursively(); });
    EXPECT_EQ(QFileInfo(urls.first().toLocalFile()).fileName(), QStringLiteral("a b.qzk4"));
    // The name inside the file is the original one, not the cleaned one, and tells which of the
    // two watermarks was written last.
    EXPECT_EQ(nameReadByPython(urls.first().toLocalFile()), QStringLiteral("a<b"));
    // The data also carries the table's own format beside the file URL.
    EXPECT_TRUE(data->hasFormat(qz::shell::kWatermarkMimeType));
    // Written into the private temporary folder, never beside the user's files.
    EXPECT_TRUE(urls.first().toLocalFile().startsWith(qz::paths::privateTempDir() + QLatin1Char('/')));

    // The colon turns into a space, and the ">" at the end leaves no trailing space before the
    // extension.
    EXPECT_EQ(QzlkArrayController::promisedFileName(libraryDocument(QStringLiteral("c:d>"))), QStringLiteral("c d.qzk4"));
    // No watermark at the first dragged row: no drag.
    EXPECT_EQ(list()->writeRowsForDrag({7}), nullptr);
}

} // namespace
