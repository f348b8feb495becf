#pragma once

// What may stand at the name a writer is about to write: a link to the user's private file (the
// user's own, or one another user planted in a folder both may write in), a named pipe, a folder.
// A writer must leave each as it was: nothing written through the link (its target keeps its
// bytes and permissions), nothing into the pipe, nothing into the folder, and the thing itself
// still there; and it must say why it wrote nothing.
//
//     PlantedAtName planted(thing, folder + "/photo.jpg", privateFolder);
//     ASSERT_TRUE(planted.plant());
//     ... the writer writes "photo.jpg" ...
//     EXPECT_TRUE(planted.leftAsItWas());
//
// A reader holds the pipe open from the start and takes whatever comes, so that a writer that
// opens it writes (and is caught) rather than waits. Giving a link to another user needs root (CI
// runs as root).

#include "tests/support/NamedCase.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/types.h>

namespace qz::test {

// Who owns a file, folder or link a test puts in place.
enum class Owner { TheUser, Another };
// The other user's id (no such account needs to exist).
inline constexpr uid_t kOtherUser = 4242;

// Whether this process may give what it makes to another user (it runs as root).
bool mayGiveAway();
// Gives the entry itself (a link, not what it names) to the owner.
::testing::AssertionResult giveTo(const QString &path, Owner owner);

struct AtTheName : NamedCase {
    enum Kind { Link, Pipe, Folder } kind;
    Owner owner;
    const char *reason;   // a part of the reason the writer gives
};

inline const AtTheName kThingsAtTheName[] = {
    {{"the user's own link"}, AtTheName::Link, Owner::TheUser, "is a link"},
    {{"another user's link"}, AtTheName::Link, Owner::Another, "is a link"},
    {{"a named pipe"}, AtTheName::Pipe, Owner::TheUser, "is a named pipe"},
    {{"a folder"}, AtTheName::Folder, Owner::TheUser, "is a folder"},
};

class PlantedAtName
{
public:
    // `privateFolder` is made (0700) and holds the file a link names.
    PlantedAtName(const AtTheName &thing, QString path, QString privateFolder);
    ~PlantedAtName();
    PlantedAtName(const PlantedAtName &) = delete;
    PlantedAtName &operator=(const PlantedAtName &) = delete;

    // Whether this process can plant it (another user's link needs root).
    bool plantable() const;
    ::testing::AssertionResult plant();
    // The thing is still there as planted, the private file keeps its bytes and permissions,
    // nothing went into the pipe or the folder, and nothing else is left beside it.
    ::testing::AssertionResult leftAsItWas() const;

    QString privateFile() const;

private:
    void drain(int fd);

    const AtTheName &m_thing;
    QString m_path;
    QString m_privateFolder;
    QStringList m_before;   // the entries of the folder once planted
    int m_pipe = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<qint64> m_intoThePipe{0};
    std::thread m_reader;
};

} // namespace qz::test
