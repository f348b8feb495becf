// Watermark traffic of the sharing pane: uploads and their counting, album listings as leaves with
// their install state, downloads with their repair and import, single-file replies written to the
// home folder, removal of installed copies, and the install icon.

#include "ShareTestSupport.h"

#include "app/online/DictionaryTreeModel.h"
#include "app/online/InstallDownloadToNSImageTransformer.h"
#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKQuoveraFiles.h"
#include "app/online/OVKUserSession.h"
#include "app/online/OnlineNetwork.h"
#include "app/online/QuoveraSettings.h"
#include "app/settings/wmkImportExport.h"
#include "engine/settings/DocumentKeys.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/plist/PreferenceStore.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using namespace qz;

using namespace qz::test;
using qz::online::DictionaryTreeModel;
using qz::online::QVShareViewController;

namespace {

// A file listing record's "urlfull" for a file the server serves.
QJsonObject listingReply(const QString &albumID, const QString &albumName, const QJsonArray &files)
{
    return {{QStringLiteral("albumid"), albumID}, {QStringLiteral("albumname"), albumName}, {QStringLiteral("files"), files}};
}

// Hidden and system entries are included so that a stray dot file shows up too, and sorting by
// name lets two listings of the same folder be compared with ==.
QStringList folderListing(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The two helpers are used in sequence: listAndSelectLeaf brings a leaf into the user tree and
// selects it, then downloadSelectedLeaf downloads whatever is selected there. Tests that need a
// special leaf fill the tree by hand and use only the second helper.
class ShareTransfer : public ShareFixture
{
protected:
    // Lists album "8" with these files and selects the album's first leaf.
    QModelIndex listAndSelectLeaf(const QJsonArray &files)
    {
        // The file listing has to be scripted before the albums are listed, because the pane
        // selects the first album as soon as the tree is filled and asks for its files right away.
        // The album id "8" is the same in both replies, so the files end up under that album.
        scriptJson(QStringLiteral("api/getAllFilesInAlbum"), listingReply(QStringLiteral("8"), QStringLiteral("Marks"), files));
        listUserAlbums({albumRecord(QStringLiteral("8"), QStringLiteral("Marks"), QStringLiteral("ann"))});
        DictionaryTreeModel *tree = view->mUserAblumTree();
        const QModelIndex album = tree->index(0, 0);
        // EXPECT and not ASSERT, since gtest's fatal checks can be used only in functions that
        // return void. If the wait runs out, the leaf below is an invalid index and the caller's
        // own checks fail.
        EXPECT_TRUE(waitUntil([&] { return tree->rowCount(album) > 0; }));
        const QModelIndex leaf = tree->index(0, 0, album);
        // ClearAndSelect drops the album's own selection, and Rows covers the install column as
        // well, because selectedRows() reports a row only when all its columns are selected.
        view->mUserOutlineTree()->selectionModel()->select(leaf, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return leaf;
    }

    // Downloads the selected user leaf and waits for the request and the reply's handling.
    void downloadSelectedLeaf(const QString &path)
    {
        // Counting from the present number lets a test download the same path repeatedly: with one
        // request already recorded, the wait below ends at the second and is not satisfied by the
        // old one.
        const qsizetype before = requestsTo(path).size();
        view->downloadUserWMK();
        ASSERT_TRUE(waitUntil([&] { return requestsTo(path).size() > before; }));
        // The request being recorded says nothing about its reply. The progress indicator stops
        // when the reply is in, and the queued calls are then run so that callers can check the
        // list and the statuses at once. A failed ASSERT here leaves only this helper; the test
        // that called it goes on.
        ASSERT_TRUE(waitUntil([&] { return !view->progressAnimating(); }));
        ASSERT_TRUE(waitForQueuedCalls());
    }
};

// Uploads a list of three: one watermark with a picture, one with a picture and a preview, and one
// with text only. Each travels as its own form, and each reply moves the count on. When the batch
// is done the pane asks for the user's albums and the album's public files again.
TEST_F(ShareTransfer, UploadAllSendsEachNetworkFormAndCountsTheReplies)
{
    placeFile(QStringLiteral("~/Pictures/logo.png"), pngBytes(3));
    QVariantMap withPreview = watermark(QStringLiteral("B"), {graphicItem(QStringLiteral("~/Pictures/logo.png"))});
    // The preview is put in so that its absence from the uploaded form means something; without it
    // the check on the keys below could not fail for B.
    withPreview.insert(kWmkEmbeddedPreview, QByteArray("jpeg"));
    useList({watermark(QStringLiteral("A"), {graphicItem(QStringLiteral("~/Pictures/logo.png"))}), withPreview,
             watermark(QStringLiteral("C"), {textItem(QStringLiteral("c"))})});
    view->qvAlbum()->setAlbumID(QStringLiteral("77"));

    view->uploadAll();
    // Waiting for the two listings and not for the uploads covers the whole batch: they are
    // expected once each, after the last upload. All three uploads must therefore be recorded by
    // the time the wait ends.
    ASSERT_TRUE(waitUntil([&] {
        return requestsTo(QStringLiteral("api/getUserAlbums")).size() == 1
               && requestsTo(QStringLiteral("register/getPublicFiles")).size() == 1;
    }));
    // The three requests travel at once; the server may read them in any order.
    QList<RecordedRequest> uploads = requestsTo(QStringLiteral("api/uploadFile"));
    ASSERT_EQ(uploads.size(), 3);
    // Sorting by the form's name gives A, B, C, so that the index in the loop below matches both
    // the expected names and the order of the list.
    std::sort(uploads.begin(), uploads.end(), [](const RecordedRequest &a, const RecordedRequest &b) {
        return a.parameters().value(QStringLiteral("name")) < b.parameters().value(QStringLiteral("name"));
    });
    const QStringList names{QStringLiteral("A.qzk4"), QStringLiteral("B.qzk4"), QStringLiteral("C.qzk4")};
    for (int at = 0; at < 3; ++at) {
        const QMap<QString, QString> form = uploads.at(at).parameters();
        EXPECT_EQ(form.value(QStringLiteral("name")), names.at(at));
        EXPECT_EQ(form.value(QStringLiteral("type")), QStringLiteral("2"));
        EXPECT_EQ(form.value(QStringLiteral("access")), QStringLiteral("1"));
        EXPECT_EQ(form.value(QStringLiteral("mimetype")), QStringLiteral("application/qzk4"));
        EXPECT_EQ(form.value(QStringLiteral("albumid")), QStringLiteral("77"));
        // The hash must cover exactly the text sent in the same form. A hash taken before the
        // preview was removed would differ for B.
        EXPECT_EQ(form.value(QStringLiteral("filehash")), pythonMd5(form.value(QStringLiteral("data"))));
        // Each form gets a file of its own, upload0.plist to upload2.plist, so the documents are
        // read back separately by a property list reader outside the program.
        const QString path = outputPath(QStringLiteral("upload%1.plist").arg(at));
        ASSERT_TRUE(writeFile(path, form.value(QStringLiteral("data")).toUtf8()));
        const QJsonObject read = readWithPlistlib(path);
        const QJsonArray keys = read.value(QStringLiteral("keys")).toArray();
        EXPECT_FALSE(keys.contains(QStringLiteral("kWmkEmbeddedPreview"))) << at;
        EXPECT_FALSE(keys.contains(QStringLiteral("EmbeddedHTMLSummary"))) << at;
        // Only A and B hold a graphic; C at index 2 is text. The picture's path must travel
        // relative to the home folder, with its "~" unexpanded.
        if (at < 2) {
            EXPECT_EQ(read.value(QStringLiteral("names")).toArray(), QJsonArray{QStringLiteral("~/Pictures/logo.png")}) << at;
        }
    }
    EXPECT_EQ(requestsTo(QStringLiteral("register/getPublicFiles")).first().parameters().value(QStringLiteral("albumid")),
              QStringLiteral("77"));

    const QStringList counted{QStringLiteral("uploading 1 of 3"), QStringLiteral("uploading 2 of 3"),
                              QStringLiteral("Finished uploading 3 files.")};
    // Other statuses arrive between the counting ones, so these are filtered out first. Comparing
    // the remaining list checks order and repetition as well: there is no "uploading 3 of 3",
    // because the third reply brings the closing text.
    QStringList seen;
    for (const QString &text : statuses) {
        if (counted.contains(text))
            seen << text;
    }
    EXPECT_EQ(seen, counted);
    // The status gives the size of the exported network form and not of the list entry, in whole
    // kilobytes rounded down: 2047 bytes read as 1 KB, and 900 bytes as 0 KB.
    const qint64 size = wmkImportExport::exportWatermarkNetworkData(listEntry(idOf(QStringLiteral("C"))), true, true, true)->size();
    EXPECT_TRUE(statuses.contains(QStringLiteral("Uploading watermark... C.qzk4 (%1 KB)").arg(size / 1024)));
    // The counter starts at 1, so that the first text can say "1 of 3", and goes up once per
    // reply: 1 + 3 = 4.
    EXPECT_EQ(view->uploadCnt(), 4);
}

TEST_F(ShareTransfer, AWatermarkWithoutNameIsNotUploaded)
{
    QVariantMap nameless = watermark(QStringLiteral("X"), {textItem(QStringLiteral("x"))});
    // With the document name gone there is no file name to take an extension from, which is why
    // the brackets in the expected status are empty.
    nameless.remove(kWmkDocName);
    useList({nameless});
    // uploadSelected works on the list controller's selection, so the entry has to be selected for
    // the refusal to concern it.
    controller.setSelectionIndexes({0});
    view->qvAlbum()->setAlbumID(QStringLiteral("77"));

    view->uploadSelected();
    // Beep and status are checked without running the event loop, so the refusal has to happen
    // inside uploadSelected itself.
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_EQ(statuses.last(), QStringLiteral("Not uploaded, file name has wrong extension ()"));
    // That nothing is sent cannot be waited for as a condition. The short pause runs the event
    // loop, so a request sent by mistake would reach the server before the check.
    QTest::qWait(150);
    EXPECT_TRUE(server->requests().isEmpty());
}

// The watermark comes back as the text of a JSON string, where every tab, line feed, slash and
// character past ASCII takes more bytes than in the document: that size is what the cap judges.
TEST_F(ShareTransfer, AWatermarkWhoseDownloadWouldPassTheCapIsNotUploaded)
{
    placeFile(QStringLiteral("~/Pictures/logo.png"), pngBytes(40));
    useList({watermark(QStringLiteral("Big"), {graphicItem(QStringLiteral("~/Pictures/logo.png")),
                                               textItem(QStringLiteral("\u00a9 Zo\u00eb / \"Studio\"\t2026"))})});
    controller.setSelectionIndexes({0});
    view->qvAlbum()->setAlbumID(QStringLiteral("77"));
    const QByteArray document =
        *wmkImportExport::exportWatermarkNetworkData(listEntry(idOf(QStringLiteral("Big"))), true, true, true);
    // The download's size as a server writes the text by default: JSON's escapes, "\/" for every
    // slash and "\uXXXX" for every UTF-16 unit past ASCII, in quotes.
    const QString written = QDir(homePath()).filePath(QStringLiteral("network-form.plist"));
    ASSERT_TRUE(writeFile(written, document));
    const ProcessResult judged = runPython(
        QStringLiteral("import json, sys\n"
                       "text = open(sys.argv[1], encoding='utf-8', newline='').read()\n"
                       "print(len(json.dumps(text, ensure_ascii=True).replace('/', '\\\\/').encode()))\n"),
        {written});
    // Failing to start and failing while running are checked apart, so that a machine without the
    // interpreter gets a message that says what to install.
    ASSERT_TRUE(judged.started) << "python3 is missing: install the Debian package python3";
    ASSERT_EQ(judged.exitCode, 0) << judged.err.constData();
    const qint64 downloadSize = judged.out.trimmed().toLongLong();
    // The cap set next must lie above the plain document's size. Otherwise a check that merely
    // compared the document's length would refuse it too, and the test could not tell the two
    // apart.
    ASSERT_GT(downloadSize - 1, document.size()) << "the document itself is under the cap";

    // One byte less than the download needs, so this is the largest cap that must still refuse.
    // The network object is a single instance, so the cap stays in force until it is set back
    // below.
    qz::online::OnlineNetwork::instance().setReplyCap(downloadSize - 1);
    view->uploadSelected();
    // The status is copied before the optional screenshot, because showing the pane runs the event
    // loop and could add further texts.
    const QString told = statuses.last();
    // The picture is taken only when the variable names a folder; the checks do not depend on it.
    if (!qEnvironmentVariableIsEmpty("QZ_SCREENSHOT_DIR")) {
        view->resize(1180, 620);
        view->show();
        QTest::qWait(300);
        view->grab().save(qEnvironmentVariable("QZ_SCREENSHOT_DIR") + QStringLiteral("/sharing-upload-past-the-cap.png"));
    }
    EXPECT_EQ(told, QStringLiteral("Big.qzk4 was not uploaded: downloaded again it would be larger than %1 bytes, "
                                   "more than a download may take.")
                        .arg(downloadSize - 1));
    EXPECT_EQ(user.beeps(), 1);
    EXPECT_FALSE(view->progressAnimating());

    // At exactly the cap it goes up: once its reply is in, the refused one had it been sent would
    // be there too.
    qz::online::OnlineNetwork::instance().setReplyCap(downloadSize);
    view->uploadSelected();
    // The cap is set back as soon as the call returns, since the size is judged while
    // uploadSelected runs. No fatal check stands between lowering the cap and this line, so a
    // failure cannot leave it lowered for later tests.
    qz::online::OnlineNetwork::instance().setReplyCap(qz::online::OnlineNetwork::defaultReplyCap);
    EXPECT_TRUE(waitForRequests(1)) << statuses.join(u'\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return !view->progressAnimating(); }));
    ASSERT_TRUE(waitForQueuedCalls());
    EXPECT_EQ(requestsTo(QStringLiteral("api/uploadFile")).size(), 1);
}

TEST_F(ShareTransfer, ListedLeavesShowWhetherTheirWatermarkIsInstalled)
{
    useList({watermark(QStringLiteral("Mine"), {textItem(QStringLiteral("m"))})});
    // The first record carries the guid of the watermark in the list, the second a guid that the
    // list does not hold, and the third is a picture with no guid.
    listAndSelectLeaf({fileRecord(QStringLiteral("31"), QStringLiteral("Mine.qzk4"), idOf(QStringLiteral("Mine")),
                                  QStringLiteral("https://x.invalid/31Mine.qzk4")),
                       fileRecord(QStringLiteral("32"), QStringLiteral("Other.qzk4"), QStringLiteral("OTHER-ID"),
                                  QStringLiteral("https://x.invalid/32Other.qzk4")),
                       fileRecord(QStringLiteral("33"), QStringLiteral("pic.jpg"), QString(), QStringLiteral("https://x.invalid/33pic.jpg"),
                                  QStringLiteral("image/jpg"))});
    DictionaryTreeModel *tree = view->mUserAblumTree();
    const QModelIndex album = tree->index(0, 0);
    // Three records were listed but two leaves appear: the picture gets none.
    ASSERT_EQ(tree->rowCount(album), 2);
    EXPECT_EQ(tree->record(tree->index(0, 0, album)).value(QStringLiteral("Installed")).toString(), QStringLiteral("Installed"));
    EXPECT_EQ(tree->record(tree->index(1, 0, album)).value(QStringLiteral("Installed")).toString(), QStringLiteral("Download"));
    // The install column's icon comes from the transformer: the tick and the arrow.
    EXPECT_EQ(tree->data(tree->index(0, 1, album), Qt::DecorationRole).value<QIcon>().availableSizes(), QList<QSize>{QSize(11, 11)});
    // The two images are told apart by their size: 11 x 11 is the tick of an installed watermark,
    // 24 x 24 the arrow of one that can be downloaded.
    EXPECT_EQ(tree->data(tree->index(1, 1, album), Qt::DecorationRole).value<QIcon>().availableSizes(), QList<QSize>{QSize(24, 24)});
}

// Follows one document from the listing to the list: the address is moved to the main host, the
// body is repaired until it parses, some keys are taken out, the shared mark is set, and the
// result is imported under its own identifier.
TEST_F(ShareTransfer, ADownloadIsRepairedMarkedSharedAndImported)
{
    QVariantMap served = watermark(QStringLiteral("Served"), {textItem(QStringLiteral("s"))});
    // All three flags are set here, but only the first two are expected to be gone after the
    // import; the third must survive.
    for (const QString &key : {kWmkDocApertureEdit, kWmkDocApertureExport, kWmkDociPhotoExport})
        served.insert(key, true);
    served.insert(kWmkEmbeddedPreview, QByteArray("jpeg"));
    served.insert(kWmkDocEmbeddedHTMLSummary, QStringLiteral("<html/>"));
    // An empty value is what makes the writer produce an empty data element, the raw material for
    // the replacement below.
    served.insert(QStringLiteral("Empty"), QByteArray());
    QByteArray xml = qz::plist::toXml(served);
    // An older writer's empty data element, in capitals.
    xml.replace("<data></data>", "<DATA />");
    // The writer may spell an empty element as a pair of tags or as one closed tag, so both forms
    // are replaced. The ASSERT that follows makes sure one of them matched; otherwise the repair
    // would go untested. XML names are case-sensitive, so the capitals are not a plist element
    // until they are repaired.
    xml.replace("<data/>", "<DATA />");
    ASSERT_TRUE(xml.contains("<DATA />"));
    serve(QStringLiteral("/files/served.qzk4"), xml);
    // The listing names the alternative host form; the download goes to the main host.
    qz::PreferenceStore::application().setValue(qz::online::QuoveraSettings::alternativeHostKey(),
                                                QStringLiteral("https://alt.invalid"));
    // Names under .invalid do not resolve, so the document can arrive only if the host is
    // exchanged before the download. The path stays the same, which is what the server is scripted
    // for.
    listAndSelectLeaf({fileRecord(QStringLiteral("31"), QStringLiteral("Served.qzk4"), idOf(QStringLiteral("Served")),
                                  QStringLiteral("https://alt.invalid/files/served.qzk4"))});

    downloadSelectedLeaf(QStringLiteral("/files/served.qzk4"));
    // The list was empty before, so this also shows that the document came in once and kept its
    // identifier.
    ASSERT_EQ(listIdentifiers(), QStringList{idOf(QStringLiteral("Served"))});
    const QVariantMap imported = listEntry(idOf(QStringLiteral("Served")));
    // The mark is stored as the text "true" and not as a boolean; code that reads it has to expect
    // a string.
    EXPECT_EQ(imported.value(kWmkDocShared), QVariant(QStringLiteral("true")));
    for (const QString &key : {kWmkDocApertureEdit, kWmkDocApertureExport, kWmkEmbeddedPreview, kWmkDocEmbeddedHTMLSummary})
        EXPECT_FALSE(imported.contains(key)) << key.toStdString();
    EXPECT_TRUE(imported.contains(kWmkDociPhotoExport));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Installed watermark... Served")));
}

TEST_F(ShareTransfer, RefusedDocumentsAndPicturesAreNotInstalled)
{
    // Each case puts one leaf straight into the user tree, without a listing, and downloads it.
    // The list starts empty and must still be empty after each case, so the cases do not disturb
    // one another.
    struct Case
    {
        const char *path;
        QByteArray body;
        QString status;   // the last status; empty: not checked
    };
    QVariantMap crop = watermark(QStringLiteral("Crop"), {QVariantMap{{kWmkItemWatermarkType, qint64(10)}}});
    // The first body parses but is refused on import. The second is a complete watermark, so
    // nothing but its address ending in .JPG, in capitals, can be the reason it is not installed.
    // The third is not well-formed XML. Keep the broken one last, as the check after the loop
    // reads its status.
    const QList<Case> cases{
        {"/files/crop.qzk4", qz::plist::toXml(crop), QStringLiteral("Not installed, the watermark was refused: Crop")},
        {"/files/picture.JPG", qz::plist::toXml(watermark(QStringLiteral("Pic"), {textItem(QStringLiteral("p"))})), QString()},
        {"/files/broken.qzk4", QByteArray("<plist><dict><key>a</key>"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString address = serve(QString::fromLatin1(c.path), c.body);
        // The leaf sits at the top level here, which is why index(0, 0) is the leaf itself and not
        // an album.
        view->mUserAblumTree()->setContent({QVariantMap{{QStringLiteral("Name"), QStringLiteral("leaf")},
                                                        {QStringLiteral("urlfull"), address}}});
        view->mUserOutlineTree()->selectionModel()->select(view->mUserAblumTree()->index(0, 0),
                                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        downloadSelectedLeaf(QString::fromLatin1(c.path));
        EXPECT_TRUE(listIdentifiers().isEmpty());
        if (!c.status.isEmpty()) {
            EXPECT_EQ(statuses.last(), c.status);
        }
    }
    // This looks at the last case, the broken document: a body that cannot be read is reported as
    // a download error and not as a refused watermark.
    EXPECT_TRUE(statuses.last().startsWith(QStringLiteral("Download Error: ")));
}

TEST_F(ShareTransfer, OnlyCertificateCheckedAddressesAreFetchedAndTheirSizeIsBounded)
{
    serve(QStringLiteral("/files/big.qzk4"), QByteArray(5000, 'x'));
    // The http address points at the test's own server, so a request sent in spite of the check
    // would have somewhere to go; the other two use schemes that are not https at all.
    const QStringList refused{QStringLiteral("http://%1/files/a.qzk4").arg(server->hostPort()),
                              QStringLiteral("file:///etc/hostname"), QStringLiteral("ftp://example.invalid/a.qzk4")};
    for (const QString &address : refused) {
        SCOPED_TRACE(address.toStdString());
        view->mPublicTree()->setContent({QVariantMap{{QStringLiteral("Name"), QStringLiteral("leaf")},
                                                     {QStringLiteral("urlfull"), address}}});
        view->mPublicOutlineTree()->selectionModel()->select(view->mPublicTree()->index(0, 0),
                                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->downloadPublicWMK();
        // The status is read straight after the call, without a wait: the scheme is judged before
        // anything is sent.
        EXPECT_EQ(statuses.last(), QStringLiteral("Not downloaded, not a secure address: leaf"));
    }

    // The body served is 5000 bytes, five times this cap, so the reply is given up for its size
    // although its address is accepted.
    qz::online::OnlineNetwork::instance().setReplyCap(1000);
    view->mPublicTree()->setContent({QVariantMap{{QStringLiteral("Name"), QStringLiteral("big")},
                                                 {QStringLiteral("urlfull"), QStringLiteral("https://%1/files/big.qzk4").arg(server->hostPort())}}});
    view->mPublicOutlineTree()->selectionModel()->select(view->mPublicTree()->index(0, 0),
                                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->downloadPublicWMK();
    // The outcome is kept in a variable so that the cap can be set back before the first check.
    // The message names the host without its port.
    const bool told = waitUntil([&] { return statuses.last() == QStringLiteral("The reply from 127.0.0.1 is larger than 1000 bytes."); });
    qz::online::OnlineNetwork::instance().setReplyCap(qz::online::OnlineNetwork::defaultReplyCap);
    EXPECT_TRUE(told) << statuses.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(listIdentifiers().isEmpty());
    // The refused addresses, fetched before the one that was, reached nothing.
    ASSERT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests().first().path, QByteArray("/files/big.qzk4"));
}

// Serves the same watermark twice, each time 40 bytes short: once the connection ends, once it
// goes silent. Both must leave the list empty and give their own reason in the status.
TEST_F(ShareTransfer, ABrokenDownloadImportsNothingAndSaysWhy)
{
    const QByteArray xml = qz::plist::toXml(watermark(QStringLiteral("Cut"), {textItem(QStringLiteral("c"))}));
    struct Case
    {
        const char *name;
        ScriptedReply::Ending ending;
        const char *reason;
    } const cases[] = {
        {"cut short", ScriptedReply::Ending::Cut, "broke off after"},
        {"stalled", ScriptedReply::Ending::Stall, "sent nothing for 1.5 seconds"},
    };
    // The limit is in milliseconds: 1500 is the "1.5 seconds" expected in the stalled case's text.
    // A short limit also keeps that case from holding up the run.
    qz::online::OnlineNetwork::instance().setSilenceLimit(1500);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedReply broken;
        broken.body = xml;
        broken.ending = c.ending;
        // Most of the document arrives but its closing part does not, so a pane that imported
        // whatever had come in would be working on an incomplete watermark.
        broken.endAfter = xml.size() - 40;
        server->script("GET", "/files/cut.qzk4", broken);
        listAndSelectLeaf({fileRecord(QStringLiteral("41"), QStringLiteral("Cut.qzk4"), QStringLiteral("CUT-ID"),
                                      QStringLiteral("https://%1/files/cut.qzk4").arg(server->hostPort()))});
        // Both cases use the same path. The helper counts from the requests already made, so the
        // second case waits for its own request.
        downloadSelectedLeaf(QStringLiteral("/files/cut.qzk4"));
        EXPECT_TRUE(statuses.last().contains(QString::fromUtf8(c.reason))) << statuses.last().toStdString();
        EXPECT_TRUE(listIdentifiers().isEmpty());
    }
    // The limits belong to the shared network object and must not reach later tests. This line
    // runs even if an ASSERT in the download helper fails, because that ends the helper and not
    // this test.
    qz::online::OnlineNetwork::instance().restoreDefaultLimits();
}

TEST_F(ShareTransfer, ASingleFileReplyIsWrittenOnlyUnderAPlainName)
{
    // The home folder is this test's own; its parent is shared, so only the names a reply could
    // reach there are looked at.
    const QString home = QDir::homePath();
    const QString parent = QFileInfo(home).absolutePath();
    const QStringList homeBefore = folderListing(home);
    // The places "../x" and "a/b" could lead to if joined to the folder or cut to their last part,
    // with and without the "wmk_" that is put before a written file's name.
    const QStringList reachable{QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("wmk_x"), QStringLiteral("wmk_b")};
    auto reached = [&] {
        QStringList found;
        for (const QString &name : reachable) {
            if (QFileInfo::exists(parent + QLatin1Char('/') + name))
                found << name;
        }
        return found;
    };
    // Taken before the first reply, so that a file of such a name already lying in the parent
    // folder does not fail the test.
    const QStringList parentBefore = reached();
    // The recorder has to exist before the first download, since the loop counts every
    // notification from the start: after the nth reply it waits for n of them.
    NotificationRecorder handled(QStringLiteral("QuoveraFileNotification"));
    qint64 replies = 0;
    // In turn: a name that climbs out of the folder, one that points into a subfolder, one that is
    // the parent folder itself, and an empty one.
    for (const char *name : {"../x", "a/b", "..", ""}) {
        SCOPED_TRACE(name);
        scriptJson(QStringLiteral("api/downloadFile"),
                   {{QStringLiteral("file"), QJsonArray{QJsonObject{{QStringLiteral("file"),
                                                                     QJsonObject{{QStringLiteral("type"), 2},
                                                                                 {QStringLiteral("name"), QString::fromLatin1(name)},
                                                                                 {QStringLiteral("ufile"), QStringLiteral("<plist/>")}}}}}}});
        // The result 0 means that the request was accepted; the file's contents come later, with
        // the reply.
        ASSERT_EQ(view->qvFile()->downloadFile(QStringLiteral("9"), view->userSession()), 0);
        ++replies;
        ASSERT_TRUE(waitUntil([&] { return requestsTo(QStringLiteral("api/downloadFile")).size() == replies; }));
        // The reply is handled: whatever it would write is written.
        ASSERT_TRUE(handled.waitFor(int(replies)));
        ASSERT_TRUE(waitForQueuedCalls());
    }
    EXPECT_EQ(folderListing(home), homeBefore);
    EXPECT_EQ(reached(), parentBefore);

    // The same reply with a plain name must be written. This shows that the loop above wrote
    // nothing because of the names, and not because the reply had a shape the client ignores.
    scriptJson(QStringLiteral("api/downloadFile"),
               {{QStringLiteral("file"), QJsonArray{QJsonObject{{QStringLiteral("file"),
                                                                 QJsonObject{{QStringLiteral("type"), 2},
                                                                             {QStringLiteral("name"), QStringLiteral("ok.qzk4")},
                                                                             {QStringLiteral("ufile"), QStringLiteral("<plist>é</plist>")}}}}}}});
    ASSERT_EQ(view->qvFile()->downloadFile(QStringLiteral("9"), view->userSession()), 0);
    // The written file gets "wmk_" before the name from the reply: ok.qzk4 becomes wmk_ok.qzk4.
    const QString written = home + QStringLiteral("/wmk_ok.qzk4");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(written); }));
    // The é checks the encoding: the file must hold its two UTF-8 bytes.
    EXPECT_EQ(readFile(written), QStringLiteral("<plist>é</plist>").toUtf8());
    EXPECT_TRUE(QFile::remove(written));
}

TEST_F(ShareTransfer, RemovingALeafDeletesEveryCopyOfItsWatermark)
{
    // The same map goes into the list twice, so both entries share one identifier, which is also
    // the leaf's guid.
    const QVariantMap twice = watermark(QStringLiteral("Twice"), {textItem(QStringLiteral("t"))});
    useList({twice, watermark(QStringLiteral("Keep"), {textItem(QStringLiteral("k"))}), twice});
    // The public tree has three levels: owner, album, file. Owners and albums keep their text
    // under "name", files under "Name" with a capital, and the guid on the file is what ties it to
    // the list.
    view->mPublicTree()->setContent({QVariantMap{
        {QStringLiteral("owner"), QStringLiteral("ann")},
        {QStringLiteral("name"), QStringLiteral("")},
        {QStringLiteral("children"),
         QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("8")},
                                  {QStringLiteral("name"), QStringLiteral("Marks")},
                                  {QStringLiteral("children"),
                                   QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Twice.qzk4")},
                                                            {QStringLiteral("guid"), idOf(QStringLiteral("Twice"))}}}}}}}}});
    DictionaryTreeModel *tree = view->mPublicTree();
    const QModelIndex leaf = tree->index(0, 0, tree->index(0, 0, tree->index(0, 0)));
    ASSERT_TRUE(leaf.isValid());
    view->mPublicOutlineTree()->selectionModel()->select(leaf, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    view->removeWatermarkFromManager();
    // The leaf says Twice.qzk4 while the entries are called Twice, so the match is made by guid.
    // Both copies go in one call, and the entry between them stays.
    EXPECT_EQ(listNames(), QStringList{QStringLiteral("Keep")});
    EXPECT_EQ(statuses.last(), QStringLiteral("removed watermark... Twice.qzk4"));
    EXPECT_TRUE(user.alerts().isEmpty());
}

