// One cap both ways: a client uploads nothing that it would refuse to download again. A file one
// byte past the reply cap is refused before anything is sent, with the one message that says why;
// one of exactly the cap goes out.

#include "tests/app/online/OnlineClients.h"

#include "app/online/OnlineNetwork.h"
#include "tests/support/NamedCase.h"
#include "tests/support/TestFiles.h"

#include <QSignalSpy>
#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

constexpr qint64 kTestCap = 64 * 1024;

// Uploads `size` bytes; answers the failure text (empty when the upload was sent and answered).
struct UploadCall : NamedCase
{
    QByteArray method;
    QByteArray path;
    std::function<QString(OnlineClients &, qint64 size)> upload;
};

const UploadCall kUploads[] = {
    {{"Dropbox"}, "PUT", "/1/files_put/dropbox/Apps/Quazel/Watermarks/big.qzk4",
     [](OnlineClients &t, qint64 size) {
         const QString source = t.folder.filePath(QStringLiteral("big.qzk4"));
         if (!writeFile(source, QByteArray(size, 'w')))
             return QStringLiteral("the source cannot be written");
         QSignalSpy failed(t.rest.get(), &DBRestClient::uploadFileFailed);
         QSignalSpy uploaded(t.rest.get(), &DBRestClient::uploadedFile);
         t.rest->uploadFile(QStringLiteral("big.qzk4"), QStringLiteral("/Apps/Quazel/Watermarks"), source);
         if (!QTest::qWaitFor([&] { return !failed.isEmpty() || !uploaded.isEmpty(); }, 60000))
             return QStringLiteral("no answer");
         return failed.isEmpty() ? QString() : failed.first().first().value<DBError>().description;
     }},
    {{"Box"}, "POST", "/api/2.0/files/content",
     [](OnlineClients &t, qint64 size) {
         t.boxDelegate->events.clear();
         t.box->uploadFile(7, QStringLiteral("big.qzk4"), QByteArray(size, 'w'), QStringLiteral("application/qzk4"));
         if (!QTest::qWaitFor([&] { return !t.boxDelegate->events.isEmpty(); }, 60000))
             return QStringLiteral("no answer");
         return t.boxDelegate->events.contains(QStringLiteral("upload failed")) ? t.boxDelegate->uploadText : QString();
     }},
};

class UploadCap : public OnlineClients, public ::testing::WithParamInterface<UploadCall>
{
};

} // namespace

TEST_P(UploadCap, NothingGoesUpThatCouldNotComeBack)
{
    const UploadCall &c = GetParam();
    server->script(c.method, c.path, ScriptedReply{200, "{\"path\":\"/Apps/Quazel/Watermarks/big.qzk4\"}"});
    OnlineNetwork::instance().setReplyCap(kTestCap);

    // The one text of every client (and of the sharing pane).
    EXPECT_EQ(c.upload(*this, kTestCap + 1),
              QStringLiteral("big.qzk4 was not uploaded: downloaded again it would be larger than %1 bytes, more than a "
                             "download may take.")
                  .arg(kTestCap));
    EXPECT_TRUE(nothingSent());

    EXPECT_EQ(c.upload(*this, kTestCap), QString());
    EXPECT_EQ(recorded(c.method, c.path).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Clients, UploadCap, ::testing::ValuesIn(kUploads),
                         [](const auto &info) { return std::string(info.param.name); });
