#pragma once

// The outputs the user asks the sharing window for: a file saved under a name the user chose, a
// file handed to the mail program, a picture put on the clipboard. Each is drawn on a worker of
// its own, inside the decode budget, one after another in the order they were asked for: a later
// request waits for the earlier ones and never drops them. Only a Copy gives way to a later Copy,
// as the clipboard holds one picture and the user pastes the last one copied. They do not belong
// to the window that asked: closing it leaves them to finish. The application's end finishes them
// (finishAll()) before the windows' loads are ended, while its windows can still tell the user
// what failed; one that cannot finish in time is told as not done, and its log line names it.
//
//   UserExports::Request request;
//   request.kind = UserExports::Kind::Save;
//   request.work = [path](PreviewWorker &worker) { ... return made; };   // worker thread
//   request.deliver = [path](const UserExports::Made &made) { ... };     // main thread
//   request.notDone = [path] { ... tell the user, log the file ... };    // main thread
//   UserExports::start(std::move(request));
//
// start(), underWay() and finishAll() are called on the main thread; the work gets only what it
// captures and must touch no window.

#include <QByteArray>
#include <QString>

#include <functional>

namespace qz {
class PreviewWorker;
}

namespace qz::shell {

class UserExports
{
public:
    UserExports() = delete;

    enum class Kind { Save, Mail, Copy };
    // What the work made: the encoded picture (or nothing), and why it failed when it did.
    struct Made {
        QByteArray data;
        QString error;          // why a Save's file was not written
        bool written = false;   // a Save's file is on disk
        QString refusal;        // why nothing was drawn, when the picture is too large
    };
    struct Request {
        Kind kind = Kind::Save;
        // On the worker, with a renderer made from the settings of the moment start() was called.
        std::function<Made(PreviewWorker &worker)> work;
        // On the main thread once the work ended, unless the request gave way to a later Copy.
        std::function<void(const Made &made)> deliver;
        // On the main thread when the application ends before the work did: the user is told.
        std::function<void()> notDone;
        // Who asked, for underWay(asker); never dereferenced.
        const void *asker = nullptr;
    };

    static void start(Request request);
    // The requests asked for and not yet delivered, told or given way; of one asker, or of all.
    static int underWay(const void *asker = nullptr);
    // At the application's end, before the windows' loads are ended: waits (the events still
    // served, so that deliveries and their alerts happen) until every request is delivered, at
    // most `waitMs`; each one left then is told (notDone) and given up. True when none was left.
    static bool finishAll(int waitMs = kEndWaitMs);

    // How long the end waits for the user's requests: a large picture decoded alone in the budget
    // takes seconds, a decoder that cannot be given up may hold the budget for half a minute.
    static constexpr int kEndWaitMs = 60000;
};

} // namespace qz::shell