// makeFileLeaf is static and works on the record alone, so this test needs neither a pane nor a
// server.
TEST(ShareLeaves, ALeafIsMadeFromAFileRecord)
{
    struct Case
    {
        const char *label;
        QVariantMap record;
        QVariantMap leaf;
    };
    const QString url = QStringLiteral("urlfull");
    // A name in the record is used as it is. Without one, the last part of the address is taken
    // and as many characters are cut from its front as the id has: 123logo.qzk4 with id 123 gives
    // logo.qzk4, while the six characters of 123456 leave nothing of b.qz. Absent values become
    // "NA", or empty text for the guid. An empty or absent filehash gets no key, and neither does
    // an absent address. The id keeps its type, so the number 5 stays a number.
    const QList<Case> cases{
        {"named",
         {{QStringLiteral("name"), QStringLiteral("a.qzk4")}, {QStringLiteral("id"), 5}, {QStringLiteral("guid"), QStringLiteral("G")},
          {QStringLiteral("mimetype"), QStringLiteral("application/qzk4")}, {url, QStringLiteral("https://h/5a.qzk4")},
          {QStringLiteral("lastupdateddate"), QStringLiteral("d")}, {QStringLiteral("filehash"), QStringLiteral("abc")}},
         {{QStringLiteral("Name"), QStringLiteral("a.qzk4")}, {QStringLiteral("Installed"), QStringLiteral("Download")},
          {QStringLiteral("guid"), QStringLiteral("G")}, {QStringLiteral("fileid"), 5},
          {QStringLiteral("mimetype"), QStringLiteral("application/qzk4")}, {url, QStringLiteral("https://h/5a.qzk4")},
          {QStringLiteral("lastupdateddate"), QStringLiteral("d")}, {QStringLiteral("filehash"), QStringLiteral("abc")}}},
        {"name from the address, id cut off",
         {{QStringLiteral("id"), 123}, {url, QStringLiteral("https://h/f/123logo.qzk4")}, {QStringLiteral("filehash"), QStringLiteral("")}},
         {{QStringLiteral("Name"), QStringLiteral("logo.qzk4")}, {QStringLiteral("Installed"), QStringLiteral("Download")},
          {QStringLiteral("guid"), QStringLiteral("")}, {QStringLiteral("fileid"), 123}, {QStringLiteral("mimetype"), QStringLiteral("NA")},
          {url, QStringLiteral("https://h/f/123logo.qzk4")}, {QStringLiteral("lastupdateddate"), QStringLiteral("NA")}}},
        {"an id longer than the last component",
         {{QStringLiteral("id"), QStringLiteral("123456")}, {url, QStringLiteral("https://h/b.qz")}},
         {{QStringLiteral("Name"), QStringLiteral("")}, {QStringLiteral("Installed"), QStringLiteral("Download")},
          {QStringLiteral("guid"), QStringLiteral("")}, {QStringLiteral("fileid"), QStringLiteral("123456")},
          {QStringLiteral("mimetype"), QStringLiteral("NA")}, {url, QStringLiteral("https://h/b.qz")},
          {QStringLiteral("lastupdateddate"), QStringLiteral("NA")}}},
        {"no id: two characters",
         {{QStringLiteral("name"), QStringLiteral("")}},
         {{QStringLiteral("Name"), QStringLiteral("")}, {QStringLiteral("Installed"), QStringLiteral("Download")},
          {QStringLiteral("guid"), QStringLiteral("")}, {QStringLiteral("fileid"), QStringLiteral("NA")},
          {QStringLiteral("mimetype"), QStringLiteral("NA")}, {QStringLiteral("lastupdateddate"), QStringLiteral("NA")}}},
    };
    // Whole maps are compared, so a key too many in the leaf fails the test just as a wrong value
    // does.
    for (const Case &c : cases)
        EXPECT_EQ(QVShareViewController::makeFileLeaf(c.record), c.leaf) << c.label;
    // Without an id the placeholder "NA" takes its place, and its length of two is what gets cut:
    // xylogo.qzk4 loses "xy".
    QVariantMap noId{{url, QStringLiteral("https://h/xylogo.qzk4")}};
    EXPECT_EQ(QVShareViewController::makeFileLeaf(noId).value(QStringLiteral("Name")).toString(), QStringLiteral("logo.qzk4"));
}

