#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "PlatformServer/Authorize.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TestStore.h"

namespace fs = std::filesystem;
using namespace platform_server;

namespace {

// The tables the check reads, as the user service's schema has them: roles of an enterprise, and a
// member's role in each enterprise. 张工 is a clerk in 1001 and an editor in 1002.
const std::vector<Migration> kUsersAndRoles = {
    {1,
     "CREATE TABLE role (id INTEGER PRIMARY KEY, enterprise_id INTEGER NOT NULL, name TEXT, rights TEXT NOT NULL "
     "DEFAULT '', "
     "may_admin_users INTEGER NOT NULL DEFAULT 0);"
     "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT, may_sign_in INTEGER NOT NULL DEFAULT 1);"
     "CREATE TABLE membership (user_id INTEGER REFERENCES users(id) ON DELETE CASCADE, enterprise_id INTEGER, "
     "role_id INTEGER REFERENCES role(id), PRIMARY KEY (user_id, enterprise_id));"
     "INSERT INTO role VALUES (1, 1001, 'admin', '01001001,01007001', 1), (2, 1001, 'clerk', '01001001', 0), "
     "(3, 1002, 'editor', '01007001', 0), (4, 1002, 'admin', '01001001', 1);"
     "INSERT INTO users (id, name) VALUES (7, 'boss'), (8, '张工'), (9, 'nobody');"
     "INSERT INTO membership VALUES (7, 1001, 1), (8, 1001, 2), (8, 1002, 3), (9, 1002, NULL);"},
    {SessionTable::kSchemaVersion, SessionTable::kSchemaStep},
};

// Those tables in a store of a new folder, the sessions, and the check's answer.
struct CheckedStore {
    CheckedStore()
    {
        char pattern[] = "/tmp/AuthorizeTest-XXXXXX";
        dir = mkdtemp(pattern);
        path = ServerTestKit::NewTestStore((dir / "store.db").string());
        std::string error;
        EXPECT_TRUE(store.Open(path, kUsersAndRoles, error)) << error;
    }
    ~CheckedStore()
    {
        store.Close();
        fs::remove_all(dir);
    }
    // The fault's text, empty when admitted.
    std::string Fault(const std::string& sid, const Need& need)
    {
        Caller caller;
        auto f = Authorize(sessions, sid, need, caller);
        return f ? f->text : std::string();
    }

