#pragma once

// The sharing pane's fixture: a clean settings object with a plain list controller and a scripted
// user, a loopback service, and a pane whose clients are made and whose session is signed in
// (token "tok", user "u1"). Every status text the pane shows is recorded.

#include "app/online/QVShareViewController.h"
#include "tests/app/online/OnlineTestSupport.h"
#include "tests/app/settings/ImportExportTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace qz::test {

class ShareFixture : public ImportExportFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Scripts the service's JSON reply (status 200) to a route: "api/getUserAlbums",
    // "register/getPublicFiles" and the like name the prefix and the route.
    void scriptJson(const QString &route, const QJsonObject &reply, const QByteArray &method = "GET");
    // Scripts a raw reply at a path of the server and answers its https address.
    QString serve(const QString &path, const QByteArray &body, int status = 200);
    bool waitForRequests(int count, int milliseconds = 60000);
    // The requests recorded for the route ("api/uploadFile", or a plain path "/files/a.qzk4").
    QList<RecordedRequest> requestsTo(const QString &route) const;
    // Runs the event loop until the condition holds or the time is out.
    static bool waitUntil(const std::function<bool()> &condition, int milliseconds = 60000);

    // Lists the user's albums through the service (refreshAlbums) and waits for the tree.
    void listUserAlbums(const QJsonArray &albums);

    std::unique_ptr<LoopbackHttpsServer> server;
    std::unique_ptr<online::QVShareViewController> view;
    QStringList statuses;
};

// An album record of the service.
QJsonObject albumRecord(const QString &id, const QString &name, const QString &owner, const QString &type = QStringLiteral("2"));
// A watermark file record of a listing.
QJsonObject fileRecord(const QString &id, const QString &name, const QString &guid, const QString &urlfull,
                       const QString &mimetype = QStringLiteral("application/qzk4"));

} // namespace qz::test