TEST_F(ShareTransfer, TheInstallIconFollowsTheWatermarkList)
{
    useList({watermark(QStringLiteral("Here"), {textItem(QStringLiteral("h"))})});
    // The transformer is looked up by its registered name, so the test also fails if it is not
    // registered.
    const qz::ValueTransformer *transformer =
        qz::ValueTransformer::valueTransformerForName(QStringLiteral("InstallDownloadToNSImageTransformer"));
    ASSERT_NE(transformer, nullptr);
    EXPECT_FALSE(transformer->allowsReverseTransformation());
    EXPECT_EQ(transformer->transformedValue(idOf(QStringLiteral("Here"))).value<QImage>().size(), QSize(11, 11));
    EXPECT_EQ(transformer->transformedValue(QStringLiteral("elsewhere")).value<QImage>().size(), QSize(24, 24));
    // Only text can be an identifier; a number gives an invalid value and not the download image.
    EXPECT_FALSE(transformer->transformedValue(42).isValid());
    EXPECT_FALSE(transformer->reverseTransformedValue(QStringLiteral("x")).isValid());
    EXPECT_EQ(QVShareViewController::isInstalled(idOf(QStringLiteral("Here"))), QStringLiteral("Installed"));
    // A null identifier counts as not installed, so a leaf without a guid offers the download.
    EXPECT_EQ(QVShareViewController::isInstalled(QString()), QStringLiteral("Download"));
}

