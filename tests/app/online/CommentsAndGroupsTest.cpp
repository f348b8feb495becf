// The comment and group clients: their routines against the loopback server, their guards and the
// extraction of their entries.

#include "ClientTables.h"

#include "tests/support/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qz;
using namespace qz::online;
using namespace qz::test;

namespace {

// Joins the online fixture, which supplies the server, with one table row as the parameter. The
// class name is also the suite name that TEST_P and the instantiation below refer to, so the three
// have to change together.
class CommentAndGroupRoutineTest : public OnlineTest, public ::testing::WithParamInterface<RoutineCase>
{
};

TEST_P(CommentAndGroupRoutineTest, SendsItsRequest)
{
    // An ASSERT that fails inside checkRoutine returns from that function only, not from this
    // test. Anything added after this call would still run, and would need its own check for a
    // fatal failure.
    checkRoutine(*this, *server, GetParam());
}

// Used both as the argument of the calls and as the expected groupid, so the two sides of a
// comparison cannot drift apart.
const QString kGroup = QStringLiteral("g5");
// The parameters expected from group calls that name a group and the signed-in user. It copies
// kGroup when it is initialised, and objects at namespace scope in one file are initialised in the
// order of their definitions, so kGroup has to stay above it. Calls that leave out the user, such
// as viewGroupMembers, spell out their own map instead.
const Params kGroupUserToken{{QStringLiteral("groupid"), kGroup},
                             {QStringLiteral("userid"), kTestUser},
                             {QStringLiteral("access_token"), kTestToken}};

// Takes base by value, so the shared constant passed in stays as it is. A key found in both maps
// ends up with the value from more, because QMap::insert replaces. For the post without a file,
// the three entries of kGroupUserToken and three new ones make six expected parameters.
Params with(Params base, const Params &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Parameters are compared as whole maps, so one too many fails a row as surely as one missing;
// that is how the rows named for something not sent prove it. The expected route is not always the
// routine called: searchGroup posts searchGroups, and updateUserGroupAccess asks for
// viewGroupJoiningRequests with the member m8 as userid in place of the session's u42, its 3
// appearing nowhere. createGroup passes approval 0 in one row and still expects 1. The result is 0
// or 200 depending on the routine. Row names become test names, so they must be unique and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Routines, CommentAndGroupRoutineTest,
    ::testing::Values(
        RoutineCase{{"createComments"}, Area::Comments,
                    [](Clients &c) { return c.comments.createComments(QStringLiteral("Nice & sharp"), QStringLiteral("f9"), &c.session); },
                    "POST", "/qv/quovera/API/createComments",
                    Params{{QStringLiteral("comment"), QStringLiteral("Nice & sharp")},
                           {QStringLiteral("fileid"), QStringLiteral("f9")},
                           {QStringLiteral("userid"), kTestUser},
                           {QStringLiteral("access_token"), kTestToken}},
                    0, "createComments"},
        RoutineCase{{"deleteCommentOnFile_sends_no_file"}, Area::Comments,
                    [](Clients &c) { return c.comments.deleteCommentOnFile(QStringLiteral("c3"), &c.session); }, "POST",
                    "/qv/quovera/API/deleteCommentOnFile",
                    Params{{QStringLiteral("commentid"), QStringLiteral("c3")},
                           {QStringLiteral("userid"), kTestUser},
                           {QStringLiteral("access_token"), kTestToken}},
                    0, "deleteCommentOnFile"},
        RoutineCase{{"getAllCommentsOnFile"}, Area::Comments,
                    [](Clients &c) { return c.comments.getAllCommentsOnFile(QStringLiteral("f9"), &c.session); }, "GET",
                    "/qv/register/register/getAllCommentsOnFile",
                    Params{{QStringLiteral("fileid"), QStringLiteral("f9")}, {QStringLiteral("access_token"), kTestToken}}, 0,
                    "getAllCommentsOnFile"},
        RoutineCase{{"getSingleGroup"}, Area::Groups, [](Clients &c) { return c.groups.getSingleGroup(kGroup, &c.session); },
                    "GET", "/qv/quovera/API/getSingleGroup", kGroupUserToken, 0, "getSingleGroup"},
        RoutineCase{{"getUserGroups"}, Area::Groups, [](Clients &c) { return c.groups.getUserGroups(&c.session); }, "GET",
                    "/qv/quovera/API/getUserGroups",
                    Params{{QStringLiteral("userid"), kTestUser}, {QStringLiteral("access_token"), kTestToken}}, 200,
                    "getUserGroups"},
        RoutineCase{{"searchGroup"}, Area::Groups,
                    [](Clients &c) { return c.groups.searchGroup(QStringLiteral("sea folk"), &c.session); }, "GET",
                    "/qv/quovera/API/searchGroups",
                    Params{{QStringLiteral("groupname"), QStringLiteral("sea folk")}, {QStringLiteral("access_token"), kTestToken}},
                    200, "searchGroups"},
        RoutineCase{{"createGroup_approval_always_1_without_details"}, Area::Groups,
                    [](Clients &c) { return c.groups.createGroup(QStringLiteral("Bo's"), QString(), 0, QByteArray("img"), &c.session); },
                    "POST", "/qv/quovera/API/createGroup",
                    Params{{QStringLiteral("groupname"), QStringLiteral("Bo's")},
                           {QStringLiteral("approval"), QStringLiteral("1")},
                           {QStringLiteral("userid"), kTestUser},
                           {QStringLiteral("access_token"), kTestToken}},
                    0, "createGroup"},
        RoutineCase{{"createGroup_with_details"}, Area::Groups,
                    [](Clients &c) { return c.groups.createGroup(QStringLiteral("G"), QStringLiteral("about"), 1, QByteArray(), &c.session); },
                    "POST", "/qv/quovera/API/createGroup",
                    Params{{QStringLiteral("groupname"), QStringLiteral("G")},
                           {QStringLiteral("groupdetail"), QStringLiteral("about")},
                           {QStringLiteral("approval"), QStringLiteral("1")},
                           {QStringLiteral("userid"), kTestUser},
                           {QStringLiteral("access_token"), kTestToken}},
                    0, "createGroup"},
        RoutineCase{{"deleteGroup"}, Area::Groups, [](Clients &c) { return c.groups.deleteGroup(kGroup, &c.session); }, "POST",
                    "/qv/quovera/API/deleteGroup", kGroupUserToken, 0, "deleteGroup"},
        RoutineCase{{"createGroupPost_without_file"}, Area::Groups,
                    [](Clients &c) {
                        // Bytes are passed here but no file name. The row expects neither file nor
                        // mimetype in the request, while filename is still present with an empty
                        // value. Whether that value is a null or an empty QString makes no
                        // difference, since the two compare equal.
                        return c.groups.createGroupPost(QStringLiteral("hi"), kGroup, QByteArray("data"), 1, QString(), &c.session);
                    },
                    "POST", "/qv/quovera/API/createGroupPost",
                    with(kGroupUserToken, {{QStringLiteral("posttext"), QStringLiteral("hi")},
                                           {QStringLiteral("filetype"), QStringLiteral("1")},
                                           {QStringLiteral("filename"), QStringLiteral("")}}),
                    0, "createGroupPost"},
        RoutineCase{{"createGroupPost_with_file"}, Area::Groups,
                    [](Clients &c) {
                        // The content is expected as hexadecimal text in angle brackets, with a
                        // space after each four bytes: the five bytes of Hello are 48 65 6c 6c 6f,
                        // which gives <48656c6c 6f>. The name keeps its capitals in filename, yet
                        // the expected mimetype is in lower case, so the row also covers an
                        // extension written in capitals.
                        return c.groups.createGroupPost(QStringLiteral("hi"), kGroup, QByteArray("Hello"), 2,
                                                        QStringLiteral("Mark.QZK4"), &c.session);
                    },
                    "POST", "/qv/quovera/API/createGroupPost",
                    with(kGroupUserToken, {{QStringLiteral("posttext"), QStringLiteral("hi")},
                                           {QStringLiteral("filetype"), QStringLiteral("2")},
                                           {QStringLiteral("file"), QStringLiteral("<48656c6c 6f>")},
                                           {QStringLiteral("filename"), QStringLiteral("Mark.QZK4")},
                                           {QStringLiteral("mimetype"), QStringLiteral("application/qzk4")}}),
                    0, "createGroupPost"},
        RoutineCase{{"getAllPostsInGroup"}, Area::Groups, [](Clients &c) { return c.groups.getAllPostsInGroup(kGroup, &c.session); },
                    "GET", "/qv/quovera/API/getAllPostsInGroup", kGroupUserToken, 200, "getAllPostsInGroup"},
        RoutineCase{{"deletePostFromGroup"}, Area::Groups,
                    [](Clients &c) { return c.groups.deletePostFromGroup(QStringLiteral("p1"), &c.session); }, "POST",
                    "/qv/quovera/API/deletePostFromGroup",
                    Params{{QStringLiteral("postid"), QStringLiteral("p1")},
                           {QStringLiteral("userid"), kTestUser},
                           {QStringLiteral("access_token"), kTestToken}},
                    200, "deletePostFromGroup"},
        RoutineCase{{"viewGroupJoiningRequests"}, Area::Groups,
                    [](Clients &c) { return c.groups.viewGroupJoiningRequests(kGroup, &c.session); }, "GET",
                    "/qv/quovera/API/viewGroupJoiningRequests", kGroupUserToken, 0, "viewGroupJoiningRequests"},
        RoutineCase{{"updateUserGroupAccess_asks_for_the_member"}, Area::Groups,
                    [](Clients &c) { return c.groups.updateUserGroupAccess(kGroup, 3, QStringLiteral("m8"), &c.session); }, "GET",
                    "/qv/quovera/API/viewGroupJoiningRequests",
                    Params{{QStringLiteral("groupid"), kGroup},
                           {QStringLiteral("userid"), QStringLiteral("m8")},
                           {QStringLiteral("access_token"), kTestToken}},
                    0, "viewGroupJoiningRequests"},
        RoutineCase{{"createGroupUser"}, Area::Groups, [](Clients &c) { return c.groups.createGroupUser(kGroup, &c.session); },
                    "POST", "/qv/quovera/API/createGroupUser", kGroupUserToken, 0, "createGroupUser"},
        RoutineCase{{"viewGroupMembers_sends_no_user"}, Area::Groups,
                    [](Clients &c) { return c.groups.viewGroupMembers(kGroup, &c.session); }, "GET",
                    "/qv/quovera/API/viewGroupMembers",
                    Params{{QStringLiteral("groupid"), kGroup}, {QStringLiteral("access_token"), kTestToken}}, 0,
                    "viewGroupMembers"}),
    caseName);

// The same server fixture with a guard row as its parameter. The server is running although no
// request is expected, because only a server that could have recorded one can show that none came.
class CommentAndGroupGuardTest : public OnlineTest, public ::testing::WithParamInterface<GuardCase>
{
};

TEST_P(CommentAndGroupGuardTest, RefusesWithoutSending)
{
    checkGuard(*server, GetParam());
}

// Clears a single field of the session that Clients has just signed in, so the refusal can only
// come from that field. Rows with nullptr in this place run with the full session and leave out an
// argument instead.
auto noUser = [](Clients &c) { c.session.setUserId(QString()); };
// The user id stays set here, so a routine that refuses does so for the token and not for a
// missing user.
auto noToken = [](Clients &c) { c.session.setAccess_token(QString()); };

// The comment client tells its refusals apart by code: -1 for a missing user or token, -3 for a
// missing file id, -4 for a missing text or comment id. In the group rows each refusal is -1, so
// the logged line is what shows which guard fired. The row with both file and text missing fixes
// the order of the tests: it expects -3, so the file has to be looked at before the text. The last
// row passes no session at all, and expects the same code and a line about the userid.
INSTANTIATE_TEST_SUITE_P(
    Guards, CommentAndGroupGuardTest,
    ::testing::Values(
        GuardCase{{"createComments_without_user"}, Area::Comments, noUser,
                  [](Clients &c) { return c.comments.createComments(QStringLiteral("t"), QStringLiteral("f"), &c.session); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"createComments_file_tested_before_text"}, Area::Comments, nullptr,
                  [](Clients &c) { return c.comments.createComments(QString(), QString(), &c.session); }, -3,
                  "fileID - nil -- required fileID"},
        GuardCase{{"createComments_without_text"}, Area::Comments, nullptr,
                  [](Clients &c) { return c.comments.createComments(QString(), QStringLiteral("f"), &c.session); }, -4,
                  "comment - nil -- required comment text"},
        GuardCase{{"deleteComment_without_id"}, Area::Comments, nullptr,
                  [](Clients &c) { return c.comments.deleteCommentOnFile(QString(), &c.session); }, -4,
                  "commentID - nil -- required commentID"},
        GuardCase{{"getAllComments_without_file"}, Area::Comments, nullptr,
                  [](Clients &c) { return c.comments.getAllCommentsOnFile(QString(), &c.session); }, -3,
                  "fileID - nil -- required fileID"},
        GuardCase{{"getAllComments_without_token"}, Area::Comments, noToken,
                  [](Clients &c) { return c.comments.getAllCommentsOnFile(QStringLiteral("f"), &c.session); }, -1,
                  "getAllCommentsOnFile: access_token - nil"},
        GuardCase{{"searchGroup_without_name"}, Area::Groups, nullptr,
                  [](Clients &c) { return c.groups.searchGroup(QString(), &c.session); }, -1, "name - nil -- required group name"},
        GuardCase{{"createGroup_without_user"}, Area::Groups, noUser,
                  [](Clients &c) { return c.groups.createGroup(QStringLiteral("n"), QString(), 1, QByteArray(), &c.session); }, -1,
                  "userID - nil -- not logged"},
        GuardCase{{"createGroup_without_name"}, Area::Groups, nullptr,
                  [](Clients &c) { return c.groups.createGroup(QString(), QString(), 1, QByteArray(), &c.session); }, -1,
                  "name - nil -- required group name"},
        GuardCase{{"deleteGroup_without_group"}, Area::Groups, nullptr,
                  [](Clients &c) { return c.groups.deleteGroup(QString(), &c.session); }, -1, "groupID - nil -- required groupID"},
        GuardCase{{"createGroupPost_without_text"}, Area::Groups, nullptr,
                  [](Clients &c) { return c.groups.createGroupPost(QString(), kGroup, QByteArray(), 1, QString(), &c.session); },
                  -1, "createGroupPost: posttext - nil"},
        GuardCase{{"viewGroupMembers_without_user"}, Area::Groups, noUser,
                  [](Clients &c) { return c.groups.viewGroupMembers(kGroup, &c.session); }, -1, "userID - nil -- not logged"},
        GuardCase{{"getAllPosts_without_group"}, Area::Groups, nullptr,
                  [](Clients &c) { return c.groups.getAllPostsInGroup(QString(), &c.session); }, -1, "groupID - nil"},
        GuardCase{{"deletePost_without_post"}, Area::Groups, nullptr,
                  [](Clients &c) { return c.groups.deletePostFromGroup(QString(), &c.session); }, -1, "postID - nil"},
        GuardCase{{"getUserGroups_without_session"}, Area::Groups, nullptr,
                  [](Clients &c) { return c.groups.getUserGroups(nullptr); }, -1, "getUserGroups: userid - nil"}),
    guardName);

// Text that does not parse, or whose top level is not an array, gives an empty array and no error.
// A slip in one of the literals below therefore shows up as a failed extraction at index 0.
QJsonArray list(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

TEST(CommentExtraction, KeepsTheDateTextAndRefusesWhatIsNoEntry)
{
    // The second element is a bare number, so the list has a valid index that holds no comment
    // object.
    const QJsonArray comments = list(R"([{"id":"c1","comment":"Nice","username":"Bo","date":"2015-06-01 12:00:00 +0200"}, 7])");
    OVKQuoveraComments comment;
    ASSERT_TRUE(OVKQuoveraComments::extractComment(&comment, comments, 0));
    // The date comes back exactly as the service wrote it, offset included; parsing it and
    // formatting it again could change the text.
    EXPECT_EQ(comment.date(), QStringLiteral("2015-06-01 12:00:00 +0200"));
    EXPECT_EQ(comment.commentId(), QStringLiteral("c1"));
    EXPECT_EQ(comment.comment(), QStringLiteral("Nice"));
    EXPECT_EQ(comment.username(), QStringLiteral("Bo"));
    // Three ways to miss: index 1 is the number 7, 2 is one past the end of the two elements, and
    // -1 lies before the start. The indexes are made qint64 one by one so that the list has a
    // single type.
    for (const qint64 index : {qint64(1), qint64(2), qint64(-1)})
        EXPECT_FALSE(OVKQuoveraComments::extractComment(&comment, comments, index)) << index;
    // The refused calls were given the object that was already filled, so this shows that a
    // refusal leaves the earlier values in place.
    EXPECT_EQ(comment.comment(), QStringLiteral("Nice"));

    const QJsonArray sparse = list(R"([{"comment":"only text"}])");
    // Reuses the filled object on purpose. Fields that the entry lacks must become null, or the id
    // c1 and the date of the first comment would pass for those of this one.
    ASSERT_TRUE(OVKQuoveraComments::extractComment(&comment, sparse, 0));
    EXPECT_TRUE(comment.commentId().isNull());
    EXPECT_TRUE(comment.date().isNull());
}

TEST(GroupExtraction, FillsTheRecordAndLeavesItAloneOutsideTheList)
{
    // The second entry has a name only, which tests the values that missing fields fall back to.
    const QJsonArray groups = list(R"([{"id":"g1","name":"Sea","details":"d","approval":"1"}, {"name":"NoApproval"}])");
    OVKQuoveraGroups group;
    ASSERT_TRUE(OVKQuoveraGroups::extractGroup(&group, groups, 0));
    EXPECT_EQ(group.groupID(), QStringLiteral("g1"));
    EXPECT_EQ(group.groupName(), QStringLiteral("Sea"));
    EXPECT_EQ(group.groupDetails(), QStringLiteral("d"));
    // The approval arrives as the text "1" and is read as a number.
    EXPECT_EQ(group.groupApproval(), 1);
    // Two entries make 0 and 1 the valid indexes, so 2 is the first one outside.
    EXPECT_FALSE(OVKQuoveraGroups::extractGroup(&group, groups, 2));
    EXPECT_EQ(group.groupName(), QStringLiteral("Sea"));
    ASSERT_TRUE(OVKQuoveraGroups::extractGroup(&group, groups, 1));
    // The record held 1 from the first entry. A missing approval has to reset it to 0, just as the
    // missing id has to replace g1 with null, so that nothing of the previous group remains.
    EXPECT_EQ(group.groupApproval(), 0);
    EXPECT_TRUE(group.groupID().isNull());
}

TEST(GroupApproval, TextsForOneAndZeroOnly)
{
    EXPECT_EQ(OVKQuoveraGroups::groupAprovalAsString(1), QStringLiteral("Yes"));
    EXPECT_EQ(OVKQuoveraGroups::groupAprovalAsString(0), QStringLiteral("No"));
    // A value other than 0 and 1 gives a null string, neither Yes nor No. Testing isNull is
    // stricter than testing for emptiness, as an empty but non-null string would fail here.
    EXPECT_TRUE(OVKQuoveraGroups::groupAprovalAsString(2).isNull());
}

} // namespace
