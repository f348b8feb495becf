// The application ended while a Save (or an E-Mail) of the sharing window is drawn. It is set up
// as main() sets it up, given the picture named on the command line as input; the sharing window
// saves the watermarked picture to the file named second (with "mail": mails it instead), and the
// application quits through its own quit path (with "sigterm": on a SIGTERM) while the drawing is
// held. The alerts the application shows are answered at once and printed ("alert: <title> |
// <text>").
//
// While the end waits for the request, a thread of this program does what a user, a script, the
// listener and a timer would do meanwhile: it types into a window of the program and clicks its
// button, posts a call to the main thread (as a script's command arrives), connects to a listening
// socket, and a timer runs; then it lets the drawing go. It prints what the progress panel showed
// while the end waited ("shown while saving: <message> | <file> | visible") and what of the rest
// was served meanwhile ("served while saving: typed \"…\", clicks N, calls N, timer ticks N,
// connections N"). Once the application object has gone it prints whether the file is there and
// exits with 0 when it is (3 when not, 4 when the drawing never began, 5 when the end never waited
// for it). The test that starts it is tests/app/shell/SavesAtTheEndTest.cpp.

#include "app/pipeline/OuputProgressPanelWindow.h"
#include "app/shell/ImageWatermarkApp.h"
#include "app/shell/MainViewController.h"
#include "app/sharing/ExportCtrlObject.h"
#include "app/sharing/UserExports.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "engine/pipeline/hiddentext/HiddenTextCodec.h"
#include "platform/ui/UserInteraction.h"
#include "tests/support/HeldPreviewDraw.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Prints each alert and answers its default button.
class PrintedAlerts final : public qz::ui::AlertPresenter
{
public:
    qz::ui::AlertAnswer runAlert(const qz::ui::AlertRequest &request) override
    {
        std::printf("alert: %s | %s\n", qPrintable(request.message), qPrintable(request.informativeText));
        std::fflush(stdout);
        return request.defaultButton;
    }
    void beep() override {}
};

bool saving()
{
    return qz::shell::UserExports::finishing();
}

// Released at the first event the program handles once its end waits for the request.
std::binary_semaphore g_endWaits{0};

// What the progress panel painted while the end waited for the request (main thread only).
class PanelWatch final : public QObject
{
public:
    explicit PanelWatch(const qz::OuputProgressPanelWindow *panel)
        : m_panel(panel)
    {
    }
    QString shown;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!m_toldEndWaits && saving()) {
            m_toldEndWaits = true;
            g_endWaits.release();
        }
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (event->type() == QEvent::Paint && m_panel && widget && widget->window() == m_panel
            && qz::shell::UserExports::finishing() && !m_panel->progressMsg().isEmpty()) {
            shown = m_panel->progressMsg() + QStringLiteral(" | ") + m_panel->filePath() + QStringLiteral(" | ")
                + (m_panel->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
        }
        return false;
    }

private:
    QPointer<const qz::OuputProgressPanelWindow> m_panel;
    bool m_toldEndWaits = false;
};

// A posted event that tells when the event loop is done with it (handled or held back, it is
// deleted then): the events posted before it are done with too.
class LoopTurn final : public QEvent
{
public:
    explicit LoopTurn(std::shared_ptr<std::binary_semaphore> done)
        : QEvent(QEvent::Type(QEvent::User + 7))
        , m_done(std::move(done))
    {
    }
    ~LoopTurn() override { m_done->release(); }

private:
    std::shared_ptr<std::binary_semaphore> m_done;
};

// The timer that counts its ticks while the end waits.
constexpr int kTickMs = 10;

// Waits until the event loop has been through what was posted and sent so far: a few turns of it,
// each one a posted event it is done with, over at least a few of the timer's intervals, so that
// a loop serving timers and sockets would have served them. False when a turn is not done within a
// minute.
bool loopTurnedOver()
{
    QElapsedTimer since;
    since.start();
    for (int turns = 0; turns < 3 || since.elapsed() < 5 * kTickMs; ++turns) {
        auto done = std::make_shared<std::binary_semaphore>(0);
        QCoreApplication::postEvent(QCoreApplication::instance(), new LoopTurn(done));
        if (!done->try_acquire_for(std::chrono::minutes(1)))
            return false;
    }
    return true;
}

// What reached the program while its end waited for the request (main thread only).
struct ServedWhileSaving {
    QString typed;
    int clicks = 0;
    int calls = 0;
    int ticks = 0;
    int connections = 0;
};

