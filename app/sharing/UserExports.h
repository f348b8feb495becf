#pragma once

// The outputs the user asks the sharing window for: a file saved under a name the user chose, a
// file handed to the mail program, a picture put on the clipboard. Each is drawn on a worker of
// its own, inside the decode budget, one after another in the order they were asked for, and
// handed over in that order: a later request waits for the earlier ones and never drops them.
// Only a Copy gives way to a later Copy, as the clipboard holds one picture and the user pastes
// the last one copied. They do not belong to the window that asked: closing it leaves them to
// finish. The application's end finishes them (finishAll()) once the quit is decided and before
// the settings are written for the last time; one that cannot finish in time is told as not done,
// and is never done afterwards.
//
//   UserExports::Request request;
//   request.kind = UserExports::Kind::Save;
//   request.work = [](PreviewWorker &worker) { ... return made; };               // worker thread
//   request.write = [path](const QByteArray &data, QString *error) { ... };      // worker thread
//   request.deliver = [path](const UserExports::Made &made) { ... };             // main thread
//   request.notDone = [path] { ... tell the user, naming the file ... };         // main thread
//   UserExports::start(std::move(request));
//
// start(), underWay() and finishAll() are called on the main thread; the work gets only what it
// captures and must touch no window. What a worker holds of a request is let go through the
// window loads' keeper (BackgroundLoad::share): a request the end gave up frees nothing of it on
// the worker.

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
        // On the worker, once the work made data and while the request is still wanted: puts the
        // data in place (a Save's file) and answers whether it did, with why not (Made::written,
        // Made::error). Once begun it is finished: the end waits for it rather than give the
        // request up, so a request told as not done is never written and leaves no part of a file.
        std::function<bool(const QByteArray &data, QString *error)> write;
        // On the main thread once the work ended, unless the request gave way to a later Copy.
        std::function<void(const Made &made)> deliver;
        // On the main thread when the application ends before the work did: the user is told.
        std::function<void()> notDone;
        // What the application's end shows while it waits for the request: a line saying what is
        // done, and the file saved or the picture mailed or copied.
        QString endMessage;
        QString endFile;
        // Who asked, for underWay(asker); never dereferenced.
        const void *asker = nullptr;
    };

    static void start(Request request);
    // The requests asked for and not yet delivered, told or given way; of one asker, or of all.
    static int underWay(const void *asker = nullptr);
    // At the application's end, once the quit is decided (main thread): waits until every request
    // is done, at most `waitMs`, handing each over in the order asked as soon as its work ended.
    // No event is served here; between short waits `waiting` is called with the request waited
    // for (the end shows it and keeps its windows painted). Each request left then is given up
    // (one whose file is being written is finished first) and told (notDone). True when none was
    // left.
    static bool finishAll(int waitMs = kEndWaitMs, const std::function<void(const Request &waitedFor)> &waiting = {});
    // True while finishAll() runs: what a request tells the user then goes to the log (and with it
    // to the standard error), as no one may be there to answer an alert.
    static bool finishing();

    // How long the end waits for the user's requests: a large picture decoded alone in the budget
    // takes seconds, a decoder that cannot be given up may hold the budget for half a minute.
    static constexpr int kEndWaitMs = 60000;
};

} // namespace qz::shell
