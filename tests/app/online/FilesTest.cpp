// The file client: listing, transfer, management, tickets, ratings and keywords against the
// loopback server, their guards, the name operations and the extraction of a file entry.

#include "ClientTables.h"

#include "app/online/QuoveraMD5.h"
#include "app/online/QuoveraDates.h"
#include "tests/support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

// Runs one row of the routine table as one test. A row gives its name, the client area, the call
// to make, then the HTTP method, path and parameters expected, the value the call should return
// and the routine name that goes with it.
class FileRoutineTest : public OnlineTest, public ::testing::WithParamInterface<RoutineCase>
{
};

TEST_P(FileRoutineTest, SendsItsRequest)
{
    checkRoutine(*this, *server, GetParam());
}

const QString kFile = QStringLiteral("f9");
// Two expected parameter sets are kept apart because some routines send the user id along with the
// file id and token, while others send just the file id and token. Choosing the wrong base for a
// new row changes what the row demands of the request.
const Params kFileUserToken{{QStringLiteral("fileid"), kFile},
                            {QStringLiteral("userid"), kTestUser},
                            {QStringLiteral("access_token"), kTestToken}};
const Params kFileToken{{QStringLiteral("fileid"), kFile}, {QStringLiteral("access_token"), kTestToken}};

// The base is taken by value, so the additions go into a copy and the shared constants above stay
// as they are for the other rows.
Params with(Params base, const Params &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// The two album listings differ in the user id: the public listing sends it, the full listing does
// not.
const Params kPublicFiles{{QStringLiteral("albumid"), QStringLiteral("a7")},
                          {QStringLiteral("userid"), kTestUser},
                          {QStringLiteral("access_token"), kTestToken}};
const Params kAllFiles{{QStringLiteral("albumid"), QStringLiteral("a7")}, {QStringLiteral("access_token"), kTestToken}};

// Several expectations do not follow from the routine's name. The HTTP method has to be given per
// row, as setKeywords and both rating routines change data through GET. The full album listing
// returns 200 where the other routines with a result return 0. The rows ending in flag_not_sent
// pass an extra boolean yet reuse the parameter set of the plain call, so the flag must stay out
// of the request. shareFile is called with a null session and still sends, with the file id as its
// one parameter.
INSTANTIATE_TEST_SUITE_P(
    Routines, FileRoutineTest,
    ::testing::Values(
        RoutineCase{{"getPublicFiles"}, Area::Files, [](Clients &c) { return c.files.getPublicFiles(QStringLiteral("a7"), &c.session); },
                    "GET", "/qv/register/register/getPublicFiles", kPublicFiles, 0, "getPublicFiles"},
        RoutineCase{{"getPublicFiles_flag_not_sent"}, Area::Files,
                    [](Clients &c) { return c.files.getPublicFiles(QStringLiteral("a7"), true, &c.session); }, "GET",
                    "/qv/register/register/getPublicFiles", kPublicFiles, 0, "getPublicFiles"},
        RoutineCase{{"getAllFilesInAlbum"}, Area::Files,
                    [](Clients &c) { return c.files.getAllFilesInAlbum(QStringLiteral("a7"), &c.session); }, "GET",
                    "/qv/quovera/API/getAllFilesInAlbum", kAllFiles, 200, "getAllFilesInAlbum"},
        RoutineCase{{"getAllFilesInAlbum_flag_not_sent"}, Area::Files,
                    [](Clients &c) { return c.files.getAllFilesInAlbum(QStringLiteral("a7"), false, &c.session); }, "GET",
                    "/qv/quovera/API/getAllFilesInAlbum", kAllFiles, 200, "getAllFilesInAlbum"},
        RoutineCase{{"uploadWmkFile"}, Area::Files,
                    [](Clients &c) {
                        // The text holds a non-ASCII letter, an ampersand and an equals sign,
                        // which would split or damage the data field if the form body were not
                        // escaped. The request goes to uploadFile although the method has another
                        // name, and it carries two fields the caller never passes: the hash of the
                        // text and the platform.
                        return c.files.uploadWmkFile(QStringLiteral("Logo.qzk4"), 2, 1, QStringLiteral(""),
                                                     QStringLiteral("<plist>\u00e4&=</plist>"), QStringLiteral("application/qzk4"),
                                                     QStringLiteral("a7"), &c.session);
                    },
                    "POST", "/qv/quovera/API/uploadFile",
                    Params{{QStringLiteral("data"), QStringLiteral("<plist>\u00e4&=</plist>")},
                           {QStringLiteral("name"), QStringLiteral("Logo.qzk4")},
                           {QStringLiteral("type"), QStringLiteral("2")},
                           {QStringLiteral("access"), QStringLiteral("1")},
                           {QStringLiteral("keywords"), QStringLiteral("")},
                           {QStringLiteral("albumid"), QStringLiteral("a7")},
                           {QStringLiteral("mimetype"), QStringLiteral("application/qzk4")},
                           {QStringLiteral("filehash"), md5(QStringLiteral("<plist>\u00e4&=</plist>"))},
                           {QStringLiteral("userid"), kTestUser},
                           {QStringLiteral("access_token"), kTestToken},
                           {QStringLiteral("platform"), QStringLiteral("3")}},
                    0, "uploadFile"},
        RoutineCase{{"uploadFile_bytes_as_base64"}, Area::Files,
                    [](Clients &c) {
                        // Bytes travel as base64, unlike the text upload above. The three bytes ff
                        // d8 ff regroup into the six-bit values 63, 61, 35 and 63, which are the
                        // characters /9j/ with no padding. This row expects no filehash field.
                        return c.files.uploadFile(QStringLiteral("p.jpg"), 1, 2, QStringLiteral("sea"), QByteArray("\xff\xd8\xff", 3),
                                                  QStringLiteral("image/jpg"), QStringLiteral("a7"), &c.session);
                    },
                    "POST", "/qv/quovera/API/uploadFile",
                    Params{{QStringLiteral("data"), QStringLiteral("/9j/")},
                           {QStringLiteral("name"), QStringLiteral("p.jpg")},
                           {QStringLiteral("type"), QStringLiteral("1")},
                           {QStringLiteral("access"), QStringLiteral("2")},
                           {QStringLiteral("keywords"), QStringLiteral("sea")},
                           {QStringLiteral("albumid"), QStringLiteral("a7")},
                           {QStringLiteral("mimetype"), QStringLiteral("image/jpg")},
                           {QStringLiteral("userid"), kTestUser},
                           {QStringLiteral("access_token"), kTestToken},
                           {QStringLiteral("platform"), QStringLiteral("3")}},
                    0, "uploadFile"},
        RoutineCase{{"downloadFile"}, Area::Files, [](Clients &c) { return c.files.downloadFile(kFile, &c.session); }, "GET",
                    "/qv/quovera/API/downloadFile", kFileToken, 0, "downloadFile"},
        RoutineCase{{"downloadPostedFile"}, Area::Files, [](Clients &c) { return c.files.downloadPostedFile(kFile, &c.session); },
                    "GET", "/qv/quovera/API/downloadPostedFile", kFileToken, 0, "downloadPostedFile"},
        RoutineCase{{"downloadSharedFile"}, Area::Files, [](Clients &c) { return c.files.downloadSharedFile(kFile); }, "GET",
                    "/qv/register/register/downloadSharedFile", Params{{QStringLiteral("fileid"), kFile}}, 0,
                    "downloadSharedFile"},
        RoutineCase{{"deleteFileFromUploads"}, Area::Files,
                    [](Clients &c) { return c.files.deleteFileFromUploads(kFile, &c.session); }, "POST",
                    "/qv/quovera/API/deleteFileFromUploads", kFileUserToken, 0, "deleteFileFromUploads"},
        RoutineCase{{"renameFile"}, Area::Files,
                    [](Clients &c) {
                        // Renaming is run as a plain statement, so there is no return value to
                        // compare here; the request itself is what the row tests.
                        c.files.renameFile(kFile, QStringLiteral("a7"), QStringLiteral("new name"), &c.session);
                        // The lambda must still return a number, and the row expects this same
                        // marker, so the two agree.
                        return kNoResult;
                    },
                    "POST", "/qv/quovera/API/renameFile",
                    with(kFileToken, {{QStringLiteral("albumid"), QStringLiteral("a7")}, {QStringLiteral("name"), QStringLiteral("new name")}}),
                    kNoResult, "renameFile"},
        RoutineCase{{"setFileAccess"}, Area::Files, [](Clients &c) { return c.files.setFileAccess(kFile, 2, &c.session); },
                    "POST", "/qv/quovera/API/setFileAccess", with(kFileUserToken, {{QStringLiteral("access"), QStringLiteral("2")}}), 0,
                    "setFileAccess"},
        RoutineCase{{"shareFile"}, Area::Files, [](Clients &c) { return c.files.shareFile(kFile, nullptr); }, "GET",
                    "/qv/register/register/shareFile", Params{{QStringLiteral("fileid"), kFile}}, 0, "shareFile"},
        RoutineCase{{"filesharingURL_without_expiry"}, Area::Files,
                    [](Clients &c) { return c.files.filesharingURL(kFile, QStringLiteral("for Bo"), QDateTime(), &c.session); },
                    "GET", "/qv/register/register/filesharingURL",
                    with(kFileUserToken, {{QStringLiteral("description"), QStringLiteral("for Bo")}}), 0, "filesharingURL"},
        RoutineCase{{"filesharingURL_with_expiry"}, Area::Files,
                    [](Clients &c) {
                        // The date goes out with a two-digit year and without its time of day, so
                        // noon on 31 May 2016 becomes 16-05-31. The row before this one passes an
                        // invalid QDateTime, and there the expdate field is left out altogether.
                        return c.files.filesharingURL(kFile, QStringLiteral("for Bo"),
                                                      QDateTime(QDate(2016, 5, 31), QTime(12, 0)), &c.session);
                    },
                    "GET", "/qv/register/register/filesharingURL",
                    with(kFileUserToken, {{QStringLiteral("description"), QStringLiteral("for Bo")},
                                          {QStringLiteral("expdate"), QStringLiteral("16-05-31")}}),
                    0, "filesharingURL"},
        RoutineCase{{"fileSharingListTickets"}, Area::Files,
                    [](Clients &c) { return c.files.fileSharingListTickets(kFile, &c.session); }, "GET",
                    "/qv/register/register/fileSharingListTickets", kFileUserToken, 0, "fileSharingListTickets"},
        RoutineCase{{"fileSharingDeleteTickets"}, Area::Files,
                    [](Clients &c) { return c.files.fileSharingDeleteTickets(kFile, QStringLiteral("t1"), &c.session); }, "GET",
                    "/qv/register/register/fileSharingDeleteTickets",
                    with(kFileUserToken, {{QStringLiteral("ticket"), QStringLiteral("t1")}}), 0, "fileSharingDeleteTickets"},
        RoutineCase{{"getMetadata_flag_1"}, Area::Files,
                    [](Clients &c) { return c.files.getMetadataFromWatermarkFile(kFile, 1, &c.session); }, "GET",
                    "/qv/register/register/getMetadataFromWatermarkFile",
                    with(kFileToken, {{QStringLiteral("getdata"), QStringLiteral("1")}}), 0, "getMetadataFromWatermarkFile"},
        RoutineCase{{"getMetadata_flag_0"}, Area::Files,
                    [](Clients &c) { return c.files.getMetadataFromWatermarkFile(kFile, 0, &c.session); }, "GET",
                    "/qv/register/register/getMetadataFromWatermarkFile",
                    with(kFileToken, {{QStringLiteral("getdata"), QStringLiteral("0")}}), 0, "getMetadataFromWatermarkFile"},
        RoutineCase{{"setMedianRating_0"}, Area::Files,
                    [](Clients &c) { return c.files.setMedianRating(kFile, QVariant(0), &c.session); }, "GET",
                    "/qv/quovera/API/setMedianRating", with(kFileUserToken, {{QStringLiteral("rating"), QStringLiteral("0")}}),
                    0, "setMedianRating"},
        RoutineCase{{"setUserSpecificRating_5_as_text"}, Area::Files,
                    [](Clients &c) { return c.files.setUserSpecificRating(kFile, QVariant(QStringLiteral("5")), &c.session); },
                    "GET", "/qv/quovera/API/setUserSpecificRating",
                    with(kFileUserToken, {{QStringLiteral("rating"), QStringLiteral("5")}}), 0, "setUserSpecificRating"},
        RoutineCase{{"setKeywords"}, Area::Files,
                    [](Clients &c) { return c.files.setKeywords(kFile, QStringLiteral("sea, sky"), &c.session); }, "GET",
                    "/qv/quovera/API/setKeywords", with(kFileUserToken, {{QStringLiteral("keywords"), QStringLiteral("sea, sky")}}),
                    0, "setKeywords"}),
    caseName);

// Runs one row of the guard table as one test. A row may first alter the session, or gives nullptr
// to leave it as it is, then makes a call that must be refused, and names the return code and
// message expected for it.
class FileGuardTest : public OnlineTest, public ::testing::WithParamInterface<GuardCase>
{
};

TEST_P(FileGuardTest, RefusesWithoutSending)
{
    checkGuard(*server, GetParam());
}

// These two steps each clear a single field and leave the other in place, so that a refusal can be
// put down to the one that is missing.
auto noUser = [](Clients &c) { c.session.setUserId(QString()); };
auto noToken = [](Clients &c) { c.session.setAccess_token(QString()); };

// Holds the type, access and MIME type fixed, so that the rows using it differ just in the name,
// data or album they leave out.
qint64 upload(Clients &c, const QString &name, const QString &data, const QString &album)
{
    return c.files.uploadWmkFile(name, 2, 1, QStringLiteral(""), data, QStringLiteral("application/qzk4"), album, &c.session);
}

// The codes also fix the order in which arguments are tested. An upload lacking both album and
// data must answer -2 for the album, not -3 for the data, and a metadata call lacking both token
// and file must answer -1 for the token. Codes belong to their method and cannot be shared: a
// missing album is -2 for the public listing but -1 for the full one, and a missing user is -1 for
// an upload but -4 for keywords. Ratings run from 0 to 5, so 6, -1 and an absent value are refused
// alike.
INSTANTIATE_TEST_SUITE_P(
    Guards, FileGuardTest,
    ::testing::Values(
        GuardCase{{"publicFiles_without_user"}, Area::Files, noUser,
                  [](Clients &c) { return c.files.getPublicFiles(QStringLiteral("a"), &c.session); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"publicFiles_without_album"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.getPublicFiles(QString(), &c.session); }, -2,
                  "albumid - nil -- required albumid"},
        GuardCase{{"allFiles_without_album"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.getAllFilesInAlbum(QString(), &c.session); }, -1,
                  "albumid - nil -- required albumid"},
        GuardCase{{"allFiles_without_session"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.getAllFilesInAlbum(QStringLiteral("a"), nullptr); }, -1,
                  "getAllFilesInAlbum: access_token - nil"},
        GuardCase{{"upload_without_user"}, Area::Files, noUser,
                  [](Clients &c) { return upload(c, QStringLiteral("n.qzk4"), QStringLiteral("d"), QStringLiteral("a")); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"upload_without_album_and_data"}, Area::Files, nullptr,
                  [](Clients &c) { return upload(c, QStringLiteral("n.qzk4"), QString(), QString()); }, -2,
                  "albumID - nil -- required albumID"},
        GuardCase{{"upload_without_data"}, Area::Files, nullptr,
                  [](Clients &c) { return upload(c, QStringLiteral("n.qzk4"), QString(), QStringLiteral("a")); }, -3,
                  "fileData - nil -- required file "},
        GuardCase{{"upload_without_name"}, Area::Files, nullptr,
                  [](Clients &c) { return upload(c, QString(), QStringLiteral("d"), QStringLiteral("a")); }, -4,
                  "fileName - nil -- required fileName "},
        GuardCase{{"upload_bytes_without_data"}, Area::Files, nullptr,
                  [](Clients &c) {
                      // The byte upload must refuse missing data with the same code and message as
                      // the text upload, although it is a separate method.
                      return c.files.uploadFile(QStringLiteral("p.jpg"), 1, 1, QStringLiteral(""), QByteArray(),
                                                QStringLiteral("image/jpg"), QStringLiteral("a"), &c.session);
                  },
                  -3, "fileData - nil -- required file "},
        GuardCase{{"downloadURL_empty"}, Area::Files, nullptr, [](Clients &c) { return c.files.downloadURL(QString()); }, -1,
                  "downloadURL - nil"},
        GuardCase{{"downloadURL_local_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.downloadURL(QStringLiteral("file:///etc/passwd")); }, -1,
                  "downloadURL - not a web address"},
        GuardCase{{"downloadFile_without_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.downloadFile(QString(), &c.session); }, -3,
                  "fileID - nil -- required fileID"},
        GuardCase{{"downloadPostedFile_without_token"}, Area::Files, noToken,
                  [](Clients &c) { return c.files.downloadPostedFile(QString(), &c.session); }, -1,
                  "access_token - nil -- not logged"},
        GuardCase{{"downloadSharedFile_without_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.downloadSharedFile(QString()); }, -3, "fileID - nil -- required fileID"},
        GuardCase{{"delete_without_user"}, Area::Files, noUser,
                  [](Clients &c) { return c.files.deleteFileFromUploads(kFile, &c.session); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"setFileAccess_without_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.setFileAccess(QString(), 1, &c.session); }, -3,
                  "fileID - nil -- required fileID"},
        GuardCase{{"shareFile_without_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.shareFile(QString(), &c.session); }, -3, "fileID - nil -- required fileID"},
        GuardCase{{"renameFile_without_name"}, Area::Files, nullptr,
                  [](Clients &c) {
                      // The refusal cannot be read from the call itself, so the row fetches it
                      // from the client afterwards.
                      c.files.renameFile(kFile, QStringLiteral("a"), QString(), &c.session);
                      // This has to follow the rename on the same client, since the code is kept
                      // there as state.
                      return c.files.returnCode();
                  },
                  -1, "renameFile: name - nil"},
        GuardCase{{"ticket_without_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.filesharingURL(QString(), QStringLiteral("d"), QDateTime(), &c.session); }, -3,
                  "filesharingURL fileID - nil -- required fileID"},
        GuardCase{{"ticket_without_description"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.filesharingURL(kFile, QString(), QDateTime(), &c.session); }, -3,
                  "filesharingURL: description - nil"},
        GuardCase{{"listTickets_without_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.fileSharingListTickets(QString(), &c.session); }, -3,
                  "fileID - nil -- required fileID"},
        GuardCase{{"metadata_token_tested_before_file"}, Area::Files, noToken,
                  [](Clients &c) { return c.files.getMetadataFromWatermarkFile(QString(), 1, &c.session); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"metadata_without_file"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.getMetadataFromWatermarkFile(QString(), 1, &c.session); }, -2,
                  "fileID - nil -- required fileID"},
        GuardCase{{"rating_6"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.setMedianRating(kFile, QVariant(6), &c.session); }, -3,
                  "stars - nil -- or out of range 0-5 only"},
        GuardCase{{"rating_minus_1"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.setUserSpecificRating(kFile, QVariant(-1), &c.session); }, -3,
                  "stars - nil -- or out of range 0-5 only"},
        GuardCase{{"rating_absent"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.setMedianRating(kFile, QVariant(), &c.session); }, -3,
                  "stars - nil -- or out of range 0-5 only"},
        GuardCase{{"userRating_without_session"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.setUserSpecificRating(kFile, QVariant(3), nullptr); }, -4,
                  "user - nil -- required userID"},
        GuardCase{{"medianRating_without_session_refused_for_its_values"}, Area::Files, nullptr,
                  [](Clients &c) { return c.files.setMedianRating(kFile, QVariant(3), nullptr); }, -3,
                  "setMedianRating: userid - nil"},
        GuardCase{{"keywords_without_user"}, Area::Files, noUser,
                  [](Clients &c) { return c.files.setKeywords(kFile, QStringLiteral("k"), &c.session); }, -4,
                  "user - nil -- required userID"}),
    guardName);

// Holds the tests that need the server but look at more than a table row can express, such as the
// bytes kept after a reply.
class FileDownloadTest : public OnlineTest
{
};

TEST_F(FileDownloadTest, DownloadUrlKeepsTheRawBytesAndPostsTheAddress)
{
    // The length is passed explicitly because the data contains a zero byte; without it,
    // construction from the literal would stop there and the test would no longer cover binary
    // content.
    const QByteArray document("<?xml version=\"1.0\"?>\n<plist>\x00\x01</plist>", 38);
    // The reply is registered under the escaped path, so the %20 has to reach the server as
    // written rather than decoded or escaped a second time.
    server->script("GET", "/store/w%20m.qzk4", ScriptedReply{200, document, {}, true, false});
    Clients c;
    // The recorder must exist before the call, or a notification could be posted with nobody
    // listening. The name limits it to the file client's notifications.
    NotificationRecorder recorder(QStringLiteral("QuoveraFileNotification"));
    // QString::arg fills the lowest-numbered place marker, and %20 counts as marker 20. A single
    // call therefore replaces %1 with the host and leaves the escaped space alone; a second arg on
    // this string would overwrite the %20.
    const QString address = QStringLiteral("https://%1/store/w%20m.qzk4").arg(server->hostPort());
    // A return of 0 tells that the request was taken on, not that the data is there. The content
    // is looked at after the notification has arrived.
    EXPECT_EQ(c.files.downloadURL(address), 0);
    ASSERT_TRUE(recorder.waitFor(1));
    // This is an assertion that ends the test, because the next line dereferences the optional and
    // may not do so when it is empty.
    ASSERT_TRUE(c.files.rawData().has_value());
    EXPECT_EQ(*c.files.rawData(), document);
    // The whole map is compared, so an additional key fails the test as much as a missing one. The
    // address must come back exactly as it was given, escape included.
    EXPECT_EQ(recorder.seen()[0].userInfo,
              (QVariantMap{{QStringLiteral("method"), QStringLiteral("downloadURL")}, {QStringLiteral("URL"), address}}));
    // The server records the question mark separately from the query, so a bare one appended to an
    // address without parameters is noticed too.
    EXPECT_FALSE(server->requests()[0].hasQuestionMark);
}

TEST_F(FileDownloadTest, UploadHashIsTheMd5OfTheData)
{
    Clients c;
    NotificationRecorder recorder;
    // The non-ASCII letter makes the hash depend on how the text is turned into bytes, while the
    // ampersand and angle brackets put the form escaping to the test.
    const QString data = QStringLiteral("<dict><key>Name</key><string>\u00c4 & b</string></dict>");
    c.files.uploadWmkFile(QStringLiteral("A.qzk4"), 2, 1, QStringLiteral(""), data, QStringLiteral("application/qzk4"),
                          QStringLiteral("a7"), &c.session);
    ASSERT_TRUE(recorder.waitFor(1));
    // The parameters are compared after decoding, so the data must survive the round trip
    // unchanged and the hash must belong to the text itself, not to its escaped form.
    const Params sent = server->requests()[0].parameters();
    EXPECT_EQ(sent.value(QStringLiteral("data")), data);
    // The expected digest comes from another function than the md5 used in the routine table, so a
    // mistake in md5 cannot cancel itself out here.
    EXPECT_EQ(sent.value(QStringLiteral("filehash")), pythonMd5(data));
}

// The case name sits in the base struct, which aggregate initialisation treats as the first
// element. That is why each row begins with the name in braces of its own.
struct NameCase : NamedCase
{
    const char *fileName;
    const char *mimeType;
    qint64 type;
};

class FileNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FileNameTest, MimeTypeAndTypeFollowTheExtension)
{
    const NameCase &c = GetParam();
    // The MIME type is built from the lower-cased text after the last dot, not looked up:
    // IMG_0001.JPG gives image/jpg, and x.y.HEIC gives image/heic.
    EXPECT_EQ(OVKQuoveraFiles::mimeTypeFromFileNameExt(QString::fromUtf8(c.fileName)), QString::fromLatin1(c.mimeType));
    EXPECT_EQ(OVKQuoveraFiles::typeFromFileNameExt(QString::fromUtf8(c.fileName)), c.type);
    // Both type functions are held to the same expected value, so changing one of them without the
    // other fails here.
    EXPECT_EQ(OVKQuoveraFiles::getFileType(QString::fromUtf8(c.fileName)), c.type);
}

// Files without an extension count as type 1 and get the bare prefix image/. In a.b/photo the dot
// belongs to the folder, so the name is treated like README. Of these rows only the qzk4 file has
// type 2. The names returned at the end become part of the test names, so they must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values(NameCase{{"watermark_capitals"}, "Logo.QZK4", "application/qzk4", 2},
                                           NameCase{{"jpeg_capitals"}, "IMG_0001.JPG", "image/jpg", 1},
                                           NameCase{{"no_extension"}, "README", "image/", 1},
                                           NameCase{{"dotted_folder"}, "a.b/photo", "image/", 1},
                                           NameCase{{"heic"}, "x.y.HEIC", "image/heic", 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// Text that does not parse, or whose top level is not an array, yields an empty array without any
// error. A typing slip in an entry would then look like an index outside the list, and a test that
// expects a refusal would pass for the wrong reason, so check new entries for valid JSON.
QJsonArray fileList(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

TEST(FileExtraction, WatermarkFilesKeepGuidAndHashOthersDoNot)
{
    // The %1 stands for the type, so that one entry serves both halves of the test. Votes and file
    // size are given as text while the other counts are numbers, since both forms have to be read.
    const QByteArray entry = R"({"id":"f1","name":"L.qzk4","type":%1,"access":0,"guid":"G-1","hash":"abc",
        "urlfull":"https://s/f1","urlthumb":"https://s/t1","no_votes":"4","avg_rating":3.3,"owner_rating":5,
        "commentscount":2,"keywords":"k","uploadeddate":"2015-06-01 12:00:00","file_size":"1024","platform":3})";
    OVKQuoveraFiles file;
    // QByteArray::replace changes its object in place, so it works on a copy and the template
    // remains usable for the second half.
    ASSERT_TRUE(OVKQuoveraFiles::extractFile(&file, fileList("[" + QByteArray(entry).replace("%1", "2") + "]"), 0));
    EXPECT_EQ(file.guid(), QStringLiteral("G-1"));
    EXPECT_EQ(file.filehash(), QStringLiteral("abc"));
    // The entry says access 0, yet the file must report 1; the service's value is not passed
    // through unchanged here.
    EXPECT_EQ(file.accessType(), 1);
    EXPECT_EQ(file.no_votes(), 4);
    // The rating passes through single precision, where 3.3 becomes about 3.29999995. Comparing
    // with the plain double 3.3 would fail, as EXPECT_DOUBLE_EQ tolerates only a few units in the
    // last place of a double.
    EXPECT_DOUBLE_EQ(file.avg_rating(), double(3.3f));
    EXPECT_EQ(file.owner_rating(), 5);
    EXPECT_EQ(file.commentCount(), 2);
    EXPECT_EQ(file.fileSize(), 1024);
    EXPECT_EQ(file.platform(), 3);
    EXPECT_EQ(file.urlFull(), QStringLiteral("https://s/f1"));
    const QDateTime noon(QDate(2015, 6, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(file.uploadDate(), noon);
    // The entry has no update date, so the upload date must be used for it as well.
    EXPECT_EQ(file.lastUpdated(), noon);

    // The same object is filled again on purpose of the check below: it still holds the guid and
    // hash from the first entry, and extracting a type 1 file must clear them, not merely skip
    // them.
    ASSERT_TRUE(OVKQuoveraFiles::extractFile(&file, fileList("[" + QByteArray(entry).replace("%1", "1") + "]"), 0));
    EXPECT_TRUE(file.guid().isNull());
    EXPECT_TRUE(file.filehash().isNull());
}

TEST(FileExtraction, ServiceDatesAreUtcWhateverTheLocalZone)
{
    // The zone is state of the whole process, so the former value is kept for putting back.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library may go on using the zone it has already read until tzset makes it look at the
    // variable again.
    tzset();
    // Berlin is one hour ahead of UTC in January and two in July. Dates taken as local time would
    // thus come out as 11:00 and 10:00 UTC, and a fixed one-hour correction would still fail on
    // the second.
    const QJsonArray list = fileList(R"([{"urlfull":"https://s/1","uploadeddate":"2015-01-15 12:00:00",
        "lastupdateddate":"2015-07-15 12:00:00"}])");
    OVKQuoveraFiles file;
    // The result is stored instead of asserted at once, because a failed assertion leaves the
    // function and would skip restoring the zone for the tests that follow.
    const bool extracted = OVKQuoveraFiles::extractFile(&file, list, 0);
    qputenv("TZ", oldTz);
    tzset();
    ASSERT_TRUE(extracted);
    // Seconds since the epoch are compared, so the check concerns the instant and not how the date
    // is represented.
    EXPECT_EQ(file.uploadDate().toSecsSinceEpoch(), QDateTime(QDate(2015, 1, 15), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch());
    EXPECT_EQ(file.lastUpdated().toSecsSinceEpoch(), QDateTime(QDate(2015, 7, 15), QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch());
}

struct InvalidEntryCase : NamedCase
{
    // The text of one array element, to which the test adds the brackets. It need not be an
    // object, as the last two rows show.
    const char *entry;
};

class InvalidFileEntryTest : public ::testing::TestWithParam<InvalidEntryCase>
{
};

TEST_P(InvalidFileEntryTest, YieldsNoRecordAndLeavesTheFileAlone)
{
    OVKQuoveraFiles file;
    // The marker reveals partial writes: most entries carry the name x, which would replace it if
    // fields were stored before the whole entry had been checked.
    file.setFileName(QStringLiteral("before"));
    const QJsonArray list = fileList(QByteArray("[") + GetParam().entry + "]");
    EXPECT_FALSE(OVKQuoveraFiles::extractFile(&file, list, 0));
    EXPECT_EQ(file.fileName(), QStringLiteral("before"));
    // The entry with an array as vote count has a readable upload date, so this fails if dates are
    // stored before the other fields are validated.
    EXPECT_FALSE(file.uploadDate().isValid());
}

// An entry needs a non-empty urlfull, fields of usable types and at least one usable date. The
// number 1433160000 is noon UTC on 1 June 2015, the same moment other rows write as text, and is
// refused for its form. Midnight on 1 January 2001 is readable but counts as no date. 2015-02-30
// has the right shape but names a day that does not exist, and as the other date in that row is
// unreadable too, nothing is left to accept.
INSTANTIATE_TEST_SUITE_P(
    Entries, InvalidFileEntryTest,
    ::testing::Values(
        InvalidEntryCase{{"no_urlfull"}, R"({"name":"x","uploadeddate":"2015-06-01 12:00:00"})"},
        InvalidEntryCase{{"empty_urlfull"}, R"({"name":"x","urlfull":"","uploadeddate":"2015-06-01 12:00:00"})"},
        InvalidEntryCase{{"number_as_date"}, R"({"name":"x","urlfull":"https://s/1","uploadeddate":1433160000})"},
        InvalidEntryCase{{"count_as_array"}, R"({"name":"x","urlfull":"https://s/1","uploadeddate":"2015-06-01 12:00:00","no_votes":[1]})"},
        InvalidEntryCase{{"no_dates"}, R"({"name":"x","urlfull":"https://s/1"})"},
        InvalidEntryCase{{"upload_at_reference_date"}, R"({"name":"x","urlfull":"https://s/1","uploadeddate":"2001-01-01 00:00:00"})"},
        InvalidEntryCase{{"unreadable_dates"}, R"({"name":"x","urlfull":"https://s/1","uploadeddate":"15/06/2015","lastupdateddate":"2015-02-30 10:00:00"})"},
        InvalidEntryCase{{"not_an_object"}, R"("https://s/1")"},
        InvalidEntryCase{{"null"}, "null"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileExtraction, IndexOutsideTheListChangesNothing)
{
    const QJsonArray list = fileList(R"([{"name":"x","urlfull":"https://s/1","uploadeddate":"2015-06-01 12:00:00"}])");
    OVKQuoveraFiles file;
    // The list has one entry, so 1 is the first position past its end; -1 covers the lower bound.
    for (const qint64 index : {qint64(1), qint64(-1)})
        EXPECT_FALSE(OVKQuoveraFiles::extractFile(&file, list, index));
    // Index 0 is no exception: with an empty list it is outside as well.
    EXPECT_FALSE(OVKQuoveraFiles::extractFile(&file, QJsonArray(), 0));
    EXPECT_TRUE(file.fileName().isNull());
}

TEST(FileExtraction, ReadableUpdateDateAloneIsEnough)
{
    // The leap day has to be accepted, since 2016 has a 29 February, so the date check must follow
    // the calendar and not a fixed length of the month.
    const QJsonArray list = fileList(R"([{"urlfull":"https://s/1","lastupdateddate":"2016-02-29 23:59:59"}])");
    OVKQuoveraFiles file;
    ASSERT_TRUE(OVKQuoveraFiles::extractFile(&file, list, 0));
    // The fallback works in one direction: an upload date fills in for a missing update date, but
    // the update date is not copied to the upload date.
    EXPECT_FALSE(file.uploadDate().isValid());
    EXPECT_EQ(file.lastUpdated(), QDateTime(QDate(2016, 2, 29), QTime(23, 59, 59), QTimeZone::utc()));
    // A missing name is no ground for refusing the entry.
    EXPECT_EQ(file.fileName(), QStringLiteral(""));
}

TEST(ServiceDates, ExpiryDateIsTwoDigitYearMonthDay)
{
    // The century is dropped, and the second example shows that year, month and day keep their
    // leading zeros: 2 January 2009 becomes 09-01-02.
    EXPECT_EQ(serviceExpiryDate(QDate(2016, 5, 31)), QStringLiteral("16-05-31"));
    EXPECT_EQ(serviceExpiryDate(QDate(2009, 1, 2)), QStringLiteral("09-01-02"));
    // Parsing is strict. The ISO form with a T between date and time is refused, and so is a
    // leading space, which is not trimmed away.
    EXPECT_FALSE(parseServiceDate(QStringLiteral("2015-06-01T12:00:00")).isValid());
    EXPECT_FALSE(parseServiceDate(QStringLiteral(" 2015-06-01 12:00:00")).isValid());
}

} // namespace