TEST_F(ShareTransfer, WithoutSignInTheUserIsToldAndNothingIsSent)
{
    useList({watermark(QStringLiteral("A"), {textItem(QStringLiteral("a"))})});
    view->qvAlbum()->setAlbumID(QStringLiteral("77"));
    // Token and user id are both cleared, as the fixture signs the session in before each test.
    view->userSession()->setAccess_token(QString());
    view->userSession()->setUserId(QString());
    // The two actions share a signature with one sender argument, which is what lets them stand in
    // one list. Each must raise its own alert and beep, hence the counts of 2 below.
    for (auto action : {&QVShareViewController::uploadAll, &QVShareViewController::downloadAll})
        (view.get()->*action)(nullptr);
    ASSERT_EQ(user.alerts().size(), 2);
    EXPECT_EQ(user.alerts().last().informativeText, QStringLiteral("You need to login before requesting public albums."));
    EXPECT_EQ(user.beeps(), 2);
    QTest::qWait(150);
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_FALSE(view->progressAnimating());
    // The total holds the one entry in the list, and the counter still stands at its starting
    // value of 1, because no reply has moved it.
    EXPECT_EQ(view->uploadTotal(), 1);
    EXPECT_EQ(view->uploadCnt(), 1);
}

TEST_F(ShareTransfer, DownloadAllListsTheCurrentAlbumAgain)
{
    view->qvAlbum()->setAlbumID(QStringLiteral("77"));
    // Despite its name, the action first asks for the current album's file listing; the album id
    // set above is what goes out with it.
    view->downloadAll();
    ASSERT_TRUE(waitUntil([&] { return !requestsTo(QStringLiteral("api/getAllFilesInAlbum")).isEmpty(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("api/getAllFilesInAlbum")).first().parameters().value(QStringLiteral("albumid")),
              QStringLiteral("77"));
    // The progress indicator must come to rest here too, although this test scripts no reply for
    // the listing.
    EXPECT_TRUE(waitUntil([&] { return !view->progressAnimating(); }));
}
