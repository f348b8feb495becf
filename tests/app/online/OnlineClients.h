#pragma once

// Every online client served by the loopback server at once: a linked Dropbox session with its
// REST client, a Box client with a recording delegate, and a notarisation file client. Each fetch
// helper runs one call of one client to its end and tells what the client reported.

#include "tests/app/online/DropboxTestSupport.h"

#include "app/online/BoxClientSession.h"
#include "app/online/DBRestClient.h"
#include "app/online/OVKQuoveraFiles.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace qz::test {

struct BoxDelegateRecord : online::QZLKBoxSessionDelegate
{
    QStringList events;
    online::QZLKBoxError error;
    QByteArray data;
    QString uploadText;
    void boxTokenResults(const QVariantMap &) override { events << QStringLiteral("tokens"); }
    void boxEngineErrors(online::QZLKBoxSession *, const online::QZLKBoxError &e) override
    {
        events << QStringLiteral("errors");
        error = e;
    }
    void boxResults(const QUrl &, const std::optional<QVariantMap> &) override { events << QStringLiteral("results"); }
    void boxData(const QUrl &, const QByteArray &d, const QString &) override
    {
        events << QStringLiteral("data");
        data = d;
    }
    void boxEngineDidUploadFileWithResponse(online::QZLKBoxSession *, const std::optional<QVariantMap> &) override
    {
        events << QStringLiteral("uploaded");
    }
    void boxEngineFailedUploadFileWithResponse(online::QZLKBoxSession *, const QString &text) override
    {
        events << QStringLiteral("upload failed");
        uploadText = text;
    }
};

class OnlineClients : public DropboxTest
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    QString hostPort() const { return server->hostPort(); }

    std::unique_ptr<online::QZLKBoxSession> box;
    std::shared_ptr<BoxDelegateRecord> boxDelegate;
    std::unique_ptr<online::DBSession> dropbox;
    std::unique_ptr<online::DBRestClient> rest;
    std::unique_ptr<online::OVKQuoveraFiles> files;
    QTemporaryDir folder;
};

// What one client call ended with: whether it ended in time, the failure text it reported (empty
// for a success), and whether it handed on or left any data (a written file, bytes, a reply).
struct CallOutcome
{
    bool ended = false;
    QString failure;
    bool leftData = false;
};

// One call of one client, to the server path it asks for.
struct ClientCall
{
    const char *name;
    QByteArray method;
    QByteArray path;
    bool fileTransfer;   // a file's content, with a transfer's deadline; else an API call's
    std::function<CallOutcome(OnlineClients &, int waitMs)> run;
};

void PrintTo(const ClientCall &call, std::ostream *os);

// Dropbox: a file download, a folder listing and the first leg of its login; Box: a file's content
// and its information; notarisation: a raw download and an album listing.
const std::vector<ClientCall> &everyClientCall();

} // namespace qz::test
