/*
 * Puts a link, pipe or folder at a path, keeps a private file elsewhere, and later tells whether a
 * writer left everything alone. plant() makes the private file first, then the thing, and lists
 * the surrounding folder last; leftAsItWas() compares against that list, so it needs a plant()
 * that succeeded. For a pipe, plant() also starts a thread that empties it and adds up the bytes
 * in an atomic counter, which leftAsItWas() reads. The destructor stops that thread before closing
 * the descriptors.
 */
#include "tests/support/PlantedAtName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::test {

namespace {

const QByteArray kPrivateBytes = "the user's private notes\n";
constexpr mode_t kPrivateMode = 0600;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// System brings pipes and dangling links into the list, Hidden the dot files a writer may leave
// behind. Sorting by name lets two listings be compared directly.
QStringList entriesOf(const QString &folder)
{
    QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return entries;
}

} // namespace

bool mayGiveAway()
{
    return ::geteuid() == 0;
}

::testing::AssertionResult giveTo(const QString &path, Owner owner)
{
    const uid_t uid = owner == Owner::Another ? kOtherUser : ::geteuid();
    const gid_t gid = owner == Owner::Another ? gid_t(kOtherUser) : ::getegid();
    // lchown acts on a link itself; chown would follow it and give away the private file.
    if (::lchown(native(path).constData(), uid, gid) != 0)
        return ::testing::AssertionFailure() << "cannot give " << path.toStdString() << " to user " << uid << ": "
                                             << std::strerror(errno);
    return ::testing::AssertionSuccess();
}

PlantedAtName::PlantedAtName(const AtTheName &thing, QString path, QString privateFolder)
    : m_thing(thing)
    , m_path(std::move(path))
    , m_privateFolder(std::move(privateFolder))
{
}

