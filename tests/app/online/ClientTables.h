#pragma once

// Tables of client routine cases: a signed-in session with one client object per area, a routine
// case (the request as the server saw it, the result and the notification) and a guard case (the
// code, the line logged, and nothing sent).

#include "OnlineTestSupport.h"

#include "app/online/OVKQuoveraAlbums.h"
#include "app/online/OVKQuoveraComments.h"
#include "app/online/OVKQuoveraFiles.h"
#include "app/online/OVKQuoveraGroups.h"
#include "app/online/OVKUserSession.h"
#include "tests/support/NamedCase.h"

#include <QMap>

#include <functional>

namespace qz::test {

using Params = QMap<QString, QString>;

struct Clients
{
    Clients()
    {
        session.setUserEmail(QStringLiteral("ann@example.org"));
        session.setUserId(QStringLiteral("u42"));
        session.setAccess_token(QStringLiteral("tok-123"));
        session.setUserName(QStringLiteral("Ann"));
    }
    online::OVKUserSession session;
    online::OVKQuoveraAlbums albums;
    online::OVKQuoveraFiles files;
    online::OVKQuoveraComments comments;
    online::OVKQuoveraGroups groups;
};

enum class Area { Albums, Files, Comments, Groups };

online::OVKQuoveraBase &clientOf(Clients &clients, Area area);
QString notificationOf(Area area);

struct RoutineCase : NamedCase
{
    Area area;
    std::function<qint64(Clients &)> call;
    const char *method;
    const char *path;
    Params parameters;
    qint64 result;
    const char *route;   // the "method" posted with the reply
};

struct GuardCase : NamedCase
{
    Area area;
    std::function<void(Clients &)> setup;
    std::function<qint64(Clients &)> call;
    qint64 code;
    const char *line;
};

// Runs the case against the fixture's server and checks request, result and notification.
void checkRoutine(OnlineTest &test, LoopbackHttpsServer &server, const RoutineCase &c);
// Runs the case and checks the code, the stored returnCode, the line and that nothing was sent.
void checkGuard(LoopbackHttpsServer &server, const GuardCase &c);

inline const QString kTestToken = QStringLiteral("tok-123");
inline const QString kTestUser = QStringLiteral("u42");

inline std::string caseName(const ::testing::TestParamInfo<RoutineCase> &info)
{
    return info.param.name;
}
inline std::string guardName(const ::testing::TestParamInfo<GuardCase> &info)
{
    return info.param.name;
}

} // namespace qz::test