    fs::path dir;
    std::string path;
    Store store;
    SessionTable sessions{store, std::chrono::minutes(30)};
};

TEST(Authorize, EveryCallerGetsTheSameFaultsAndWhoTheyAre)
{
    CheckedStore checked;
    SessionTable& sessions = checked.sessions;
    const std::string boss = sessions.Open(7, 1001, "127.0.0.1");
    const std::string clerk = sessions.Open(8, 1001, "127.0.0.1");
    const std::string nobody = sessions.Open(9, 1002, "127.0.0.1");
    const std::string bossAgain = sessions.Open(7, 1001, "127.0.0.2");  // replaces `boss`

    struct Case {
        std::string sid;
        Need need;
        const char* fault;  // null: admitted
    } cases[] = {
        {"", Need::SignedIn(), kFaultSignInAgain},
        {"no-such-session", Need::SignedIn(), kFaultSignInAgain},
        {boss, Need::SignedIn(), kFaultSignedInElsewhere},
        {bossAgain, Need::Right("01007001"), nullptr},
        {bossAgain, Need::AdminOnly(), nullptr},
        {bossAgain, Need::Right("0100700"), kFaultPermissionDenied},  // a prefix is no right
        {clerk, Need::Right("01001001"), nullptr},
        {clerk, Need::Right("01007001"), kFaultPermissionDenied},
        {clerk, Need::AdminOnly(), kFaultPermissionDenied},
        {nobody, Need::SignedIn(), nullptr},
        {nobody, Need::Right("01001001"), kFaultPermissionDenied},
    };
    for (const auto& c : cases) {
        Caller caller;
        auto fault = Authorize(sessions, c.sid, c.need, caller);
        if (c.fault) {
            ASSERT_TRUE(fault) << c.sid;
            EXPECT_EQ(fault->text, c.fault);
            EXPECT_FALSE(fault->client);
        } else {
            EXPECT_FALSE(fault) << c.sid << ": " << fault->text;
        }
    }
    Caller caller;
    ASSERT_FALSE(Authorize(sessions, clerk, Need::SignedIn(), caller));
    EXPECT_EQ(caller.sessionId, clerk);
    EXPECT_EQ(caller.userId, 8);
    EXPECT_EQ(caller.userName, "张工");
    EXPECT_EQ(caller.enterpriseId, 1001);
    EXPECT_FALSE(caller.admin);
    ASSERT_FALSE(Authorize(sessions, bossAgain, Need::SignedIn(), caller));
    EXPECT_TRUE(caller.admin);
}

// A thread keeps the caller's row between calls; every commit, from this store or another
// connection, is seen by the next call, and a write's own uncommitted rows are never kept.
TEST(Authorize, AKeptCallerFollowsEveryCommitWhoeverMakesIt)
{
    CheckedStore checked;
    Store& store = checked.store;
    const std::string clerk = checked.sessions.Open(8, 1001, "127.0.0.1");
    auto fault = [&](const Need& need) { return checked.Fault(clerk, need); };
    auto outside = [&](const char* sql) {
        std::string error;
        EXPECT_TRUE(ServerTestKit::ExecStore(checked.path, sql, &error)) << sql << ": " << error;
    };
    const Need advanced = Need::Right("01007001");
    EXPECT_EQ(fault(advanced), kFaultPermissionDenied);
    EXPECT_EQ(fault(advanced), kFaultPermissionDenied);
    outside("UPDATE role SET rights = '01001001;01007001' WHERE id = 2");
    EXPECT_EQ(fault(advanced), "");
    ASSERT_TRUE(Statement(store, "UPDATE role SET rights = '01001001' WHERE id = 2").Run());
    EXPECT_EQ(fault(advanced), kFaultPermissionDenied);
    {
        Store::Transaction change(store);
        ASSERT_TRUE(change.Open());
        ASSERT_TRUE(
            Statement(store, "UPDATE membership SET role_id = 1 WHERE user_id = 8 AND enterprise_id = 1001").Run());
        EXPECT_EQ(fault(advanced), "");  // the write sees its own change
    }                                    // rolled back
    EXPECT_EQ(fault(advanced), kFaultPermissionDenied);
    // An account disabled (PlatformServer admin user disable) is as one gone, and back once enabled.
    outside("UPDATE users SET may_sign_in = 0 WHERE id = 8");
    EXPECT_EQ(fault(Need::SignedIn()), kFaultSignInAgain);
    outside("UPDATE users SET may_sign_in = 1 WHERE id = 8");
    EXPECT_EQ(fault(Need::SignedIn()), "");
    outside("DELETE FROM users WHERE id = 8");
    EXPECT_EQ(fault(Need::SignedIn()), kFaultSignInAgain);
}

// A user's rights are those of the role held in the session's enterprise, and only a role of that
// enterprise counts; the row a thread keeps is the one of that enterprise.
TEST(Authorize, RightsComeFromTheRoleInTheSessionsEnterprise)
{
    CheckedStore checked;
    SessionTable& sessions = checked.sessions;
    auto fault = [&](const std::string& sid, const Need& need) { return checked.Fault(sid, need); };
    const std::string in1001 = sessions.Open(8, 1001, "127.0.0.1");
    EXPECT_EQ(fault(in1001, Need::Right("01001001")), "");
    EXPECT_EQ(fault(in1001, Need::Right("01007001")), kFaultPermissionDenied);
    const std::string in1002 = sessions.Open(8, 1002, "127.0.0.1");
    EXPECT_EQ(fault(in1002, Need::Right("01007001")), "");
    EXPECT_EQ(fault(in1002, Need::Right("01001001")), kFaultPermissionDenied);
    EXPECT_EQ(fault(in1002, Need::AdminOnly()), kFaultPermissionDenied);
    // A membership naming another enterprise's role gives nothing.
    ASSERT_TRUE(
        Statement(checked.store, "UPDATE membership SET role_id = 4 WHERE user_id = 8 AND enterprise_id = 1001").Run());
    const std::string again1001 = sessions.Open(8, 1001, "127.0.0.1");
    EXPECT_EQ(fault(again1001, Need::SignedIn()), "");
    EXPECT_EQ(fault(again1001, Need::Right("01001001")), kFaultPermissionDenied);
    EXPECT_EQ(fault(again1001, Need::AdminOnly()), kFaultPermissionDenied);
}

}  // namespace

namespace {

TEST(Authorize, RightsTextIsReadAsARoleConfigurationText)
{
    struct Case {
        const char* rights;
        bool has;
    } cases[] = {
        {"01001001;01007001", true},        // the form the server writes
        {"01002001,01007001", true},        // texts written before it
        {"A:01002001;01007001@B:X", true},  // grouped, as a client may configure it
        {"01007001:01002001", false},       // a group code is not a right
        {"010070011;01007001x", false},     // whole codes only
        {"01007001@", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasRight(c.rights, "01007001"), c.has) << c.rights;
}

}  // namespace