PlantedAtName::~PlantedAtName()
{
    // Joined before the descriptors are closed, because the reader polls them and changes m_pipe
    // whenever it reopens the pipe. Without a planted pipe there is no thread and they are still
    // -1.
    if (m_reader.joinable()) {
        const char stop = 's';
        static_cast<void>(::write(m_stop[1], &stop, 1));   // the reader ends at the next poll
        m_reader.join();
    }
    for (const int fd : {m_pipe, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool PlantedAtName::plantable() const
{
    return m_thing.owner == Owner::TheUser || mayGiveAway();
}

QString PlantedAtName::privateFile() const
{
    return QDir(m_privateFolder).filePath(QStringLiteral("notes.txt"));
}

::testing::AssertionResult PlantedAtName::plant()
{
    if (!QDir().mkpath(m_privateFolder) || ::chmod(native(m_privateFolder).constData(), 0700) != 0)
        return ::testing::AssertionFailure() << "cannot make the private folder " << m_privateFolder.toStdString();
    QFile notes(privateFile());
    if (!notes.open(QIODevice::WriteOnly | QIODevice::Truncate) || notes.write(kPrivateBytes) != kPrivateBytes.size())
        return ::testing::AssertionFailure() << "cannot write " << privateFile().toStdString();
    notes.close();
    // Set explicitly because a new file's mode depends on the umask, while leftAsItWas() expects
    // exactly 0600.
    if (::chmod(native(privateFile()).constData(), kPrivateMode) != 0)
        return ::testing::AssertionFailure() << "cannot make " << privateFile().toStdString() << " private";
    // symlink, mkfifo and mkdir each fail when the name is taken, so the path must be free and its
    // folder must exist.
    const QByteArray at = native(m_path);
    switch (m_thing.kind) {
    case AtTheName::Link:
        if (::symlink(native(privateFile()).constData(), at.constData()) != 0)
            return ::testing::AssertionFailure() << "cannot link " << m_path.toStdString() << ": " << std::strerror(errno);
        break;
    case AtTheName::Pipe: {
        if (::mkfifo(at.constData(), 0600) != 0)
            return ::testing::AssertionFailure() << "cannot make the pipe " << m_path.toStdString() << ": "
                                                 << std::strerror(errno);
        // Held open for reading, so that a writer opening it does not wait for a reader.
        m_pipe = ::open(at.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_pipe < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0)
            return ::testing::AssertionFailure() << "cannot read the pipe " << m_path.toStdString();
        m_reader = std::thread([this] { drain(m_pipe); });
        break;
    }
    case AtTheName::Folder:
        if (!QDir().mkdir(m_path))
            return ::testing::AssertionFailure() << "cannot make the folder " << m_path.toStdString();
        break;
    }
    if (m_thing.owner == Owner::Another) {
        if (const ::testing::AssertionResult given = giveTo(m_path, Owner::Another); !given)
            return given;
    }
    // Listed last so that the planted thing is included: with only photo.jpg there, a leftover
    // photo.jpg.tmp makes two entries out of one and the check fails.
    m_before = entriesOf(QFileInfo(m_path).absolutePath());
    return ::testing::AssertionSuccess();
}

void PlantedAtName::drain(int fd)
{
    char block[4096];
    for (;;) {
        pollfd watched[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // After an interrupted poll both revents are still 0, so the loop simply goes round again.
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents != 0)
            return;
        if (watched[0].revents == 0)
            continue;
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0) {
            m_intoThePipe += got;
        } else if (got == 0) {
            // A writer has closed it: wait for the next one without spinning.
            pollfd stop{m_stop[0], POLLIN, 0};
            // Once a writer has come and gone, poll keeps reporting the hang-up on the old
            // descriptor; a fresh one stays quiet until the next writer. It is opened before the
            // old one is closed, so the pipe keeps a reader throughout. If the reopening fails,
            // the thread ends and the old descriptor stays in m_pipe for the destructor.
            const int reopened = ::open(native(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (reopened < 0 || ::poll(&stop, 1, 0) > 0) {
                if (reopened >= 0)
                    ::close(reopened);
                return;
            }
            ::close(fd);
            fd = reopened;
            m_pipe = reopened;
        }
    }
}

::testing::AssertionResult PlantedAtName::leftAsItWas() const
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool failed = false;
    // The first failure replaces the success result and later ones add a line, so one check
    // reports everything that changed.
    const auto fail = [&](const std::string &what) {
        if (!failed)
            result = ::testing::AssertionFailure();
        failed = true;
        result << what << "\n";
    };
    struct stat st {};
    const QByteArray at = native(m_path);
    // stat would follow the link, and S_ISLNK could then never hold.
    if (::lstat(at.constData(), &st) != 0) {
        fail("nothing is left at " + m_path.toStdString());
    } else {
        switch (m_thing.kind) {
        // symLinkTarget gives an absolute path, so the match needs the private folder to have been
        // given as one.
        case AtTheName::Link: {
            if (!S_ISLNK(st.st_mode))
                fail("the link at " + m_path.toStdString() + " was replaced");
            else if (QFile::symLinkTarget(m_path) != privateFile())
                fail("the link at " + m_path.toStdString() + " names something else");
            break;
        }
        case AtTheName::Pipe:
            if (!S_ISFIFO(st.st_mode))
                fail("the pipe at " + m_path.toStdString() + " was replaced");
            if (m_intoThePipe.load() > 0)
                fail(std::to_string(m_intoThePipe.load()) + " bytes were written into the pipe");
            break;
        case AtTheName::Folder:
            if (!S_ISDIR(st.st_mode))
                fail("the folder at " + m_path.toStdString() + " was replaced");
            else if (!entriesOf(m_path).isEmpty())
                fail("something was written into the folder: " + entriesOf(m_path).join(u' ').toStdString());
            break;
        }
    }
    QFile notes(privateFile());
    if (!notes.open(QIODevice::ReadOnly) || notes.readAll() != kPrivateBytes)
        fail("the private file the link names was written through");
    struct stat privateStat {};
    // The mask keeps the set-id and sticky bits too, so any bit beyond 0600 counts as a change.
    if (::stat(native(privateFile()).constData(), &privateStat) != 0 || (privateStat.st_mode & 07777) != kPrivateMode)
        fail("the private file's permissions changed");
    const QStringList after = entriesOf(QFileInfo(m_path).absolutePath());
    if (after != m_before)
        fail("the folder held " + m_before.join(u' ').toStdString() + ", now " + after.join(u' ').toStdString());
    return result;
}

} // namespace qz::test
