// A transfer that does not arrive whole is a failure, never data: every online client, for a body
// cut short, a server that stalls, one that drips a byte at a time past the request's deadline and
// a body that cannot be decoded, reports a failure that names what happened, and hands on, writes
// or keeps nothing of what came. A file's content has a longer deadline than an API call.

#include "tests/app/online/OnlineClients.h"

#include "app/online/OnlineNetwork.h"
#include "tests/support/NamedCase.h"

#include <QTest>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

constexpr int kSilenceMs = 1500;
constexpr int kDeadlineMs = 2500;

struct BrokenReply : NamedCase
{
    std::function<ScriptedReply()> reply;
    const char *named;   // the words the failure must carry
};

// A gzip body whose stream is damaged after its header.
QByteArray damagedGzip()
{
    QByteArray bytes = gzipBytes(QByteArray("{\"status\":200,\"contents\":[]}").repeated(64));
    for (qsizetype i = 10; i < bytes.size() - 8; ++i)
        bytes[i] = char(0xff);
    return bytes;
}

// A listing of about 150 KB, sent gzip-compressed: cut at half its compressed length, it still
// inflates to a large part of itself.
const QByteArray &listing()
{
    static const QByteArray text = []() -> QByteArray {
        QByteArray out = "{\"status\":200,\"contents\":[";
        for (int i = 0; i < 6000; ++i)
            out += "{\"path\":\"/Apps/Quazel/" + QByteArray::number(i * 7919 % 10007) + ".qzk4\"},";
        return out + "{}]}";
    }();
    return text;
}

ScriptedReply cutGzip(bool announceLength)
{
    ScriptedReply r;
    r.body = listing();
    r.gzip = true;
    r.announceLength = announceLength;
    r.ending = ScriptedReply::Ending::Cut;
    r.endAfter = gzipBytes(listing()).size() / 2;
    return r;
}

const BrokenReply kBrokenReplies[] = {
    {{"CutShort"},
     [] {
         ScriptedReply r;
         r.streamedSize = 1000000;
         r.ending = ScriptedReply::Ending::Cut;
         r.endAfter = 500000;
         return r;
     },
     "broke off after 500000 of 1000000 bytes"},
    {{"Stalled"},
     [] {
         ScriptedReply r;
         r.streamedSize = 1000000;
         r.ending = ScriptedReply::Ending::Stall;
         r.endAfter = 500000;
         return r;
     },
     "sent nothing for 1.5 seconds"},
    {{"SlowDripPastTheDeadline"},
     [] {
         ScriptedReply r;
         r.body = QByteArray(400, ' ') + "{\"status\":200}";
         r.dripIntervalMs = 50;
         return r;
     },
     "did not finish its answer within 2.5 seconds"},
    {{"DamagedGzip"},
     [] {
         ScriptedReply r;
         r.body = damagedGzip();
         r.headers = {{"Content-Encoding", "gzip"}};
         return r;
     },
     "could not be decoded"},
    // A compressed body cut short: by the connection, with its whole length announced or without a
    // length; and sent as a whole reply of its own length, so that only its stream tells.
    {{"GzipCutShort"}, [] { return cutGzip(true); }, "broke off after"},
    {{"GzipCutShortWithoutALength"}, [] { return cutGzip(false); }, "broke off: its gzip stream stops before its end"},
    {{"GzipStreamCutInAWholeReply"},
     [] {
         ScriptedReply r;
         r.body = gzipBytes(listing()).chopped(gzipBytes(listing()).size() / 2);
         r.headers = {{"Content-Encoding", "gzip"}};
         return r;
     },
     "broke off: its gzip stream stops before its end"},
};

class BrokenTransfers : public OnlineClients,
                        public ::testing::WithParamInterface<std::tuple<BrokenReply, ClientCall>>
{
};

} // namespace

