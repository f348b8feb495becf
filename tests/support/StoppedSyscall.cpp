#include "tests/support/StoppedSyscall.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qz::test {

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

QByteArray readAllFrom(int fd)
{
    QByteArray bytes;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, got);
    }
}

// The text at `address` in the traced thread's memory, up to its end or 4096 bytes.
QByteArray stringAt(pid_t thread, unsigned long long address)
{
    QByteArray text;
    while (text.size() < 4096) {
        errno = 0;
        const long word = ::ptrace(PTRACE_PEEKDATA, thread, reinterpret_cast<void *>(address + text.size()), nullptr);
        if (errno != 0)
            return text;
        const char *bytes = reinterpret_cast<const char *>(&word);
        for (size_t i = 0; i < sizeof word; ++i) {
            if (bytes[i] == '\0')
                return text;
            text.append(bytes[i]);
        }
    }
    return text;
}

QByteArray descriptorTarget(pid_t thread, unsigned long long fd)
{
    const QByteArray link = "/proc/" + QByteArray::number(thread) + "/fd/" + QByteArray::number(fd);
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

struct Target {
    StopAt at;
    QByteArray path;        // as the work names it
    QByteArray canonical;   // as the kernel names an open descriptor
};

// True when the thread, stopped at a system call, is entering the chosen call on the file.
bool entersCallOnFile(pid_t thread, const Target &target)
{
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, thread, reinterpret_cast<void *>(sizeof info), &info) <= 0
        || info.op != PTRACE_SYSCALL_INFO_ENTRY)
        return false;
    const auto call = static_cast<long>(info.entry.nr);
    if (target.at == StopAt::Open) {
        if (call == SYS_openat)
            return stringAt(thread, info.entry.args[1]) == target.path;
#ifdef SYS_open
        if (call == SYS_open)
            return stringAt(thread, info.entry.args[0]) == target.path;
#endif
        return false;
    }
    if (call != SYS_read && call != SYS_pread64 && call != SYS_readv && call != SYS_preadv)
        return false;
    return descriptorTarget(thread, info.entry.args[0]) == target.canonical;
}

// Lets a child that blocks after the change go, once it has not ended in time.
class Watch
{
public:
    ~Watch() { stop(); }

    void start(const StopChange &change)
    {
        if (!change.release)
            return;
        m_thread = std::thread([this, release = change.release, patience = change.patience] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_for(lock, patience, [this] { return m_ended; }))
                return;
            m_waited = true;
            lock.unlock();
            release();
        });
    }
    void stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool waited()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_waited;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    bool m_waited = false;
    std::thread m_thread;
};

// Traces the child, stopped at its first instruction, to its end.
void trace(pid_t child, const Target &target, const StopChange &change, StoppedRun &run)
{
    int status = 0;
    if (::waitpid(child, &status, __WALL) != child || !WIFSTOPPED(status)) {
        run.failure = QStringLiteral("the child did not stop before its work");
        return;
    }
    if (::ptrace(PTRACE_SETOPTIONS, child, nullptr,
                 reinterpret_cast<void *>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE
                                          | PTRACE_O_TRACEEXEC))
        != 0) {
        run.failure = systemError("ptrace options");
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, __WALL);
        return;
    }
    Watch watch;
    QSet<pid_t> threads{child};
    pid_t returning = 0;   // the thread whose call's return runs afterCall
    const auto resume = [&](pid_t thread, int signal) {
        // Once the change has run, the threads no longer stop at every call.
        const bool everyCall = !run.stopped || thread == returning;
        static_cast<void>(::ptrace(everyCall ? PTRACE_SYSCALL : PTRACE_CONT, thread, nullptr,
                                   reinterpret_cast<void *>(static_cast<long>(signal))));
    };
    resume(child, 0);
    for (;;) {
        const pid_t thread = ::waitpid(-1, &status, __WALL);
        if (thread < 0) {
            if (errno == EINTR)
                continue;
            run.failure = systemError("waitpid");
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (thread == child) {
                run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            continue;
        }
        if (!WIFSTOPPED(status))
            continue;
        const int signal = WSTOPSIG(status);
        int delivered = 0;
        if (signal == (SIGTRAP | 0x80)) {
            if (thread == returning) {
                // The thread's first stop after entering the call is its return.
                returning = 0;
                change.afterCall();
            } else if (!run.stopped && entersCallOnFile(thread, target)) {
                change.change();
                run.stopped = true;
                if (change.afterCall)
                    returning = thread;
                watch.start(change);
            }
        } else if ((status >> 16) != 0) {
            // A thread made or a program started: no signal of the child's own.
        } else if (signal == SIGSTOP && !threads.contains(thread)) {
            threads.insert(thread);   // a new thread's first stop
        } else {
            delivered = signal;
        }
        resume(thread, delivered);
    }
    watch.stop();
    run.waited = watch.waited();
}

StoppedRun runTraced(StopAt at, const QString &path, const std::function<void(int answer)> &childWork,
                     const StopChange &change)
{
    StoppedRun run;
    const Target target{at, QFile::encodeName(path), QFile::encodeName(QFileInfo(path).canonicalFilePath())};
    const int answer = ::memfd_create("answer", MFD_CLOEXEC);
    if (answer < 0) {
        run.failure = systemError("memfd_create");
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.failure = systemError("fork");
        ::close(answer);
        return run;
    }
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(125);
        ::raise(SIGSTOP);
        childWork(answer);
        ::_exit(126);
    }
    trace(child, target, change, run);
    run.answer = readAllFrom(answer);
    ::close(answer);
    return run;
}

} // namespace

StoppedRun runStoppedAt(StopAt at, const QString &path, const std::function<QByteArray()> &work,
                        const StopChange &change)
{
    return runTraced(at, path, [&work](int answer) {
        ::_exit(writeAll(answer, work()) ? 0 : 124);
    }, change);
}

StoppedRun runStoppedAt(StopAt at, const QString &path, const QString &program, const QStringList &arguments,
                        const StopChange &change)
{
    // Everything the child needs is made before the fork: after it, the child only calls exec.
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    return runTraced(at, path, [&argv](int answer) {
        if (::dup2(answer, STDOUT_FILENO) < 0)
            ::_exit(124);
        ::execv(argv.front(), argv.data());
        ::_exit(127);
    }, change);
}

} // namespace qz::test