// Connects to the port on this machine and closes again (any thread).
void connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    static_cast<void>(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address));
    ::close(fd);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fputs("usage: qz_save_at_app_end_child PICTURE SAVED-FILE [sigterm] [mail]\n", stderr);
        return 2;
    }
    const QString saved = QString::fromLocal8Bit(argv[2]);
    bool bySignal = false;
    bool mail = false;
    for (int i = 3; i < argc; ++i) {
        bySignal = bySignal || std::strcmp(argv[i], "sigterm") == 0;
        mail = mail || std::strcmp(argv[i], "mail") == 0;
    }
    bool began = false;
    std::atomic<bool> endWaited{false};
    ServedWhileSaving served;
    // Outlives the application object, whose end may be where it waits.
    PanelWatch *watch = nullptr;
    // Held from the first drawing until the thread below lets it go.
    qz::test::HeldPreviewDraw held(600000);
    // Ends once it has let the drawing go, joined once the application object has gone.
    std::thread others;
    {
        qz::shell::ImageWatermarkApp app(argc, argv);
        static_cast<void>(qz::ui::setAlerts(std::make_unique<PrintedAlerts>()));
        qz::setHiddenTextCodec({&EmbedText, &RecoverText, &AnalyzeImageForMaxMsgLength});
        app.loadMainInterface();
        app.finishLaunching();
        app.openFiles({QString::fromLocal8Bit(argv[1])});
        const auto *panel = dynamic_cast<const qz::OuputProgressPanelWindow *>(qz::OuputProgressPanelShared());
        watch = new PanelWatch(panel);
        app.installEventFilter(watch);

        // A window the user works in, a listening socket and a timer, counting what reaches them
        // while the end waits. They stay until the process ends: the end may wait for the request
        // as the application object goes.
        auto *window = new QWidget;
        auto *field = new QLineEdit(window);
        auto *button = new QPushButton(QStringLiteral("Press"), window);
        auto *row = new QHBoxLayout(window);
        row->addWidget(field);
        row->addWidget(button);
        window->show();
        QObject::connect(field, &QLineEdit::textChanged, [&served](const QString &text) {
            if (saving())
                served.typed = text;
        });
        QObject::connect(button, &QPushButton::clicked, [&served] {
            if (saving())
                ++served.clicks;
        });
        auto *listener = new QTcpServer;
        listener->listen(QHostAddress::LocalHost);
        QObject::connect(listener, &QTcpServer::newConnection, [&served, listener] {
            while (QTcpSocket *peer = listener->nextPendingConnection()) {
                if (saving())
                    ++served.connections;
                peer->deleteLater();
            }
        });
        auto *ticking = new QTimer;
        QObject::connect(ticking, &QTimer::timeout, [&served] {
            if (saving())
                ++served.ticks;
        });
        ticking->start(kTickMs);
        const quint16 port = listener->serverPort();
        // The user's typing and click, made here (input events need the main thread's devices).
        const QPointF inside(button->width() / 2.0, button->height() / 2.0);
        std::vector<std::pair<QObject *, QEvent *>> input;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            input.emplace_back(field, new QKeyEvent(type, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            input.emplace_back(button, new QMouseEvent(type, inside, button->mapToGlobal(inside), Qt::LeftButton,
                                                       type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::NoModifier));
        }

        // Once the end waits for the request: what the others do meanwhile, then the drawing goes on.
        others = std::thread([&served, &endWaited, &held, &app, input, port] {
            if (g_endWaits.try_acquire_for(std::chrono::minutes(2))) {
                endWaited = true;
                for (const auto &[receiver, event] : input)
                    QCoreApplication::postEvent(receiver, event);
                QMetaObject::invokeMethod(
                    &app,
                    [&served] {
                        if (saving())
                            ++served.calls;
                    },
                    Qt::QueuedConnection);
                connectTo(port);
                // The end's loop goes over all of it, and would serve it were it to.
                if (!loopTurnedOver())
                    std::puts("the end's event loop did not turn within a minute");
            }
            held.letGo();
        });

        QTimer poll;
        const QDeadlineTimer deadline(120000);
        bool asked = false;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            qz::shell::MainViewController *controller = app.mvCtrl();
            if (!asked && controller && !controller->isScanning() && controller->tableRecords().size() == 1) {
                asked = true;
                // The sharing window without a light-table window: the main window's picture. It
                // goes with the window; its request does not.
                qz::shell::ExportCtrlObject sharing;
                if (mail)
                    sharing.emailWaterMarked();
                else
                    sharing.saveFileImageWithWaterMark(saved);
            }
            began = held.held();
            if (began || deadline.hasExpired()) {
                poll.stop();
                if (bySignal)
                    std::raise(SIGTERM);
                else
                    app.quitRequested();
            }
        });
        poll.start(5);
        app.exec();
    }
    others.join();
    std::printf("shown while saving: %s\n", watch ? qPrintable(watch->shown) : "");
    std::printf("served while saving: typed \"%s\", clicks %d, calls %d, timer ticks %d, connections %d\n",
                qPrintable(served.typed), served.clicks, served.calls, served.ticks, served.connections);
    const bool there = QFile::exists(saved);
    std::printf("the saved file is %s\n", there ? "there" : "not there");
    std::fflush(stdout);
    if (!began)
        return 4;
    if (!endWaited)
        return 5;
    return there ? 0 : 3;
}