TEST_P(BrokenTransfers, EndInANamedFailureAndLeaveNothing)
{
    const auto &[broken, call] = GetParam();
    server->script(call.method, call.path, broken.reply());
    OnlineNetwork::instance().setSilenceLimit(kSilenceMs);
    OnlineNetwork::instance().setDeadlines(kDeadlineMs, kDeadlineMs);

    const CallOutcome outcome = call.run(*this, 60000);
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(outcome.failure.contains(QString::fromUtf8(broken.named))) << outcome.failure.toStdString();
    EXPECT_FALSE(outcome.leftData);
}

INSTANTIATE_TEST_SUITE_P(Clients, BrokenTransfers,
                         ::testing::Combine(::testing::ValuesIn(kBrokenReplies), ::testing::ValuesIn(everyClientCall())),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

namespace {

class Deadlines : public OnlineClients, public ::testing::WithParamInterface<ClientCall>
{
};

} // namespace

// A file's content may take longer than an API call: an answer that outlasts the call's deadline
// ends a call with a failure that says so, while a file arrives whole.
TEST_P(Deadlines, AFileOutlastsTheDeadlineOfACall)
{
    const ClientCall &call = GetParam();
    ScriptedReply slow;
    // 54 bytes one every 50 ms: no less than 2.7 seconds.
    slow.body = QByteArray(40, ' ') + "{\"status\":200}";
    slow.dripIntervalMs = 50;
    server->script(call.method, call.path, slow);
    OnlineNetwork::instance().setDeadlines(1500, 120000);

    const CallOutcome outcome = call.run(*this, 60000);
    ASSERT_TRUE(outcome.ended);
    if (call.fileTransfer) {
        EXPECT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
        EXPECT_TRUE(outcome.leftData);
    } else {
        EXPECT_TRUE(outcome.failure.contains(QStringLiteral("did not finish its answer within 1.5 seconds")))
            << outcome.failure.toStdString();
        EXPECT_FALSE(outcome.leftData);
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, Deadlines, ::testing::ValuesIn(everyClientCall()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OnlineClients, AGzipBombIsAFailureNotAnEmptyListing)
{
    // 96 MiB of nothing that travels as about 100 KiB.
    ScriptedReply bomb;
    bomb.body = gzipBytes(QByteArray(96 << 20, '\0'));
    bomb.headers = {{"Content-Encoding", "gzip"}};
    for (const ClientCall &call : everyClientCall()) {
        server->script(call.method, call.path, bomb);
        const CallOutcome outcome = call.run(*this, 60000);
        ASSERT_TRUE(outcome.ended) << call.name;
        EXPECT_FALSE(outcome.failure.isEmpty()) << call.name;
        EXPECT_FALSE(outcome.leftData) << call.name;
    }
}

namespace {

class CutJson : public OnlineClients, public ::testing::WithParamInterface<ClientCall>
{
};

// The calls whose answer is a JSON listing or record of the service.
std::vector<ClientCall> jsonCalls()
{
    std::vector<ClientCall> calls;
    for (const ClientCall &call : everyClientCall()) {
        const std::string name = call.name;
        if (name == "DropboxListing" || name == "BoxFileInformation")
            calls.push_back(call);
    }
    return calls;
}

} // namespace

// A reply that arrives whole, status 200 and its announced length, but whose JSON stops halfway
// (the service cut it before sending) does not parse: a failure that says so, never an empty
// listing or a result without its content.
TEST_P(CutJson, AWholeReplyThatDoesNotParseIsAFailureByName)
{
    const ClientCall &call = GetParam();
    ScriptedReply cut;
    cut.body = listing().left(listing().size() / 2);
    server->script(call.method, call.path, cut);

    const CallOutcome outcome = call.run(*this, 60000);
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("is not valid JSON"))) << outcome.failure.toStdString();
    EXPECT_FALSE(outcome.leftData);
}

INSTANTIATE_TEST_SUITE_P(Clients, CutJson, ::testing::ValuesIn(jsonCalls()),
                         [](const auto &info) { return std::string(info.param.name); });
